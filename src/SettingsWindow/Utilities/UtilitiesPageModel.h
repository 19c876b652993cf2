#pragma once

#include "BadgeGradients.h"
#include "IslandRuntime.h"
#include "FocusAwakeStore.h"
#include "NotificationGlowManager.h"
#include "ScreenRecorderStore.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// What the Utilities settings page decides on its own: the groups and their order, the rows each
// card holds, the section badge colours, the focus length picked on the page, and the page's
// registration as a viewer of the island ("settings") while it is on screen.
class UtilitiesPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(IslandRuntime *runtime READ runtime WRITE setRuntime NOTIFY runtimeChanged)
    Q_PROPERTY(FocusAwakeStore *utilities READ utilities WRITE setUtilities NOTIFY utilitiesChanged)
    Q_PROPERTY(NotificationGlowManager *glow READ glow CONSTANT)
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(int selectedMinutes READ selectedMinutes WRITE setSelectedMinutes NOTIFY selectedMinutesChanged)
    Q_PROPERTY(QVariantList groups READ groupsForViews CONSTANT)
    Q_PROPERTY(QString closingTitle READ closingTitle CONSTANT)
    Q_PROPERTY(QString closingNote READ closingNote CONSTANT)
    // Whether the notch's screen has a camera housing for the compressed island to sit beside.
    Q_PROPERTY(bool hasCameraHousing READ hasCameraHousing CONSTANT)
    Q_PROPERTY(QString noCameraHousingNote READ noCameraHousingNote CONSTANT)

public:
    struct Group {
        QString id;
        QString title;
        QString caption; // empty: no caption
    };

    static inline const QString owner = QStringLiteral("settings");

    // Starts from the process-wide island runtime and utilities store.
    explicit UtilitiesPageModel(QObject *parent = nullptr);
    // The notch's screen, or without an overlay any screen: the screens' own answer, read once.
    static bool anyScreenHasCameraHousing();
    ~UtilitiesPageModel() override;

    IslandRuntime *runtime() const { return m_runtime; }
    void setRuntime(IslandRuntime *runtime);
    FocusAwakeStore *utilities() const { return m_utilities; }
    void setUtilities(FocusAwakeStore *utilities);

    NotificationGlowManager *glow() const { return m_glow; }

    // While true the page is registered as the "settings" owner of the island runtime.
    bool shown() const { return m_shown; }
    void setShown(bool shown);

    int selectedMinutes() const { return m_selectedMinutes; }
    void setSelectedMinutes(int minutes);
    // The focus timer's reading: the countdown while one runs or is paused, else the length
    // picked on the page ("25:00").
    Q_INVOKABLE static QString focusTimerText(bool running, bool paused, const QString &countdown, int selectedMinutes);

    // The groups in page order.
    static const QList<Group> &groups();
    static QVariantList groupsForViews();
    static QString closingTitle();
    static QString closingNote();

    static BadgeGradients::Name gradientNameForSection(const QString &sectionID);
    Q_INVOKABLE static QVariantList gradientForSection(const QString &sectionID);

    // The subtitle of the notch weather row.
    Q_INVOKABLE static QString notchWeatherSubtitle(bool notchWeatherEnabled, const QString &statusLine);

    // The rows of the compressed island card, in order; the indicator rows only while the resting
    // island is shown.
    // Where the notch cannot show the compressed island at rest (a pill resting above the screen's
    // edge), its switches give way to one line saying so.
    Q_INVOKABLE static QStringList restingIslandRows(bool showRestingIsland, bool showsAtRest = true);
    // The notch's own rule, for this computer's notch and the weather switch.
    Q_INVOKABLE bool restingIslandShowsAtRest(bool notchWeatherEnabled) const;
    bool hasCameraHousing() const { return m_hasCameraHousing; }
    static QString noCameraHousingNote();

    // Opens the utility island pinned and focused, when the overlay exists.
    Q_INVOKABLE static void openIsland();
    // The notification running light for five seconds, as for a delivered notification.
    Q_INVOKABLE void testRunningLight();

    // The record button: nothing while a start or stop is under way, else stops or starts.
    Q_INVOKABLE static void pressRecordButton(ScreenRecorderStore *recorder);

    // "Start" starts a countdown of the chosen length; "Stop" (while one runs) ends it.
    Q_INVOKABLE void startOrStopFocusTimer();

Q_SIGNALS:
    void runtimeChanged();
    void utilitiesChanged();
    void shownChanged();
    void selectedMinutesChanged();

private:
    void registerOwner(bool visible);

    QPointer<IslandRuntime> m_runtime;
    QPointer<FocusAwakeStore> m_utilities;
    QPointer<NotificationGlowManager> m_glow;
    bool m_shown = false;
    int m_selectedMinutes = 25;
    bool m_hasCameraHousing = anyScreenHasCameraHousing();
};
