#include "ScanMediaResources.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

const QString resourceFolder = QStringLiteral(":/brimlet/scan-media/");

} // namespace

namespace ScanMediaResources {

QString movieName(ScanMedia media)
{
    switch (media) {
    case ScanMedia::success:
        return QStringLiteral("unlockanimation");
    case ScanMedia::failure:
        return QStringLiteral("unsuccessfulunlockanimation");
    case ScanMedia::idle:
        break;
    }
    return {};
}

QUrl movieUrl(const QString &name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return {};
    const QString resource = resourceFolder + name + QStringLiteral(".mp4");
    if (!QFile::exists(resource))
        return {};
    // The media backend reads files, not compiled-in resources: copy each movie out once per run.
    static QTemporaryDir folder;
    if (!folder.isValid())
        return {};
    const QString path = folder.filePath(name + QStringLiteral(".mp4"));
    if (!QFile::exists(path) && !QFile::copy(resource, path))
        return {};
    return QUrl::fromLocalFile(path);
}

QUrl movieUrl(ScanMedia media)
{
    return movieUrl(movieName(media));
}

QUrl stillUrl()
{
    const QString resource = resourceFolder + QStringLiteral("unlockstatic.png");
    if (!QFile::exists(resource))
        return {};
    return QUrl(QStringLiteral("qrc") + resource);
}

} // namespace ScanMediaResources
