#include "HardwareBrightnessStore.h"
#include "LogCapture.h"
#include "SystemMonitorStore.h"
#include "SystemMonitorText.h"
#include "UtilitiesPageModel.h"
#include "UtilityStandIns.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

QStringList warningsIn(const QList<QQmlError> &errors)
{
    QStringList lines;
    for (const QQmlError &error : errors)
        lines << error.toString();
    return lines;
}

} // namespace

// The whole Utilities tab over the application's objects: every group loads in its place, and
// not one binding of any group fails.
TEST(UtilitiesWholePage, loadsEveryGroupInOrderWithoutAWarning)
{
    LogCapture log;
    OwnUtilityStandIns own;
    UtilityStandIns &app = own.stores;
    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    QList<QQmlError> warnings;
    QObject::connect(&engine, &QQmlEngine::warnings, [&](const QList<QQmlError> &list) { warnings += list; });
    engine.setOutputWarningsToStandardError(false);

    QQmlComponent component(&engine, QUrl(u"qrc:/qt/qml/Brimlet/SettingsWindow/Utilities/UtilitiesPage.qml"_s));
    std::unique_ptr<QQuickItem> page(qobject_cast<QQuickItem *>(component.create()));
    ASSERT_TRUE(page) << qPrintable(component.errorString());
    page->setWidth(640);
    QCoreApplication::processEvents();

    // Every group is there, in order, each with its content loaded.
    QStringList titles;
    QStringList empty;
    for (QQuickItem *child : page->childItems()) {
        if (!child->objectName().startsWith(u"group-"_s))
            continue;
        const auto *title = child->findChild<QQuickItem *>(u"groupTitle"_s);
        titles << (title ? title->property("text").toString() : QString());
        bool loaded = false;
        for (QQuickItem *part : child->childItems())
            if (QString::fromLatin1(part->metaObject()->className()).startsWith(u"QQuickLoader"_s))
                loaded = part->property("status").toInt() == 1 && part->property("item").value<QObject *>();
        if (!loaded)
            empty << child->objectName();
    }
    EXPECT_EQ(titles, (QStringList{
                          u"Compressed Notch Island"_s,
                          u"Main Section Quick Tools"_s,
                          u"Island sections"_s,
                          u"Everyday tools"_s,
                          u"System Monitor"_s,
                          u"Battery Details"_s,
                          u"Hardware & Fans"_s,
                          u"Media Controls"_s,
                          u"Clipboard & File Shelf"_s,
                          u"Calendar"_s,
                          u"Weather"_s,
                          u"Quick Notes"_s,
                          u"Reminders & Quick Capture"_s,
                          u"Shortcuts Launcher"_s,
                          u"Network Monitor"_s,
                          u"Screen Recorder"_s,
                          u"Audio Control"_s,
                          u"Calls & Meetings"_s,
                          u"Brightness & Keyboard Backlight"_s,
                          u"AI Token Consumption"_s,
                      }));
    EXPECT_TRUE(empty.isEmpty()) << qPrintable(empty.join(u", "_s));
    // The focus timer offers the length picked on the page until it runs.
    const QQuickItem *everyday = nullptr;
    for (QQuickItem *child : page->childItems())
        if (child->objectName() == u"group-everyday"_s)
            everyday = child;
    ASSERT_TRUE(everyday);
    const auto *timer = everyday->findChild<QQuickItem *>(u"timerText"_s);
    ASSERT_TRUE(timer);
    EXPECT_EQ(timer->property("text").toString(), u"25:00"_s);

    // No keyboard backlight (as on the test machines): no live slider pretends to set one.
    QList<QQuickItem *> shown{page.get()};
    for (qsizetype at = 0; at < shown.size(); ++at)
        shown += shown[at]->childItems();
    const auto named = [&](const QString &name) -> QQuickItem * {
        const auto found = std::find_if(shown.cbegin(), shown.cend(), [&](QQuickItem *item) { return item->objectName() == name; });
        return found == shown.cend() ? nullptr : *found;
    };
    // The telemetry groups show the texts made from the monitor store's readings.
    const SystemMonitorStore &monitor = *SystemMonitorStore::shared();
    const QString powerSource =
        SystemMonitorText::powerSource(monitor.powerSourceKind(), monitor.otherPowerSourceName());
    const auto titled = [&](const QString &title, const char *property) -> QQuickItem * {
        const auto found = std::find_if(shown.cbegin(), shown.cend(), [&](QQuickItem *item) {
            return item->property("title").toString() == title && item->property(property).isValid();
        });
        return found == shown.cend() ? nullptr : *found;
    };
    const struct {
        QString card;
        QString detail;
    } cards[] = {
        {u"Memory"_s, SystemMonitorText::usageDetail(monitor.memoryUsedBytes(), monitor.memoryTotalBytes())},
        {u"Storage"_s, SystemMonitorText::usageDetail(monitor.diskUsedBytes(), monitor.diskTotalBytes())},
        {u"Battery"_s,
         SystemMonitorText::batteryDetail(monitor.batteryPercent(), powerSource, monitor.batteryIsCharging(),
                                          SystemMonitorText::batteryHealth(monitor.batteryHealthState()))},
    };
    for (const auto &card : cards) {
        SCOPED_TRACE(qPrintable(card.card));
        const QQuickItem *found = titled(card.card, "detail");
        ASSERT_TRUE(found);
        EXPECT_EQ(found->property("detail").toString(), card.detail);
    }
    const QString timeTitle =
        SystemMonitorText::batteryTimeTitle(monitor.batteryIsCharging(), monitor.powerSourceKind());
    const QQuickItem *timeRow = titled(timeTitle, "subtitle");
    ASSERT_TRUE(timeRow);
    EXPECT_EQ(timeRow->property("subtitle").toString(),
              u"The system's estimate; may be unavailable while recalculating."_s);

    const QQuickItem *keyboard = named(u"keyboardControls"_s);
    ASSERT_TRUE(keyboard);
    const bool hasKeyboardBacklight = HardwareBrightnessStore::shared()->keyboardBacklightAvailable();
    EXPECT_EQ(keyboard->isEnabled(), hasKeyboardBacklight);
    if (!hasKeyboardBacklight) {
        EXPECT_TRUE(std::any_of(shown.cbegin(), shown.cend(), [](QQuickItem *item) {
            return item->property("subtitle").toString() == u"Unavailable: no keyboard backlight"_s;
        }));
    }
    // No screen here has a camera housing: one line says why instead of switches that show nothing.
    const QQuickItem *housing = named(u"noCameraHousingRow"_s);
    ASSERT_TRUE(housing);
    EXPECT_EQ(housing->property("subtitle").toString(), UtilitiesPageModel::noCameraHousingNote());
    // With the weather rim the notch holds the island in view: its switches are offered again.
    BrimletSettings::shared()->setNotchWeatherEnabled(true);  // the instance the views bind to
    QCoreApplication::processEvents();
    QList<QQuickItem *> withWeather{page.get()};
    for (qsizetype at = 0; at < withWeather.size(); ++at)
        withWeather += withWeather[at]->childItems();
    const auto hasItem = [&](const std::function<bool(QQuickItem *)> &test) {
        return std::any_of(withWeather.cbegin(), withWeather.cend(), test);
    };
    EXPECT_FALSE(hasItem([](QQuickItem *item) { return item->objectName() == u"noCameraHousingRow"_s; }));
    EXPECT_TRUE(hasItem([](QQuickItem *item) {
        return item->property("title").toString() == u"Show Compressed Island at Rest"_s;
    }));
    BrimletSettings::shared()->setNotchWeatherEnabled(false);
    QCoreApplication::processEvents();

    // Changes in the stores reach the page without a failing binding either.
    app.media.setEnabled(true);
    app.calls.toggleTestCall();
    app.capture.setReminderText(u"water the plants"_s);
    QCoreApplication::processEvents();
    page.reset();
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warningsIn(warnings).join(u'\n'));
    // Messages of the views themselves (console.warn, failed loads) go to the log.
    QStringList viewLines;
    for (const QString &line : log.lines())
        if (line.contains(u".qml"_s) || line.startsWith(u"qml"_s) || line.startsWith(u"js"_s))
            viewLines << line;
    EXPECT_TRUE(viewLines.isEmpty()) << qPrintable(viewLines.join(u'\n'));
}
