#include "SettingsWindowHost.h"

#include "SettingsEnvironment.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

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
    }
}

SettingsWindowHost::~SettingsWindowHost()
{
    m_window.reset();
}

void SettingsWindowHost::show()
{
    if (!m_window)
        return;
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
}
