#pragma once

// Reads the input's bytes for a line writer, where they are not bytes of the procedure's own
// code page: UTF-8 (utf8_reader.h), or another code page (code_page_reader.h). A character
// the procedure's page holds goes on as its byte, any other as calls with its UTF-16 units.

#include <string_view>

namespace zeilwerk {

class InputReader {
public:
    virtual ~InputReader() = default;
    virtual void write(std::string_view input) = 0;
    // Before the line writer's own finish.
    virtual void finish() = 0;
};

} // namespace zeilwerk
