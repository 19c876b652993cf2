#include "FuzzTargets.h"

#include "EdsCalendarSource.h"

#include <QTimeZone>

// A calendar's text as the desktop calendar hands its events over: parsed, then expanded over one
// day by the code that reads the calendars' events (open rules from the window on, replaced
// occurrences left out, the caps), each instance read into an event record.
BRIMLET_FUZZ_TARGET("calendar-events", fuzzCalendarEvents)
{
    static const QDateTime from(QDate(2024, 3, 1), QTime(0, 0), QTimeZone::utc());
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)EdsCalendarSource::eventsInICalendar(text, from, from.addDays(1));
    return 0;
}
