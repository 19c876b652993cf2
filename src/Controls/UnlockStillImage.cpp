#include "UnlockStillImage.h"

#include <QFile>

QUrl UnlockStillImage::locate()
{
    if (!QFile::exists(resourcePath()))
        return {};
    return QUrl(QStringLiteral("qrc") + resourcePath());
}
