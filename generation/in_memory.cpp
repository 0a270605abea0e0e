#include "zeilwerk/in_memory.h"

#include "pieces.h"
#include "zeilwerk/procedure_text.h"

namespace zeilwerk {

std::string procedureText(std::string_view name, std::string_view input)
{
    std::string text;
    procedureText(name, input, text);
    return text;
}

void procedureText(std::string_view name, std::string_view input, std::string& text)
{
    ProcedureWriter writer(name, std::move(text));
    writer.write(input);
    writer.finish();
    text = writer.takeText();
}

std::string stringExpression(std::string_view line)
{
    // The one statement of a procedure made of this line alone, without its start. The line
    // end makes an empty line a line too.
    std::string text = procedureText({}, std::string(line) + std::string(pieces::lineEnd));
    const std::size_t header = pieces::headerStart.size() + pieces::headerEnd.size()
        + pieces::declaration.size() + 2 * pieces::lineEnd.size();
    const std::size_t start = header + pieces::statementStart.size();
    const std::size_t end = text.size() - 2 * pieces::lineEnd.size() - pieces::closingLine.size();
    return text.substr(start, end - start);
}

} // namespace zeilwerk
