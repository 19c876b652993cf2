#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

// The modal open panel: several existing files, no folders. An empty list means cancelled.
class FileChooser : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QList<QUrl> chooseFiles(const QString &title, const QString &confirmTitle) = 0;

    static FileChooser &shared();
};

// QFileDialog; needs a QApplication.
class DialogFileChooser final : public FileChooser {
    Q_OBJECT
public:
    using FileChooser::FileChooser;
    QList<QUrl> chooseFiles(const QString &title, const QString &confirmTitle) override;
};
