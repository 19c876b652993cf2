#include "FileChooser.h"

#include "XdgPortalRequest.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// A panel of its own, above the always-on-top island and clear of where it opens (its title bar
// under the island could not be reached); deleted once gone from the screen.
QFileDialog *makePanel(const QString &title, const QString &folder, const std::optional<QRect> &clear)
{
    auto *dialog = new QFileDialog(nullptr, title, folder);
    dialog->setWindowFlag(Qt::WindowStaysOnTopHint);
    const QScreen *screen = clear ? QGuiApplication::screenAt(clear->center()) : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (clear && screen) {
        constexpr int gap = 16;
        const QRect available = screen->availableGeometry();
        QRect frame(QPoint(), dialog->sizeHint().expandedTo(QSize(640, 420)).boundedTo(available.size()));
        frame.moveCenter(available.center());
        const QRect candidates[] = {
            frame,
            frame.translated(0, clear->bottom() + 1 + gap - frame.top()),    // below
            frame.translated(clear->left() - gap - (frame.right() + 1), 0),  // to the left
            frame.translated(clear->right() + 1 + gap - frame.left(), 0),    // to the right
        };
        // Where the screen has no room clear of it, the panel is as low as it fits whole.
        QRect chosen = frame.translated(0, std::min(clear->bottom() + 1 + gap, available.bottom() + 1 - frame.height())
                                               - frame.top());
        for (const QRect &candidate : candidates) {
            if (available.contains(candidate) && !candidate.intersects(*clear)) {
                chosen = candidate;
                break;
            }
        }
        dialog->resize(chosen.size());
        dialog->move(chosen.topLeft());
    }
    return dialog;
}

// Whether the X11 window manager still lists the window among its clients (_NET_CLIENT_LIST): a
// compositing manager draws a window it manages, and stops once it has let it go. False without
// X11 or without a window manager that keeps the list.
bool listedByWindowManager(WId window)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection || !window)
        return false;
    static const QByteArray name("_NET_CLIENT_LIST");
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, name.size(), name.constData()), nullptr),
        &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> list(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 65536), nullptr),
        &std::free);
    if (!list || list->format != 32)
        return false;
    const auto *ids = static_cast<const xcb_window_t *>(xcb_get_property_value(list.get()));
    const int count = xcb_get_property_value_length(list.get()) / 4;
    // The client window itself is listed, whatever frame the manager put around it.
    for (int i = 0; i < count; ++i)
        if (ids[i] == xcb_window_t(window))
            return true;
    return false;
}

// Runs `then` once the answered panel is gone from the screen: Qt has seen its window unmapped and
// the window manager no longer manages it, so nothing started then (a screenshot) sees the panel.
// A platform that never says so is given two seconds.
void whenGone(QFileDialog *dialog, std::function<void()> then)
{
    const WId id = dialog->internalWinId();
    QPointer<QWindow> window = dialog->windowHandle();
    auto *poll = new QTimer(dialog);
    poll->setInterval(20);
    auto since = std::make_shared<QElapsedTimer>();
    since->start();
    const auto check = [dialog, poll, window, id, since, then = std::move(then)] {
        const bool shown = window && window->isExposed();
        if ((shown || listedByWindowManager(id)) && since->elapsed() < 2000)
            return;
        poll->stop();
        then();
        dialog->deleteLater();
    };
    QObject::connect(poll, &QTimer::timeout, dialog, check);
    poll->start();
}

// The portal's filter, a(sa(us)): a name and its rules, 0 for a glob pattern.
struct PortalFilterRule {
    uint kind = 0;
    QString pattern;
};
struct PortalFilter {
    QString name;
    QList<PortalFilterRule> rules;
};

QDBusArgument &operator<<(QDBusArgument &argument, const PortalFilterRule &rule)
{
    argument.beginStructure();
    argument << rule.kind << rule.pattern;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, PortalFilterRule &rule)
{
    argument.beginStructure();
    argument >> rule.kind >> rule.pattern;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const PortalFilter &filter)
{
    argument.beginStructure();
    argument << filter.name << filter.rules;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, PortalFilter &filter)
{
    argument.beginStructure();
    argument >> filter.name >> filter.rules;
    argument.endStructure();
    return argument;
}

