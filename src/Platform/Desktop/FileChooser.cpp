#include "FileChooser.h"

#include <QDir>
#include <QFileDialog>

FileChooser &FileChooser::shared()
{
    static DialogFileChooser chooser;
    return chooser;
}

QList<QUrl> DialogFileChooser::chooseFiles(const QString &title, const QString &confirmTitle)
{
    QFileDialog dialog(nullptr, title, QDir::homePath());
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setLabelText(QFileDialog::Accept, confirmTitle);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedUrls();
}
