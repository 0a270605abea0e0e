#include "input_file.h"

#include "error_text.h"

#include <memory>

namespace zeilwerk {

namespace {
constexpr std::size_t readSize = 1024 * 1024;
} // namespace

platform::InputFile openInputFile(const std::filesystem::path& path)
{
    try {
        return withFailureText(theFile(path) + " kann nicht geöffnet werden",
            [&] { return platform::InputFile(path); });
    } catch (const platform::NotRegularFile&) {
        throw ConversionError(quotedPath(path)
            + " ist keine gewöhnliche Datei, sondern ein Ordner oder ein Gerät, und kann nicht "
              "umgewandelt werden.");
    }
}

void readInto(platform::InputFile& input, std::string_view source, ProcedureWriter& writer)
{
    const std::string failure = std::string(source) + " kann nicht gelesen werden";
    const auto buffer = std::make_unique_for_overwrite<char[]>(readSize);
    while (true) {
        const std::size_t got
            = withFailureText(failure, [&] { return input.read(buffer.get(), readSize); });
        if (got == 0)
            break;
        writer.write(std::string_view(buffer.get(), got));
    }
}

} // namespace zeilwerk
