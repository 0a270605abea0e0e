#include "arguments.h"

#include "zeilwerk/messages.h"
#include "zeilwerk/procedure_name.h"

const char* const usageText
    = "Aufruf: zeilwerk-cli --name NAME [--output DATEI] [EINGABE]\n"
      "\n"
      "Schreibt eine Visual-Basic-Prozedur NAME, die den Text der Datei EINGABE Zeile für\n"
      "Zeile in der Variablen msg aufbaut. Ohne EINGABE oder mit \"-\" wird die\n"
      "Standardeingabe gelesen. Texte sind Windows-1252; Zeilen enden mit CR, LF oder CR LF.\n"
      "\n"
      "  --name NAME     Name der Prozedur (Pflicht, nicht nur Leerzeichen)\n"
      "  --output DATEI  in DATEI schreiben statt in die Standardausgabe (\"-\"); DATEI wird\n"
      "                  erst ersetzt, wenn der Text vollständig ist; in ein Gerät oder\n"
      "                  eine Pipe wird unmittelbar geschrieben\n"
      "  --help          diese Hilfe\n"
      "  --version       die Version\n"
      "\n"
      "Rückgabewert: 0 bei Erfolg, 1 wenn die Umwandlung scheitert, 2 bei falschem Aufruf.\n";

ParsedArguments parseArguments(const std::vector<std::string>& args)
{
    Arguments result;
    bool haveName = false;
    bool optionsEnded = false;
    const auto fail = [](std::string_view pattern, std::string_view value = {}) {
        return ParsedArguments { {}, zeilwerk::fill(pattern, { value }) };
    };

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool isOption = !optionsEnded && arg.size() > 1 && arg[0] == '-';
        if (isOption && arg == "--") {
            optionsEnded = true;
        } else if (isOption && (arg == "--help" || arg == "-h")) {
            result.action = Arguments::Action::help;
            return { result, {} };
        } else if (isOption && arg == "--version") {
            result.action = Arguments::Action::version;
            return { result, {} };
        } else if (isOption && (arg == "--name" || arg == "--output")) {
            if (i + 1 >= args.size())
                return fail(zeilwerk::message::missingValue, arg);
            std::string& target = arg == "--name" ? result.name : result.output.emplace();
            target = args[++i];
            haveName = haveName || arg == "--name";
        } else if (isOption && arg.starts_with("--name=")) {
            result.name = arg.substr(7);
            haveName = true;
        } else if (isOption && arg.starts_with("--output=")) {
            result.output = arg.substr(9);
        } else if (isOption) {
            return fail(zeilwerk::message::unknownOption, arg);
        } else if (result.input) {
            return fail(zeilwerk::message::onlyOneInput);
        } else {
            result.input = arg;
        }
    }
    if (!haveName)
        return fail(zeilwerk::message::missingName);
    if (zeilwerk::isBlankName(zeilwerk::procedureName(result.name)))
        return fail(zeilwerk::message::blankName);
    if (result.output && result.output->empty())
        return fail(zeilwerk::message::emptyOutputName);
    // "-" is the standard stream, for the input as for the output.
    if (result.input == "-")
        result.input.reset();
    if (result.output == "-")
        result.output.reset();
    return { result, {} };
}
