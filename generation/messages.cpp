#include "zeilwerk/messages.h"

namespace zeilwerk {

std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values)
{
    std::string text;
    text.reserve(pattern.size() + 64);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        const auto number = static_cast<std::size_t>(next - '1');
        if (pattern[i] == '%' && next >= '1' && next <= '9' && number < values.size()) {
            text.append(values.begin()[number]);
            ++i;
        } else {
            text.push_back(pattern[i]);
        }
    }
    return text;
}

std::string germanCause(const std::error_code& code)
{
    using std::errc;
    struct Known {
        errc condition;
        const char* text;
    };
    static constexpr Known known[] = {
        { errc::no_such_file_or_directory, "Die Datei oder ein Ordner des Pfades existiert nicht" },
        { errc::not_a_directory, "Ein Teil des Pfades ist kein Ordner" },
        { errc::is_a_directory, "Der Pfad ist ein Ordner" },
        { errc::permission_denied, "Der Zugriff wurde verweigert" },
        { errc::operation_not_permitted, "Der Zugriff wurde verweigert" },
        { errc::no_space_on_device, "Auf dem Datenträger ist kein Platz mehr frei" },
        { errc::file_too_large, "Die Datei ist zu groß" },
        { errc::read_only_file_system, "Der Datenträger ist schreibgeschützt" },
        { errc::filename_too_long, "Der Pfad ist zu lang" },
        { errc::too_many_symbolic_link_levels, "Der Pfad enthält zu viele Verknüpfungen" },
        { errc::too_many_files_open, "Es sind zu viele Dateien geöffnet" },
        { errc::too_many_files_open_in_system, "Es sind zu viele Dateien geöffnet" },
        { errc::device_or_resource_busy, "Die Datei wird gerade benutzt" },
        { errc::io_error, "Beim Zugriff auf den Datenträger ist ein Fehler aufgetreten" },
        { errc::not_enough_memory, "Der Arbeitsspeicher reicht nicht aus" },
    };
    for (const Known& entry : known) {
        if (code == entry.condition)
            return entry.text;
    }
    return "Systemfehler " + std::to_string(code.value()) + " (" + code.message() + ")";
}

std::string pathText(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace zeilwerk
