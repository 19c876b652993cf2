#include "UnicodeText.h"

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <memory>

namespace UnicodeText {

namespace {

icu::UnicodeString toIcu(const QString &text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
}

QString fromIcu(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

char32_t firstCodePoint(const QString &character)
{
    if (character.isEmpty())
        return 0;
    return character.toUcs4().value(0);
}

} // namespace

QStringList graphemes(const QString &text)
{
    QStringList result;
    if (text.isEmpty())
        return result;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> iterator(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) {
        for (const char32_t c : text.toUcs4())
            result.append(QString::fromUcs4(&c, 1));
        return result;
    }
    const icu::UnicodeString icuText = toIcu(text);
    iterator->setText(icuText);
    int32_t start = iterator->first();
    for (int32_t end = iterator->next(); end != icu::BreakIterator::DONE; start = end, end = iterator->next())
        result.append(text.mid(start, end - start));
    return result;
}

bool isWhitespaceCodePoint(char32_t c)
{
    return u_hasBinaryProperty(UChar32(c), UCHAR_WHITE_SPACE);
}

bool isWhitespace(const QString &character)
{
    return !character.isEmpty() && isWhitespaceCodePoint(firstCodePoint(character));
}

bool isNumeric(const QString &character)
{
    return !character.isEmpty() && u_getIntPropertyValue(UChar32(firstCodePoint(character)), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool isSpaceOrTab(char32_t c)
{
    return c == U'\t' || u_charType(UChar32(c)) == U_SPACE_SEPARATOR;
}

bool isNewline(char32_t c)
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isWhitespaceOrNewline(char32_t c)
{
    return isSpaceOrTab(c) || isNewline(c);
}

bool isAlphanumeric(char32_t c)
{
    const int32_t mask = U_GET_GC_MASK(UChar32(c));
    return (mask & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

QString trimmed(const QString &text, bool (*inClass)(char32_t))
{
    const QList<uint> codePoints = text.toUcs4();
    qsizetype begin = 0;
    qsizetype end = codePoints.size();
    while (begin < end && inClass(char32_t(codePoints.at(begin))))
        ++begin;
    while (end > begin && inClass(char32_t(codePoints.at(end - 1))))
        --end;
    if (begin == 0 && end == codePoints.size())
        return text;
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(codePoints.constData() + begin), end - begin);
}

QString upper(const QString &text)
{
    icu::UnicodeString icuText = toIcu(text);
    icuText.toUpper(icu::Locale::getRoot());
    return fromIcu(icuText);
}

QString lower(const QString &text)
{
    icu::UnicodeString icuText = toIcu(text);
    icuText.toLower(icu::Locale::getRoot());
    return fromIcu(icuText);
}

QString canonical(const QString &text)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2 *nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status))
        return text;
    const icu::UnicodeString normalized = nfc->normalize(toIcu(text), status);
    return U_FAILURE(status) ? text : fromIcu(normalized);
}

std::optional<QString> fromUtf8(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return QString();
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8(nullptr, 0, &length, bytes.constData(), int32_t(bytes.size()), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return std::nullopt;
    QString result(length, Qt::Uninitialized);
    status = U_ZERO_ERROR;
    u_strFromUTF8(reinterpret_cast<UChar *>(result.data()), length, nullptr, bytes.constData(), int32_t(bytes.size()), &status);
    if (U_FAILURE(status))
        return std::nullopt;
    return result;
}

} // namespace UnicodeText
