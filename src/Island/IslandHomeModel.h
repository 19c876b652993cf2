#pragma once

#include "DerivedProperties.h"
#include "UtilityWidgetRows.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "ConnectionGroup.h"
#include "IslandRuntime.h"
#include "IslandToolList.h"
#include "NowPlayingCardModel.h"

class IslandRuntime;

// The island's main section: the live call with mute and hang-up, what is playing with its
// transport buttons, the Sound and Display sliders and the user's quick tools. Every action goes
// straight to a store or the runtime.
class IslandHomeModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(IslandToolList *tools READ tools WRITE setTools NOTIFY toolsChanged)
    // Kept across a change of a summary, so a click on a tile is never lost.
    Q_PROPERTY(UtilityWidgetRows *quickTools READ quickToolRows CONSTANT)
    // The media store as the now-playing card reads it: transport state, commands, skip messages.
    Q_PROPERTY(NowPlayingCardModel *media READ media CONSTANT)
    Q_PROPERTY(QString mediaTitle READ mediaTitle NOTIFY mediaTextChanged)
    Q_PROPERTY(QString mediaSubtitle READ mediaSubtitle NOTIFY mediaTextChanged)
    // Empty while the application has no reminder store to show.
    Q_PROPERTY(QUrl reminderAlertUrl READ reminderAlertUrl NOTIFY reminderAlertUrlChanged)
    Q_PROPERTY(bool showsCallBar READ showsCallBar NOTIFY callChanged)
    Q_PROPERTY(QString callerName READ callerName NOTIFY callChanged)
    Q_PROPERTY(QString callerLine READ callerLine NOTIFY callChanged)
    Q_PROPERTY(QString callerInitials READ callerInitials NOTIFY callChanged)
    Q_PROPERTY(bool microphoneMuted READ microphoneMuted NOTIFY callChanged)
    // Why the call bar's End left the call going; empty otherwise.
    Q_PROPERTY(QString callBarMessage READ callBarMessage NOTIFY callChanged)
    Q_PROPERTY(QString muteSymbol READ muteSymbol NOTIFY callChanged)
    Q_PROPERTY(QString muteTooltip READ muteTooltip NOTIFY callChanged)
    Q_PROPERTY(QString soundHeader READ soundHeader NOTIFY soundChanged)
    Q_PROPERTY(double volume READ volume NOTIFY soundChanged)
    Q_PROPERTY(QString volumePercent READ volumePercent NOTIFY soundChanged)
    Q_PROPERTY(QString volumeSymbol READ volumeSymbol NOTIFY soundChanged)
    Q_PROPERTY(bool canSetVolume READ canSetVolume NOTIFY soundChanged)
    Q_PROPERTY(double brightness READ brightness NOTIFY brightnessChanged)
    Q_PROPERTY(QString brightnessPercent READ brightnessPercent NOTIFY brightnessChanged)
    Q_PROPERTY(QString brightnessSymbol READ brightnessSymbol NOTIFY brightnessChanged)
    Q_PROPERTY(bool canSetBrightness READ canSetBrightness NOTIFY brightnessChanged)

public:
    explicit IslandHomeModel(QObject *parent = nullptr);

    IslandToolList *tools() const { return m_tools; }
    void setTools(IslandToolList *tools);

    // The tiles of the home ids that have one, in stored order; else the first four tiles.
    static QList<UtilityWidget> quickTools(const QStringList &homeToolIDs, const QList<UtilityWidget> &widgets);
    static QString volumeSymbol(double volume);
    static QString brightnessSymbol(double brightness);
    // The level times 100 truncated, then "%".
    static QString percentText(double level);
    // Application, duration and, when there is one, the number, joined by " · ".
    static QString callerLine(const QString &appName, const QString &duration, const QString &number);

    QList<UtilityWidget> quickTools() const;
    UtilityWidgetRows *quickToolRows() { return &m_quickTools; }
    NowPlayingCardModel *media() const { return m_media; }
    QUrl reminderAlertUrl() const;
    QString mediaTitle() const;
    QString mediaSubtitle() const;
    bool showsCallBar() const;
    QString callerName() const;
    QString callerLine() const;
    QString callerInitials() const;
    bool microphoneMuted() const;
    QString callBarMessage() const;
    QString muteSymbol() const;
    QString muteTooltip() const;
    QString soundHeader() const;
    double volume() const;
    QString volumePercent() const { return percentText(volume()); }
    QString volumeSymbol() const { return volumeSymbol(volume()); }
    bool canSetVolume() const;
    double brightness() const;
    // "Unavailable" without a display backlight.
    QString brightnessPercent() const;
    QString brightnessSymbol() const { return brightnessSymbol(brightness()); }
    bool canSetBrightness() const;

    Q_INVOKABLE void toggleMicrophone();
    Q_INVOKABLE void disconnectCall();
    Q_INVOKABLE void openMedia();
    Q_INVOKABLE void openTool(const QString &sectionID);
    Q_INVOKABLE void openGallery();
    Q_INVOKABLE void setVolume(double level);
    Q_INVOKABLE void setBrightness(double level);

Q_SIGNALS:
    void toolsChanged();
    void mediaTextChanged();
    void reminderAlertUrlChanged();
    void callChanged();
    void soundChanged();
    void brightnessChanged();

private:
    IslandRuntime *runtime() const;
    void reconnect();
    // Announces what changed since the last look and brings the quick tools up to date.
    void update();

    IslandCallSource *call() const;

    QPointer<IslandToolList> m_tools;
    NowPlayingCardModel *m_media;
    UtilityWidgetRows m_quickTools;
    ConnectionGroup m_connections;
    DerivedProperties m_derived;
};
