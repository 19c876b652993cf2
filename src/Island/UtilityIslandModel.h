#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

#include "ConnectionGroup.h"
#include "DerivedProperties.h"
#include "IslandRuntime.h"
#include "NotchOverlayController.h"

// What the expanded island shows and tells the overlay: which of the four contents (main section,
// tool gallery, quick-tool editor, a section's panel), the frame's title and home button, the
// panel's width and measured height written to the overlay controller, the visible owner while
// it is on screen, and its reactions to calls and to releasing the pin. Each property is announced
// on its own signal when it changed: a call's reading every second no longer makes the frame read
// all of them.
class UtilityIslandModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(NotchOverlayController *controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(IslandRuntime *runtime READ runtime WRITE setRuntime NOTIFY runtimeChanged)
    Q_PROPERTY(bool customizingTools READ customizingTools WRITE setCustomizingTools NOTIFY customizingToolsChanged)
    // "editor", "gallery", "section" or "home".
    Q_PROPERTY(QString contentKind READ contentKind NOTIFY contentKindChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(bool showHome READ showHome NOTIFY showHomeChanged)
    Q_PROPERTY(bool pinned READ pinned WRITE setPinned NOTIFY pinnedChanged)
    Q_PROPERTY(qreal panelWidth READ panelWidth NOTIFY panelWidthChanged)
    Q_PROPERTY(qreal cameraInset READ cameraInset NOTIFY cameraInsetChanged)
    // The open section's panel view; empty when it has none (then its description shows).
    Q_PROPERTY(QUrl sectionPanelUrl READ sectionPanelUrl NOTIFY sectionChanged)
    // Empty while the application has no reminder store to show.
    Q_PROPERTY(QUrl reminderAlertUrl READ reminderAlertUrl NOTIFY reminderAlertUrlChanged)
    Q_PROPERTY(QString sectionID READ sectionID NOTIFY sectionChanged)
    Q_PROPERTY(QString sectionDescription READ sectionDescription NOTIFY sectionChanged)
    Q_PROPERTY(QString sectionIcon READ sectionIcon NOTIFY sectionChanged)

public:
    // The visible height of the main screen in points; nullopt without a screen.
    using ScreenHeight = std::function<std::optional<qreal>()>;

    explicit UtilityIslandModel(QObject *parent = nullptr);
    ~UtilityIslandModel() override;

    NotchOverlayController *controller() const { return m_controller; }
    void setController(NotchOverlayController *controller);
    IslandRuntime *runtime() const { return m_runtime; }
    void setRuntime(IslandRuntime *runtime);
    void setScreenHeight(ScreenHeight screenHeight) { m_screenHeight = std::move(screenHeight); }

    bool customizingTools() const { return m_customizingTools; }
    void setCustomizingTools(bool customizing);
    QString contentKind() const;
    QString title() const;
    bool showHome() const;
    bool pinned() const;
    void setPinned(bool pinned);
    qreal panelWidth() const;
    qreal cameraInset() const;
    QUrl sectionPanelUrl() const;
    QUrl reminderAlertUrl() const;
    QString sectionID() const;
    QString sectionDescription() const;
    QString sectionIcon() const;

    // First match wins: gallery or editor 500, main section 520, then by section.
    static qreal panelWidth(bool showingGallery, const std::optional<QString> &selectedSection);
    // min(640, max(240, visible - 60)); 640 without a screen or for a height that is not a number.
    static qreal maximumHeight(std::optional<qreal> visibleScreenHeight);
    // The measured content height rounded up, clamped to 180 .. maximum.
    static qreal panelHeight(qreal measured, qreal maximum);
    static qreal frameHeight(qreal panelHeight, qreal cameraInset);

    // Writes the width, then registers the owner "island".
    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();
    Q_INVOKABLE void goHome();
    Q_INVOKABLE void openGallery();
    Q_INVOKABLE void close();
    Q_INVOKABLE void select(const QString &sectionID);
    Q_INVOKABLE void customize();
    // The panel's measured height; the frame around it (inset + 28-point header + 10) is written
    // to the controller, clamped, only when it moves by more than 1 point.
    Q_INVOKABLE void contentHeightChanged(qreal height);

Q_SIGNALS:
    void controllerChanged();
    void runtimeChanged();
    void customizingToolsChanged();
    void contentKindChanged();
    void titleChanged();
    void showHomeChanged();
    void pinnedChanged();
    void panelWidthChanged();
    void cameraInsetChanged();
    void sectionChanged();
    void reminderAlertUrlChanged();

private:
    void reconnect();
    // Announces the properties that changed since the last look.
    void update();
    void runtimeChangedContent();
    void callChanged();
    void followPin();
    void writeWidth();
    std::optional<QString> selectedTileSection() const;

    QPointer<NotchOverlayController> m_controller;
    QPointer<IslandRuntime> m_runtime;
    ScreenHeight m_screenHeight;
    bool m_customizingTools = false;
    bool m_appeared = false;
    bool m_lastPinned = false;
    bool m_lastCallActive = false;
    qreal m_lastWidth = 0;
    ConnectionGroup m_connections;
    DerivedProperties m_derived;
};
