#include "FaceNameRules.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace FaceNameRules {

QString trimmed(const QString &name)
{
    // QString::trimmed() removes Unicode white space, line breaks included.
    return name.trimmed();
}

QString comparisonKey(const QString &name)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2 *decompose = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status))
        return name.toCaseFolded();
    const icu::UnicodeString source(reinterpret_cast<const UChar *>(name.utf16()), int32_t(name.size()));
    icu::UnicodeString decomposed = decompose->normalize(source, status);
    if (U_FAILURE(status))
        return name.toCaseFolded();
    icu::UnicodeString bare;
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK)
            bare.append(c);
        i += U16_LENGTH(c);
    }
    bare.foldCase();
    const icu::Normalizer2 *compose = icu::Normalizer2::getNFCInstance(status);
    if (U_SUCCESS(status))
        bare = compose->normalize(bare, status);
    return QString(reinterpret_cast<const QChar *>(bare.getBuffer()), bare.length());
}

bool isTaken(const QString &trimmedName, const QList<FaceIdentity> &identities, const std::optional<QUuid> &except)
{
    const QString key = comparisonKey(trimmedName);
    for (const FaceIdentity &identity : identities) {
        if (except && identity.id == *except)
            continue;
        if (comparisonKey(identity.name) == key)
            return true;
    }
    return false;
}

QString takenMessage(const QString &trimmedName)
{
    return QStringLiteral("A face named \"") + trimmedName + QStringLiteral("\" is already enrolled.");
}

QString emptyNameMessage()
{
    return QStringLiteral("Enter a name.");
}

} // namespace FaceNameRules
