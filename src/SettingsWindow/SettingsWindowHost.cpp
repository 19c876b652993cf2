#include "SettingsWindowHost.h"

#include "WindowState.h"

#include "SettingsEnvironment.h"
#include "WindowConfigurator.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>

SettingsWindowHost::SettingsWindowHost(SettingsEnvironment &environment, QObject *parent)
    : QObject(parent)
    , m_engine(std::make_unique<QQmlEngine>())
{
    m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(m_engine.get(), QUrl(QStringLiteral("qrc:/qt/qml/Brimlet/SettingsWindow/SettingsWindow.qml")));
    QObject *object = component.createWithInitialProperties({{QStringLiteral("environment"), QVariant::fromValue(&environment)}});
    m_window.reset(qobject_cast<QQuickWindow *>(object));
    if (!m_window) {
        delete object;
        qWarning("settings window: %s", qPrintable(component.errorString()));
        return;
    }
    // Frameless before it is first shown: styled only afterwards, it would appear with the
    // desktop's title bar for a moment.
    m_window->setFlags(WindowConfigurator::configuredFlags(m_window->flags()));
}

SettingsWindowHost::~SettingsWindowHost()
{
    m_window.reset();
}

QPoint SettingsWindowHost::placement(const QRect &available, const QSize &size, const std::optional<QRect> &clear)
{
    constexpr int gap = 16;
    QRect centred(QPoint(), size);
    centred.moveCenter(available.center());
    if (!clear || !centred.intersects(*clear))
        return centred.topLeft();
    const auto fits = [&](const QRect &frame) { return available.contains(frame) && !frame.intersects(*clear); };
    const QRect candidates[] = {
        centred.translated(clear->left() - gap - (centred.right() + 1), 0),  // to the left
        centred.translated(clear->right() + 1 + gap - centred.left(), 0),    // to the right
        centred.translated(0, clear->bottom() + 1 + gap - centred.top()),    // below
    };
    for (const QRect &frame : candidates)
        if (fits(frame))
            return frame.topLeft();
    return QPoint(available.left(), centred.top());
}

void SettingsWindowHost::show()
{
    if (!m_window)
        return;
    // Centred the first time: without a window manager nothing else places it (it would open at
    // the screen's top-left corner); afterwards it stays where it was left.
    if (!m_placed) {
        m_placed = true;
        if (const QScreen *screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen())
            m_window->setPosition(placement(screen->availableGeometry(), m_window->size(),
                                            keepClearOf ? keepClearOf() : std::nullopt));
    }
    // A window the window manager minimised is shown already, and the activation below may be
    // refused: it is brought back first.
    if (m_window->isVisible())
        WindowState::shared().restoreMinimized(m_window.get());
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
}
