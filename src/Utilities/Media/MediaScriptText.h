#pragma once

#include <QString>

// Outside text (titles, tokens, identities) only ever enters a script as a quoted literal.
namespace MediaScriptText {

// A JSON string literal, quotes included, that is also a valid JavaScript literal: backslash and
// quote escaped, every control character, U+2028 and U+2029 written as \uXXXX.
QString jsonStringLiteral(const QString &text);
// Text ready to sit between the double quotes of an AppleScript string: backslashes doubled
// first, double quotes escaped, line feeds and carriage returns turned into spaces.
QString appleScriptStringBody(const QString &text);

} // namespace MediaScriptText
