// Reading the text back out of a procedure: a parser that takes the scanner's tokens and
// follows the source statement by statement, outside the procedures and inside them, and
// hands each term's text on to the store as soon as it is read. Only string literals can be
// long; they go on in runs, without being held.
#include "zeilwerk/extraction.h"

#include "extracted_text.h"
#include "procedure_index.h"
#include "utf8.h"
#include "vb_scanner.h"
#include "zeilwerk/code_page.h"
#include "zeilwerk/messages.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace zeilwerk {

namespace {
using Why = ExtractionError::Why;

// What a message shows of a long word or number.
constexpr std::size_t shownLength = 40;

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Keywords and names in any case, as Visual Basic reads them.
bool sameWord(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return lower(x) == lower(y);
    });
}

// A name (UTF-8) as the index keeps it: the same for every way of writing it.
std::string folded(std::string_view name)
{
    std::string key;
    key.reserve(name.size());
    for (std::size_t pos = 0; pos < name.size();) {
        const std::size_t start = pos;
        char32_t cp = 0;
        if (!decodeUtf8(name, pos, cp)) {
            key += name.substr(start, pos - start);
            continue;
        }
        char bytes[4];
        key.append(bytes, putUtf8(smallForm(cp), bytes));
    }
    return key;
}

// The text of a VB constant, or none for a word that is not one.
std::optional<std::string_view> constantText(std::string_view word)
{
    static constexpr struct {
        std::string_view name;
        std::string_view text;
    } constants[] = {
        { "vbCrLf", "\r\n" },
        { "vbNewLine", "\r\n" },
        { "vbCr", "\r" },
        { "vbLf", "\n" },
        { "vbTab", "\t" },
        { "vbNullString", "" },
        { "vbNullChar", std::string_view("\0", 1) },
    };
    for (const auto& constant : constants) {
        if (sameWord(word, constant.name))
            return constant.text;
    }
    return std::nullopt;
}

// The kind of character call a word names: Chr (a byte of the code page) or ChrW (a UTF-16
// code unit), with or without $.
enum class CharacterCall { none, chr, chrW };

CharacterCall characterCallOf(std::string_view word)
{
    if (sameWord(word, "Chr") || sameWord(word, "Chr$"))
        return CharacterCall::chr;
    if (sameWord(word, "ChrW") || sameWord(word, "ChrW$"))
        return CharacterCall::chrW;
    return CharacterCall::none;
}

bool isModifier(std::string_view word)
{
    return sameWord(word, "Private") || sameWord(word, "Public") || sameWord(word, "Friend")
        || sameWord(word, "Static");
}
} // namespace

class Extractor::Reading final : public VbTokens {
public:
    Reading(const ExtractionOptions& options, TextStore& store)
        : target_(options.name)
        , text_(*options.sourcePage,
              options.output == Encoding::utf8 ? nullptr : options.outputPage, store)
        , store_(store)
        , scanner_(*this)
    { }

    void write(std::string_view source);
    bool done() const { return step_ == Step::done; }
    void finish(const std::function<void(std::string_view)>& take);

    void word(std::string_view text, bool cut, std::uint64_t line) override;
    void number(std::uint64_t value, std::string_view text, bool cut, std::uint64_t line) override;
    void symbol(char c, std::uint64_t line) override;
    void literalStart(std::uint64_t line) override;
    void literalText(std::string_view bytes) override;
    void literalEnd() override;
    void literalUnclosed(std::uint64_t line) override;
    void statementEnd(std::uint64_t line) override;

private:
    // Where the reading stands: outside the procedures, in a procedure's header, passing by a
    // procedure, or in a statement of the procedure read.
    enum class Step {
        outside, // at the start of a statement outside any procedure
        modifiers, // Private, Public, Friend, Static seen
        procedureName, // Sub or Function seen
        subHeader, // the rest of a Sub's header: its parameters, if any
        functionHeader, // after a function's name: "()" and "As String" may follow
        functionOpen, // "(" seen there
        functionClosed, // "()" seen, or the name alone
        functionAs, // "As" seen
        functionType, // "As String" seen
        passing, // at the start of a statement of a procedure passed by
        passingEnd, // "End" seen there
        dimStart, // the first statement of a procedure read
        dimName,
        dimAs,
        dimType,
        dimEnd,
        body, // the start of a statement of the procedure
        let, // "Let" seen
        bodyEnd, // "End" seen there
        endKind, // "End Sub" or "End Function" seen: only the statement's end may follow
        assignEquals, // NAME seen
        assignValue, // NAME = seen
        selfReference, // NAME = NAME seen
        term, // a term is expected
        characterOpen, // Chr seen
        characterNumber, // Chr( seen
        characterClose, // Chr(n seen
        callOpen, // a word that may be a function's name seen
        callClose, // F( seen
        afterTerm, // an operator or the statement's end is expected
        returnEquals, // the function's name seen
        returnValue, // F = seen
        returnEnd, // F = NAME seen: only the statement's end may follow
        returned, // the function has given back its string: only its end may follow
        done,
    };
    enum class Token { word, number, symbol, literal, unclosedLiteral, statementEnd };

