/*
 * Turns the command line of zeilwerk-cli into Arguments, or into a message that refuses it, and
 * builds the help text. parseArguments reads the arguments once: option values go into a map keyed
 * by option name, flags are set directly, and one argument is taken as the input. choosePages then
 * sets the procedure's code page, the input's page and the encoding. After that the arguments take
 * one of two branches. For --extract, the options that only shape a conversion are refused.
 * Otherwise the name and the limits are checked against the page, with checkSizes using the limit
 * constants of ProcedureWriter. Every refusal is a ParsedArguments with default Arguments and a
 * message that fail fills from a pattern, and finishStreams maps "-" to the standard streams.
 */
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
      "                    [--max-procedure-size N] [--keep-line-ends]\n"
      "                    [--encoding KODIERUNG] [--code-page CP] [EINGABE]\n"
      "       zeilwerk-cli --extract [--name NAME] [--encoding KODIERUNG] [--code-page CP]\n"
      "                    [--output DATEI] [QUELLE]\n"
      "\n"
      "Schreibt eine Visual-Basic-Prozedur NAME, die den Text der Datei EINGABE Zeile für\n"
      "Zeile in der Variablen msg aufbaut. Ohne EINGABE oder mit \"-\" wird die\n"
      "Standardeingabe gelesen. Zeilen enden mit CR, LF oder CR LF; die Prozedur ist\n"
      "Windows-1252 (oder --code-page CP) mit CR LF.\n"
      "\n"
      "  --name NAME     Name der Prozedur (Pflicht): ein Visual-Basic-Name, ein Buchstabe,\n"
      "                  dann Buchstaben, Ziffern und \"_\", höchstens %1 Zeichen; mit\n"
      "                  --extract die Prozedur dieses Namens, in jeder Schreibung\n"
      "  --output DATEI  in DATEI schreiben statt in die Standardausgabe (\"-\"); DATEI wird\n"
      "                  erst ersetzt, wenn der Text vollständig ist; in ein Gerät oder\n"
      "                  eine Pipe wird unmittelbar geschrieben\n"
      "  --max-line-length N\n"
      "                  keine Zeile länger als N Zeichen (mindestens %2; mindestens %3,\n"
      "                  wo Zeichen zu ChrW$ werden können: mit --encoding utf-8 oder auto\n"
      "                  und wo die Eingabe nicht in der Codepage der Prozedur ist): eine\n"
      "                  längere Zeile wird auf mehrere Anweisungen verteilt. Der\n"
      "                  Visual-Basic-Editor nimmt höchstens %4 Zeichen in einer Zeile.\n"
      "  --max-procedure-size N\n"
      "                  keine Prozedur größer als N Byte: passt der Text nicht in eine,\n"
      "                  bauen ihn Funktionen NAME_1, NAME_2, ... in Teilen, und NAME\n"
      "                  fügt sie zusammen (VBA und VB6 übersetzen höchstens 64 KB je\n"
      "                  Prozedur). Das kleinste N hängt vom Namen ab; die Meldung nennt es.\n"
      "  --keep-line-ends\n"
      "                  jedes Zeilenende, wie es in der Eingabe steht (vbCrLf, vbLf, vbCr),\n"
      "                  auch das letzte: Die Prozedur baut die Eingabe genau nach.\n"
      "  --encoding KODIERUNG\n"
      "                  wie die Eingabe gelesen wird: in der Codepage der Prozedur (die\n"
      "                  Vorgabe; für ascii windows-1252), in einer anderen (windows-1250\n"
      "                  bis windows-1258, windows-874), als utf-8 oder auto: UTF-8, wenn\n"
      "                  sie mit der Byte-Order-Mark beginnt oder gültiges UTF-8 mit einem\n"
      "                  Byte über 7F ist, sonst die Codepage (aus einer Pipe entscheidet\n"
      "                  das erste Byte über 7F mit dem gerade gelesenen Stück).\n"
      "  --code-page CP  die Codepage der Prozedur: 1252 (die Vorgabe), 1250, 1251, 1253\n"
      "                  bis 1258, 874 oder ascii, wie das Windows, auf dem sie gelesen\n"
      "                  wird; ascii (nur Bytes unter 80) liest jedes gleich. Ein Zeichen,\n"
      "                  das sie nicht kennt, wird ChrW$(n) mit seiner UTF-16-Einheit n.\n"
      "                  Mit --extract die Codepage der Quelle.\n"
      "  --extract       der Weg zurück: liest Visual-Basic-Quelltext (Windows-1252 oder\n"
      "                  --code-page, mit Byte-Order-Mark UTF-8) und schreibt den Text, den\n"
      "                  die erste Prozedur (Sub), die mit \"Dim NAME As String\" beginnt\n"
      "                  und nur Text an NAME anhängt, dort aufbaut (NAME = NAME + ..., auch\n"
      "                  mit &, Let, \":\", Chr$, ChrW$, vbCrLf, Kommentaren und\n"
      "                  Fortsetzungszeilen, auch aus Funktionen in Teilen wie mit\n"
      "                  --max-procedure-size), in der Codepage der Quelle (Vorgabe; für\n"
      "                  ascii windows-1252) oder wie --encoding sagt. Qualifiziert sich\n"
      "                  keine, nennt die Meldung die Zeile, an der die am weitesten\n"
      "                  gelesene scheiterte; geschrieben wird dann nichts.\n"
      "  --help          diese Hilfe\n"
      "  --version       die Version\n"
      "\n"
      "Rückgabewert: 0 bei Erfolg, 1 wenn die Umwandlung scheitert, 2 bei falschem Aufruf.\n";
} // namespace

