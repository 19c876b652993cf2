#include "TextTools.h"

#include "UnicodeText.h"

#include <QSet>
#include <QStringList>

namespace TextTools {

QString trim(const QString &text)
{
    // Lines end at a line-feed character; a carriage return + line feed pair is one character
    // of its own and does not end a line here.
    QStringList lines{QString()};
    for (const QString &character : UnicodeText::graphemes(text)) {
        if (character == QLatin1String("\n"))
            lines.append(QString());
        else
            lines.last() += character;
    }
    for (QString &line : lines)
        line = UnicodeText::trimmed(line, UnicodeText::isSpaceOrTab);
    return UnicodeText::trimmed(lines.join(QLatin1Char('\n')), UnicodeText::isWhitespaceOrNewline);
}

QString cleanSpaces(const QString &text)
{
    QStringList pieces{QString()};
    for (const QString &character : UnicodeText::graphemes(text)) {
        if (UnicodeText::isWhitespace(character)) {
            if (!pieces.last().isEmpty())
                pieces.append(QString());
        } else {
            pieces.last() += character;
        }
    }
    if (pieces.last().isEmpty())
        pieces.removeLast();
    return pieces.join(QLatin1Char(' '));
}

QString uniqueLines(const QString &text)
{
    // Every newline code point separates on its own, so CR LF yields an empty line between.
    QStringList lines{QString()};
    for (const char32_t c : text.toUcs4()) {
        if (UnicodeText::isNewline(c))
            lines.append(QString());
        else
            lines.last() += QString::fromUcs4(&c, 1);
    }
    QSet<QString> seen;
    QStringList unique;
    for (const QString &line : std::as_const(lines)) {
        const QString key = UnicodeText::canonical(line);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        unique.append(line);
    }
    return unique.join(QLatin1Char('\n'));
}

QString uppercase(const QString &text)
{
    return UnicodeText::upper(text);
}

QString lowercase(const QString &text)
{
    return UnicodeText::lower(text);
}

} // namespace TextTools
