import QtQuick
import QtQuick.Controls.Basic
import Brimlet.Controls

// A capsule that fills with red while held; holding it for holdDuration seconds confirms once.
Item {
    id: root

    property string title
    property alias holdDuration: controller.holdDuration
    readonly property real fillProgress: root.animatedFill
    signal confirmed()

    property real animatedFill: controller.fillTarget
    Behavior on animatedFill {
        NumberAnimation {
            duration: controller.fillAnimationDuration
            easing.type: Easing.Linear
        }
    }

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight
    Accessible.role: Accessible.Button
    Accessible.name: root.title

    HoldToConfirmController {
        id: controller
        objectName: "holdController"
        onConfirmed: root.confirmed()
    }

    Rectangle {
        id: capsule
        anchors.fill: parent
        radius: height / 2
        color: SettingsMetrics.neutralButtonFill
        clip: true

        Rectangle {
            objectName: "holdFill"
            width: capsule.width * root.animatedFill
            height: capsule.height
            radius: capsule.radius
            color: SettingsMetrics.destructiveFill
        }
    }

    Text {
        id: label
        anchors.centerIn: parent
        leftPadding: 14
        rightPadding: 14
        topPadding: 6
        bottomPadding: 6
        text: root.title
        textFormat: Text.PlainText
        font: SettingsMetrics.systemFont(12, Font.DemiBold)
        color: SettingsMetrics.textPrimary
    }

    MouseArea {
        anchors.fill: parent
        onPressed: (mouse) => controller.press(Qt.point(mouse.x, mouse.y))
        onPositionChanged: (mouse) => controller.move(Qt.point(mouse.x, mouse.y))
        onReleased: controller.release()
        onCanceled: controller.release()
    }
}
