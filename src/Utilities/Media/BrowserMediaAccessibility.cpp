#include "BrowserMediaAccessibility.h"

#include <QRegularExpression>
#include <QUrlQuery>

#include <algorithm>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {

using Element = AccessibilityTree::Element;

// Pushes children so that the first child is taken next.
void pushChildElements(QList<Element> &stack, const QList<Element> &children)
{
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        stack.append(*it);
}

bool namesControl(const QString &label, const QStringList &words, const QString &shiftPrefix)
{
    for (const QString &word : words)
        if (label == word || label.startsWith(word + u" ("_s))
            return true;
    return label.startsWith(shiftPrefix);
}

} // namespace

BrowserMediaAccessibility::BrowserMediaAccessibility(AccessibilityTree &tree, Clock &clock, VideoHosts hosts)
    : m_tree(tree)
    , m_clock(clock)
    , m_hosts(std::move(hosts))
{
}

QString BrowserMediaAccessibility::normalizedTitle(const QString &text)
{
    const QString joined = text.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts).join(u' ');
    const QString decomposed = joined.normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing)
            folded += c;
    return folded.toCaseFolded().normalized(QString::NormalizationForm_C);
}

bool BrowserMediaAccessibility::expired(Instant deadline) const
{
    return m_cancelled || m_clock.now() > deadline;
}

int BrowserMediaAccessibility::remaining(Instant deadline) const
{
    if (m_cancelled)
        return 0;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - m_clock.now()).count();
    return int(std::clamp<qint64>(left, 0, std::numeric_limits<int>::max()));
}

