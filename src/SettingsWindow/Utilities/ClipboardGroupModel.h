#pragma once

#include "ClipboardShelfStore.h"
#include "ConnectionGroup.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The clipboard and file shelf group's view of the shelf store: the newest copies and files it
// lists, its empty texts, and the row actions by entry id.
class ClipboardGroupModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool historyEnabled READ historyEnabled WRITE setHistoryEnabled NOTIFY historyChanged)
    Q_PROPERTY(QVariantList clips READ clips NOTIFY clipsChanged)
    Q_PROPERTY(bool showsClear READ showsClear NOTIFY clipsChanged)
    Q_PROPERTY(QString clipsEmptyText READ clipsEmptyText NOTIFY historyChanged)
    Q_PROPERTY(QVariantList files READ files NOTIFY filesChanged)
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
    QVariantList clips() const;
    bool showsClear() const;
    QString clipsEmptyText() const;
    QVariantList files() const;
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
    void clipsChanged();
    void filesChanged();
    void shownChanged();

private:
    const ClipboardShelfEntry *clip(const QString &id) const;
    const ShelfFileEntry *file(const QString &id) const;

    QPointer<ClipboardShelfStore> m_store;
    ConnectionGroup m_connections;
    bool m_shown = false;
};
