#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

class UrlOpener;

// Shows a file selected in the desktop's file manager; never opens or runs the file.
class FileRevealer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void reveal(const QString &absolutePath) = 0;

    static FileRevealer &shared();
};

// org.freedesktop.FileManager1.ShowItems on the session bus; where no file manager answers it, the
// file's folder is opened instead (the folder, never the file).
class FileManagerRevealer final : public FileRevealer {
    Q_OBJECT
public:
    explicit FileManagerRevealer(UrlOpener &folderOpener, QDBusConnection bus = QDBusConnection::sessionBus(),
                                 QObject *parent = nullptr);
    void reveal(const QString &absolutePath) override;

Q_SIGNALS:
    // The file manager showed the file (true) or its folder was handed to the desktop (false).
    void revealed(const QString &absolutePath, bool selectedInFileManager);

private:
    UrlOpener &m_folderOpener;
    QDBusConnection m_bus;
};
