#include "FileChooser.h"

#include <QDir>
#include <QFileDialog>
#include <QPointer>

namespace {

// A panel of its own, above the always-on-top island, gone once answered.
QFileDialog *makePanel(const QString &title, const QString &folder)
{
    auto *dialog = new QFileDialog(nullptr, title, folder);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowFlag(Qt::WindowStaysOnTopHint);
    return dialog;
}

} // namespace

FileChooser &FileChooser::shared()
{
    static DialogFileChooser chooser;
    return chooser;
}

void DialogFileChooser::chooseFiles(const QString &title, const QString &confirmTitle, QObject *context,
                                    FilesCompletion done)
{
    QFileDialog *dialog = makePanel(title, QDir::homePath());
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setLabelText(QFileDialog::Accept, confirmTitle);
    // finished() comes once, whether accepted or not.
    connect(dialog, &QDialog::finished, dialog,
            [dialog, guard = QPointer<QObject>(context), anyContext = !context, done = std::move(done)](int result) {
                const QList<QUrl> chosen = result == QDialog::Accepted ? dialog->selectedUrls() : QList<QUrl>();
                if (anyContext || guard)
                    done(chosen);
            });
    dialog->open();
}

void DialogFileChooser::chooseSaveFile(const QString &title, const QString &proposedPath, const QString &filter,
                                       QObject *context, PathCompletion done)
{
    QFileDialog *dialog = makePanel(title, proposedPath);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setNameFilter(filter);
    connect(dialog, &QDialog::finished, dialog,
            [dialog, guard = QPointer<QObject>(context), anyContext = !context, done = std::move(done)](int result) {
                const QStringList chosen = result == QDialog::Accepted ? dialog->selectedFiles() : QStringList();
                if (anyContext || guard)
                    done(chosen.isEmpty() ? QString() : chosen.first());
            });
    dialog->open();
}
