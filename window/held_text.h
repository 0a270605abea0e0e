#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <string>
#include <string_view>

// The held text (Windows-1252 bytes) as Qt text, and typed Qt text as UTF-8 for the engine.
QString heldToQString(std::string_view held);
std::string toUtf8(const QString& text);

// The held text as UTF-8, made in slices; `carryOn` is asked between them with how far the
// work is (0 to 1) and ends it with zeilwerk::Cancelled when it answers false.
QByteArray heldToUtf8(std::string_view held, const std::function<bool(double)>& carryOn);