// A path as the portal takes it: bytes ending in a NUL.
QByteArray portalPath(const QString &path)
{
    return QFile::encodeName(path) + '\0';
}

} // namespace

Q_DECLARE_METATYPE(PortalFilterRule)
Q_DECLARE_METATYPE(PortalFilter)

FileChooser &FileChooser::shared()
{
    static XdgDesktopFileChooser chooser;
    return chooser;
}

XdgDesktopFileChooser::XdgDesktopFileChooser(QDBusConnection bus, QObject *parent)
    : FileChooser(parent)
    , m_bus(std::move(bus))
{
    qDBusRegisterMetaType<PortalFilterRule>();
    qDBusRegisterMetaType<QList<PortalFilterRule>>();
    qDBusRegisterMetaType<PortalFilter>();
    qDBusRegisterMetaType<QList<PortalFilter>>();
}

QPair<QString, QStringList> XdgDesktopFileChooser::portalFilter(const QString &filter)
{
    const qsizetype open = filter.lastIndexOf(u'(');
    if (open < 0 || !filter.endsWith(u')'))
        return {filter.trimmed(), {}};
    return {filter.left(open).trimmed(), filter.mid(open + 1, filter.size() - open - 2).split(u' ', Qt::SkipEmptyParts)};
}

DialogFileChooser &XdgDesktopFileChooser::fallbackPanels()
{
    // Qt's panels open clear of what the caller keeps clear, as read at each panel.
    m_panels.keepClearOf = keepClearOf;
    return m_panels;
}

std::function<void()> XdgDesktopFileChooser::stepAside(const std::shared_ptr<std::function<void()>> &comeBack)
{
    return [this, comeBack] {
        if (stepAsideForDesktopDialog)
            *comeBack = stepAsideForDesktopDialog();
    };
}

void XdgDesktopFileChooser::chooseFiles(const QString &title, const QString &confirmTitle, QObject *context,
                                        FilesCompletion done, PanelOpened opened)
{
    // Where Qt's panel starts too; a chooser the bus started would otherwise open in its own
    // working folder (a portal too old for the option ignores it).
    const QVariantMap options{{QStringLiteral("modal"), true},
                              {QStringLiteral("multiple"), true},
                              {QStringLiteral("accept_label"), confirmTitle},
                              {QStringLiteral("current_folder"), portalPath(QDir::homePath())}};
    const QPointer<QObject> guard(context);
    const bool anyContext = !context;
    const auto aside = std::make_shared<std::function<void()>>();
    XdgPortalRequest::send(
        m_bus, QStringLiteral("org.freedesktop.portal.FileChooser"), QStringLiteral("OpenFile"), {QString(), title},
        options, QStringLiteral("brimlet_open_%1").arg(++m_requests), this,
        [this, title, confirmTitle, guard, anyContext, aside, opened, done = std::move(done)](const XdgPortalRequest::Reply &reply) {
            const auto comeBack = qScopeGuard([aside] { if (*aside) (*aside)(); });
            if (!anyContext && !guard)
                return;
            if (reply.serviceMissing()) {
                fallbackPanels().chooseFiles(title, confirmTitle, guard, done, opened);
                return;
            }
            QList<QUrl> chosen;
            if (reply.answered && reply.code == 0) {
                for (const QString &uri : reply.results.value(QStringLiteral("uris")).toStringList()) {
                    const QUrl url(uri);
                    if (url.isLocalFile())
                        chosen.append(url);
                }
            }
            done(chosen);
        },
        [step = stepAside(aside), opened] {
            step();
            if (opened)
                opened();
        },
        [guard, anyContext] { return anyContext || guard; });
}