// The four values fill %1 to %4 in order, so the help states the same limits that checkSizes and
// checkVisualBasicName apply.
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
constexpr std::string_view valueOptions[] = { "--name", "--output", "--max-line-length",
    "--max-procedure-size", "--encoding", "--code-page" };
// Those that shape a conversion's output, which --extract does not make.
constexpr std::string_view conversionOnly[]
    = { "--max-line-length", "--max-procedure-size", "--keep-line-ends" };

// Builds a refusal: the Arguments stay default and only the message is set; only the first value
// goes through nameText, while the other two are inserted as they are.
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
    // Only ASCII digits pass, so "", "-5", "+5", " 5" and "0x10" are all refused as not a number
    // rather than as too large.
    if (n.empty() || n.find_first_not_of("0123456789") != n.npos)
        return fail(notANumber, n);
    // Drops leading zeros but keeps the last digit: "0042" becomes "42", and for "000"
    // find_first_not_of gives npos, which is clamped to index 2, leaving "0".
    const std::string digits = n.substr(std::min(n.find_first_not_of('0'), n.size() - 1));
    // More than ten digits is refused before stoull sees them, so no length of input can make it
    // throw; "2147483648" has ten digits and fails the comparison instead.
    if (digits.size() > 10 || std::stoull(digits) > largestCount)
        return fail(tooLarge, n, std::to_string(largestCount));
    return static_cast<std::size_t>(std::stoull(digits));
}

// What --encoding names: UTF-8, the automatic choice, or a Windows code page, which is then
// the input's page.
std::optional<zeilwerk::Encoding> encodingNamed(
    const std::string& name, const zeilwerk::CodePage*& inputPage)
{
    if (name == "utf-8")
        return zeilwerk::Encoding::utf8;
    if (name == "auto")
        return zeilwerk::Encoding::automatic;
    // A name that no page has and the name ascii both come back empty, and the caller reports them
    // as an unknown encoding; inputPage changes only on success.
    const zeilwerk::CodePage* page = zeilwerk::CodePage::named(name);
    if (!page || page->isAscii())
        return std::nullopt;
    inputPage = page;
    return zeilwerk::Encoding::codePage;
}

