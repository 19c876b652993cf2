#include "LocationResolver.h"

LocationResolver::LocationResolver(Services services, Behaviour behaviour, Handlers handlers, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_behaviour(std::move(behaviour))
    , m_handlers(std::move(handlers))
{
}

bool LocationResolver::hears() const
{
    return m_behaviour.listening ? m_behaviour.listening() : m_waiting;
}

void LocationResolver::locate()
{
    LocationSource &location = m_services.location;
    if (!m_wired) {
        m_wired = true;
        connect(&location, &LocationSource::authorizationChanged, this, &LocationResolver::onAuthorizationChanged);
        connect(&location, &LocationSource::locationsUpdated, this, &LocationResolver::onLocations);
        connect(&location, &LocationSource::failed, this, &LocationResolver::onFailed);
    }
    if (m_behaviour.reuseFixFor && m_lastFix) {
        const Duration age = m_services.scheduler.now() - m_lastFix->receivedAt;
        if (age < *m_behaviour.reuseFixFor && age > -*m_behaviour.reuseFixFor) {
            location.stopUpdatingLocation();
            m_handlers.located(m_lastFix->coordinate);
            return;
        }
    }
    using A = LocationSource::Authorization;
    switch (location.authorizationStatus()) {
    case A::restricted:
    case A::denied:
        m_handlers.unavailable();
        return;
    case A::notDetermined:
        wait();
        location.requestWhenInUseAuthorization();
        if (m_behaviour.positionWithPrompt)
            location.requestLocation();
        return;
    case A::authorizedWhenInUse:
        if (!m_behaviour.whenInUseLocates) {
            m_handlers.unavailable();
            return;
        }
        [[fallthrough]];
    case A::authorizedAlways:
        wait();
        location.requestLocation();
        return;
    }
}

void LocationResolver::wait()
{
    m_waiting = true;
    if (!m_behaviour.timeLimit)
        return;
    // A prompt left open or a silent service ends in the fallback, not in endless waiting.
    m_timeLimit = m_services.scheduler.after(*m_behaviour.timeLimit, [this] {
        if (!m_waiting)
            return;
        m_waiting = false;
        m_services.location.stopUpdatingLocation();
        m_handlers.unavailable();
    });
}

void LocationResolver::cancel()
{
    m_waiting = false;
    m_timeLimit.cancel();
    m_services.location.stopUpdatingLocation();
}

void LocationResolver::finishUnavailable()
{
    m_waiting = false;
    m_timeLimit.cancel();
    m_handlers.unavailable();
}

void LocationResolver::onAuthorizationChanged()
{
    if (!hears())
        return;
    using A = LocationSource::Authorization;
    switch (m_services.location.authorizationStatus()) {
    case A::restricted:
    case A::denied:
        finishUnavailable();
        return;
    case A::authorizedAlways:
        if (m_behaviour.consentRestartsTimeLimit)
            wait();
        m_services.location.requestLocation();
        return;
    case A::authorizedWhenInUse:
        if (m_behaviour.whenInUseChangeUnavailable)
            finishUnavailable();
        return;
    case A::notDetermined:
        return;
    }
}

void LocationResolver::onLocations(const QList<GeoCoordinate> &locations)
{
    if (!hears() || locations.isEmpty())
        return;
    m_waiting = false;
    m_timeLimit.cancel();
    const GeoCoordinate last = locations.last();
    if (m_behaviour.reuseFixFor)
        m_lastFix = Fix{last, m_services.scheduler.now()};
    m_services.location.stopUpdatingLocation();
    m_handlers.located(last);
}

void LocationResolver::onFailed()
{
    if (hears())
        finishUnavailable();
}

void LocationResolver::reverseGeocode(const GeoCoordinate &coordinate, QObject *context,
                                      std::function<void(std::optional<GeoPlaceMark>)> completion)
{
    m_services.location.reverseGeocode(coordinate, context, std::move(completion));
}

void LocationResolver::lookUpIPLocation(QObject *context, IPLocationLookup::Completion completion) const
{
    IPLocationLookup(m_services.http, m_services.ipLookupHost).fetchIPLocation(context, std::move(completion));
}

QString LocationResolver::firstNamed(const GeoPlaceMark &mark, std::initializer_list<QString GeoPlaceMark::*> parts)
{
    for (QString GeoPlaceMark::*part : parts)
        if (!(mark.*part).isEmpty())
            return mark.*part;
    return QString();
}
