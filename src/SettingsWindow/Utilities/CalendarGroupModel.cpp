#include "CalendarGroupModel.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

CalendarGroupModel::CalendarGroupModel(QObject *parent)
    : QObject(parent)
{
    bind(CalendarStore::shared());
}

void CalendarGroupModel::bind(CalendarStore *store)
{
    m_connections.disconnectAll();
    m_store = store;
    m_connections.connectEach(store, {&CalendarStore::eventsChanged}, this, &CalendarGroupModel::update);
    update();
}

void CalendarGroupModel::update()
{
    QList<QVariantMap> rows;
    if (m_store) {
        const QList<CalendarEventSummary> &events = m_store->events();
        for (qsizetype at = 0; at < events.size(); ++at)
            rows.append(QVariantMap{{u"eventId"_s, events[at].id},
                                    {u"event"_s, events[at].toVariant()},
                                    {u"dividerAfter"_s, at + 1 < events.size()}});
    }
    m_events.setRows(std::move(rows));
}
