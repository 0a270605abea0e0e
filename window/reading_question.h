#pragma once

// The question whether a file that is valid UTF-8 is read as UTF-8 or in a code page, with
// the first line where the two readings differ, read each way.

#include "zeilwerk/code_page.h"
#include "zeilwerk/encoding.h"

#include <QString>

QString readingQuestion(const QString& shownFile, const zeilwerk::EncodingCheck::Sample& sample,
    const zeilwerk::CodePage& page);

// The answer that reads the file in `page`.
QString readAsCodePage(const zeilwerk::CodePage& page);