    using Segment = ProcedureIndex::Segment;
    // The procedure being read.
    struct Procedure {
        bool function = false;
        bool targeted = false; // the Sub asked for by name
        bool candidate = false; // a Sub that declares its string variable first
        std::string name; // as written
        std::uint64_t headerLine = 0;
        std::string variable;
        bool assigned = false;
        bool returned = false; // a function: F = NAME seen
        std::uint64_t endLine = 0; // of its End
        std::uint64_t start = 0; // of its text in the store
        std::uint64_t runStart = 0; // of the run since its last call
        std::vector<Segment> segments;
        std::optional<ExtractionError> failure; // of its text, said when it is read whole
    };

    void token(Token kind, std::string_view text, std::uint64_t line);
    void outside(Token kind, std::string_view text, std::uint64_t line);
    void header(Token kind, std::string_view text, std::uint64_t line);
    void passing(Token kind, std::string_view text);
    void statement(Token kind, std::string_view text, std::uint64_t line);
    void beginProcedure(std::uint64_t line);
    void procedureEnds(std::uint64_t line);
    void takeFunction(std::optional<ExtractionError> refusal);
    void stopReading();
    bool wanted(std::string_view name) const;
    bool sameName(std::string_view a, std::string_view b) const;
    void skipStatement(Step then);
    [[noreturn]] void unexpected(Token kind, std::string_view text, std::uint64_t line);
    [[noreturn]] void refuse(Why why, std::uint64_t line, std::string_view found, bool cut = false);
    void fails(const ExtractionError& error);
    void closeRun();
    void write(const std::vector<ProcedureIndex::Run>& runs,
        const std::function<void(std::string_view)>& take);
    template <typename Put> void emit(Put&& put);
    bool reading() const { return step_ >= Step::dimStart && step_ < Step::done; }

    const std::string target_; // the Sub asked for, or none
    ExtractedText text_;
    TextStore& store_;
    VbScanner scanner_;
    std::string start_; // the first bytes, until it is known whether they are a byte order mark
    bool started_ = false;

    Step step_ = Step::outside;
    bool skipping_ = false; // the rest of the statement is passed by, then skipThen_
    Step skipThen_ = Step::outside;
    bool emitting_ = false; // the literal being read is a term of the procedure
    std::uint64_t literalLine_ = 0;

    bool headerFunction_ = false; // the header read is a function's
    std::string headerName_;
    std::uint64_t headerLine_ = 0;
    std::optional<ExtractionError> headerRefusal_;

    Procedure procedure_;
    bool wordCut_ = false; // the word being taken is the start of a longer one
    CharacterCall characterCall_ = CharacterCall::none;
    std::uint64_t characterValue_ = 0;
    std::string callee_; // a word that may be a function's name, as written
    std::uint64_t calleeLine_ = 0;

    ProcedureIndex index_;
};

void Extractor::Reading::write(std::string_view source)
{
    // The byte order mark of UTF-8 makes the source's literals UTF-8.
    if (!started_) {
        const std::size_t taken = std::min<std::size_t>(3 - start_.size(), source.size());
        start_.append(source.substr(0, taken));
        source.remove_prefix(taken);
        if (start_.size() < 3)
            return;
        started_ = true;
        if (start_ == "\xEF\xBB\xBF")
            text_.readUtf8Source();
        else
            scanner_.write(start_);
    }
    scanner_.write(source);
}

