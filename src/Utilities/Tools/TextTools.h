#pragma once

#include <QString>

// The everyday text tools. None of them can fail.
namespace TextTools {
QString trim(const QString &text);
QString cleanSpaces(const QString &text);
QString uniqueLines(const QString &text);
QString uppercase(const QString &text);
QString lowercase(const QString &text);
} // namespace TextTools
