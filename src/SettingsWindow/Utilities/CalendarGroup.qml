import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Utilities.Calendar
import Brimlet.SettingsWindow.Utilities

// The next seven days of events, or the request for calendar access.
SettingsGroup {
    id: root

    readonly property var store: CalendarStore
    readonly property CalendarGroupModel upcoming: CalendarGroupModel {}

    ColumnLayout {
        visible: root.store.calendarAccessGranted
        Layout.fillWidth: true
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 14
            Layout.rightMargin: 14
            Layout.topMargin: 10
            Layout.bottomMargin: 10
            Text { text: "Next 7 days"; font: SettingsMetrics.rowFont; color: SettingsMetrics.textPrimary }
            Item { Layout.fillWidth: true }
            BorderedButton { objectName: "refreshCalendar"; title: "Refresh"; onClicked: root.store.refreshCalendar() }
        }
        Repeater {
            model: root.upcoming.events
            delegate: ColumnLayout {
                id: entry
                required property var event
                required property bool dividerAfter
                objectName: "upcomingEvent"
                Layout.fillWidth: true
                spacing: 0
                CalendarEventRow {
                    Layout.fillWidth: true
                    Layout.leftMargin: 14
                    Layout.rightMargin: 14
                    event: entry.event
                }
                SettingsGroupDivider {
                    visible: entry.dividerAfter
                }
            }
        }
        SmallText {
            objectName: "eventsCutNote"
            visible: text !== ""
            Layout.fillWidth: true
            Layout.leftMargin: 14
            Layout.rightMargin: 14
            Layout.topMargin: 6
            text: root.store.eventsCutNote
        }
        Item { visible: root.upcoming.events.count > 0; implicitHeight: 8 }
        SmallText {
            visible: root.upcoming.events.count === 0
            Layout.leftMargin: 14
            Layout.rightMargin: 14
            Layout.bottomMargin: 10
            text: root.store.calendarMessage
        }
    }
    SettingsRowContent {
        visible: !root.store.calendarAccessGranted
        title: "Upcoming Events"
        subtitle: root.store.calendarMessage
        BorderedButton {
            objectName: "calendarAccessButton"
            title: root.store.settingsAccessButtonTitle
            enabled: !root.store.requestingCalendarAccess
            onClicked: root.store.requestCalendarAccess()
        }
    }
}