void Extractor::Reading::word(std::string_view text, bool cut, std::uint64_t line)
{
    // A word too long for any keyword or name is read as a symbol, which none is.
    wordCut_ = cut;
    token(cut ? Token::symbol : Token::word, text, line);
    wordCut_ = false;
}

void Extractor::Reading::number(
    std::uint64_t value, std::string_view text, bool cut, std::uint64_t line)
{
    if (!skipping_ && step_ == Step::characterNumber) {
        const bool chr = characterCall_ == CharacterCall::chr;
        characterValue_ = value;
        step_ = Step::characterClose;
        if (value > (chr ? 255u : 65535u)) {
            emit([&] {
                refuse(Why::numberOutOfRange, line,
                    std::string(chr ? "Chr(" : "ChrW(") + std::string(text) + (cut ? "…" : ")"));
            });
        }
        return;
    }
    token(Token::number, text, line);
}

void Extractor::Reading::symbol(char c, std::uint64_t line)
{
    token(Token::symbol, std::string_view(&c, 1), line);
}

void Extractor::Reading::statementEnd(std::uint64_t line)
{
    token(Token::statementEnd, {}, line);
}

void Extractor::Reading::literalStart(std::uint64_t line)
{
    literalLine_ = line;
    if (skipping_ || !reading())
        return token(Token::literal, {}, line);
    if (step_ == Step::term || (step_ == Step::assignValue && !procedure_.assigned)) {
        step_ = Step::afterTerm;
        emitting_ = true;
        return;
    }
    token(Token::literal, {}, line);
}

void Extractor::Reading::literalText(std::string_view bytes)
{
    if (emitting_)
        emit([&] { text_.literal(bytes, literalLine_); });
}

void Extractor::Reading::literalEnd()
{
    if (emitting_)
        emit([&] { text_.literalEnds(literalLine_); });
    emitting_ = false;
}

void Extractor::Reading::literalUnclosed(std::uint64_t line)
{
    emitting_ = false;
    token(Token::unclosedLiteral, {}, line);
}

// Puts text where the procedure's text is still to be written; what the output cannot hold
// is said once the procedure has been read whole, where it is the one.
template <typename Put> void Extractor::Reading::emit(Put&& put)
{
    if (procedure_.failure)
        return;
    try {
        put();
    } catch (const ExtractionError& error) {
        if (procedure_.targeted)
            throw;
        procedure_.failure = error;
    }
}

void Extractor::Reading::skipStatement(Step then)
{
    skipping_ = true;
    skipThen_ = then;
}

void Extractor::Reading::token(Token kind, std::string_view text, std::uint64_t line)
{
    if (skipping_) {
        if (kind == Token::statementEnd) {
            skipping_ = false;
            step_ = skipThen_;
        }
        return;
    }
    try {
        if (reading())
            statement(kind, text, line);
        else if (step_ == Step::passing || step_ == Step::passingEnd)
            passing(kind, text);
        else if (step_ != Step::done)
            (step_ == Step::outside || step_ == Step::modifiers ? outside(kind, text, line)
                                                                : header(kind, text, line));
    } catch (const ExtractionError& error) {
        if (procedure_.targeted)
            throw;
        fails(error);
        if (step_ == Step::passing && kind != Token::statementEnd)
            skipStatement(Step::passing);
    }
}

// Between procedures: a procedure's header begins with Sub or Function, after modifiers.
void Extractor::Reading::outside(Token kind, std::string_view text, std::uint64_t line)
{
    const bool word = kind == Token::word;
    if (word && isModifier(text)) {
        step_ = Step::modifiers;
    } else if (word && (sameWord(text, "Sub") || sameWord(text, "Function"))) {
        headerFunction_ = sameWord(text, "Function");
        headerLine_ = line;
        step_ = Step::procedureName;
    } else if (kind == Token::statementEnd) {
        step_ = Step::outside;
    } else {
        skipStatement(Step::outside);
    }
}

