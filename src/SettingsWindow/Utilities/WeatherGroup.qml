import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Utilities.Weather
import Brimlet.SettingsWindow.Utilities

// City search or the current location, the weather found, and where it comes from.
SettingsGroup {
    id: root

    readonly property var store: CityWeatherStore

    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 14
        Layout.rightMargin: 14
        Layout.topMargin: 12
        Layout.bottomMargin: 12
        spacing: 8
        TextField {
            objectName: "cityField"
            Layout.fillWidth: true
            placeholderText: "Search a city"
            text: root.store.cityQuery
            font: SettingsMetrics.systemFont(12)
            color: SettingsMetrics.textPrimary
            placeholderTextColor: SettingsMetrics.textTertiary
            background: Rectangle {
                radius: 6
                color: SettingsMetrics.rowColor
                border.width: 0.5
                border.color: SettingsMetrics.rowBorder
            }
            onTextEdited: root.store.cityQuery = text
            onAccepted: root.store.searchWeather()
        }
        BorderedButton {
            objectName: "searchButton"
            title: root.store.isLoadingWeather ? "…" : "Search"
            enabled: WeatherSearchRules.canSearch(root.store.cityQuery, root.store.isLoadingWeather)
            onClicked: root.store.searchWeather()
        }
        AccentButton {
            objectName: "currentLocationButton"
            title: "Current Location"
            symbol: "location.fill"
            tint: "#32ade6"
            enabled: !root.store.isLoadingWeather
            onClicked: root.store.fetchCurrentLocationWeather()
        }
    }
    SettingsGroupDivider { visible: root.store.weatherLocation.length > 0 }
    WeatherDetailsCard {
        visible: root.store.weatherLocation.length > 0
        Layout.fillWidth: true
        store: CityWeatherStore
    }
    SmallText {
        visible: root.store.weatherMessage.length > 0
        Layout.leftMargin: 14
        Layout.rightMargin: 14
        Layout.bottomMargin: 10
        text: root.store.weatherMessage
    }
    SettingsGroupDivider {}
    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 14
        Layout.rightMargin: 14
        Layout.topMargin: 9
        Layout.bottomMargin: 9
        Text {
            text: "Live weather from Open-Meteo · Dynamic GPS and local forecast"
            font: SettingsMetrics.systemFont(10)
            color: SettingsMetrics.textTertiary
        }
        Item { Layout.fillWidth: true }
        Text {
            text: "Source"
            font: SettingsMetrics.systemFont(10)
            color: BrimletTheme.accent
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: Qt.openUrlExternally("https://open-meteo.com/")
            }
        }
    }
}
