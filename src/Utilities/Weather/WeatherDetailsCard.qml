import QtQuick
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Utilities.Weather

// The weather of the place the store holds: condition symbol, place, temperature and details.
Item {
    id: root

    required property CityWeatherStore store

    implicitWidth: 340
    implicitHeight: row.implicitHeight + 26

    WeatherCardText {
        id: texts
        store: root.store
    }

    RowLayout {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        anchors.topMargin: 13
        spacing: 14

        Item {
            Layout.alignment: Qt.AlignTop
            implicitWidth: 48
            implicitHeight: 48
            SymbolImage {
                objectName: "conditionSymbol"
                anchors.centerIn: parent
                name: root.store.conditionSymbol
                size: 34
                color: "#FFD60A"
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 4
            RowLayout {
                spacing: 5
                Layout.fillWidth: true
                SymbolImage {
                    objectName: "currentLocationSymbol"
                    visible: root.store.isCurrentLocation
                    name: "location.fill"
                    size: 10
                    color: "#64D2FF"
                }
                Text {
                    objectName: "placeLabel"
                    Layout.fillWidth: true
                    text: root.store.weatherLocation
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: SettingsMetrics.interfaceFontFamily
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: SettingsMetrics.textPrimary
                }
            }
            Text {
                objectName: "headline"
                Layout.fillWidth: true
                text: texts.headline
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: SettingsMetrics.interfaceFontFamily
                font.pixelSize: 12
                color: SettingsMetrics.textSecondary
            }
            Text {
                objectName: "details"
                Layout.fillWidth: true
                visible: text.length > 0
                text: texts.details
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.family: SettingsMetrics.interfaceFontFamily
                font.pixelSize: 10
                color: SettingsMetrics.textTertiary
            }
        }
    }
}
