#include "arguments.h"

#include "cli_messages.h"
#include "zeilwerk/messages.h"
#include "zeilwerk/procedure_name.h"
#include "zeilwerk/procedure_text.h"

#include <algorithm>
#include <map>
#include <string>
#include <variant>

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
// The largest count taken: what a signed 32-bit count holds.
constexpr std::size_t largestCount = 2147483647;

// The options that take a value, as "--name NAME" or "--name=NAME".
constexpr std::string_view valueOptions[]
    = { "--name", "--output", "--max-line-length", "--max-procedure-size", "--encoding" };
// Those that shape a conversion's output, which --extract does not make.
constexpr std::string_view conversionOnly[]
    = { "--max-line-length", "--max-procedure-size", "--keep-line-ends" };

ParsedArguments fail(std::string_view pattern, std::string_view value = {},
    std::string_view more = {}, std::string_view third = {})
{
    return ParsedArguments { {},
        zeilwerk::fill(pattern, { zeilwerk::nameText(value), more, third }) };
}

// A whole number up to largestCount; leading zeros change nothing.
std::variant<std::size_t, ParsedArguments> count(
    const std::string& n, std::string_view notANumber, std::string_view tooLarge)
{
    if (n.empty() || n.find_first_not_of("0123456789") != n.npos)
        return fail(notANumber, n);
    const std::string digits = n.substr(std::min(n.find_first_not_of('0'), n.size() - 1));
    if (digits.size() > 10 || std::stoull(digits) > largestCount)
        return fail(tooLarge, n, std::to_string(largestCount));
    return static_cast<std::size_t>(std::stoull(digits));
}

std::optional<zeilwerk::Encoding> encodingNamed(const std::string& name)
{
    if (name == "windows-1252")
        return zeilwerk::Encoding::windows1252;
    if (name == "utf-8")
        return zeilwerk::Encoding::utf8;
    if (name == "auto")
        return zeilwerk::Encoding::automatic;
    return std::nullopt;
}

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

// What --max-line-length and --max-procedure-size ask for, where the procedure can be so.
std::optional<ParsedArguments> checkSizes(
    Arguments& result, const std::map<std::string_view, std::string>& values)
{
    using zeilwerk::ProcedureWriter;
    zeilwerk::ConversionOptions& conversion = result.conversion;
    const std::string name
        = zeilwerk::procedureName(result.name, zeilwerk::CodePage::windows1252());
    if (const auto found = values.find("--max-line-length"); found != values.end()) {
        const std::string& n = found->second;
        const auto length
            = count(n, cli::message::lineLengthNotANumber, cli::message::lineLengthTooLarge);
        if (const auto* refused = std::get_if<ParsedArguments>(&length))
            return *refused;
        conversion.maxLineLength = std::get<std::size_t>(length);
        if (conversion.maxLineLength < ProcedureWriter::leastMaxLineLength)
            return fail(cli::message::lineLengthTooSmall, n,
                std::to_string(ProcedureWriter::leastMaxLineLength));
        // Where a character may become a call, the statement for one must fit.
        const std::size_t least = ProcedureWriter::leastMaxLineLengthFor(conversion.encoding);
        if (conversion.maxLineLength < least)
            return fail(cli::message::lineLengthTooSmallForCalls, n, std::to_string(least),
                values.at("--encoding"));
        if (!ProcedureWriter::headerFits(name, conversion.maxLineLength))
            return fail(zeilwerk::message::nameTooLongForLines, n);
    }
    if (const auto found = values.find("--max-procedure-size"); found != values.end()) {
        const std::string& n = found->second;
        const auto size = count(n, cli::message::sizeNotANumber, cli::message::sizeTooLarge);
        if (const auto* refused = std::get_if<ParsedArguments>(&size))
            return *refused;
        conversion.maxProcedureSize = std::get<std::size_t>(size);
        const std::size_t least = ProcedureWriter::leastProcedureSize(name, conversion.encoding);
        if (conversion.maxProcedureSize < least)
            return fail(cli::message::sizeTooSmall, n, result.name, std::to_string(least));
        // The parts' names are Visual Basic names too.
        if (ProcedureWriter::longestPartName(name, conversion.maxProcedureSize)
            > zeilwerk::longestVisualBasicName)
            return fail(cli::message::nameTooLongForParts, result.name,
                std::to_string(zeilwerk::longestVisualBasicName));
        if (conversion.maxLineLength > 0
            && !ProcedureWriter::partLinesFit(
                name, conversion.maxProcedureSize, conversion.maxLineLength))
            return fail(zeilwerk::message::nameTooLongForPartLines, values.at("--max-line-length"));
    }
    return std::nullopt;
}
} // namespace

ParsedArguments parseArguments(const std::vector<std::string>& args)
{
    Arguments result;
    bool optionsEnded = false;
    bool extract = false;
    std::map<std::string_view, std::string> values;
    std::string_view shapes; // the first option given that shapes a conversion's output

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool isOption = !optionsEnded && arg.size() > 1 && arg[0] == '-';
        if (!isOption) {
            if (result.input)
                return fail(cli::message::onlyOneInput);
            result.input = arg;
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help" || arg == "-h" || arg == "--version") {
            result.action
                = arg == "--version" ? Arguments::Action::version : Arguments::Action::help;
            return { result, {} };
        }
        std::string_view option = arg;
        std::optional<std::string> value;
        if (const std::size_t equals = arg.find('='); equals != arg.npos) {
            option = std::string_view(arg).substr(0, equals);
            value = arg.substr(equals + 1);
        }
        const auto known = std::find(std::begin(valueOptions), std::end(valueOptions), option);
        if (known != std::end(valueOptions)) {
            if (!value) {
                if (i + 1 >= args.size())
                    return fail(cli::message::missingValue, arg);
                value = args[++i];
            }
            values[*known] = *value;
        } else if (!value && arg == "--extract") {
            extract = true;
        } else if (!value && arg == "--keep-line-ends") {
            result.conversion.keepLineEnds = true;
            option = conversionOnly[2];
        } else {
            return fail(cli::message::unknownOption, arg);
        }
        if (shapes.empty()
            && std::find(std::begin(conversionOnly), std::end(conversionOnly), option)
                != std::end(conversionOnly))
            shapes = *std::find(std::begin(conversionOnly), std::end(conversionOnly), option);
    }
    if (const auto name = values.find("--name"); name != values.end())
        result.name = name->second;
    if (const auto output = values.find("--output"); output != values.end())
        result.output = output->second;
    const auto encoding = values.find("--encoding");
    if (encoding != values.end()) {
        const std::optional<zeilwerk::Encoding> named = encodingNamed(encoding->second);
        if (!named)
            return fail(cli::message::unknownEncoding, encoding->second);
        result.conversion.encoding = *named;
    }

    if (extract) {
        if (!shapes.empty())
            return fail(cli::message::notWithExtract, shapes);
        if (values.contains("--name") && zeilwerk::isBlankName(result.name))
            return { {}, std::string(zeilwerk::message::blankName) };
        if (result.conversion.encoding == zeilwerk::Encoding::automatic)
            return fail(cli::message::extractEncoding, encoding->second);
        result.action = Arguments::Action::extract;
        return finishStreams(result);
    }
    if (!values.contains("--name"))
        return fail(cli::message::missingName);
    if (const zeilwerk::NameCheck check
        = zeilwerk::checkVisualBasicName(result.name, zeilwerk::CodePage::windows1252()))
        return { {}, check.message };
    if (const std::optional<ParsedArguments> refused = checkSizes(result, values))
        return *refused;
    return finishStreams(result);
}
