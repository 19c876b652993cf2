import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Utilities.Weather

// The island's weather panel: a city search, the current-location button and the texts the
// store made for the place shown.
Item {
    id: root

    // The shared store unless a caller hands another.
    property CalendarWeatherStore store: CalendarWeatherStore

    implicitWidth: 340
    implicitHeight: column.implicitHeight + 16

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 8
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            TextField {
                objectName: "cityField"
                Layout.fillWidth: true
                placeholderText: "City"
                text: root.store.cityQuery
                onTextEdited: root.store.cityQuery = text
                onAccepted: root.store.searchWeather()
            }
            Button {
                objectName: "searchButton"
                text: "Search"
                enabled: !root.store.isLoadingWeather
                onClicked: root.store.searchWeather()
            }
            Button {
                objectName: "currentLocationButton"
                contentItem: SymbolImage { name: "location.fill"; size: 12; color: "white" }
                enabled: !root.store.isLoadingWeather
                onClicked: root.store.fetchCurrentLocationWeather()
            }
        }

        Rectangle {
            objectName: "detailsCard"
            Layout.fillWidth: true
            implicitHeight: card.implicitHeight + 24
            radius: 12
            color: Qt.rgba(1, 1, 1, 0.06)
            border.width: 0.5
            border.color: Qt.rgba(1, 1, 1, 0.1)

            RowLayout {
                id: card
                anchors.fill: parent
                anchors.margins: 12
                spacing: 12
                SymbolImage {
                    name: root.store.conditionSymbol
                    size: 34
                    color: "white"
                    Layout.alignment: Qt.AlignTop
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Label {
                        objectName: "placeLabel"
                        Layout.fillWidth: true
                        text: root.store.weatherLocation
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Qt.rgba(1, 1, 1, 0.6)
                        font.pixelSize: 11
                    }
                    RowLayout {
                        spacing: 8
                        Label {
                            objectName: "temperatureLabel"
                            text: root.store.temperature
                            color: "white"
                            font.pixelSize: 28
                            font.weight: Font.DemiBold
                        }
                        ColumnLayout {
                            spacing: 0
                            Label { objectName: "conditionLabel"; text: root.store.condition; color: "white"; font.pixelSize: 13 }
                            Label { text: root.store.apparentTemperature; color: Qt.rgba(1, 1, 1, 0.6); font.pixelSize: 11 }
                        }
                    }
                    Label { objectName: "highLowLabel"; text: root.store.highLow; color: "white"; font.pixelSize: 12 }
                    Label { objectName: "humidityLabel"; text: root.store.humidityAndWind; color: Qt.rgba(1, 1, 1, 0.6); font.pixelSize: 11 }
                }
            }
        }

        Label {
            objectName: "weatherMessage"
            Layout.fillWidth: true
            visible: text.length > 0
            text: root.store.weatherMessage
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: Qt.rgba(1, 1, 1, 0.6)
            font.pixelSize: 11
        }
    }
}
