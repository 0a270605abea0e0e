#include "arguments.h"

#include "cli_messages.h"
#include "zeilwerk/messages.h"
#include "zeilwerk/procedure_name.h"
#include "zeilwerk/procedure_text.h"

#include <algorithm>
#include <string>

namespace {
// %1 the longest name, %2 and %3 the least line lengths without and with calls, %4 the
// editor's longest line.
constexpr std::string_view usagePattern
    = "Aufruf: zeilwerk-cli --name NAME [--output DATEI] [--max-line-length N]\n"
      "                    [--encoding KODIERUNG] [EINGABE]\n"
      "       zeilwerk-cli --extract [--name NAME] [--encoding KODIERUNG] [--output DATEI]\n"
      "                    [QUELLE]\n"
      "\n"
      "Schreibt eine Visual-Basic-Prozedur NAME, die den Text der Datei EINGABE Zeile für\n"
      "Zeile in der Variablen msg aufbaut. Ohne EINGABE oder mit \"-\" wird die\n"
      "Standardeingabe gelesen. Zeilen enden mit CR, LF oder CR LF; die Prozedur ist\n"
      "Windows-1252 mit CR LF.\n"
      "\n"
      "  --name NAME     Name der Prozedur (Pflicht): ein Visual-Basic-Name, ein Buchstabe,\n"
      "                  dann Buchstaben, Ziffern und \"_\", höchstens %1 Zeichen; mit\n"
      "                  --extract die Prozedur dieses Namens, in jeder Schreibung\n"
      "  --output DATEI  in DATEI schreiben statt in die Standardausgabe (\"-\"); DATEI wird\n"
      "                  erst ersetzt, wenn der Text vollständig ist; in ein Gerät oder\n"
      "                  eine Pipe wird unmittelbar geschrieben\n"
      "  --max-line-length N\n"
      "                  keine Zeile länger als N Zeichen (mindestens %2, mit --encoding\n"
      "                  utf-8 oder auto mindestens %3): eine längere Zeile wird auf mehrere\n"
      "                  Anweisungen verteilt. Der Visual-Basic-Editor nimmt höchstens %4\n"
      "                  Zeichen in einer Zeile.\n"
      "  --encoding KODIERUNG\n"
      "                  wie die Eingabe gelesen wird: windows-1252 (die Vorgabe), utf-8\n"
      "                  oder auto: UTF-8, wenn sie mit der Byte-Order-Mark beginnt oder\n"
      "                  gültiges UTF-8 mit einem Byte über 7F ist, sonst Windows-1252 (aus\n"
      "                  einer Pipe entscheidet das erste Byte über 7F mit dem gerade\n"
      "                  gelesenen Stück). Ein Zeichen, das Windows-1252 nicht kennt, wird\n"
      "                  ChrW$(n) mit seiner UTF-16-Einheit n.\n"
      "  --extract       der Weg zurück: liest Visual-Basic-Quelltext (Windows-1252, mit\n"
      "                  Byte-Order-Mark UTF-8) und schreibt den Text, den die erste\n"
      "                  Prozedur (Sub), die mit \"Dim NAME As String\" beginnt und nur\n"
      "                  Text an NAME anhängt, dort aufbaut (NAME = NAME + ..., auch mit &,\n"
      "                  Let, \":\", Chr$, ChrW$, vbCrLf, Kommentaren und\n"
      "                  Fortsetzungszeilen), als windows-1252 (Vorgabe) oder mit --encoding\n"
      "                  utf-8 als UTF-8. Qualifiziert sich keine, nennt die Meldung die\n"
      "                  Zeile, an der die am weitesten gelesene scheiterte; geschrieben\n"
      "                  wird dann nichts.\n"
      "  --help          diese Hilfe\n"
      "  --version       die Version\n"
      "\n"
      "Rückgabewert: 0 bei Erfolg, 1 wenn die Umwandlung scheitert, 2 bei falschem Aufruf.\n";
} // namespace

std::string usageText()
{
    using zeilwerk::ProcedureWriter;
    return zeilwerk::fill(usagePattern,
        { std::to_string(zeilwerk::longestVisualBasicName),
            std::to_string(ProcedureWriter::leastMaxLineLength),
            std::to_string(ProcedureWriter::leastMaxLineLengthWithCalls),
            std::to_string(ProcedureWriter::editorLineLength) });
}

namespace {
// The largest line length taken: what a signed 32-bit count holds.
constexpr std::size_t largestMaxLineLength = 2147483647;

// The input and the output as named.
ParsedArguments finishStreams(Arguments result)
{
    if (result.output && result.output->empty())
        return { {}, std::string(cli::message::emptyOutputName) };
    // "-" is the standard stream, for the input as for the output.
    if (result.input == "-")
        result.input.reset();
    if (result.output == "-")
        result.output.reset();
    return { result, {} };
}
} // namespace

