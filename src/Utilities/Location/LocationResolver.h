#pragma once

#include "IPLocationLookup.h"
#include "LocationSource.h"
#include "Scheduler.h"

#include <QObject>
#include <QUrl>

#include <functional>
#include <initializer_list>
#include <optional>

class HttpClient;

// The machine's position as the weather and prayer stores ask for it: the location service
// (GeoClue) with its prompt and time limit, answered once as a position or as unavailable; the
// IP lookup is the stores' fallback. Each store keeps its own rules through the Behaviour.
// Main thread.
class LocationResolver final : public QObject {
    Q_OBJECT
public:
    struct Services {
        Scheduler &scheduler;
        LocationSource &location;
        HttpClient &http;
        QUrl ipLookupHost;
    };

    struct Behaviour {
        // An unanswered prompt or a silent service ends as unavailable after this; absent: no limit.
        std::optional<Duration> timeLimit;
        // Consent given while asking restarts the time limit.
        bool consentRestartsTimeLimit = false;
        // Asks for the position together with the prompt rather than after the consent.
        bool positionWithPrompt = false;
        // "When in use" counts as consent when asking; otherwise asking ends as unavailable.
        bool whenInUseLocates = false;
        // A later change to "when in use" ends as unavailable; otherwise it is ignored.
        bool whenInUseChangeUnavailable = false;
        // A position younger than this (either way) answers a new request at once.
        std::optional<Duration> reuseFixFor;
        // While true, the service's answers count outside a request too; absent: only while asking.
        std::function<bool()> listening;
    };

    struct Handlers {
        std::function<void(const GeoCoordinate &)> located;  // the service stopped before
        std::function<void()> unavailable;
    };

    LocationResolver(Services services, Behaviour behaviour, Handlers handlers, QObject *parent = nullptr);

    // Answers through the handlers: at once when the service may not be asked or a fresh fix is held.
    void locate();
    // Stops waiting and the service; nothing more is answered for the request.
    void cancel();
    bool isWaiting() const { return m_waiting; }

    // Names a position; the completion runs later, never after `context` is gone.
    void reverseGeocode(const GeoCoordinate &coordinate, QObject *context,
                        std::function<void(std::optional<GeoPlaceMark>)> completion);
    // The position of the machine's public address.
    void lookUpIPLocation(QObject *context, IPLocationLookup::Completion completion) const;
    // The first of `parts` the place mark names; empty when it names none of them.
    static QString firstNamed(const GeoPlaceMark &mark, std::initializer_list<QString GeoPlaceMark::*> parts);

private:
    bool hears() const;
    void wait();
    void finishUnavailable();
    void onAuthorizationChanged();
    void onLocations(const QList<GeoCoordinate> &locations);
    void onFailed();

    struct Fix {
        GeoCoordinate coordinate;
        Instant receivedAt;
    };

    Services m_services;
    Behaviour m_behaviour;
    Handlers m_handlers;
    bool m_wired = false;
    bool m_waiting = false;
    std::optional<Fix> m_lastFix;
    ScheduledTask m_timeLimit;
};