QString BrowserMediaAccessibility::text(Element element, const QString &attribute, Instant deadline) const
{
    const QVariant value = m_tree.value(element, attribute, remaining(deadline));
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

QList<Element> BrowserMediaAccessibility::children(Element element, int limit, Instant deadline) const
{
    return m_tree.elements(element, u"AXChildren"_s, limit, remaining(deadline)).value_or(QList<Element>());
}

std::optional<QUrl> BrowserMediaAccessibility::youtubeArtwork(const QUrl &url) const
{
    if (!m_hosts.watchHosts.contains(url.host().toLower()) || url.path() != u"/watch"_s)
        return std::nullopt;
    const QString id = QUrlQuery(url).queryItemValue(u"v"_s, QUrl::FullyDecoded);
    if (id.size() != 11)
        return std::nullopt;
    for (const QChar c : id) {
        const bool allowed = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
            || c == u'-' || c == u'_';
        if (!allowed)
            return std::nullopt;
    }
    return QUrl(u"https://%1/vi/%2/hqdefault.jpg"_s.arg(m_hosts.imageHost, id));
}

std::optional<QUrl> BrowserMediaAccessibility::addressBarArtwork(Element window, Instant deadline) const
{
    QList<Element> stack{window};
    int taken = 0;
    while (!stack.isEmpty() && taken < addressBarElements) {
        if (expired(deadline))
            return std::nullopt;
        const Element element = stack.takeLast();
        ++taken;
        const QString role = text(element, u"AXRole"_s, deadline);
        if (role == u"AXWebArea"_s)
            continue;
        if (role == u"AXTextField"_s) {
            const QVariant value = m_tree.value(element, u"AXValue"_s, remaining(deadline));
            if (value.typeId() == QMetaType::QString) {
                QString address = value.toString();
                if (!address.contains(u"://"_s))
                    address.prepend(u"https://"_s);
                const QUrl url(address);
                if (url.isValid())
                    if (auto artwork = youtubeArtwork(url))
                        return artwork;
            }
        }
        pushChildElements(stack, children(element, addressBarElements, deadline));
    }
    return std::nullopt;
}

BrowserMediaAccessibility::Controls BrowserMediaAccessibility::playerControls(Element root, Instant deadline) const
{
    static const QStringList nextWords{u"next track"_s, u"next song"_s, u"skip forward"_s};
    static const QStringList previousWords{u"previous track"_s, u"previous song"_s, u"skip back"_s};
    Controls found;
    QList<Element> stack{root};
    int taken = 0;
    while (!stack.isEmpty() && taken < buttonElements) {
        if (expired(deadline))
            return found;
        const Element element = stack.takeLast();
        ++taken;
        const QVariant enabled = m_tree.value(element, u"AXEnabled"_s, remaining(deadline));
        const bool disabled = enabled.typeId() == QMetaType::Bool && !enabled.toBool();
        if (text(element, u"AXRole"_s, deadline) == u"AXButton"_s && !disabled) {
            for (const QString &attribute : {u"AXTitle"_s, u"AXDescription"_s, u"AXHelp"_s}) {
                const QString label = text(element, attribute, deadline).trimmed().toLower();
                if (label.isEmpty())
                    continue;
                if (namesControl(label, nextWords, u"next (shift+"_s))
                    found.next = element;
                if (namesControl(label, previousWords, u"previous (shift+"_s))
                    found.previous = element;
            }
            if (found.next && found.previous)
                return found;
        }
        pushChildElements(stack, children(element, buttonElements, deadline));
    }
    return found;
}

BrowserMediaAccessibility::Controls BrowserMediaAccessibility::controls(MediaPlayerTarget player, const QString &title,
                                                                      Duration limit) const
{
    if (!MediaPlayerTargets::isBrowser(player))
        return {};
    return controls(MediaPlayerTargets::applicationId(player), title, limit);
}

BrowserMediaAccessibility::Controls BrowserMediaAccessibility::controls(const QString &browserBundleId, const QString &title,
                                                                      Duration limit) const
{
    if (browserBundleId.isEmpty() || title.trimmed().isEmpty())
        return {};
    const Instant until = m_clock.now() + limit;
    if (!m_tree.isProcessTrusted(remaining(until)))
        return {};
    const auto application = m_tree.applicationElement(browserBundleId, remaining(until));
    if (!application)
        return {};
    m_tree.setMessagingTimeout(*application, messagingTimeout);
    const auto windows = m_tree.elements(*application, u"AXWindows"_s, windowLimit, remaining(until));
    if (!windows)
        return {};

    const QString wanted = normalizedTitle(title);
    std::optional<QUrl> addressBar;
    for (qsizetype index = 0; index < std::min<qsizetype>(windows->size(), windowLimit); ++index) {
        const Element window = windows->at(index);
        const QString windowTitle = text(window, u"AXTitle"_s, until);
        if (normalizedTitle(windowTitle).contains(wanted))
            addressBar = addressBarArtwork(window, until);

        QList<Element> stack{window};
        int taken = 0;
        while (!stack.isEmpty() && taken < elementsPerWindow) {
            if (expired(until))
                break;
            const Element element = stack.takeLast();
            ++taken;
            if (text(element, u"AXRole"_s, until) == u"AXWebArea"_s) {
                QStringList parts;
                for (const QString &attribute : {u"AXTitle"_s, u"AXDescription"_s}) {
                    const QString part = text(element, attribute, until);
                    if (!part.isEmpty())
                        parts << part;
                }
                const QString label = parts.isEmpty() ? windowTitle : parts.join(u' ');
                if (!normalizedTitle(label).contains(wanted))
                    continue;
                Controls result = playerControls(element, until);
                const QVariant address = m_tree.value(element, u"AXURL"_s, remaining(until));
                std::optional<QUrl> thumbnail;
                const QUrl url = address.typeId() == QMetaType::QUrl ? address.toUrl() : QUrl(address.toString());
                if (address.isValid() && url.isValid())
                    thumbnail = youtubeArtwork(url);
                result.artworkURL = thumbnail ? thumbnail : addressBar;
                return result;
            }
            pushChildElements(stack, children(element, elementsPerWindow, until));
        }
    }
    Controls result;
    result.artworkURL = addressBar;
    return result;
}

bool BrowserMediaAccessibility::press(const QString &command, MediaPlayerTarget player, const QString &title) const
{
    return MediaPlayerTargets::isBrowser(player) && press(command, MediaPlayerTargets::applicationId(player), title);
}

bool BrowserMediaAccessibility::press(const QString &command, const QString &browserBundleId, const QString &title) const
{
    const Controls found = controls(browserBundleId, title, pressDeadline);
    const auto button = command == u"next track"_s ? found.next : found.previous;
    // The press gets a limit of its own: the search may have used the walk's whole time.
    return button && m_tree.perform(*button, u"AXPress"_s, int(messagingTimeout * 1000) * 2);
}
