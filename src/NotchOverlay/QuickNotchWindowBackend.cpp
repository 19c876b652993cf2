#include "QuickNotchWindowBackend.h"

#include "NotchViewRoot.h"
#include "NotchWindow.h"
#include "SettingsMetrics.h"

#include <QApplication>
#include <QColorDialog>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include <algorithm>

Q_LOGGING_CATEGORY(lcNotchWindow, "app.fenwold.brimlet.notch")

const QUrl QuickNotchWindowBackend::rootViewUrl(QStringLiteral("qrc:/qt/qml/Brimlet/NotchOverlay/NotchOverlayView.qml"));

QuickNotchWindowBackend::QuickNotchWindowBackend() = default;

QuickNotchWindowBackend::~QuickNotchWindowBackend()
{
    delete m_engine;
}

void QuickNotchWindowBackend::setController(QObject *controller)
{
    m_controller = controller;
}

void QuickNotchWindowBackend::setViewModel(QObject *viewModel)
{
    m_viewModel = viewModel;
}

std::unique_ptr<NotchPanel> QuickNotchWindowBackend::createPanel(const QSizeF &size)
{
    auto window = std::make_unique<NotchWindow>(size);
    if (!m_engine) {
        m_engine = new QQmlEngine;
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // The notch is black whatever the desktop's scheme: its views take the dark tokens.
        SettingsMetrics::useDarkAppearanceIn(m_engine);
    }
    QQmlComponent component(m_engine, rootViewUrl);
    QObject *root = component.createWithInitialProperties({{QStringLiteral("controller"), QVariant::fromValue(m_controller.data())},
                                                            {QStringLiteral("model"), QVariant::fromValue(m_viewModel.data())}});
    auto *item = qobject_cast<NotchViewRoot *>(root);
    if (!item) {
        qCWarning(lcNotchWindow) << "notch view did not load:"
                                 << (root ? QStringLiteral("its root is no NotchViewRoot") : component.errorString());
        delete root;
    } else {
        item->setParent(window.get());
        window->setContent(item);
    }
    return window;
}

bool QuickNotchWindowBackend::isMouseButtonPressed() const
{
    return QGuiApplication::mouseButtons() != Qt::NoButton;
}

bool QuickNotchWindowBackend::hasModalWindow() const
{
    return QGuiApplication::modalWindow() != nullptr;
}

bool QuickNotchWindowBackend::hasVisibleColorPanel() const
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    const auto widgets = QApplication::topLevelWidgets();
    return std::any_of(widgets.begin(), widgets.end(), [](QWidget *widget) {
        return widget->isVisible() && qobject_cast<QColorDialog *>(widget);
    });
}
