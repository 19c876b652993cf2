import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Utilities.Network

// The "network-monitor" island panel: connection line, address pills that copy, rate boxes.
ColumnLayout {
    id: root

    readonly property NetworkCardModel model: cardModel

    spacing: 11

    NetworkCardModel { id: cardModel }

    component MetricBox: Rectangle {
        id: box
        property string title
        property string symbol
        property string value
        property string total
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: boxColumn.implicitHeight + 20
        radius: 9
        color: Qt.rgba(1, 1, 1, 0.04)
        ColumnLayout {
            id: boxColumn
            anchors.fill: parent
            anchors.margins: 10
            spacing: 3
            RowLayout {
                spacing: 4
                SymbolImage { name: box.symbol; size: 10.5; color: SettingsMetrics.textSecondary }
                Label { text: box.title; font.pixelSize: 11; color: SettingsMetrics.textSecondary }
            }
            Label {
                objectName: box.objectName + "Value"
                text: box.value
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: "white"
            }
            Label {
                objectName: box.objectName + "Total"
                text: box.total
                font.pixelSize: 10
                color: SettingsMetrics.textTertiary
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        RowLayout {
            spacing: 5
            SymbolImage {
                objectName: "statusSymbol"
                name: cardModel.statusSymbol
                size: 12
                color: cardModel.isConnected ? cardModel.accentGreen : SettingsMetrics.textSecondary
            }
            Label {
                objectName: "statusTitle"
                text: cardModel.statusTitle
                textFormat: Text.PlainText
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: cardModel.isConnected ? cardModel.accentGreen : SettingsMetrics.textSecondary
            }
        }
        Item { Layout.fillWidth: true }
        AbstractButton {
            id: localPill
            objectName: "localPill"
            visible: cardModel.showsLocalPill
            hoverEnabled: true
            ToolTip.visible: hovered
            ToolTip.text: cardModel.localPillHelp
            onClicked: cardModel.copyLocalAddress()
            implicitWidth: localRow.implicitWidth + 14
            implicitHeight: localRow.implicitHeight + 8
            background: Rectangle {
                radius: 6
                color: cardModel.isLocalCopied ? Qt.rgba(0.2, 0.85, 0.55, 0.25) : Qt.rgba(1, 1, 1, 0.08)
            }
            contentItem: Item {
                RowLayout {
                    id: localRow
                    anchors.centerIn: parent
                    spacing: 4
                    SymbolImage {
                        name: cardModel.localPillSymbol
                        size: 9
                        color: cardModel.isLocalCopied ? cardModel.accentGreen : Qt.rgba(1, 1, 1, 0.9)
                    }
                    Label {
                        objectName: "localPillText"
                        text: cardModel.localPillText
                        textFormat: Text.PlainText
                        font.pixelSize: 11
                        font.weight: Font.Medium
                        color: cardModel.isLocalCopied ? cardModel.accentGreen : Qt.rgba(1, 1, 1, 0.9)
                    }
                }
            }
        }
    }

    AbstractButton {
        id: publicPill
        objectName: "publicPill"
        visible: cardModel.showsPublicPill
        hoverEnabled: true
        ToolTip.visible: hovered
        ToolTip.text: cardModel.publicPillHelp
        onClicked: cardModel.copyPublicAddress()
        implicitWidth: publicRow.implicitWidth + 14
        implicitHeight: publicRow.implicitHeight + 8
        background: Rectangle { radius: 5; color: Qt.rgba(1, 1, 1, 0.04) }
        contentItem: Item {
            RowLayout {
                id: publicRow
                anchors.centerIn: parent
                spacing: 5
                SymbolImage { name: "globe"; size: 10; color: SettingsMetrics.textSecondary }
                Label {
                    objectName: "publicPillText"
                    text: cardModel.publicPillText
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    color: Qt.rgba(1, 1, 1, 0.75)
                }
                SymbolImage {
                    name: cardModel.publicPillSymbol
                    size: 8.5
                    color: cardModel.isPublicCopied ? cardModel.accentGreen : Qt.rgba(1, 1, 1, 0.45)
                }
                Label {
                    objectName: "publicCopied"
                    visible: cardModel.isPublicCopied
                    text: cardModel.copiedTitle
                    font.pixelSize: 9
                    font.bold: true
                    color: cardModel.accentGreen
                }
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 10
        MetricBox {
            objectName: "download"
            title: cardModel.downloadTitle
            symbol: "arrow.down"
            value: cardModel.downloadValue
            total: cardModel.downloadTotal
        }
        MetricBox {
            objectName: "upload"
            title: cardModel.uploadTitle
            symbol: "arrow.up"
            value: cardModel.uploadValue
            total: cardModel.uploadTotal
        }
    }
}
