#include "IslandSectionPanels.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace IslandSectionPanels {

QUrl panelUrl(const QString &sectionID)
{
    // One row per panel; a new panel is one more row.
    static const QHash<QString, QUrl> panels{
        {u"daily-tools"_s, QUrl(u"qrc:/qt/qml/Brimlet/Utilities/Tools/DailyWorkToolsView.qml"_s)},
        {u"developer-tools"_s, QUrl(u"qrc:/qt/qml/Brimlet/Utilities/Tools/DeveloperToolsView.qml"_s)},
        {u"fan-monitor"_s, QUrl(u"qrc:/qt/qml/Brimlet/Utilities/Hardware/IslandFanHardwareView.qml"_s)},
        {u"clipboard-shelf"_s, QUrl(u"qrc:/qt/qml/Brimlet/Utilities/Clipboard/IslandShelfView.qml"_s)},
        {u"calendar"_s, QUrl(u"qrc:/qt/qml/Brimlet/Utilities/Calendar/IslandCalendarView.qml"_s)},
        {u"weather"_s, QUrl(u"qrc:/qt/qml/Brimlet/Utilities/Weather/IslandWeatherView.qml"_s)},
        {u"network-monitor"_s, QUrl(u"qrc:/qt/qml/Brimlet/Utilities/Network/IslandNetworkCardView.qml"_s)},
        {u"screenshot"_s, QUrl(u"qrc:/qt/qml/Brimlet/Utilities/Screenshots/IslandScreenshotView.qml"_s)},
        {u"call-detection"_s, QUrl(u"qrc:/qt/qml/Brimlet/Utilities/Calls/IslandCallView.qml"_s)},
        {u"brightness-control"_s, QUrl(u"qrc:/qt/qml/Brimlet/Utilities/Hardware/IslandBrightnessControlView.qml"_s)},
        {u"system-monitor"_s, QUrl(u"qrc:/qt/qml/Brimlet/Utilities/Hardware/IslandSystemMonitorView.qml"_s)},
        {u"battery-details"_s, QUrl(u"qrc:/qt/qml/Brimlet/Utilities/Hardware/IslandBatteryView.qml"_s)},
        {u"devices"_s, QUrl(u"qrc:/qt/qml/Brimlet/Utilities/Audio/IslandDevicesView.qml"_s)},
        {u"audio-control"_s, QUrl(u"qrc:/qt/qml/Brimlet/Utilities/Audio/IslandAudioControlView.qml"_s)},
        {u"screen-recorder"_s, QUrl(u"qrc:/qt/qml/Brimlet/Utilities/Recorder/IslandScreenRecorderView.qml"_s)},
        {u"color-picker"_s, QUrl(u"qrc:/qt/qml/Brimlet/Island/IslandColorPickerView.qml"_s)},
        {u"media-controls"_s, QUrl(u"qrc:/qt/qml/Brimlet/Island/IslandNowPlayingCard.qml"_s)},
        {u"salah-reminder"_s, QUrl(u"qrc:/qt/qml/Brimlet/Utilities/Salah/IslandSalahPanel.qml"_s)},
        {u"ai-token-tracker"_s, QUrl(u"qrc:/qt/qml/Brimlet/Utilities/AIUsage/IslandAITokenView.qml"_s)},
        {u"quick-notes"_s, QUrl(u"qrc:/qt/qml/Brimlet/Utilities/NotesAndReminders/IslandQuickNoteView.qml"_s)},
        {u"reminders"_s, QUrl(u"qrc:/qt/qml/Brimlet/Utilities/NotesAndReminders/IslandRemindersView.qml"_s)},
        {u"shortcuts"_s, QUrl(u"qrc:/qt/qml/Brimlet/Utilities/NotesAndReminders/IslandShortcutsView.qml"_s)},
        {u"break-room"_s, QUrl(u"qrc:/qt/qml/Brimlet/Utilities/Ambient/IslandBreakView.qml"_s)},
        {u"everyday"_s, QUrl(u"qrc:/qt/qml/Brimlet/Utilities/Ambient/IslandFocusView.qml"_s)},
    };
    return panels.value(sectionID);
}

QUrl reminderAlertUrl()
{
    return QUrl(u"qrc:/qt/qml/Brimlet/Utilities/NotesAndReminders/IslandReminderAlert.qml"_s);
}

} // namespace IslandSectionPanels
