#pragma once

#include <QObject>
#include <QString>

// Shows a file selected in the desktop's file manager; never opens or runs the file.
class FileRevealer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void reveal(const QString &absolutePath) = 0;

    static FileRevealer &shared();
};

// org.freedesktop.FileManager1.ShowItems on the session bus; without a file manager that answers,
// nothing happens (the call is not waited for).
class FileManagerRevealer final : public FileRevealer {
    Q_OBJECT
public:
    using FileRevealer::FileRevealer;
    void reveal(const QString &absolutePath) override;
};
