#include "FileRevealer.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QUrl>

FileRevealer &FileRevealer::shared()
{
    static FileManagerRevealer revealer;
    return revealer;
}

void FileManagerRevealer::reveal(const QString &absolutePath)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("/org/freedesktop/FileManager1"),
                                                       QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(absolutePath).toString(QUrl::FullyEncoded)} << QString();
    QDBusConnection::sessionBus().send(call);
}
