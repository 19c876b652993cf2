#include "CalendarEventRowText.h"
#include "CalendarRig.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <gtest/gtest.h>

using namespace CalendarRig;

namespace {
// Through the item tree: a Repeater's rows are its parent item's children, not its objects'.
QQuickItem *findNamed(QQuickItem *root, const QString &name)
{
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = findNamed(child, name))
            return found;
    return nullptr;
}
} // namespace

TEST(CalendarPanel, loadsOverFakes)
{
    Harness h;
    h.calendar.records = {event("a", "Design review <b>", at(2026, 3, 17, 14), at(2026, 3, 17, 15))};
    CalendarStore &calendar = h.makeCalendar();

    QQmlEngine engine;
    engine.addImportPath("qrc:/qt/qml");
    QQmlComponent component(&engine, QUrl("qrc:/qt/qml/Brimlet/Utilities/Calendar/IslandCalendarView.qml"));
    std::unique_ptr<QObject> object(component.createWithInitialProperties({{"store", QVariant::fromValue(&calendar)}}));
    ASSERT_TRUE(object) << component.errorString().toStdString();
    auto *item = qobject_cast<QQuickItem *>(object.get());
    ASSERT_TRUE(item);
    EXPECT_GT(item->implicitHeight(), 100);
    EXPECT_EQ(findNamed(item, "monthTitle")->property("text"), "March 2026");
    EXPECT_TRUE(findNamed(item, "dayList")->isVisible());
    EXPECT_FALSE(findNamed(item, "accessRow")->isVisible());
    EXPECT_FALSE(findNamed(item, "dayNote")->isVisible());

    // Left on the next month and made again, as the island makes it: it starts at today's month
    // with today's event listed.
    QMetaObject::invokeMethod(item->property("model").value<QObject *>(), "nextMonth");
    ASSERT_EQ(findNamed(item, "monthTitle")->property("text"), "April 2026");
    object.reset(component.createWithInitialProperties({{"store", QVariant::fromValue(&calendar)}}));
    item = qobject_cast<QQuickItem *>(object.get());
    ASSERT_TRUE(item);
    EXPECT_EQ(findNamed(item, "monthTitle")->property("text"), "March 2026");
    const QQuickItem *title = findNamed(item, "dayEventTitle");
    ASSERT_TRUE(title) << "today's event is not listed";
    EXPECT_EQ(title->property("text"), "Design review <b>");
    EXPECT_FALSE(findNamed(item, "dayNote")->isVisible());
}

TEST(CalendarEventRowText, allDayEventsAndLocations)
{
    const QDateTime start(QDate(2026, 3, 17), QTime(14, 30), Qt::UTC);
    CalendarEventRowText row;
    row.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    row.setEvent({{"title", "Design review"}, {"start", start}, {"isAllDay", true}, {"location", QVariant()}});
    EXPECT_EQ(row.when(), "All day");
    EXPECT_EQ(row.location(), "");
    row.setEvent({{"title", "Design review"}, {"start", start}, {"isAllDay", false}, {"location", "Room 4"}});
    EXPECT_TRUE(row.when().startsWith("Mar 17, 2026")) << row.when().toStdString();
    EXPECT_EQ(row.location(), "Room 4");
}