void XdgDesktopFileChooser::chooseSaveFile(const QString &title, const QString &proposedPath, const QString &filter,
                                           QObject *context, PathCompletion done)
{
    const QFileInfo proposed(proposedPath);
    const QString folder = proposed.absoluteDir().exists() ? proposed.absolutePath() : QDir::homePath();
    QVariantMap options{{QStringLiteral("modal"), true},
                        {QStringLiteral("current_name"), proposed.fileName()},
                        {QStringLiteral("current_folder"), portalPath(folder)}};
    const QPair<QString, QStringList> parsed = portalFilter(filter);
    if (!parsed.second.isEmpty()) {
        PortalFilter portal{parsed.first, {}};
        for (const QString &pattern : parsed.second)
            portal.rules.append({0, pattern});
        options.insert(QStringLiteral("filters"), QVariant::fromValue(QList<PortalFilter>{portal}));
        options.insert(QStringLiteral("current_filter"), QVariant::fromValue(portal));
    }
    const QPointer<QObject> guard(context);
    const bool anyContext = !context;
    const auto aside = std::make_shared<std::function<void()>>();
    XdgPortalRequest::send(
        m_bus, QStringLiteral("org.freedesktop.portal.FileChooser"), QStringLiteral("SaveFile"), {QString(), title},
        options, QStringLiteral("brimlet_save_%1").arg(++m_requests), this,
        [this, title, proposedPath, filter, guard, anyContext, aside, done = std::move(done)](const XdgPortalRequest::Reply &reply) {
            const auto comeBack = qScopeGuard([aside] { if (*aside) (*aside)(); });
            if (!anyContext && !guard)
                return;
            if (reply.serviceMissing()) {
                fallbackPanels().chooseSaveFile(title, proposedPath, filter, guard, done);
                return;
            }
            QString path;
            if (reply.answered && reply.code == 0) {
                const QStringList uris = reply.results.value(QStringLiteral("uris")).toStringList();
                const QUrl url(uris.value(0));
                if (url.isLocalFile())
                    path = url.toLocalFile();
            }
            done(path);
        },
        stepAside(aside), [guard, anyContext] { return anyContext || guard; });
}

void DialogFileChooser::chooseFiles(const QString &title, const QString &confirmTitle, QObject *context,
                                    FilesCompletion done, PanelOpened opened)
{
    QFileDialog *dialog = makePanel(title, QDir::homePath(), keepClearOf ? keepClearOf() : std::nullopt);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setLabelText(QFileDialog::Accept, confirmTitle);
    // finished() comes once, whether accepted or not.
    connect(dialog, &QDialog::finished, dialog,
            [dialog, guard = QPointer<QObject>(context), anyContext = !context, done = std::move(done)](int result) {
                const QList<QUrl> chosen = result == QDialog::Accepted ? dialog->selectedUrls() : QList<QUrl>();
                whenGone(dialog, [guard, anyContext, done, chosen] {
                    if (anyContext || guard)
                        done(chosen);
                });
            });
    dialog->open();
    if (opened)
        opened();
}

void DialogFileChooser::chooseSaveFile(const QString &title, const QString &proposedPath, const QString &filter,
                                       QObject *context, PathCompletion done)
{
    // The proposed folder, or the home folder: never the process's working folder, where Qt's
    // dialog goes for a folder that is not there.
    const QFileInfo proposed(proposedPath);
    const QString folder = proposed.absoluteDir().exists() ? proposed.absolutePath() : QDir::homePath();
    QFileDialog *dialog = makePanel(title, folder, keepClearOf ? keepClearOf() : std::nullopt);
    // Qt's own panel, whose window can be watched leaving the screen; a desktop's native one
    // (GTK's) cannot.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setNameFilter(filter);
    dialog->selectFile(proposed.fileName());
    connect(dialog, &QDialog::finished, dialog,
            [dialog, guard = QPointer<QObject>(context), anyContext = !context, done = std::move(done)](int result) {
                const QStringList chosen = result == QDialog::Accepted ? dialog->selectedFiles() : QStringList();
                const QString path = chosen.isEmpty() ? QString() : chosen.first();
                whenGone(dialog, [guard, anyContext, done, path] {
                    if (anyContext || guard)
                        done(path);
                });
            });
    dialog->open();
}
