#pragma once

#include "FileChooser.h"

#include <QPointer>

// Holds each panel open, as the real one does, until the test answers it with answerAll(): the
// open panel with `answer` (empty = cancelled), the save panel with `savePath`.
class FakeFileChooser : public FileChooser {
    Q_OBJECT
public:
    using FileChooser::FileChooser;
    void chooseFiles(const QString &title, const QString &confirmTitle, QObject *context,
                     FilesCompletion done, PanelOpened opened = {}) override
    {
        requests.append({title, confirmTitle});
        if (opensAtOnce && opened)
            opened();
        else
            m_opening.append({QPointer<QObject>(context), std::move(opened)});
        m_pending.append([this, guard = QPointer<QObject>(context), done = std::move(done)] {
            if (guard)
                done(answer);
        });
    }
    void chooseSaveFile(const QString &title, const QString &proposedPath, const QString &, QObject *context,
                        PathCompletion done) override
    {
        requests.append({title, proposedPath});
        m_pending.append([this, guard = QPointer<QObject>(context), done = std::move(done)] {
            if (guard)
                done(savePath);
        });
    }
    int openPanels() const { return int(m_pending.size()); }
    // A desktop that takes its requests late: the panels not opened yet open now (those whose
    // caller is gone never do).
    void openLatePanels()
    {
        const auto opening = std::exchange(m_opening, {});
        for (const auto &[guard, opened] : opening)
            if (guard && opened)
                opened();
    }
    void answerAll()
    {
        const auto pending = std::exchange(m_pending, {});
        for (const auto &answer : pending)
            answer();
    }

    QList<QUrl> answer;
    QString savePath;
    QList<QPair<QString, QString>> requests;
    // Open panels are up as they are asked for, unless the test holds them back.
    bool opensAtOnce = true;

private:
    QList<std::function<void()>> m_pending;
    QList<std::pair<QPointer<QObject>, PanelOpened>> m_opening;
};
