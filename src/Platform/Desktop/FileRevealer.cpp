#include "FileRevealer.h"

#include "UrlOpener.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QUrl>

FileRevealer &FileRevealer::shared()
{
    static FileManagerRevealer revealer(UrlOpener::shared());
    return revealer;
}

FileManagerRevealer::FileManagerRevealer(UrlOpener &folderOpener, QDBusConnection bus, QObject *parent)
    : FileRevealer(parent)
    , m_folderOpener(folderOpener)
    , m_bus(std::move(bus))
{
}

void FileManagerRevealer::reveal(const QString &absolutePath)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("/org/freedesktop/FileManager1"),
                                                       QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(absolutePath).toString(QUrl::FullyEncoded)} << QString();
    // Not waited for: the reply decides later whether the folder is opened instead.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, absolutePath](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        if (!finished->isError()) {
            Q_EMIT revealed(absolutePath, true);
            return;
        }
        const QString folder = QFileInfo(absolutePath).absolutePath();
        m_folderOpener.openUrl(QUrl::fromLocalFile(folder));
        Q_EMIT revealed(absolutePath, false);
    });
}
