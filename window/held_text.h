#pragma once

#include "zeilwerk/code_page.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <string>
#include <string_view>

// The held text (bytes of `page`) as Qt text.
QString heldToQString(std::string_view held, const zeilwerk::CodePage& page);

// The pane shows this many characters of the held text at most.
inline constexpr std::size_t displayLimit = 32600;

// What the pane shows of a held text: all of it up to the display limit; beyond, the first
// displayLimit characters, CR LF and the cut notice.
QString displayForm(std::string_view held, const zeilwerk::CodePage& page);

// The held text as UTF-8, made in slices; `carryOn` is asked between them with how far the
// work is (0 to 1) and ends it with zeilwerk::Cancelled when it answers false.
QByteArray heldToUtf8(std::string_view held, const zeilwerk::CodePage& page,
    const std::function<bool(double)>& carryOn);
