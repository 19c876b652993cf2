#include "ShelfPanelModel.h"

#include "ClipboardShelfStore.h"
#include "ShortTime.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

ShelfPanelModel::ShelfPanelModel(QObject *parent)
    : QObject(parent)
{
    m_derived.add(this, &ShelfPanelModel::clipboardSegmentTitle, &ShelfPanelModel::segmentTitlesChanged);
    m_derived.add(this, &ShelfPanelModel::filesSegmentTitle, &ShelfPanelModel::segmentTitlesChanged);
    m_derived.add(this, &ShelfPanelModel::isHistoryEnabled, &ShelfPanelModel::isHistoryEnabledChanged);
    m_derived.add(this, &ShelfPanelModel::emptyText, &ShelfPanelModel::emptyTextChanged);
    m_derived.add(this, &ShelfPanelModel::showsClearButton, &ShelfPanelModel::showsClearButtonChanged);
    setStore(ClipboardShelfStore::shared());
}

ShelfPanelModel::~ShelfPanelModel()
{
    // A panel unloaded while on screen left it too.
    if (m_shown && m_store)
        m_store->shelfPanelLeft();
}

void ShelfPanelModel::setStore(ClipboardShelfStore *store)
{
    if (m_store == store)
        return;
    m_store = store;
    m_storeConnections.disconnectAll();
    m_storeConnections.connectEach(store,
                                   {&ClipboardShelfStore::clipboardItemsChanged, &ClipboardShelfStore::filesChanged,
                                    &ClipboardShelfStore::isClipboardHistoryEnabledChanged},
                                   this, &ShelfPanelModel::rebuild);
    if (store) {
        m_storeConnections.connectEach(store, {&ClipboardShelfStore::showsFileShelfChanged}, this,
                                       [this] { setFilesSelected(m_store->showsFileShelf()); });
        m_storeConnections.connectEach(store, {&ClipboardShelfStore::fileChooserMessageChanged}, this,
                                       [this] { Q_EMIT fileChooserMessageChanged(); });
        m_filesSelected = store->showsFileShelf();
        Q_EMIT filesSelectedChanged();
    }
    rebuild();
    Q_EMIT storeChanged();
    Q_EMIT fileChooserMessageChanged();
}

void ShelfPanelModel::setQuery(const QString &query)
{
    if (m_query == query)
        return;
    m_query = query;
    rebuild();
    Q_EMIT queryChanged();
}

void ShelfPanelModel::setFilesSelected(bool selected)
{
    if (m_filesSelected == selected)
        return;
    m_filesSelected = selected;
    if (m_store)
        m_store->setShowsFileShelf(selected);
    rebuild();
    Q_EMIT filesSelectedChanged();
}

void ShelfPanelModel::setDropTargeted(bool targeted)
{
    if (m_dropTargeted == targeted)
        return;
    m_dropTargeted = targeted;
    Q_EMIT dropTargetedChanged();
}

bool ShelfPanelModel::matches(const QString &candidate, const QString &query)
{
    return query.isEmpty() || candidate.contains(query, Qt::CaseInsensitive);
}

void ShelfPanelModel::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    if (shown)
        rebuild();
    else if (m_store)
        m_store->shelfPanelLeft();
    Q_EMIT shownChanged();
}

void ShelfPanelModel::refresh()
{
    rebuild();
}

