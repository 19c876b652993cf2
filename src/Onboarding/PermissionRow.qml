import QtQuick
import QtQuick.Layouts
import Brimlet.Controls

// One permission: a status dot, its name and what it allows, and its button (by default "Grant",
// "Granted" and no longer responding once the permission is there).
Rectangle {
    id: root

    property string title
    property string detail
    property bool granted: false
    property string buttonTitle: granted ? "Granted" : "Grant"
    signal grant

    implicitHeight: 44
    radius: height / 2
    color: BrimletTheme.surface

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 10

        Rectangle {
            objectName: "statusDot"
            Layout.preferredWidth: 16
            Layout.preferredHeight: 16
            radius: 8
            color: root.granted ? BrimletTheme.statusGranted : BrimletTheme.statusDenied
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1
            Text {
                Layout.fillWidth: true
                text: root.title
                textFormat: Text.PlainText
                font: BrimletTheme.rowTitleFont
                color: BrimletTheme.textPrimary
                elide: Text.ElideRight
            }
            Text {
                Layout.fillWidth: true
                text: root.detail
                textFormat: Text.PlainText
                font: BrimletTheme.rowDetailFont
                color: BrimletTheme.textDetail
                maximumLineCount: 1
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: Math.floor(BrimletTheme.rowDetailFont.pixelSize * 0.85)
                elide: Text.ElideRight
            }
        }

        Item {
            objectName: "grantButton"
            Layout.preferredWidth: Math.max(60, grantLabel.implicitWidth + 20)
            Layout.preferredHeight: 26
            Layout.leftMargin: 4
            opacity: root.granted ? 0.6 : 1.0
            Accessible.role: Accessible.Button
            Accessible.name: grantLabel.text

            Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: BrimletTheme.surfaceRaised
            }
            Text {
                id: grantLabel
                objectName: "grantLabel"
                anchors.centerIn: parent
                text: root.buttonTitle
                textFormat: Text.PlainText
                font: BrimletTheme.grantLabelFont
                color: BrimletTheme.textPrimary
            }
            MouseArea {
                anchors.fill: parent
                enabled: !root.granted
                cursorShape: Qt.PointingHandCursor
                onClicked: root.grant()
            }
        }
    }
}
