#include "FuzzTargets.h"

#include "EdsCalendarSource.h"

#include <QTimeZone>

// The library's headers declare C functions without saying so to C++.
extern "C" {
#include <libical/icalmemory.h>
}

// A calendar's text as the desktop calendar hands its events over: parsed, then expanded over one
// day by the code that reads the calendars' events (open rules from the window on, replaced
// occurrences left out, the caps), each instance read into an event record. The caps are small:
// every step of a rule's walk costs the calendar library an object and a calendar computation,
// and these reach every cap's branch with a few occurrences and steps instead of a hundred, or
// of the hundred thousand steps a counted rule may take.
BRIMLET_FUZZ_TARGET("calendar-events", fuzzCalendarEvents)
{
    static const QDateTime from(QDate(2024, 3, 1), QTime(0, 0), QTimeZone::utc());
    static constexpr EdsCalendarSource::Caps caps{4, 12, 16};
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)EdsCalendarSource::eventsInICalendar(text, from, from.addDays(1), nullptr, caps);
    // The library keeps its text buffers in a ring until 2,500 more are made: freed here, every
    // input ends with what it allocated freed, and the fuzzer does not stop every program thread
    // for a leak check after it.
    icalmemory_free_ring();
    return 0;
}
