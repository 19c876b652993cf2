import QtQuick
import QtQuick.Controls.Basic
import Brimlet.Controls

// The whole-stop slider of the slider rows, tinted with the accent. It shows index and reports
// drags through indexEdited(); the owner writes the index back.
Slider {
    id: root

    property real index: 0
    property int stopCount: 2
    signal indexEdited(int index)

    from: 0
    to: SliderStops.upperStop(root.stopCount)
    stepSize: 1
    snapMode: Slider.SnapAlways
    value: root.index
    padding: 0
    implicitHeight: 22
    focusPolicy: Qt.NoFocus

    onMoved: {
        const stop = SliderStops.snappedIndex(root.value, root.stopCount);
        root.value = Qt.binding(() => root.index);
        if (stop !== root.index)
            root.indexEdited(stop);
    }

    background: Rectangle {
        x: root.leftPadding
        y: root.topPadding + root.availableHeight / 2 - height / 2
        width: root.availableWidth
        height: 4
        radius: 2
        color: SettingsMetrics.neutralButtonFill

        Rectangle {
            width: root.visualPosition * parent.width
            height: parent.height
            radius: 2
            color: BrimletTheme.accent
        }
    }
    handle: Rectangle {
        x: root.leftPadding + root.visualPosition * (root.availableWidth - width)
        y: root.topPadding + root.availableHeight / 2 - height / 2
        width: 20
        height: 20
        radius: 10
        color: "white"
        border.width: 0.5
        border.color: SettingsMetrics.rowBorder
    }
}
