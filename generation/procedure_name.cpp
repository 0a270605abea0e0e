#include "zeilwerk/procedure_name.h"

#include "zeilwerk/windows1252.h"

namespace zeilwerk {

std::string procedureName(std::string_view typedUtf8)
{
    std::string name = utf8ToWindows1252(typedUtf8);
    for (char& c : name) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    return name;
}

bool isBlankName(std::string_view name)
{
    return name.find_first_not_of(' ') == name.npos;
}

} // namespace zeilwerk
