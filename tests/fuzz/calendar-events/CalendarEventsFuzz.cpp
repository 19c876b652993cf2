#include "FuzzTargets.h"

#include "EdsCalendarSource.h"

#include <QTimeZone>

// A calendar's text as the desktop calendar hands its events over: parsed, then expanded over one
// day by the code that reads the calendars' events (open rules from the window on, replaced
// occurrences left out, the caps), each instance read into an event record. The caps are small:
// every occurrence costs the calendar library a time-zone conversion and a copy of its calendar,
// and these reach every cap's branch with a few occurrences instead of a hundred.
BRIMLET_FUZZ_TARGET("calendar-events", fuzzCalendarEvents)
{
    static const QDateTime from(QDate(2024, 3, 1), QTime(0, 0), QTimeZone::utc());
    static constexpr EdsCalendarSource::Caps caps{4, 12, 400};
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)EdsCalendarSource::eventsInICalendar(text, from, from.addDays(1), nullptr, caps);
    return 0;
}