// The options that the procedure's code page decides, and those that decide it: --code-page
// is the procedure's page (the source's with --extract), and the input's (the text's) unless
// --encoding names another; for ASCII, Windows-1252.
std::optional<ParsedArguments> choosePages(
    Arguments& result, const std::map<std::string_view, std::string>& values)
{
    zeilwerk::ConversionOptions& conversion = result.conversion;
    // Without --code-page, codePage keeps the default that ConversionOptions gives it, which is
    // dereferenced just below and so must not be null.
    if (const auto page = values.find("--code-page"); page != values.end()) {
        conversion.codePage = zeilwerk::CodePage::named(page->second);
        if (!conversion.codePage)
            return fail(cli::message::unknownCodePage, page->second);
    }
    // Set before --encoding is read, so that a page named there overwrites it; with utf-8 or auto
    // the procedure page's default input page stays.
    conversion.inputPage = &conversion.codePage->defaultInput();
    if (const auto encoding = values.find("--encoding"); encoding != values.end()) {
        const std::optional<zeilwerk::Encoding> named
            = encodingNamed(encoding->second, conversion.inputPage);
        if (!named)
            return fail(cli::message::unknownEncoding, encoding->second);
        conversion.encoding = *named;
    }
    return std::nullopt;
}

// How the input is read and written where a character may become a call, for a message.
std::string callsCause(
    const Arguments& result, const std::map<std::string_view, std::string>& values)
{
    const zeilwerk::ConversionOptions& conversion = result.conversion;
    // For utf-8 and auto the message repeats the option as given; otherwise it names both pages,
    // the input's first and then the procedure's.
    if (conversion.encoding != zeilwerk::Encoding::codePage)
        return "--encoding " + values.at("--encoding");
    return zeilwerk::fill(
        cli::message::otherCodePage, { conversion.inputPage->name(), conversion.codePage->name() });
}