void ShelfPanelModel::rebuild()
{
    QList<QVariantMap> clips;
    m_clipIndexes.clear();
    QList<QVariantMap> files;
    m_fileIndexes.clear();
    if (m_store) {
        const QLocale locale = QLocale::system();
        const QString timeFormat = ShortTime::format(locale);
        const auto &items = m_store->clipboardItems();
        for (int i = 0; i < items.size(); ++i) {
            const ClipboardShelfEntry &item = items.at(i);
            if (!matches(item.text, m_query))
                continue;
            m_clipIndexes.append(i);
            clips.append({{QStringLiteral("entryId"), item.id.toString(QUuid::WithoutBraces)},
                          {QStringLiteral("text"), item.text},
                          {QStringLiteral("timeText"), locale.toString(item.copiedAt.toLocalTime().time(), timeFormat)}});
        }
        const auto &shelf = m_store->files();
        for (int i = 0; i < shelf.size(); ++i) {
            const ShelfFileEntry &file = shelf.at(i);
            const QFileInfo info(file.path);
            const QString name = info.fileName();
            if (!matches(name, m_query))
                continue;
            m_fileIndexes.append(i);
            const bool exists = info.exists();
            files.append({{QStringLiteral("entryId"), file.id.toString(QUuid::WithoutBraces)},
                          {QStringLiteral("name"), name},
                          {QStringLiteral("detail"), exists ? info.path() : QStringLiteral("File moved or unavailable")},
                          {QStringLiteral("exists"), exists},
                          {QStringLiteral("path"), file.path},
                          {QStringLiteral("fileUrl"), QUrl::fromLocalFile(file.path)}});
        }
    }
    m_clipRows.setRows(std::move(clips));
    m_fileRows.setRows(std::move(files));
    m_derived.update();
}

QString ShelfPanelModel::clipboardSegmentTitle() const
{
    return QStringLiteral("Clipboard · %1").arg(m_store ? m_store->clipboardItems().size() : 0);
}

QString ShelfPanelModel::filesSegmentTitle() const
{
    return QStringLiteral("Files · %1").arg(m_store ? m_store->files().size() : 0);
}

QString ShelfPanelModel::searchPlaceholder() const
{
    return m_filesSelected ? QStringLiteral("Find a file") : QStringLiteral("Search copied text");
}

bool ShelfPanelModel::isHistoryEnabled() const
{
    return m_store && m_store->isClipboardHistoryEnabled();
}

QString ShelfPanelModel::emptyText() const
{
    if (m_filesSelected) {
        if (m_fileRows.count() > 0)
            return QString();
        return m_store && !m_store->files().isEmpty()
            ? QStringLiteral("No matching files.")
            : QStringLiteral("Keep files close while you work. Drag them in, then drag them into another app.");
    }
    if (m_clipRows.count() > 0)
        return QString();
    return m_store && !m_store->clipboardItems().isEmpty() ? QStringLiteral("No matching clips.")
                                                            : QStringLiteral("New copied text appears here when history is enabled.");
}

bool ShelfPanelModel::showsClearButton() const
{
    return m_store && !m_store->clipboardItems().isEmpty();
}

void ShelfPanelModel::setHistoryEnabled(bool enabled)
{
    if (m_store)
        m_store->setClipboardHistoryEnabled(enabled);
}

void ShelfPanelModel::copyClip(int row)
{
    if (m_store && row >= 0 && row < m_clipIndexes.size())
        m_store->copyToClipboard(m_store->clipboardItems().at(m_clipIndexes.at(row)));
}

void ShelfPanelModel::removeClip(int row)
{
    if (m_store && row >= 0 && row < m_clipIndexes.size())
        m_store->removeClipboardItem(ClipboardShelfEntry(m_store->clipboardItems().at(m_clipIndexes.at(row))));
}

void ShelfPanelModel::clearHistory()
{
    if (m_store)
        m_store->clearClipboardHistory();
}

void ShelfPanelModel::addFilesFromPanel()
{
    if (m_store)
        m_store->addFiles();
}

void ShelfPanelModel::revealFile(int row)
{
    if (m_store && row >= 0 && row < m_fileIndexes.size())
        m_store->reveal(m_store->files().at(m_fileIndexes.at(row)));
}

void ShelfPanelModel::removeFile(int row)
{
    if (m_store && row >= 0 && row < m_fileIndexes.size())
        m_store->removeFile(ShelfFileEntry(m_store->files().at(m_fileIndexes.at(row))));
}

bool ShelfPanelModel::dropUrls(const QList<QUrl> &urls)
{
    setFilesSelected(true);
    if (m_store) {
        for (const QUrl &url : urls)
            m_store->addFiles(QList<QUrl>{url});
    }
    return !urls.isEmpty();
}
