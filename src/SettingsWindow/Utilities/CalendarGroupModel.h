#pragma once

#include "CalendarStore.h"
#include "ConnectionGroup.h"
#include "KeyedListModel.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// The Calendar group's upcoming events as rows keyed by event, updated in place as the calendar is
// read again.
class CalendarGroupModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // {eventId, event (CalendarEventSummary::toVariant), dividerAfter} per upcoming event.
    Q_PROPERTY(KeyedListModel *events READ events CONSTANT)

public:
    // Starts from the process-wide calendar store.
    explicit CalendarGroupModel(QObject *parent = nullptr);
    void bind(CalendarStore *store);

    KeyedListModel *events() { return &m_events; }

private:
    void update();

    QPointer<CalendarStore> m_store;
    ConnectionGroup m_connections;
    KeyedListModel m_events{{"eventId", "event", "dividerAfter"}, "eventId"};
};
