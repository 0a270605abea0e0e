#pragma once

// The question whether a file that is valid UTF-8 is read as UTF-8 or as Windows-1252, with
// the first line where the two readings differ, read each way.

#include "zeilwerk/encoding.h"

#include <QString>

QString readingQuestion(const QString& shownFile, const zeilwerk::EncodingCheck::Sample& sample);
