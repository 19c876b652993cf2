#pragma once

#include "ClipboardShelfStore.h"
#include "ConnectionGroup.h"
#include "KeyedListModel.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// The clipboard and file shelf group's view of the shelf store: the newest copies and files it
// lists (rows keyed by entry id, updated in place), its empty texts, and the row actions by id.
class ClipboardGroupModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool historyEnabled READ historyEnabled WRITE setHistoryEnabled NOTIFY historyChanged)
    // {clipId, text} per listed copy, newest first.
    Q_PROPERTY(KeyedListModel *clips READ clips CONSTANT)
    Q_PROPERTY(bool showsClear READ showsClear NOTIFY showsClearChanged)
    Q_PROPERTY(QString clipsEmptyText READ clipsEmptyText NOTIFY historyChanged)
    // {fileId, name, missing} per listed file, newest first.
    Q_PROPERTY(KeyedListModel *files READ files CONSTANT)
    // Set by the group while it is on screen; each time it comes on screen the files are looked at again.
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)

public:
    static constexpr int listedClips = 5;
    static constexpr int listedFiles = 8;

    // Starts from the process-wide store.
    explicit ClipboardGroupModel(QObject *parent = nullptr);
    void bind(ClipboardShelfStore *store);

    bool historyEnabled() const;
    void setHistoryEnabled(bool enabled);
    KeyedListModel *clips() { return &m_clips; }
    bool showsClear() const;
    QString clipsEmptyText() const;
    KeyedListModel *files() { return &m_files; }
    bool shown() const { return m_shown; }
    void setShown(bool shown);

    Q_INVOKABLE void clearHistory();
    Q_INVOKABLE void copyClip(const QString &id);
    Q_INVOKABLE void removeClip(const QString &id);
    Q_INVOKABLE void addFiles();
    Q_INVOKABLE void revealFile(const QString &id);
    Q_INVOKABLE void removeFile(const QString &id);

Q_SIGNALS:
    void historyChanged();
    void showsClearChanged();
    void shownChanged();

private:
    void updateClips();
    // Also looks again whether each file is still there.
    void updateFiles();

    const ClipboardShelfEntry *clip(const QString &id) const;
    const ShelfFileEntry *file(const QString &id) const;

    QPointer<ClipboardShelfStore> m_store;
    ConnectionGroup m_connections;
    KeyedListModel m_clips{{"clipId", "text"}, "clipId"};
    KeyedListModel m_files{{"fileId", "name", "missing"}, "fileId"};
    bool m_shown = false;
};
