import QtQuick
import QtQuick.Layouts
import Brimlet.Controls

// Rows of a card drawn from a list of keys, each key's row made by the component of that name in
// `rows`, with a divider before every row but the first. A new list of keys keeps the rows whose
// key stays.
ColumnLayout {
    id: root

    property var keys: []
    property var rows: ({})
    property bool dividersUnderText: true

    Layout.fillWidth: true
    spacing: 0

    RowKeys {
        id: rowKeys
        keys: root.keys
    }

    Repeater {
        model: rowKeys
        delegate: ColumnLayout {
            id: entry
            required property string rowKey
            required property int index
            objectName: "row-" + entry.rowKey
            Layout.fillWidth: true
            spacing: 0
            SettingsGroupDivider {
                visible: entry.index > 0
                hasLeadingIcon: root.dividersUnderText
            }
            Loader {
                Layout.fillWidth: true
                sourceComponent: root.rows[entry.rowKey] ?? null
            }
        }
    }
}
