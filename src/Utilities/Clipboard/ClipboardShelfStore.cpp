#include "ClipboardShelfStore.h"

#include "DefaultsStore.h"
#include "FileChooser.h"
#include "FileRevealer.h"
#include "JsonConventions.h"
#include "DesktopClipboard.h"

#include <QFileInfo>
#include <QTextBoundaryFinder>

using namespace Qt::StringLiterals;

namespace {

ClipboardShelfStore *sharedClipboardShelfStore = nullptr;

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
    const auto date = JsonConventions::dateFromReferenceSeconds(copiedAt->get<double>());
    if (!date)
        return std::nullopt;
    return ClipboardShelfEntry{*id, *text, *date};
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
    m_lastChangeCount = m_services.desktopClipboard.changeCount();
    m_isClipboardHistoryEnabled = m_services.defaults.boolean(clipboardKey()).value_or(false);
    if (m_services.history && m_services.history != &m_services.defaults)
        m_services.history->adoptFrom(m_services.defaults, {clipboardItemsKey(), clipboardItemsKey() + u".unreadable"_s});
    m_clipboardItems = readClipboardItems(historyFile());
    m_files = readFiles(m_services.defaults);
}

DefaultsStore &ClipboardShelfStore::historyFile() const
{
    return m_services.history ? *m_services.history : m_services.defaults;
}

QList<ClipboardShelfEntry> ClipboardShelfStore::readClipboardItems(DefaultsStore &defaults)
{
    return readEntries<ClipboardShelfEntry>(defaults, clipboardItemsKey(), decodeClip);
}

QList<ShelfFileEntry> ClipboardShelfStore::readFiles(DefaultsStore &defaults)
{
    return readEntries<ShelfFileEntry>(defaults, filesKey(), decodeFile);
}

ClipboardShelfStore::~ClipboardShelfStore()
{
    if (sharedClipboardShelfStore == this)
        sharedClipboardShelfStore = nullptr;
}

ClipboardShelfStore *ClipboardShelfStore::shared()
{
    return sharedClipboardShelfStore;
}

void ClipboardShelfStore::setShared(ClipboardShelfStore *store)
{
    sharedClipboardShelfStore = store;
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
    m_lastChangeCount = m_services.desktopClipboard.changeCount();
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
    m_lastChangeCount = m_services.desktopClipboard.changeCount();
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
    const qint64 changeCount = m_services.desktopClipboard.changeCount();
    if (changeCount == m_lastChangeCount)
        return;
    // From here the change is handled, whatever it held.
    m_lastChangeCount = changeCount;
    // One read: the mark checked is the mark of the text kept.
    const DesktopClipboard::Contents contents = m_services.desktopClipboard.contents();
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
    // A code unit is at most 3 UTF-8 bytes (a surrogate pair is 4 for two), so a short text needs
    // no counting.
    if (text.size() <= textByteLimit / 3)
        return text;
    // The code units that fit: only the first textByteLimit of them are ever looked at.
    qsizetype bytes = 0;
    qsizetype cut = 0;
    while (cut < text.size()) {
        const QChar unit = text.at(cut);
        const bool pair = unit.isHighSurrogate() && cut + 1 < text.size() && text.at(cut + 1).isLowSurrogate();
        const int size = pair ? 4 : unit.unicode() < 0x80 ? 1 : unit.unicode() < 0x800 ? 2 : 3;
        if (bytes + size > textByteLimit)
            break;
        bytes += size;
        cut += pair ? 2 : 1;
    }
    if (cut == text.size())
        return text;
    // Boundaries are decided by the characters on either side, so the text up to one code point
    // past the cut is enough: the finder never reads the rest of a very long text.
    const QString window = text.first(std::min(text.size(), cut + 2));
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, window);
    finder.setPosition(cut);
    if (finder.isAtBoundary())
        return text.first(cut);
    const qsizetype previous = finder.toPreviousBoundary();
    return text.first(previous > 0 ? previous : cut);
}

void ClipboardShelfStore::clearClipboardHistory()
{
    const bool had = !m_clipboardItems.isEmpty();
    m_clipboardItems.clear();
    persistClipboardItems();
    if (had)
        Q_EMIT clipboardItemsChanged();
}