// A procedure's header after Sub or Function: a function that gives back a string takes no
// parameters and is "As String" where it says what it gives.
void Extractor::Reading::header(Token kind, std::string_view text, std::uint64_t line)
{
    const bool end = kind == Token::statementEnd;
    const auto is
        = [&](char c) { return kind == Token::symbol && text.size() == 1 && text[0] == c; };
    switch (step_) {
    case Step::procedureName:
        if (kind != Token::word) {
            end ? void(step_ = Step::outside) : skipStatement(Step::outside);
            return;
        }
        headerName_ = text;
        headerRefusal_.reset();
        step_ = headerFunction_ ? Step::functionHeader : Step::subHeader;
        return;
    case Step::subHeader:
        break;
    case Step::functionHeader:
        if (is('(')) {
            step_ = Step::functionOpen;
            return;
        }
        [[fallthrough]];
    case Step::functionClosed:
        if (kind == Token::word && sameWord(text, "As")) {
            step_ = Step::functionAs;
            return;
        }
        break;
    case Step::functionOpen:
        if (is(')')) {
            step_ = Step::functionClosed;
            return;
        }
        break;
    case Step::functionAs:
        if (kind == Token::word && sameWord(text, "String")) {
            step_ = Step::functionType;
            return;
        }
        break;
    default:
        break;
    }
    if (end)
        return beginProcedure(line);
    // A function whose header says more does not give back a string built here.
    if (step_ != Step::subHeader && !headerRefusal_) {
        headerRefusal_.emplace(Why::unexpected, line,
            kind == Token::literal || kind == Token::unclosedLiteral ? std::string("\"")
                                                                     : text_.shown(text));
    }
}

// A procedure passed by, up to its End Sub or End Function.
void Extractor::Reading::passing(Token kind, std::string_view text)
{
    const bool word = kind == Token::word;
    if (step_ == Step::passingEnd && word
        && sameWord(text, procedure_.function ? "Function" : "Sub")) {
        skipStatement(Step::outside);
        return;
    }
    if (kind == Token::statementEnd) {
        step_ = Step::passing;
        return;
    }
    if (step_ == Step::passing && word && sameWord(text, "End")) {
        step_ = Step::passingEnd;
        return;
    }
    skipStatement(Step::passing);
}

bool Extractor::Reading::wanted(std::string_view name) const
{
    return index_.wantsFunction(folded(text_.shown(name)));
}

// Names in any case: ASCII at once, anything else by its characters' small forms.
bool Extractor::Reading::sameName(std::string_view a, std::string_view b) const
{
    if (sameWord(a, b))
        return true;
    const auto ascii = [](std::string_view name) {
        return std::all_of(name.begin(), name.end(), [](char c) { return (c & 0x80) == 0; });
    };
    return !(ascii(a) && ascii(b)) && folded(text_.shown(a)) == folded(text_.shown(b));
}

void Extractor::Reading::beginProcedure(std::uint64_t)
{
    procedure_ = Procedure();
    procedure_.function = headerFunction_;
    procedure_.name = headerName_;
    procedure_.headerLine = headerLine_;
    procedure_.targeted = !headerFunction_ && !target_.empty() && !index_.subChosen()
        && folded(text_.shown(headerName_)) == folded(target_);
    procedure_.start = procedure_.runStart = text_.size();
    text_.beginSegment();
    step_ = Step::passing;
    if (headerFunction_) {
        if (!wanted(headerName_))
            return;
        if (headerRefusal_)
            takeFunction(headerRefusal_);
        else
            step_ = Step::dimStart;
        return;
    }
    if (!index_.subChosen() && (target_.empty() || procedure_.targeted))
        step_ = Step::dimStart;
}