// The input and the output as named.
ParsedArguments finishStreams(Arguments result)
{
    // Checked before "-" is mapped, so "--output=" is refused rather than taken as the standard
    // output.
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
    // The limits below are measured on the name as procedureName gives it for the procedure's
    // page, not on the name as typed.
    const std::string name = zeilwerk::procedureName(result.name, *conversion.codePage);
    // The line limit is stored first because the procedure-size checks further down read
    // conversion.maxLineLength.
    if (const auto found = values.find("--max-line-length"); found != values.end()) {
        const std::string& n = found->second;
        const auto length
            = count(n, cli::message::lineLengthNotANumber, cli::message::lineLengthTooLarge);
        if (const auto* refused = std::get_if<ParsedArguments>(&length))
            return *refused;
        conversion.maxLineLength = std::get<std::size_t>(length);
        // The general floor is tested first, then the higher one that applies where characters may
        // become ChrW$ calls, so each message names its own cause and least value.
        if (conversion.maxLineLength < ProcedureWriter::leastMaxLineLength)
            return fail(cli::message::lineLengthTooSmall, n,
                std::to_string(ProcedureWriter::leastMaxLineLength));
        // Where a character may become a call, the statement for one must fit.
        const std::size_t least = ProcedureWriter::leastMaxLineLengthFor(conversion);
        if (conversion.maxLineLength < least)
            return fail(cli::message::lineLengthTooSmallForCalls, n, std::to_string(least),
                callsCause(result, values));
        if (!ProcedureWriter::headerFits(name, conversion.maxLineLength))
            return fail(zeilwerk::message::nameTooLongForLines, n);
    }
    if (const auto found = values.find("--max-procedure-size"); found != values.end()) {
        const std::string& n = found->second;
        const auto size = count(n, cli::message::sizeNotANumber, cli::message::sizeTooLarge);
        if (const auto* refused = std::get_if<ParsedArguments>(&size))
            return *refused;
        conversion.maxProcedureSize = std::get<std::size_t>(size);
        // The least size depends on the name and the other options, but the message shows the name
        // as the user typed it.
        const std::size_t least = ProcedureWriter::leastProcedureSize(name, conversion);
        if (conversion.maxProcedureSize < least)
            return fail(cli::message::sizeTooSmall, n, result.name, std::to_string(least));
        // The parts' names are Visual Basic names too.
        if (ProcedureWriter::longestPartName(name, conversion.maxProcedureSize)
            > zeilwerk::longestVisualBasicName)
            return fail(cli::message::nameTooLongForParts, result.name,
                std::to_string(zeilwerk::longestVisualBasicName));
        // Part lines are checked against a line limit only when one is in force, and then the
        // message quotes the value given for it.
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
        // A lone "-" and every argument after "--" count as the input, and a second one is
        // refused; any other argument starting with '-' must be a known option.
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
        // Help and version answer at once: the arguments after them are not read, though an
        // unknown option before them has already refused the call.
        if (arg == "--help" || arg == "-h" || arg == "--version") {
            result.action
                = arg == "--version" ? Arguments::Action::version : Arguments::Action::help;
            return { result, {} };
        }
        std::string_view option = arg;
        std::optional<std::string> value;
        // The split is at the first '=', so "--name=a=b" gives the value "a=b" and "--output="
        // gives an empty value.
        if (const std::size_t equals = arg.find('='); equals != arg.npos) {
            option = std::string_view(arg).substr(0, equals);
            value = arg.substr(equals + 1);
        }
        const auto known = std::find(std::begin(valueOptions), std::end(valueOptions), option);
        if (known != std::end(valueOptions)) {
            if (!value) {
                // A value option at the end is refused; otherwise the next argument becomes its
                // value even when it starts with '-'.
                if (i + 1 >= args.size())
                    return fail(cli::message::missingValue, arg);
                value = args[++i];
            }
            // Keyed by the valueOptions entry, so "--name X" and "--name=X" land under one key,
            // and a repeated option keeps its last value.
            values[*known] = *value;
        } else if (!value && arg == "--extract") {
            extract = true;
        } else if (!value && arg == "--keep-line-ends") {
            result.conversion.keepLineEnds = true;
            option = conversionOnly[2];
        } else {
            return fail(cli::message::unknownOption, arg);
        }
        // Only the first shaping option is remembered, and it is named in the refusal when
        // --extract is given as well.
        if (shapes.empty()
            && std::find(std::begin(conversionOnly), std::end(conversionOnly), option)
                != std::end(conversionOnly))
            shapes = *std::find(std::begin(conversionOnly), std::end(conversionOnly), option);
    }
    if (const auto name = values.find("--name"); name != values.end())
        result.name = name->second;
    if (const auto output = values.find("--output"); output != values.end())
        result.output = output->second;
    // The pages are chosen before the branch because extraction reads the source in them and a
    // conversion checks the name and limits against them.
    if (const std::optional<ParsedArguments> refused = choosePages(result, values))
        return *refused;

    // With --extract the name may be left out, but a given one must not be blank, and auto is
    // refused because extraction takes the source's page or a named encoding.
    if (extract) {
        if (!shapes.empty())
            return fail(cli::message::notWithExtract, shapes);
        if (values.contains("--name") && zeilwerk::isBlankName(result.name))
            return { {}, std::string(zeilwerk::message::blankName) };
        if (result.conversion.encoding == zeilwerk::Encoding::automatic)
            return fail(cli::message::extractEncoding, values.at("--encoding"));
        result.action = Arguments::Action::extract;
        return finishStreams(result);
    }
    // A conversion needs a name, and it is checked as a Visual Basic name in the procedure's page
    // before checkSizes measures lines and parts with it.
    if (!values.contains("--name"))
        return fail(cli::message::missingName);
    if (const zeilwerk::NameCheck check
        = zeilwerk::checkVisualBasicName(result.name, *result.conversion.codePage))
        return { {}, check.message };
    if (const std::optional<ParsedArguments> refused = checkSizes(result, values))
        return *refused;
    return finishStreams(result);
}
