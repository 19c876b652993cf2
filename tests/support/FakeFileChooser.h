#pragma once

#include "FileChooser.h"

// Answers the open panel with `answer` (empty = cancelled) and records each request.
class FakeFileChooser : public FileChooser {
    Q_OBJECT
public:
    using FileChooser::FileChooser;
    QList<QUrl> chooseFiles(const QString &title, const QString &confirmTitle) override
    {
        requests.append({title, confirmTitle});
        return answer;
    }
    QList<QUrl> answer;
    QList<QPair<QString, QString>> requests;
};
