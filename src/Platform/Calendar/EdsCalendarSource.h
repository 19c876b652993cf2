#pragma once

#include "CalendarSource.h"

#include <memory>

// Evolution Data Server through libecal: access counts as granted once the source registry
// answers; events come from every enabled calendar source, repeating events expanded; the views'
// change signals become storeChanged(). Connections are made on the main thread (the view signals
// arrive through Qt's GLib event dispatcher).
class EdsCalendarSource final : public CalendarSource {
    Q_OBJECT
public:
    explicit EdsCalendarSource(QObject *parent = nullptr);
    ~EdsCalendarSource() override;

    Authorization authorizationStatus() const override;
    void requestFullAccess(QObject *context, std::function<void(bool, const QString &)> completion) override;
    QList<CalendarEventRecord> events(const QDateTime &from, const QDateTime &to) override;
    void reset() override;

    // Called from the views' GLib callbacks.
    void notifyChanged();

    // The events of an iCalendar text (a VCALENDAR or one VEVENT) between from and to, read as the
    // calendars' events are read, repeating events expanded: a seam for checking that reading on
    // any text a calendar may hold.
    static QList<CalendarEventRecord> eventsInICalendar(const QByteArray &text, const QDateTime &from, const QDateTime &to);

private:
    struct Backend;
    bool connectAll(QString *error);

    std::unique_ptr<Backend> m_backend;
    bool m_connected = false;
    // The first status read connects: access is granted when the service answers.
    bool m_probed = false;
};