ParsedArguments parseArguments(const std::vector<std::string>& args)
{
    Arguments result;
    bool haveName = false;
    bool optionsEnded = false;
    std::optional<std::string> lineLength;
    std::optional<std::string> encoding;
    bool extract = false;
    const auto fail = [](std::string_view pattern, std::string_view value = {},
                          std::string_view more = {}, std::string_view third = {}) {
        return ParsedArguments { {},
            zeilwerk::fill(pattern, { zeilwerk::nameText(value), more, third }) };
    };

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool isOption = !optionsEnded && arg.size() > 1 && arg[0] == '-';
        if (isOption && arg == "--") {
            optionsEnded = true;
        } else if (isOption && (arg == "--help" || arg == "-h")) {
            result.action = Arguments::Action::help;
            return { result, {} };
        } else if (isOption && arg == "--extract") {
            extract = true;
        } else if (isOption && arg == "--version") {
            result.action = Arguments::Action::version;
            return { result, {} };
        } else if (isOption
            && (arg == "--name" || arg == "--output" || arg == "--max-line-length"
                || arg == "--encoding")) {
            if (i + 1 >= args.size())
                return fail(cli::message::missingValue, arg);
            if (arg == "--max-line-length")
                lineLength = args[++i];
            else if (arg == "--encoding")
                encoding = args[++i];
            else
                (arg == "--name" ? result.name : result.output.emplace()) = args[++i];
            haveName = haveName || arg == "--name";
        } else if (isOption && arg.starts_with("--encoding=")) {
            encoding = arg.substr(11);
        } else if (isOption && arg.starts_with("--max-line-length=")) {
            lineLength = arg.substr(18);
        } else if (isOption && arg.starts_with("--name=")) {
            result.name = arg.substr(7);
            haveName = true;
        } else if (isOption && arg.starts_with("--output=")) {
            result.output = arg.substr(9);
        } else if (isOption) {
            return fail(cli::message::unknownOption, arg);
        } else if (result.input) {
            return fail(cli::message::onlyOneInput);
        } else {
            result.input = arg;
        }
    }
    if (extract) {
        if (lineLength)
            return fail(cli::message::notWithExtract, "--max-line-length");
        if (haveName && zeilwerk::isBlankName(result.name))
            return { {}, std::string(zeilwerk::message::blankName) };
        if (encoding == "auto")
            return fail(cli::message::extractEncoding, *encoding);
        if (encoding == "utf-8")
            result.encoding = zeilwerk::Encoding::utf8;
        else if (encoding && *encoding != "windows-1252")
            return fail(cli::message::unknownEncoding, *encoding);
        result.action = Arguments::Action::extract;
        return finishStreams(result);
    }
    if (!haveName)
        return fail(cli::message::missingName);
    const zeilwerk::CodePage& page = zeilwerk::CodePage::windows1252();
    if (const zeilwerk::NameCheck check = zeilwerk::checkVisualBasicName(result.name, page))
        return { {}, check.message };
    if (encoding) {
        if (*encoding == "utf-8")
            result.encoding = zeilwerk::Encoding::utf8;
        else if (*encoding == "auto")
            result.encoding = zeilwerk::Encoding::automatic;
        else if (*encoding != "windows-1252")
            return fail(cli::message::unknownEncoding, *encoding);
    }
    if (lineLength) {
        const std::string& n = *lineLength;
        if (n.empty() || n.find_first_not_of("0123456789") != n.npos)
            return fail(cli::message::lineLengthNotANumber, n);
        // Leading zeros change nothing; more than ten digits are too many anyway.
        const std::string digits = n.substr(std::min(n.find_first_not_of('0'), n.size() - 1));
        if (digits.size() > 10 || std::stoull(digits) > largestMaxLineLength)
            return fail(cli::message::lineLengthTooLarge, n, std::to_string(largestMaxLineLength));
        result.maxLineLength = std::stoul(digits);
        if (result.maxLineLength < zeilwerk::ProcedureWriter::leastMaxLineLength)
            return fail(cli::message::lineLengthTooSmall, n,
                std::to_string(zeilwerk::ProcedureWriter::leastMaxLineLength));
        // Where a character may become a call, the statement for one must fit.
        const std::size_t least = zeilwerk::ProcedureWriter::leastMaxLineLengthFor(result.encoding);
        if (result.maxLineLength < least)
            return fail(
                cli::message::lineLengthTooSmallForCalls, n, std::to_string(least), *encoding);
        if (!zeilwerk::ProcedureWriter::headerFits(
                zeilwerk::procedureName(result.name, page), result.maxLineLength))
            return fail(zeilwerk::message::nameTooLongForLines, n);
    }
    return finishStreams(result);
}
