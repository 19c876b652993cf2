import QtQuick
import QtQuick.Layouts
import Brimlet.Controls

// Rows of a card drawn from a list of keys, each key's row made by the component of that name in
// `rows`, with a divider before every row but the first.
ColumnLayout {
    id: root

    property var keys: []
    property var rows: ({})
    property bool dividersUnderText: true

    Layout.fillWidth: true
    spacing: 0

    Repeater {
        model: root.keys
        delegate: ColumnLayout {
            id: entry
            required property string modelData
            required property int index
            objectName: "row-" + modelData
            Layout.fillWidth: true
            spacing: 0
            SettingsGroupDivider {
                visible: entry.index > 0
                hasLeadingIcon: root.dividersUnderText
            }
            Loader {
                Layout.fillWidth: true
                sourceComponent: root.rows[entry.modelData] ?? null
            }
        }
    }
}
