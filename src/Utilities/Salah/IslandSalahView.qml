import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Utilities.Salah

// The island's prayer panel: the alert and Qaza banners, the header with the Options button, the
// next-prayer card, the day's six times and, when opened, the settings card.
Item {
    id: root

    required property SalahReminderStore store
    required property SalahAudioPlayer player
    readonly property color accent: panelModel.accent

    implicitWidth: 360
    implicitHeight: column.implicitHeight + 16

    SalahPanelModel {
        id: panelModel
        store: root.store
        player: root.player
    }

    component Badge: Rectangle {
        property alias text: badgeText.text
        property color textColor: "black"
        implicitWidth: badgeText.implicitWidth + 10
        implicitHeight: badgeText.implicitHeight + 4
        radius: height / 2
        Text {
            id: badgeText
            anchors.centerIn: parent
            color: parent.textColor
            font.pixelSize: 9
            font.weight: Font.Bold
        }
    }
    component Banner: Rectangle {
        id: banner
        property color from
        property color to
        property color outline
        Layout.fillWidth: true
        radius: 12
        border.width: 1
        border.color: outline
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: banner.from }
            GradientStop { position: 1; color: banner.to }
        }
        opacity: visible ? 1 : 0
        scale: visible ? 1 : 0.92
        Behavior on opacity { NumberAnimation { duration: 200 } }
        Behavior on scale { NumberAnimation { duration: 200 } }
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        anchors.topMargin: 8
        spacing: 12

        Banner {
            objectName: "prayerAlertBanner"
            visible: panelModel.showsAlertBanner
            implicitHeight: 52
            from: Qt.rgba(0.08, 0.24, 0.16, 1)
            to: Qt.rgba(0.04, 0.12, 0.08, 1)
            outline: Qt.rgba(0.2, 0.85, 0.55, 0.6)
            RowLayout {
                anchors.fill: parent
                anchors.margins: 10
                spacing: 10
                SymbolImage { name: "speaker.wave.3.fill"; size: 16; color: root.accent }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    RowLayout {
                        spacing: 6
                        Text {
                            objectName: "alertTitle"
                            text: panelModel.alertTitle
                            color: "white"
                            font.pixelSize: 13
                            font.weight: Font.Bold
                        }
                        Badge { text: "NOW"; color: root.accent }
                    }
                    Text {
                        objectName: "alertSubtitle"
                        Layout.fillWidth: true
                        elide: Text.ElideRight
                        text: panelModel.alertSubtitle
                        color: root.accent
                        font.pixelSize: 11
                    }
                }
                AbstractButton {
                    objectName: "stopButton"
                    focusPolicy: Qt.NoFocus
                    implicitHeight: 26
                    implicitWidth: stopRow.implicitWidth + 20
                    contentItem: Item {
                        Row {
                            id: stopRow
                            anchors.centerIn: parent
                            spacing: 4
                            SymbolImage { name: "speaker.slash.fill"; size: 10; color: "white" }
                            Text { text: "Stop"; color: "white"; font.pixelSize: 11; font.weight: Font.DemiBold }
                        }
                    }
                    background: Rectangle { radius: height / 2; color: Qt.rgba(1, 0, 0, 0.35) }
                    onClicked: panelModel.stopSound()
                }
            }
        }

        Banner {
            objectName: "qazaBanner"
            visible: panelModel.showsQazaBanner
            implicitHeight: 52
            from: Qt.rgba(0.25, 0.12, 0.04, 1)
            to: Qt.rgba(0.14, 0.06, 0.02, 1)
            outline: Qt.rgba(1, 0.65, 0, 0.6)
            RowLayout {
                anchors.fill: parent
                anchors.margins: 10
                spacing: 10
                SymbolImage { name: "exclamationmark.triangle.fill"; size: 16; color: "orange" }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    RowLayout {
                        spacing: 6
                        Text {
                            objectName: "qazaTitle"
                            text: panelModel.qazaTitle
                            color: "white"
                            font.pixelSize: 13
                            font.weight: Font.Bold
                        }
                        Badge { text: "QAZA ALERT"; color: "orange" }
                    }
                    Text {
                        objectName: "qazaSubtitle"
                        Layout.fillWidth: true
                        elide: Text.ElideRight
                        text: panelModel.qazaSubtitle
                        color: Qt.rgba(1, 0.65, 0, 0.95)
                        font.pixelSize: 10
                    }
                }
                Rectangle {
                    objectName: "qazaEndBox"
                    visible: panelModel.qazaEndText.length > 0
                    implicitWidth: endText.implicitWidth + 12
                    implicitHeight: endText.implicitHeight + 6
                    radius: 6
                    color: Qt.rgba(1, 1, 1, 0.08)
                    Text {
                        id: endText
                        anchors.centerIn: parent
                        text: panelModel.qazaEndText
                        color: Qt.rgba(1, 1, 1, 0.85)
                        font.pixelSize: 10
                    }
                }
            }
        }

        // Header
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            SymbolImage { name: "moon.stars.fill"; size: 18; color: root.accent }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 1
                Text {
                    objectName: "headerTitle"
                    Layout.fillWidth: true
                    text: panelModel.headerTitle
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: "white"
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    SymbolImage { name: panelModel.locationIcon; size: 9; color: Qt.rgba(1, 1, 1, 0.6) }
                    Text {
                        objectName: "locationLine"
                        Layout.fillWidth: true
                        text: panelModel.locationLine
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: Qt.rgba(1, 1, 1, 0.6)
                        font.pixelSize: 10
                    }
                }
            }
            AbstractButton {
                objectName: "optionsButton"
                focusPolicy: Qt.NoFocus
                implicitHeight: 24
                implicitWidth: optionsRow.implicitWidth + 18
                contentItem: Item {
                    Row {
                        id: optionsRow
                        anchors.centerIn: parent
                        spacing: 4
                        SymbolImage {
                            name: "slider.horizontal.3"
                            size: 10
                            color: panelModel.showSettings ? root.accent : Qt.rgba(1, 1, 1, 0.8)
                        }
                        Text {
                            objectName: "optionsText"
                            text: panelModel.optionsButtonText
                            color: panelModel.showSettings ? root.accent : Qt.rgba(1, 1, 1, 0.8)
                            font.pixelSize: 11
                            font.weight: Font.Medium
                        }
                    }
                }
                background: Rectangle {
                    radius: height / 2
                    color: panelModel.showSettings ? Qt.rgba(0.2, 0.85, 0.55, 0.2) : Qt.rgba(1, 1, 1, 0.08)
                }
                onClicked: panelModel.toggleSettings()
            }
        }

        // Next-prayer card
        Rectangle {
            objectName: "nextPrayerCard"
            visible: panelModel.hasNextPrayer
            Layout.fillWidth: true
            implicitHeight: card.implicitHeight + 24
            radius: 14
            border.width: 1
            border.color: Qt.rgba(0.2, 0.85, 0.55, 0.35)
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: Qt.rgba(0.08, 0.18, 0.14, 1) }
                GradientStop { position: 1; color: Qt.rgba(0.06, 0.11, 0.09, 1) }
            }
            ColumnLayout {
                id: card
                anchors.fill: parent
                anchors.margins: 12
                spacing: 10
                RowLayout {
                    Layout.fillWidth: true
                    ColumnLayout {
                        spacing: 2
                        RowLayout {
                            spacing: 6
                            Text {
                                text: "NEXT PRAYER"
                                color: root.accent
                                font.pixelSize: 9
                                font.weight: Font.Bold
                                font.letterSpacing: 1.5
                            }
                            Text { text: panelModel.nextArabicName; color: Qt.rgba(1, 1, 1, 0.6); font.pixelSize: 11 }
                        }
                        Text {
                            objectName: "nextName"
                            text: panelModel.nextName
                            color: "white"
                            font.pixelSize: 24
                            font.weight: Font.Bold
                        }
                    }
                    Item { Layout.fillWidth: true }
                    ColumnLayout {
                        spacing: 2
                        Text {
                            objectName: "nextTime"
                            Layout.alignment: Qt.AlignRight
                            text: panelModel.nextTime
                            color: "white"
                            font.pixelSize: 20
                        }
                        RowLayout {
                            Layout.alignment: Qt.AlignRight
                            spacing: 4
                            Rectangle {
                                visible: panelModel.nextShowsTimeForPrayer
                                width: 6
                                height: 6
                                radius: 3
                                color: root.accent
                            }
                            Text {
                                objectName: "nextStatus"
                                text: panelModel.nextStatus
                                color: root.accent
                                font.pixelSize: 11
                            }
                        }
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 5
                    SymbolImage { name: "safari"; size: 11; color: "orange" }
                    Text {
                        objectName: "qiblaLine"
                        text: panelModel.qiblaLine
                        color: Qt.rgba(1, 1, 1, 0.75)
                        font.pixelSize: 11
                    }
                    Item { Layout.fillWidth: true }
                    Text {
                        objectName: "methodTitle"
                        text: panelModel.methodTitle
                        color: Qt.rgba(1, 1, 1, 0.45)
                        font.pixelSize: 10
                    }
                }
            }
        }

        // The day's times
        ColumnLayout {
            objectName: "prayerRows"
            Layout.fillWidth: true
            spacing: 5
            Repeater {
                model: panelModel.rows
                Rectangle {
                    id: row
                    required property string name
                    required property string arabicName
                    required property string icon
                    required property color iconColor
                    required property string time
                    required property bool isNext
                    required property bool showsActive
                    objectName: "prayerRow_" + row.name
                    Layout.fillWidth: true
                    implicitHeight: 34
                    radius: 9
                    color: row.isNext ? Qt.rgba(0.2, 0.85, 0.55, 0.12) : Qt.rgba(1, 1, 1, 0.04)
                    border.width: 1
                    border.color: row.isNext ? Qt.rgba(0.2, 0.85, 0.55, 0.4) : Qt.rgba(1, 1, 1, 0.03)
                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 10
                        anchors.rightMargin: 12
                        spacing: 8
                        SymbolImage {
                            Layout.preferredWidth: 20
                            name: row.icon
                            size: 13
                            color: row.iconColor
                        }
                        Text {
                            text: row.name
                            color: row.isNext ? "white" : Qt.rgba(1, 1, 1, 0.85)
                            font.pixelSize: 13
                            font.weight: row.isNext ? Font.Bold : Font.Medium
                        }
                        Text {
                            text: row.arabicName
                            color: Qt.rgba(1, 1, 1, 0.4)
                            font.pixelSize: 11
                        }
                        Item { Layout.fillWidth: true }
                        Badge {
                            objectName: "activeBadge"
                            visible: row.showsActive
                            text: "ACTIVE"
                            textColor: "orange"
                            color: Qt.rgba(1, 0.65, 0, 0.2)
                        }
                        Text {
                            text: row.time
                            color: row.isNext ? root.accent : Qt.rgba(1, 1, 1, 0.85)
                            font.pixelSize: 13
                            font.weight: row.isNext ? Font.Bold : Font.Medium
                        }
                    }
                }
            }
        }

        Loader {
            objectName: "settingsAccordionLoader"
            Layout.fillWidth: true
            active: panelModel.showSettings
            visible: active
            sourceComponent: SalahSettingsAccordion {
                store: root.store
                player: root.player
                opacity: 0
                y: -8
                Component.onCompleted: { opacity = 1; y = 0 }
                Behavior on opacity { NumberAnimation { duration: 250 } }
                Behavior on y { NumberAnimation { duration: 250; easing.type: Easing.OutBack } }
            }
        }
    }
}
