#pragma once

#include <QString>
#include <string>
#include <string_view>

// The held text (Windows-1252 bytes) as Qt text, and typed Qt text as UTF-8 for the engine.
QString heldToQString(std::string_view held);
std::string toUtf8(const QString& text);
