#include "PermissionHelp.h"

#include "SafeFileWriter.h"
#include "UrlOpener.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUrl>

PermissionHelp::PermissionHelp(UrlOpener &opener, const QString &folder)
    : m_opener(opener)
    , m_folder(folder)
{
}

QString PermissionHelp::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Brimlet/help");
}

QString PermissionHelp::fileName(PermissionPane pane)
{
    switch (pane) {
    case PermissionPane::accessibility:
        return QStringLiteral("typing-permission.html");
    case PermissionPane::camera:
        return QStringLiteral("camera-permission.html");
    }
    return {};
}

QString PermissionHelp::resourcePath(PermissionPane pane)
{
    return QStringLiteral(":/brimlet/onboarding/") + fileName(pane);
}

bool PermissionHelp::open(PermissionPane pane, const QString &sessionNote)
{
    QFile resource(resourcePath(pane));
    if (!resource.open(QIODevice::ReadOnly))
        return false;
    QByteArray page = resource.readAll();
    page.replace("<!--running-session-->", sessionNote.toHtmlEscaped().toUtf8());
    if (!QDir().mkpath(m_folder))
        return false;
    const QString path = QDir(m_folder).filePath(fileName(pane));
    if (!SafeFileWriter::write(path, page, nullptr))
        return false;
    return m_opener.openUrl(QUrl::fromLocalFile(path));
}
