#include "ClipboardGroupModel.h"

#include <QFileInfo>
#include <QUrl>
#include <QVariantMap>

#include <algorithm>

using namespace Qt::StringLiterals;

ClipboardGroupModel::ClipboardGroupModel(QObject *parent)
    : QObject(parent)
{
    bind(ClipboardShelfStore::shared());
}

void ClipboardGroupModel::bind(ClipboardShelfStore *store)
{
    m_connections.disconnectAll();
    m_store = store;
    m_connections.connectEach(store, {&ClipboardShelfStore::isClipboardHistoryEnabledChanged}, this,
                              &ClipboardGroupModel::historyChanged);
    m_connections.connectEach(store, {&ClipboardShelfStore::clipboardItemsChanged}, this,
                              &ClipboardGroupModel::updateClips);
    m_connections.connectEach(store, {&ClipboardShelfStore::filesChanged}, this, &ClipboardGroupModel::updateFiles);
    Q_EMIT historyChanged();
    updateClips();
    updateFiles();
}

bool ClipboardGroupModel::historyEnabled() const
{
    return m_store && m_store->isClipboardHistoryEnabled();
}

void ClipboardGroupModel::setHistoryEnabled(bool enabled)
{
    if (m_store)
        m_store->setClipboardHistoryEnabled(enabled);
}

void ClipboardGroupModel::updateClips()
{
    QList<QVariantMap> rows;
    if (m_store)
        for (const ClipboardShelfEntry &entry : m_store->clipboardItems().first(
                 std::min<qsizetype>(listedClips, m_store->clipboardItems().size())))
            rows.append(QVariantMap{{u"clipId"_s, entry.id.toString()}, {u"text"_s, entry.text}});
    m_clips.setRows(std::move(rows));
    Q_EMIT showsClearChanged();
}

bool ClipboardGroupModel::showsClear() const
{
    return m_store && !m_store->clipboardItems().isEmpty();
}

QString ClipboardGroupModel::clipsEmptyText() const
{
    return historyEnabled() ? u"Copied text will appear here."_s : u"Turn on Clipboard History to save copied text."_s;
}

void ClipboardGroupModel::updateFiles()
{
    QList<QVariantMap> rows;
    if (m_store)
        for (const ShelfFileEntry &entry : m_store->files().first(std::min<qsizetype>(listedFiles, m_store->files().size())))
            rows.append(QVariantMap{{u"fileId"_s, entry.id.toString()},
                                    {u"name"_s, QFileInfo(entry.path).fileName()},
                                    {u"missing"_s, !QFileInfo::exists(entry.path)}});
    m_files.setRows(std::move(rows));
}

void ClipboardGroupModel::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    Q_EMIT shownChanged();
    // A shelved file may have been moved or deleted while the page was away.
    if (shown)
        updateFiles();
}

const ClipboardShelfEntry *ClipboardGroupModel::clip(const QString &id) const
{
    if (!m_store)
        return nullptr;
    for (const ClipboardShelfEntry &entry : m_store->clipboardItems()) {
        if (entry.id.toString() == id)
            return &entry;
    }
    return nullptr;
}

const ShelfFileEntry *ClipboardGroupModel::file(const QString &id) const
{
    if (!m_store)
        return nullptr;
    for (const ShelfFileEntry &entry : m_store->files()) {
        if (entry.id.toString() == id)
            return &entry;
    }
    return nullptr;
}

void ClipboardGroupModel::clearHistory()
{
    if (m_store)
        m_store->clearClipboardHistory();
}

void ClipboardGroupModel::copyClip(const QString &id)
{
    if (const ClipboardShelfEntry *entry = clip(id))
        m_store->copyToClipboard(ClipboardShelfEntry(*entry));
}

void ClipboardGroupModel::removeClip(const QString &id)
{
    // A copy: the store's list changes under the reference.
    if (const ClipboardShelfEntry *entry = clip(id))
        m_store->removeClipboardItem(ClipboardShelfEntry(*entry));
}

void ClipboardGroupModel::addFiles()
{
    if (m_store)
        m_store->addFiles();
}

void ClipboardGroupModel::revealFile(const QString &id)
{
    if (const ShelfFileEntry *entry = file(id))
        m_store->reveal(ShelfFileEntry(*entry));
}

void ClipboardGroupModel::removeFile(const QString &id)
{
    if (const ShelfFileEntry *entry = file(id))
        m_store->removeFile(ShelfFileEntry(*entry));
}
