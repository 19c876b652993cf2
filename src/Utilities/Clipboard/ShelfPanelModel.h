#pragma once

#include "ConnectionGroup.h"
#include "ClipboardShelfStore.h"
#include "DerivedProperties.h"
#include "KeyedListModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The shelf panel's state and texts: the segment (clipboard history or file shelf), the search
// over the shown list (file names only for files), the rows, the empty texts and the drop
// highlight. Every change goes through the store; the panel persists nothing.
class ShelfPanelModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ClipboardShelfStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(bool filesSelected READ filesSelected WRITE setFilesSelected NOTIFY filesSelectedChanged)
    Q_PROPERTY(bool dropTargeted READ dropTargeted WRITE setDropTargeted NOTIFY dropTargetedChanged)
    // Set by the panel while it is on screen; each time it comes on screen the rows are rebuilt,
    // so a shelved file deleted meanwhile shows as unavailable.
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(QString clipboardSegmentTitle READ clipboardSegmentTitle NOTIFY segmentTitlesChanged)
    Q_PROPERTY(QString filesSegmentTitle READ filesSegmentTitle NOTIFY segmentTitlesChanged)
    Q_PROPERTY(QString searchPlaceholder READ searchPlaceholder NOTIFY filesSelectedChanged)
    Q_PROPERTY(bool isHistoryEnabled READ isHistoryEnabled NOTIFY isHistoryEnabledChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY emptyTextChanged)
    Q_PROPERTY(bool showsClearButton READ showsClearButton NOTIFY showsClearButtonChanged)
    // The clips shown, keyed by entry: entryId, text, timeText.
    Q_PROPERTY(KeyedListModel *clipRows READ clipRows CONSTANT)
    // The files shown, keyed by entry: entryId, name, detail, exists, path, fileUrl.
    Q_PROPERTY(KeyedListModel *fileRows READ fileRows CONSTANT)
    // Under "Add files…": that its chooser is awaited, or what became of it; empty otherwise.
    Q_PROPERTY(QString fileChooserMessage READ fileChooserMessage NOTIFY fileChooserMessageChanged)
    Q_PROPERTY(QString segmentLabel READ segmentLabel CONSTANT)
    Q_PROPERTY(QString historyToggleTitle READ historyToggleTitle CONSTANT)
    Q_PROPERTY(QString clearTitle READ clearTitle CONSTANT)
    Q_PROPERTY(QString dropTitle READ dropTitle CONSTANT)
    Q_PROPERTY(QString addFilesTitle READ addFilesTitle CONSTANT)
    Q_PROPERTY(QString copyHelp READ copyHelp CONSTANT)
    Q_PROPERTY(QString deleteClipHelp READ deleteClipHelp CONSTANT)
    Q_PROPERTY(QString revealHelp READ revealHelp CONSTANT)
    Q_PROPERTY(QString removeFileHelp READ removeFileHelp CONSTANT)

public:
    explicit ShelfPanelModel(QObject *parent = nullptr);
    ~ShelfPanelModel() override;

    ClipboardShelfStore *store() const { return m_store; }
    void setStore(ClipboardShelfStore *store);
    QString query() const { return m_query; }
    void setQuery(const QString &query);
    bool filesSelected() const { return m_filesSelected; }
    void setFilesSelected(bool selected);
    bool dropTargeted() const { return m_dropTargeted; }
    void setDropTargeted(bool targeted);
    bool shown() const { return m_shown; }
    void setShown(bool shown);

    QString clipboardSegmentTitle() const;
    QString filesSegmentTitle() const;
    QString searchPlaceholder() const;
    bool isHistoryEnabled() const;
    // Empty while the shown list has rows.
    QString emptyText() const;
    bool showsClearButton() const;
    QString fileChooserMessage() const { return m_store ? m_store->fileChooserMessage() : QString(); }
    KeyedListModel *clipRows() { return &m_clipRows; }
    KeyedListModel *fileRows() { return &m_fileRows; }
    static QString segmentLabel() { return QStringLiteral("Shelf"); }
    static QString historyToggleTitle() { return QStringLiteral("Save copied text locally"); }
    static QString clearTitle() { return QStringLiteral("Clear history"); }
    static QString dropTitle() { return QStringLiteral("Drop files here"); }
    static QString addFilesTitle() { return QStringLiteral("Add files…"); }
    static QString copyHelp() { return QStringLiteral("Copy text"); }
    static QString deleteClipHelp() { return QStringLiteral("Delete clip"); }
    static QString revealHelp() { return QStringLiteral("Show in file manager"); }
    static QString removeFileHelp() { return QStringLiteral("Remove from shelf"); }

    // The filter: an empty query passes everything; otherwise case-insensitive containment, the
    // query used as typed.
    static bool matches(const QString &candidate, const QString &query);

    Q_INVOKABLE void setHistoryEnabled(bool enabled);
    Q_INVOKABLE void copyClip(int row);
    Q_INVOKABLE void removeClip(int row);
    Q_INVOKABLE void clearHistory();
    Q_INVOKABLE void addFilesFromPanel();
    Q_INVOKABLE void revealFile(int row);
    Q_INVOKABLE void removeFile(int row);
    // A drop of file URLs: shows the file shelf and adds each URL on its own. True when the drop
    // carried anything.
    Q_INVOKABLE bool dropUrls(const QList<QUrl> &urls);
    // Re-reads the rows (existence of shelved files is looked at on every redraw).
    Q_INVOKABLE void refresh();

Q_SIGNALS:
    void storeChanged();
    void queryChanged();
    void filesSelectedChanged();
    void dropTargetedChanged();
    void segmentTitlesChanged();
    void isHistoryEnabledChanged();
    void emptyTextChanged();
    void showsClearButtonChanged();
    void shownChanged();
    void fileChooserMessageChanged();

private:
    void rebuild();

    QPointer<ClipboardShelfStore> m_store;
    ConnectionGroup m_storeConnections;
    QString m_query;
    bool m_filesSelected = false;
    bool m_dropTargeted = false;
    bool m_shown = false;
    DerivedProperties m_derived;
    KeyedListModel m_clipRows{{"entryId", "text", "timeText"}, "entryId", this};
    KeyedListModel m_fileRows{{"entryId", "name", "detail", "exists", "path", "fileUrl"}, "entryId", this};
    // The entries behind the shown rows, by row.
    QList<int> m_clipIndexes;
    QList<int> m_fileIndexes;
};