// A statement of the procedure read.
void Extractor::Reading::statement(Token kind, std::string_view text, std::uint64_t line)
{
    const bool word = kind == Token::word;
    const bool end = kind == Token::statementEnd;
    const auto is = [&](std::string_view keyword) { return word && sameWord(text, keyword); };
    const auto isSymbol
        = [&](char c) { return kind == Token::symbol && text.size() == 1 && text[0] == c; };
    const auto isVariable = [&] { return word && sameName(text, procedure_.variable); };
    const auto isOwnName
        = [&] { return word && procedure_.function && sameName(text, procedure_.name); };
    if (kind == Token::unclosedLiteral)
        refuse(Why::unclosedLiteral, line, {});
    switch (step_) {
    case Step::dimStart:
        if (end)
            return;
        if (is("Dim")) {
            step_ = Step::dimName;
            return;
        }
        break;
    case Step::dimName:
        if (word && std::string_view("$%&!#@").find(text.back()) == std::string_view::npos) {
            procedure_.variable = text;
            step_ = Step::dimAs;
            return;
        }
        break;
    case Step::dimAs:
        if (is("As")) {
            step_ = Step::dimType;
            return;
        }
        break;
    case Step::dimType:
        if (is("String")) {
            step_ = Step::dimEnd;
            procedure_.candidate = true;
            return;
        }
        break;
    case Step::dimEnd:
        if (!end)
            unexpected(kind, text, line);
        step_ = Step::body;
        return;
    case Step::body:
    case Step::let:
        if (end && step_ == Step::body)
            return;
        if (is("End") && step_ == Step::body) {
            step_ = Step::bodyEnd;
            procedure_.endLine = line;
            return;
        }
        if (is("Let") && step_ == Step::body) {
            step_ = Step::let;
            return;
        }
        if (isVariable()) {
            step_ = Step::assignEquals;
            return;
        }
        if (isOwnName()) {
            step_ = Step::returnEquals;
            return;
        }
        unexpected(kind, text, line);
    case Step::returned:
        if (end)
            return;
        if (is("End")) {
            step_ = Step::bodyEnd;
            procedure_.endLine = line;
            return;
        }
        unexpected(kind, text, line);
    case Step::bodyEnd:
        if (!is(procedure_.function ? "Function" : "Sub"))
            unexpected(kind, text, line);
        step_ = Step::endKind;
        return;
    case Step::endKind:
        if (!end)
            unexpected(kind, text, line);
        return procedureEnds(line);
    case Step::assignEquals:
    case Step::returnEquals:
        if (!isSymbol('='))
            unexpected(kind, text, line);
        step_ = step_ == Step::assignEquals ? Step::assignValue : Step::returnValue;
        return;
    case Step::assignValue:
        if (isVariable()) {
            step_ = Step::selfReference;
            return;
        }
        // A first NAME = sets what is still empty; a later one would drop the text.
        if (procedure_.assigned)
            refuse(Why::reassignment, line, procedure_.variable);
        step_ = Step::term;
        return statement(kind, text, line);
    case Step::selfReference:
        if (!isSymbol('+') && !isSymbol('&'))
            unexpected(kind, text, line);
        step_ = Step::term;
        return;
    case Step::term:
        if (const auto constant = word ? constantText(text) : std::nullopt) {
            emit([&] { text_.ascii(*constant, line); });
            step_ = Step::afterTerm;
            return;
        }
        characterCall_ = word ? characterCallOf(text) : CharacterCall::none;
        if (characterCall_ != CharacterCall::none) {
            step_ = Step::characterOpen;
            return;
        }
        // A call of a function of the source, in the Sub alone.
        if (word && !procedure_.function) {
            callee_ = text;
            calleeLine_ = line;
            step_ = Step::callOpen;
            return;
        }
        unexpected(kind, text, line);
    case Step::characterOpen:
        if (!isSymbol('('))
            unexpected(kind, text, line);
        step_ = Step::characterNumber;
        return;
    case Step::characterNumber:
        unexpected(kind, text, line); // a number is taken in number()
    case Step::characterClose:
        if (!isSymbol(')'))
            unexpected(kind, text, line);
        if (characterCall_ == CharacterCall::chr)
            emit([&] { text_.codePageByte(static_cast<unsigned char>(characterValue_), line); });
        else
            emit([&] { text_.unit(static_cast<unsigned>(characterValue_), line); });
        step_ = Step::afterTerm;
        return;
    case Step::callOpen:
        if (!isSymbol('('))
            unexpected(Token::word, callee_, calleeLine_);
        step_ = Step::callClose;
        return;
    case Step::callClose:
        if (!isSymbol(')'))
            unexpected(kind, text, line);
        closeRun();
        procedure_.segments.push_back(
            { {}, folded(text_.shown(callee_)), text_.shown(callee_), calleeLine_ });
        step_ = Step::afterTerm;
        return;
    case Step::afterTerm:
        if (isSymbol('+') || isSymbol('&')) {
            step_ = Step::term;
            return;
        }
        if (!end)
            unexpected(kind, text, line);
        procedure_.assigned = true;
        step_ = Step::body;
        return;
    case Step::returnValue:
        if (!isVariable())
            unexpected(kind, text, line);
        step_ = Step::returnEnd;
        return;
    case Step::returnEnd:
        if (!end)
            unexpected(kind, text, line);
        procedure_.returned = true;
        step_ = Step::returned;
        return;
    default:
        return;
    }
    // The procedure does not begin by declaring its string: a Sub that is not asked for by
    // name is passed by, quietly.
    if (!procedure_.targeted && !procedure_.function && !procedure_.candidate) {
        step_ = is("End") ? Step::passingEnd : Step::passing;
        if (!end && step_ == Step::passing)
            skipStatement(Step::passing);
        return;
    }
    unexpected(kind, text, line);
}

