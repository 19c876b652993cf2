import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Utilities.Calendar

// The island's month panel: the month with a dot under each day that has events, month
// navigation, the picked day's events, or the access row while the calendars are closed.
Item {
    id: root

    // The shared store unless a caller hands another.
    property CalendarStore store: CalendarStore
    readonly property MonthCalendarModel model: pageModel

    implicitWidth: 340
    implicitHeight: column.implicitHeight + 16

    MonthCalendarModel { id: pageModel; store: root.store }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 8
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            Label {
                objectName: "monthTitle"
                text: pageModel.monthTitle
                color: "white"
                font.pixelSize: 15
                font.weight: Font.DemiBold
            }
            Item { Layout.fillWidth: true }
            PanelPillButton {
                objectName: "previousMonth"
                implicitWidth: 28
                contentItem: SymbolImage { name: "chevron.left"; size: 12; color: "white" }
                ToolTip.text: "Previous month"
                ToolTip.visible: hovered
                onClicked: pageModel.previousMonth()
            }
            PanelPillButton {
                objectName: "todayButton"
                text: "Today"
                onClicked: pageModel.today()
            }
            PanelPillButton {
                objectName: "nextMonth"
                implicitWidth: 28
                contentItem: SymbolImage { name: "chevron.right"; size: 12; color: "white" }
                ToolTip.text: "Next month"
                ToolTip.visible: hovered
                onClicked: pageModel.nextMonth()
            }
        }

        GridLayout {
            objectName: "grid"
            Layout.fillWidth: true
            columns: 7
            rowSpacing: 6
            columnSpacing: 4

            Repeater {
                model: pageModel.weekdaySymbols
                Label {
                    required property string modelData
                    // Equal preferred widths share the row evenly, whatever each letter's width.
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.minimumWidth: 10
                    horizontalAlignment: Text.AlignHCenter
                    text: modelData
                    color: Qt.rgba(1, 1, 1, 0.6)
                    font.pixelSize: 10
                    font.weight: Font.DemiBold
                }
            }
            Repeater {
                objectName: "cells"
                model: pageModel.cells
                Item {
                    id: cell
                    required property bool isBlank
                    required property int day
                    required property date date
                    required property bool isToday
                    required property bool isSelected
                    required property bool hasEvents
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.minimumWidth: 10
                    Layout.preferredHeight: 28

                    Rectangle {
                        anchors.fill: parent
                        visible: !cell.isBlank
                        radius: 7
                        color: cell.isSelected ? BrimletTheme.accent : Qt.rgba(1, 1, 1, 0.04)
                        Column {
                            anchors.centerIn: parent
                            spacing: 2
                            Label {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: cell.isBlank ? "" : cell.day
                                color: "white"
                                font.pixelSize: 12
                                font.bold: cell.isToday
                            }
                            Rectangle {
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: 3; height: 3; radius: 1.5
                                color: cell.hasEvents ? "white" : "transparent"
                            }
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: pageModel.selectDay(cell.date)
                        }
                    }
                }
            }
        }

        Rectangle { Layout.fillWidth: true; height: 1; color: Qt.rgba(1, 1, 1, 0.12) }

        ColumnLayout {
            objectName: "dayList"
            visible: root.store.calendarAccessGranted
            Layout.fillWidth: true
            spacing: 0
            Label {
                text: pageModel.selectedDayTitle
                color: "white"
                font.pixelSize: 12
                font.weight: Font.DemiBold
            }
            Label {
                objectName: "dayNote"
                visible: text !== ""
                Layout.fillWidth: true
                text: pageModel.dayNote
                wrapMode: Text.WordWrap
                color: Qt.rgba(1, 1, 1, 0.6)
                font.pixelSize: 12
            }
            Repeater {
                model: pageModel.dayEvents
                RowLayout {
                    id: dayEvent
                    required property string timeText
                    required property string title
                    Layout.fillWidth: true
                    Layout.topMargin: 3
                    Layout.bottomMargin: 3
                    Label {
                        Layout.preferredWidth: 65
                        Layout.alignment: Qt.AlignTop
                        text: dayEvent.timeText
                        color: Qt.rgba(1, 1, 1, 0.6)
                        font.pixelSize: 11
                    }
                    Label {
                        objectName: "dayEventTitle"
                        Layout.fillWidth: true
                        text: dayEvent.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: "white"
                        font.pixelSize: 12
                    }
                }
            }
        }

        ColumnLayout {
            objectName: "accessRow"
            visible: !root.store.calendarAccessGranted
            Layout.fillWidth: true
            spacing: 8
            Label {
                Layout.fillWidth: true
                text: root.store.calendarMessage
                wrapMode: Text.WordWrap
                color: Qt.rgba(1, 1, 1, 0.6)
                font.pixelSize: 12
            }
            PanelPillButton {
                objectName: "accessButton"
                prominent: true
                text: pageModel.accessButtonTitle
                enabled: !root.store.requestingCalendarAccess
                onClicked: pageModel.requestAccess()
            }
        }
    }
}
