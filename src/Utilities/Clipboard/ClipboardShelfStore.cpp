#include "ClipboardShelfStore.h"

#include "DefaultsStore.h"
#include "FileChooser.h"
#include "FileRevealer.h"
#include "JsonConventions.h"
#include "Pasteboard.h"

#include <QFileInfo>
#include <QTextBoundaryFinder>

namespace {

ClipboardShelfStore *g_shared = nullptr;

using OrderedJson = nlohmann::ordered_json;

// A list whose array parses but whose entries do not decode reads as empty, like an unparsable
// one; its bytes are kept aside before the next write replaces them.
template <typename Entry, typename Decode>
QList<Entry> readEntries(DefaultsStore &defaults, const QString &key, Decode decode)
{
    const JsonConventions::ListRead read = JsonConventions::readList(defaults, key);
    if (!read.array)
        return {};
    QList<Entry> entries;
    for (const nlohmann::json &item : *read.array) {
        std::optional<Entry> entry = item.is_object() ? decode(item) : std::nullopt;
        if (!entry) {
            JsonConventions::keepUnreadableCopy(defaults, key);
            return {};
        }
        entries.append(*entry);
    }
    return entries;
}

std::optional<QUuid> uuidMember(const nlohmann::json &object, const char *name)
{
    const auto it = object.find(name);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return JsonConventions::parseUuid(JsonConventions::fromStdString(it->get<std::string>()));
}

std::optional<QString> stringMember(const nlohmann::json &object, const char *name)
{
    const auto it = object.find(name);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return JsonConventions::fromStdString(it->get<std::string>());
}

std::optional<ClipboardShelfEntry> decodeClip(const nlohmann::json &object)
{
    const auto id = uuidMember(object, "id");
    const auto text = stringMember(object, "text");
    const auto copiedAt = object.find("copiedAt");
    if (!id || !text || copiedAt == object.end() || !copiedAt->is_number())
        return std::nullopt;
    const double seconds = copiedAt->get<double>();
    if (!std::isfinite(seconds))
        return std::nullopt;
    return ClipboardShelfEntry{*id, *text, JsonConventions::dateFromReferenceSeconds(seconds)};
}

std::optional<ShelfFileEntry> decodeFile(const nlohmann::json &object)
{
    const auto id = uuidMember(object, "id");
    const auto path = stringMember(object, "path");
    if (!id || !path)
        return std::nullopt;
    return ShelfFileEntry{*id, *path};
}

} // namespace

ClipboardShelfStore::ClipboardShelfStore(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    m_lastChangeCount = m_services.pasteboard.changeCount();
    m_isClipboardHistoryEnabled = m_services.defaults.boolean(clipboardKey()).value_or(false);
    m_clipboardItems = readEntries<ClipboardShelfEntry>(m_services.defaults, clipboardItemsKey(), decodeClip);
    m_files = readEntries<ShelfFileEntry>(m_services.defaults, filesKey(), decodeFile);
}

ClipboardShelfStore::~ClipboardShelfStore()
{
    if (g_shared == this)
        g_shared = nullptr;
}

ClipboardShelfStore *ClipboardShelfStore::shared()
{
    return g_shared;
}

void ClipboardShelfStore::setShared(ClipboardShelfStore *store)
{
    g_shared = store;
}

void ClipboardShelfStore::setMonitorTask(ScheduledTask task)
{
    const bool was = m_monitorTask.isActive();
    m_monitorTask = std::move(task);
    if (was != m_monitorTask.isActive())
        Q_EMIT isMonitoringChanged();
}

void ClipboardShelfStore::setClipboardHistoryEnabled(bool enabled)
{
    if (m_isClipboardHistoryEnabled == enabled)
        return;
    m_isClipboardHistoryEnabled = enabled;
    m_services.defaults.setBool(clipboardKey(), enabled);
    m_lastChangeCount = m_services.pasteboard.changeCount();
    Q_EMIT isClipboardHistoryEnabledChanged();
    if (enabled)
        startMonitoring();
    else
        setMonitorTask({});
}

void ClipboardShelfStore::startMonitoring()
{
    if (m_monitorTask.isActive() || !m_isClipboardHistoryEnabled)
        return;
    if (!m_services.isSectionEnabled || !m_services.isSectionEnabled())
        return;
    m_lastChangeCount = m_services.pasteboard.changeCount();
    setMonitorTask(m_services.scheduler.every(pollInterval, [this] { captureClipboardIfChanged(); }));
}

void ClipboardShelfStore::stopMonitoring()
{
    setMonitorTask({});
}