// The run of the Sub's text since its last call ends, and the next begins.
void Extractor::Reading::closeRun()
{
    const ExtractedText::Halves halves = text_.endSegment();
    const std::uint64_t now = text_.size();
    if (now > procedure_.runStart)
        procedure_.segments.push_back({ { procedure_.runStart, now - procedure_.runStart,
                                            halves.lowAtStart, halves.highAtEnd },
            {}, {}, 0 });
    procedure_.runStart = now;
    text_.beginSegment();
}

void Extractor::Reading::procedureEnds(std::uint64_t)
{
    if (procedure_.function) {
        // A function that never gives its string back builds none.
        if (!procedure_.returned && !procedure_.failure)
            procedure_.failure.emplace(Why::unexpected, procedure_.endLine, "End");
        step_ = Step::outside;
        takeFunction(procedure_.failure);
        return;
    }
    closeRun();
    // The Sub builds its string: it is the one, and what its text cannot hold is said now.
    if (procedure_.failure)
        throw *procedure_.failure;
    step_ = Step::outside;
    if (index_.chooseSub(std::move(procedure_.segments)))
        stopReading();
    procedure_ = Procedure();
}

void Extractor::Reading::stopReading()
{
    step_ = Step::done;
    scanner_.stop();
}

// A function read to its end, or found not to give back a string built here; the reading
// stops once the Sub has all it wants.
void Extractor::Reading::takeFunction(std::optional<ExtractionError> refusal)
{
    const ExtractedText::Halves halves = text_.endSegment();
    ProcedureIndex::Run text { procedure_.start, 0, halves.lowAtStart, halves.highAtEnd };
    if (refusal)
        text_.dropFrom(procedure_.start);
    else
        text.length = text_.size() - procedure_.start;
    if (index_.addFunction(folded(text_.shown(procedure_.name)), text, std::move(refusal)))
        stopReading();
}

// The procedure read is not one: a function is noted as such, a Sub passed by, and the one
// read furthest of them kept to say why none is.
void Extractor::Reading::fails(const ExtractionError& error)
{
    step_ = Step::passing;
    if (procedure_.function)
        return takeFunction(error);
    text_.dropFrom(procedure_.start);
    // A Sub that does not declare its string first was never a candidate.
    if (procedure_.candidate)
        index_.passedBy(error, procedure_.headerLine);
}

void Extractor::Reading::unexpected(Token kind, std::string_view text, std::uint64_t line)
{
    switch (kind) {
    case Token::statementEnd:
        refuse(Why::unexpected, line, {});
    case Token::literal:
        refuse(Why::unexpected, line, "\"");
    case Token::unclosedLiteral:
        refuse(Why::unclosedLiteral, line, {});
    case Token::word:
    case Token::number:
    case Token::symbol:
        break;
    }
    refuse(Why::unexpected, line, text, wordCut_);
}

