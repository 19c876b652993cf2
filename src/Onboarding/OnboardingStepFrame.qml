import QtQuick
import Brimlet.Controls
import Brimlet.Onboarding

// The common frame of the step panels: black, the content inset by the panel style's padding
// and aligned to the top leading corner.
Rectangle {
    id: root

    property string panelStyle: "notch"
    // Only the leading and trailing padding (the completion line).
    property bool horizontalOnly: false
    default property alias content: inner.data
    readonly property alias contentArea: inner

    readonly property real contentHeight: inner.children.length > 0 ? inner.children[0].implicitHeight : 0

    // The notch body beneath is the panel colour; a filled frame would square its bottom corners.
    color: "transparent"

    Item {
        id: inner
        anchors.fill: parent
        anchors.leftMargin: OnboardingMetrics.horizontalPadding(root.panelStyle)
        anchors.rightMargin: OnboardingMetrics.horizontalPadding(root.panelStyle)
        anchors.topMargin: root.horizontalOnly ? 0 : OnboardingMetrics.topPadding(root.panelStyle)
        anchors.bottomMargin: root.horizontalOnly ? 0 : OnboardingMetrics.fittedBottomPadding(root.panelStyle, root.height, root.contentHeight)
    }
}