void ClipboardShelfStore::captureClipboardIfChanged()
{
    if (!m_isClipboardHistoryEnabled)
        return;
    const qint64 changeCount = m_services.pasteboard.changeCount();
    if (changeCount == m_lastChangeCount)
        return;
    // From here the change is handled, whatever it held.
    m_lastChangeCount = changeCount;
    // One read: the mark checked is the mark of the text kept.
    const Pasteboard::Contents contents = m_services.pasteboard.contents();
    if (contents.markedSecret)
        return;
    const QString &text = contents.text;
    if (text.isEmpty())
        return;
    const QString kept = keptText(text);
    if (!m_clipboardItems.isEmpty() && m_clipboardItems.first().text == kept)
        return;
    m_clipboardItems.prepend(ClipboardShelfEntry{QUuid::createUuid(), kept, m_services.scheduler.clock().wallNow()});
    if (m_clipboardItems.size() > historyLimit)
        m_clipboardItems.resize(historyLimit);
    persistClipboardItems();
    Q_EMIT clipboardItemsChanged();
}

QString ClipboardShelfStore::keptText(const QString &text)
{
    // Every character is at least one code unit, so a short text needs no counting.
    if (text.size() <= textGraphemeLimit)
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int characters = 0;
    qsizetype position = 0;
    while (characters < textGraphemeLimit) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            return text;
        position = next;
        ++characters;
    }
    return text.left(position);
}

void ClipboardShelfStore::clearClipboardHistory()
{
    const bool had = !m_clipboardItems.isEmpty();
    m_clipboardItems.clear();
    persistClipboardItems();
    if (had)
        Q_EMIT clipboardItemsChanged();
}

void ClipboardShelfStore::copyToPasteboard(const ClipboardShelfEntry &entry)
{
    m_services.pasteboard.setText(entry.text);
    m_lastChangeCount = m_services.pasteboard.changeCount();
}

void ClipboardShelfStore::removeClipboardItem(const ClipboardShelfEntry &entry)
{
    const qsizetype removed = m_clipboardItems.removeIf([&](const ClipboardShelfEntry &item) { return item.id == entry.id; });
    persistClipboardItems();
    if (removed > 0)
        Q_EMIT clipboardItemsChanged();
}

void ClipboardShelfStore::addFiles()
{
    // Answered later: the button's handler returns first.
    m_services.fileChooser.chooseFiles(QStringLiteral("Add files to shelf"), QStringLiteral("Add to Shelf"), this,
                                       [this](const QList<QUrl> &chosen) {
                                           if (!chosen.isEmpty())
                                               addFiles(chosen);
                                       });
}

void ClipboardShelfStore::addFiles(const QList<QUrl> &urls)
{
    bool added = false;
    for (const QUrl &url : urls) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        if (path.isEmpty() || !QFileInfo::exists(path))
            continue;
        const bool onShelf = std::any_of(m_files.cbegin(), m_files.cend(), [&](const ShelfFileEntry &file) { return file.path == path; });
        if (onShelf)
            continue;
        m_files.prepend(ShelfFileEntry{QUuid::createUuid(), path});
        added = true;
    }
    if (m_files.size() > shelfLimit)
        m_files.resize(shelfLimit);
    persistFiles();
    if (added)
        Q_EMIT filesChanged();
}

void ClipboardShelfStore::removeFile(const ShelfFileEntry &entry)
{
    const qsizetype removed = m_files.removeIf([&](const ShelfFileEntry &file) { return file.id == entry.id; });
    persistFiles();
    if (removed > 0)
        Q_EMIT filesChanged();
}

void ClipboardShelfStore::reveal(const ShelfFileEntry &entry)
{
    if (!entry.path.isEmpty() && QFileInfo::exists(entry.path))
        m_services.fileRevealer.reveal(entry.path);
}

void ClipboardShelfStore::persistClipboardItems()
{
    OrderedJson array = OrderedJson::array();
    for (const ClipboardShelfEntry &item : std::as_const(m_clipboardItems)) {
        OrderedJson object;
        object["id"] = JsonConventions::toStdString(JsonConventions::uuidText(item.id));
        object["text"] = JsonConventions::toStdString(item.text);
        object["copiedAt"] = JsonConventions::secondsSinceReferenceDate(item.copiedAt);
        array.push_back(std::move(object));
    }
    JsonConventions::writeList(m_services.defaults, clipboardItemsKey(), array);
}

void ClipboardShelfStore::persistFiles()
{
    OrderedJson array = OrderedJson::array();
    for (const ShelfFileEntry &file : std::as_const(m_files)) {
        OrderedJson object;
        object["id"] = JsonConventions::toStdString(JsonConventions::uuidText(file.id));
        object["path"] = JsonConventions::toStdString(file.path);
        array.push_back(std::move(object));
    }
    JsonConventions::writeList(m_services.defaults, filesKey(), array);
}
