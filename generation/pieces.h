#pragma once

// The pieces of the procedure text, each written once. The quote pieces are kept as the
// writers put them, with the quotes that close and open the literals around them; the
// pieces themselves are parts of those.

#include <cstddef>
#include <string_view>

namespace zeilwerk::pieces {

inline constexpr char quote = '"';
inline constexpr std::string_view headerStart = "Private Sub ";
inline constexpr std::string_view headerEnd = " ()";
inline constexpr std::string_view declaration = "  Dim msg As String";
inline constexpr std::string_view statementStart = "  msg = msg + ";
inline constexpr std::string_view lineEnd = "\r\n";
inline constexpr std::string_view closingLine = "End Sub";

// A quote that opens a line, and the first literal opened after it.
inline constexpr std::string_view openingAfterQuote = "Chr$(34) + \"";
// A quote inside a line: the literal before it closed, the next one opened.
inline constexpr std::string_view quoteBetweenLiterals = "\" + Chr$(34) + \"";
// The continuation, with the line end of its statement.
inline constexpr std::string_view statementSeparator = " + vbCrLf\r\n";

// How a line of the input ended, where the procedure keeps line ends as they are: each kind
// has its continuation. Without that, every line is joined by vbCrLf.
enum class LineEndKind { crLf, lf, cr };
inline constexpr std::string_view separators[]
    = { statementSeparator, " + vbLf\r\n", " + vbCr\r\n" };
inline constexpr std::string_view separatorFor(LineEndKind kind)
{
    return separators[static_cast<int>(kind)];
}
inline constexpr std::string_view continuationFor(LineEndKind kind)
{
    return separatorFor(kind).substr(0, separatorFor(kind).size() - 2);
}

inline constexpr std::string_view quoteAtLineStart = openingAfterQuote.substr(0, 11);
inline constexpr std::string_view quoteInsideLine = quoteBetweenLiterals.substr(1, 14);
inline constexpr std::string_view continuation = statementSeparator.substr(0, 9);

// A procedure in parts: functions that each build a part of the text, and the Sub that
// joins them, "  msg = msg + NAME_1()".
inline constexpr std::string_view functionHeaderStart = "Private Function ";
inline constexpr char partNumberStart = '_';
inline constexpr std::string_view functionHeaderEnd = " () As String";
inline constexpr std::string_view returnStart = "  ";
inline constexpr std::string_view returnEnd = " = msg";
inline constexpr std::string_view functionClosingLine = "End Function";
inline constexpr std::string_view callOfPartEnd = "()";

// A character the code page lacks, as a call with its UTF-16 code unit, "ChrW$(321)",
// placed as a quote's Chr$(34) is: the literal before it closed, the next one opened.
inline constexpr std::string_view callStart = "ChrW$(";
inline constexpr char callEnd = ')';
inline constexpr std::size_t longestCall = callStart.size() + 5 + 1; // ChrW$(65535)
inline constexpr std::string_view literalClosed = quoteBetweenLiterals.substr(0, 4);
inline constexpr std::string_view literalOpened = openingAfterQuote.substr(8);

} // namespace zeilwerk::pieces
