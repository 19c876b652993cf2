import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Utilities.Weather

// The "weather" section: a city search and the current-location button, the store's status and
// the weather of the place it holds.
SettingsGroup {
    id: root

    // The shared store unless a caller hands another.
    property CityWeatherStore store: CityWeatherStore

    implicitWidth: 420

    WeatherCardText {
        id: texts
        store: root.store
    }

    component IslandButton: Button {
        id: islandButton
        property color fill: Qt.rgba(1, 1, 1, 0.12)
        property string symbol
        font.pixelSize: 12
        font.family: SettingsMetrics.interfaceFontFamily
        background: Rectangle {
            implicitHeight: 26
            radius: 6
            color: islandButton.fill
            opacity: islandButton.enabled ? (islandButton.down ? 0.8 : 1) : 0.45
        }
        contentItem: RowLayout {
            spacing: 4
            SymbolImage {
                visible: islandButton.symbol.length > 0
                name: islandButton.symbol
                size: 11
                color: "white"
            }
            Text {
                text: islandButton.text
                font: islandButton.font
                color: "white"
                opacity: islandButton.enabled ? 1 : 0.6
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.margins: 12
        spacing: 8
        TextField {
            objectName: "cityField"
            Layout.fillWidth: true
            placeholderText: "Search a city"
            text: root.store.cityQuery
            onTextEdited: root.store.cityQuery = text
            onAccepted: root.store.searchWeather()
            font.pixelSize: 12
            color: SettingsMetrics.textPrimary
            placeholderTextColor: SettingsMetrics.textTertiary
            background: Rectangle {
                implicitHeight: 26
                radius: 6
                color: Qt.rgba(1, 1, 1, 0.06)
                border.width: 0.5
                border.color: Qt.rgba(1, 1, 1, 0.18)
            }
        }
        IslandButton {
            objectName: "searchButton"
            text: "Search"
            enabled: !root.store.isLoadingWeather
            onClicked: root.store.searchWeather()
        }
        IslandButton {
            objectName: "currentLocationButton"
            text: "Current Location"
            symbol: "location.fill"
            fill: "#0A84A8"
            enabled: !root.store.isLoadingWeather
            onClicked: root.store.fetchCurrentLocationWeather()
        }
    }

    RowLayout {
        objectName: "loadingRow"
        visible: root.store.isLoadingWeather
        Layout.fillWidth: true
        Layout.leftMargin: 12
        Layout.rightMargin: 12
        Layout.bottomMargin: 6
        spacing: 6
        BusyIndicator {
            implicitWidth: 14
            implicitHeight: 14
            running: parent.visible
        }
        Text {
            objectName: "loadingText"
            Layout.fillWidth: true
            text: texts.loadingText
            textFormat: Text.PlainText
            font.family: SettingsMetrics.interfaceFontFamily
            font.pixelSize: 11
            color: SettingsMetrics.textTertiary
        }
    }

    Text {
        objectName: "weatherMessage"
        Layout.fillWidth: true
        Layout.margins: 10
        visible: !root.store.isLoadingWeather && text.length > 0
        text: root.store.weatherMessage
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.family: SettingsMetrics.interfaceFontFamily
        font.pixelSize: 10
        color: SettingsMetrics.textTertiary
    }

    WeatherDetailsCard {
        objectName: "detailsCard"
        Layout.fillWidth: true
        visible: texts.hasPlace
        store: root.store
    }
}
