#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace zeilwerk {

// A conversion that failed; what() is a German message (UTF-8) for the user that names the
// file and the cause.
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A short German description of a system error, without a final full stop.
std::string germanCause(const std::error_code& code);

// The text of a path for a message, in UTF-8.
std::string pathText(const std::filesystem::path& path);

// The path in German quotation marks, „so“.
std::string quotedPath(const std::filesystem::path& path);

// How a message names a file: "Die Datei „a.txt“".
std::string theFile(const std::filesystem::path& path);

// Runs `step`; a system error it throws becomes a ConversionError that reads
// "<failure>: <cause>.", for example "Die Datei „a.txt“ kann nicht gelesen werden: ...".
template <typename Step> decltype(auto) withFailureText(std::string_view failure, Step&& step)
{
    try {
        return step();
    } catch (const std::system_error& error) {
        throw ConversionError(std::string(failure) + ": " + germanCause(error.code()) + ".");
    }
}

} // namespace zeilwerk
