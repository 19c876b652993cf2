#include "MediaScriptText.h"

using namespace Qt::Literals::StringLiterals;

QString MediaScriptText::jsonStringLiteral(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\')
            out += u"\\\\"_s;
        else if (u == u'"')
            out += u"\\\""_s;
        else if (u < 0x20 || u == 0x7f || u == 0x2028 || u == 0x2029)
            out += u"\\u%1"_s.arg(int(u), 4, 16, QChar(u'0'));
        else
            out += c;
    }
    out += u'"';
    return out;
}

QString MediaScriptText::appleScriptStringBody(const QString &text)
{
    QString out = text;
    out.replace(u'\\', u"\\\\"_s);
    out.replace(u'"', u"\\\""_s);
    out.replace(u'\n', u' ');
    out.replace(u'\r', u' ');
    return out;
}
