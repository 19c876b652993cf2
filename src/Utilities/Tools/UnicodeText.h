#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Unicode rules of the work tools, answered by ICU so they do not depend on the process locale.
namespace UnicodeText {

// User-perceived characters (extended grapheme clusters), in order.
QStringList graphemes(const QString &text);

// Character properties, judged by a character's first code point.
bool isWhitespace(const QString &character);
bool isNumeric(const QString &character);

// Code-point classes.
bool isWhitespaceCodePoint(char32_t c);     // the White_Space property
bool isSpaceOrTab(char32_t c);               // space separators and the horizontal tab
bool isNewline(char32_t c);                  // U+000A...U+000D, U+0085, U+2028, U+2029
bool isAlphanumeric(char32_t c);             // letters, marks and digits of any script

// Removes code points of the class from both ends.
QString trimmed(const QString &text, bool (*inClass)(char32_t));
bool isWhitespaceOrNewline(char32_t c);      // space separators, tab and newlines

QString upper(const QString &text);          // root locale: ß becomes SS
QString lower(const QString &text);
QString canonical(const QString &text);      // NFC, for canonical-equivalence comparisons

// Strict UTF-8 to text; no value for malformed input.
std::optional<QString> fromUtf8(const QByteArray &bytes);

} // namespace UnicodeText