void Extractor::Reading::refuse(Why why, std::uint64_t line, std::string_view found, bool cut)
{
    std::string shown = text_.shown(found.substr(0, shownLength));
    if (cut || found.size() > shownLength)
        shown += "…";
    throw ExtractionError(why, line, shown);
}

void Extractor::Reading::finish(const std::function<void(std::string_view)>& take)
{
    if (!started_) {
        started_ = true;
        scanner_.write(start_);
    }
    scanner_.finish();
    if (reading()) {
        try {
            refuse(Why::noEnd, scanner_.line(), procedure_.function ? "End Function" : "End Sub");
        } catch (const ExtractionError& error) {
            if (procedure_.targeted)
                throw;
            fails(error);
        }
    }
    text_.flush();
    write(index_.runs(target_, scanner_.line()), take);
}

// The runs out of the store, in order. A high surrogate that ends a run and the low one that
// begins the next are one character; either alone is refused with its line.
void Extractor::Reading::write(
    const std::vector<ProcedureIndex::Run>& runs, const std::function<void(std::string_view)>& take)
{
    constexpr std::size_t pieceSize = 1024 * 1024;
    constexpr std::size_t half = 3; // a surrogate's bytes, as kept
    std::string buffer(pieceSize, '\0');
    const auto read = [&](std::uint64_t offset, std::uint64_t length) {
        while (length > 0) {
            const std::size_t got = store_.readAt(buffer.data(),
                static_cast<std::size_t>(std::min<std::uint64_t>(length, pieceSize)), offset);
            if (got == 0)
                break;
            take(std::string_view(buffer.data(), got));
            offset += got;
            length -= got;
        }
    };
    const auto unitAt = [&](std::uint64_t offset) {
        char bytes[half] = {};
        store_.readAt(bytes, half, offset);
        return ((unsigned(bytes[0]) & 0x0F) << 12) | ((unsigned(bytes[1]) & 0x3F) << 6)
            | (unsigned(bytes[2]) & 0x3F);
    };
    std::optional<std::pair<unsigned, std::uint64_t>> high; // waiting: its unit and line
    for (ProcedureIndex::Run run : runs) {
        if (run.lowAtStart != 0) {
            const unsigned low = unitAt(run.offset);
            if (!high)
                throw ExtractionError(Why::loneSurrogate, run.lowAtStart, std::to_string(low));
            char bytes[4];
            take(std::string_view(
                bytes, putUtf8(0x10000 + ((high->first - 0xD800) << 10) + (low - 0xDC00), bytes)));
            high.reset();
            run.offset += half;
            run.length -= half;
        }
        if (high)
            throw ExtractionError(Why::loneSurrogate, high->second, std::to_string(high->first));
        if (run.highAtEnd != 0) {
            run.length -= half;
            high.emplace(unitAt(run.offset + run.length), run.highAtEnd);
        }
        read(run.offset, run.length);
    }
    if (high)
        throw ExtractionError(Why::loneSurrogate, high->second, std::to_string(high->first));
}

Extractor::Extractor(const ExtractionOptions& options, TextStore& store)
    : reading_(std::make_unique<Reading>(options, store))
{ }

Extractor::~Extractor() = default;

void Extractor::write(std::string_view source)
{
    reading_->write(source);
}

bool Extractor::done() const
{
    return reading_->done();
}

void Extractor::finish(const std::function<void(std::string_view)>& take)
{
    reading_->finish(take);
}

namespace {
class MemoryStore : public TextStore {
public:
    void append(std::string_view bytes) override { text.append(bytes); }
    void dropFrom(std::uint64_t size) override { text.resize(static_cast<std::size_t>(size)); }
    std::size_t readAt(char* buffer, std::size_t size, std::uint64_t offset) override
    {
        return text.copy(buffer, size, static_cast<std::size_t>(offset));
    }
    std::string text;
};
} // namespace

std::string extractedText(std::string_view source, const ExtractionOptions& options)
{
    MemoryStore store;
    Extractor extractor(options, store);
    extractor.write(source);
    std::string text;
    extractor.finish([&](std::string_view piece) { text += piece; });
    return text;
}

} // namespace zeilwerk
