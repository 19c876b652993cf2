import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Utilities.Salah

// The prayer settings card: location mode and place, calculation method and Asr school, the
// alert sound with its test button, and the Qaza reminder. Every control writes the store.
Rectangle {
    id: root

    required property SalahReminderStore store
    required property SalahAudioPlayer player
    readonly property color accent: Qt.rgba(0.2, 0.85, 0.55, 1)

    implicitWidth: 340
    implicitHeight: column.implicitHeight + 24
    radius: 12
    color: Qt.rgba(1, 1, 1, 0.04)
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0.07)

    SalahSettingsAccordionModel {
        id: settingsModel
        store: root.store
        player: root.player
    }

    component Caption: Text {
        color: Qt.rgba(1, 1, 1, 0.6)
        font.pixelSize: 11
        font.weight: Font.DemiBold
    }
    component Divider: Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: Qt.rgba(1, 1, 1, 0.1)
    }
    component ModeButton: AbstractButton {
        id: mode
        property string symbol
        property bool selected
        Layout.fillWidth: true
        implicitHeight: 28
        focusPolicy: Qt.NoFocus
        contentItem: Item {
            Row {
                spacing: 5
                anchors.centerIn: parent
                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    name: mode.symbol
                    size: 11
                    color: mode.selected ? root.accent : Qt.rgba(1, 1, 1, 0.7)
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: mode.text
                    color: mode.selected ? root.accent : Qt.rgba(1, 1, 1, 0.7)
                    font.pixelSize: 11
                    font.weight: Font.Medium
                }
            }
        }
        background: Rectangle {
            radius: 7
            color: mode.selected ? Qt.rgba(0.2, 0.85, 0.55, 0.2) : Qt.rgba(1, 1, 1, 0.06)
        }
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 12
        spacing: 10

        // 1. Location
        Caption { text: "Location" }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            ModeButton {
                objectName: "autoGpsButton"
                text: "Auto GPS"
                symbol: "location.fill"
                selected: settingsModel.autoLocation
                onClicked: settingsModel.chooseAutoLocation()
            }
            ModeButton {
                objectName: "selectCityButton"
                text: "Select City"
                symbol: "building.2.fill"
                selected: !settingsModel.autoLocation
                onClicked: settingsModel.chooseCityMode()
            }
        }
        Rectangle {
            objectName: "locationStatusRow"
            visible: settingsModel.autoLocation
            Layout.fillWidth: true
            implicitHeight: 32
            radius: 7
            color: Qt.rgba(1, 1, 1, 0.03)
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 10
                anchors.rightMargin: 10
                spacing: 6
                SymbolImage {
                    name: settingsModel.statusIcon
                    size: 11
                    color: settingsModel.statusIconIsAccent ? root.accent : Qt.rgba(1, 1, 1, 0.55)
                }
                Text {
                    objectName: "locationName"
                    Layout.fillWidth: true
                    text: settingsModel.locationName
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Qt.rgba(1, 1, 1, 0.9)
                    font.pixelSize: 11
                    font.weight: Font.Medium
                }
                BusyIndicator {
                    objectName: "locatingSpinner"
                    visible: settingsModel.isLocating
                    running: visible
                    implicitWidth: 18
                    implicitHeight: 18
                }
                AbstractButton {
                    objectName: "refreshButton"
                    visible: !settingsModel.isLocating
                    focusPolicy: Qt.NoFocus
                    implicitHeight: 22
                    implicitWidth: refreshRow.implicitWidth
                    contentItem: Item {
                        Row {
                            id: refreshRow
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 4
                            SymbolImage { anchors.verticalCenter: parent.verticalCenter; name: "arrow.clockwise"; size: 10; color: root.accent }
                            Text { anchors.verticalCenter: parent.verticalCenter; text: "Refresh"; color: root.accent; font.pixelSize: 11; font.weight: Font.Medium }
                        }
                    }
                    background: null
                    onClicked: settingsModel.refreshLocation()
                }
            }
        }
        SalahMenuPicker {
            objectName: "cityPicker"
            visible: !settingsModel.autoLocation
            Layout.fillWidth: true
            label: "City"
            tint: root.accent
            entries: settingsModel.cityEntries
            currentIndex: settingsModel.cityIndex
            onChosen: index => settingsModel.chooseCity(index)
        }
        Divider {}

        // 2. Method and school
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            ColumnLayout {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                spacing: 5
                Caption { text: "Calculation Method" }
                SalahMenuPicker {
                    objectName: "methodPicker"
                    Layout.fillWidth: true
                    label: "Method"
                    tint: root.accent
                    entries: settingsModel.methodTitles
                    currentIndex: settingsModel.methodIndex
                    onChosen: index => settingsModel.chooseMethod(index)
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                spacing: 5
                Caption { text: "Asr School" }
                SalahMenuPicker {
                    objectName: "schoolPicker"
                    Layout.fillWidth: true
                    label: "Asr"
                    tint: root.accent
                    entries: settingsModel.schoolTitles
                    currentIndex: settingsModel.schoolIndex
                    onChosen: index => settingsModel.chooseSchool(index)
                }
            }
        }
        Divider {}

        // 3. Sound
        Caption { text: "Prayer Alert Sound" }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            SalahMenuPicker {
                objectName: "soundPicker"
                Layout.fillWidth: true
                label: "Sound"
                tint: root.accent
                entries: settingsModel.soundEntries
                currentIndex: settingsModel.soundIndex
                onChosen: index => settingsModel.chooseSound(index)
            }
            AbstractButton {
                id: testButton
                objectName: "testButton"
                focusPolicy: Qt.NoFocus
                implicitHeight: 26
                implicitWidth: testRow.implicitWidth + 20
                contentItem: Item {
                    Row {
                        id: testRow
                        anchors.centerIn: parent
                        spacing: 4
                        SymbolImage { name: settingsModel.testButtonIcon; size: 10; color: settingsModel.isPlaying ? "red" : "white" }
                        Text {
                            objectName: "testButtonText"
                            text: settingsModel.testButtonText
                            color: settingsModel.isPlaying ? "red" : "white"
                            font.pixelSize: 11
                            font.weight: Font.Medium
                        }
                    }
                }
                background: Rectangle {
                    radius: 7
                    color: settingsModel.isPlaying ? Qt.rgba(1, 0, 0, 0.25) : Qt.rgba(1, 1, 1, 0.1)
                }
                onClicked: settingsModel.testOrStop()
            }
        }
        Divider {}

        // 4. Qaza
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    text: "Qaza Reminder (15 min before end)"
                    color: "white"
                    font.pixelSize: 12
                    font.weight: Font.Medium
                }
                Text {
                    Layout.fillWidth: true
                    text: "Alerts 15 minutes before active Salah expires and goes to Qaza"
                    wrapMode: Text.WordWrap
                    color: Qt.rgba(1, 1, 1, 0.5)
                    font.pixelSize: 10
                }
            }
            Switch {
                id: qazaSwitch
                objectName: "qazaSwitch"
                focusPolicy: Qt.NoFocus
                padding: 0
                implicitWidth: 34
                implicitHeight: 20
                Layout.alignment: Qt.AlignVCenter
                checked: settingsModel.qazaReminderEnabled
                onToggled: {
                    const value = checked;
                    checked = Qt.binding(() => settingsModel.qazaReminderEnabled);
                    settingsModel.setQazaReminderEnabled(value);
                }
                indicator: Rectangle {
                    implicitWidth: 34
                    implicitHeight: 20
                    x: 0
                    y: (qazaSwitch.height - height) / 2
                    radius: height / 2
                    color: qazaSwitch.checked ? root.accent : Qt.rgba(1, 1, 1, 0.15)
                    Rectangle {
                        x: qazaSwitch.checked ? parent.width - width - 2 : 2
                        y: 2
                        width: parent.height - 4
                        height: width
                        radius: width / 2
                        color: "white"
                        Behavior on x { NumberAnimation { duration: 120 } }
                    }
                }
                contentItem: null
            }
        }
    }
}
