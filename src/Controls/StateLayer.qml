import QtQuick
import Brimlet.Controls

// One of a page's stacked states: laid over the others at the top, shown, given input and seen by
// accessibility only while `currentKind` names it; the swap cross-fades.
Item {
    required property string kind
    property string currentKind
    readonly property bool isCurrent: currentKind === kind
    anchors.left: parent.left
    anchors.right: parent.right
    anchors.top: parent.top
    opacity: isCurrent ? 1 : 0
    enabled: isCurrent
    visible: opacity > 0
    Accessible.ignored: !isCurrent
    Behavior on opacity { NumberAnimation { duration: SettingsMetrics.stateTransitionAnimationDuration; easing.type: SettingsMetrics.stateTransitionAnimationEasing } }
}