void ClipboardShelfStore::copyToClipboard(const ClipboardShelfEntry &entry)
{
    m_services.desktopClipboard.setText(entry.text);
    m_lastChangeCount = m_services.desktopClipboard.changeCount();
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
    // A second chooser would come on top of the first, maybe much later.
    if (m_chooserRequest)
        return;
    setFileChooserMessage({});
    auto *request = new QObject(this);
    m_chooserRequest = request;
    m_chooserOpened = false;
    m_chooserOutlivedPanel = false;
    // A desktop's chooser may take long to come (its portal started on demand, a busy machine).
    m_chooserWaiting = m_services.scheduler.after(chooserWaitingDelay, [this] {
        setFileChooserMessage(waitingForChooserText());
    });
    // Answered later: the button's handler returns first. The request lives until answered: a
    // request closed at the portal loses the answer of a dialog the desktop shows anyway.
    m_services.fileChooser.chooseFiles(
        QStringLiteral("Add files to shelf"), QStringLiteral("Add to Shelf"), request,
        [this](const QList<QUrl> &chosen) {
            const bool opened = m_chooserOpened;
            const bool outlivedPanel = m_chooserOutlivedPanel;
            endChooserRequest();
            if (!opened) {
                setFileChooserMessage(chooserFailedText());
                return;
            }
            if (chosen.isEmpty())
                return;
            addFiles(chosen);
            // The panel the files were asked from is gone: the line says where they went.
            if (outlivedPanel) {
                QStringList names;
                for (const QUrl &url : chosen) {
                    const QString path = url.toLocalFile();
                    if (std::any_of(m_files.cbegin(), m_files.cend(), [&](const ShelfFileEntry &file) { return file.path == path; }))
                        names.append(QFileInfo(path).fileName());
                }
                if (!names.isEmpty())
                    setFileChooserMessage(addedAfterPanelLeftText(names));
            }
        },
        [this] {
            m_chooserOpened = true;
            m_chooserWaiting.cancel();
            setFileChooserMessage({});
        });
}

QString ClipboardShelfStore::addedAfterPanelLeftText(const QStringList &names)
{
    if (names.size() == 1)
        return QStringLiteral("%1, picked in the desktop's file chooser after the panel closed, is on the shelf.")
            .arg(names.first());
    return QStringLiteral("%1 files picked in the desktop's file chooser after the panel closed are on the shelf.")
        .arg(names.size());
}

void ClipboardShelfStore::shelfPanelLeft()
{
    if (m_chooserRequest && !m_chooserOpened)
        m_chooserOutlivedPanel = true;
}

void ClipboardShelfStore::endChooserRequest()
{
    m_chooserWaiting.cancel();
    m_chooserOpened = false;
    m_chooserOutlivedPanel = false;
    delete m_chooserRequest.data();
}

void ClipboardShelfStore::setFileChooserMessage(const QString &message)
{
    if (m_fileChooserMessage == message)
        return;
    m_fileChooserMessage = message;
    Q_EMIT fileChooserMessageChanged();
}

void ClipboardShelfStore::setShowsFileShelf(bool shows)
{
    if (m_showsFileShelf == shows)
        return;
    m_showsFileShelf = shows;
    Q_EMIT showsFileShelfChanged();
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
    writeClipboardItems(historyFile(), m_clipboardItems);
}

void ClipboardShelfStore::writeClipboardItems(DefaultsStore &defaults, const QList<ClipboardShelfEntry> &items)
{
    OrderedJson array = OrderedJson::array();
    for (const ClipboardShelfEntry &item : items) {
        OrderedJson object;
        object["id"] = JsonConventions::toStdString(JsonConventions::uuidText(item.id));
        object["text"] = JsonConventions::toStdString(item.text);
        object["copiedAt"] = JsonConventions::secondsSinceReferenceDate(item.copiedAt);
        array.push_back(std::move(object));
    }
    JsonConventions::writeList(defaults, clipboardItemsKey(), array);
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
