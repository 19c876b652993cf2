import QtQuick
import Brimlet.SettingsWindow
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls

// The face lab's host: it shows its loading state, then makes the face lab once the tab has been
// drawn. The face lab sits above the settings window, so it is found by its address; leaving the
// tab destroys it, which stops its camera.
Item {
    id: root

    required property SettingsEnvironment environment
    readonly property var faceLab: labLoader.status === Loader.Ready ? labLoader.item : null

    Layout.fillWidth: true
    implicitHeight: root.faceLab ? root.faceLab.implicitHeight : 340

    Loader {
        id: labLoader
        objectName: "faceLabLoader"
        width: root.width
        asynchronous: true
        // Made after the loading state has been shown once.
        Component.onCompleted: Qt.callLater(() => labLoader.setSource("qrc:/qt/qml/Brimlet/FaceLab/FaceLabPage.qml",
                                                                     { environment: root.environment }))
    }

    ColumnLayout {
        anchors.centerIn: parent
        visible: !root.faceLab
        spacing: 10
        BusyIndicator {
            Layout.alignment: Qt.AlignHCenter
            running: parent.visible
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: "Loading Face Lab…"
            textFormat: Text.PlainText
            font: SettingsMetrics.rowFont
            color: SettingsMetrics.textSecondary
        }
    }
}
