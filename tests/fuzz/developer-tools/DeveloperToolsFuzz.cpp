#include "FuzzTargets.h"

#include "DeveloperTools.h"

// The developer tools' input field; the first byte picks the tool, the rest is the text.
BRIMLET_FUZZ_TARGET("developer-tools", fuzzDeveloperTools)
{
    if (size == 0)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    switch (data[0] % 7) {
    case 0:
        (void)DeveloperTools::json(text, false);
        (void)DeveloperTools::json(text, true);
        break;
    case 1:
        (void)DeveloperTools::base64Decode(text);
        break;
    case 2:
        (void)DeveloperTools::base64Encode(text);
        break;
    case 3:
        (void)DeveloperTools::percentDecode(text);
        break;
    case 4:
        (void)DeveloperTools::percentEncode(text);
        break;
    case 5:
        (void)DeveloperTools::timestamp(text, QStringLiteral("en_US"), QStringLiteral("UTC"));
        break;
    default:
        (void)DeveloperTools::parseInternetDateTime(text, false);
        (void)DeveloperTools::parseInternetDateTime(text, true);
        break;
    }
    return 0;
}
