import QtQuick
import QtQuick.Controls
import Brimlet.Controls
import Brimlet.Onboarding

// A plain entry on a capsule; with `autofocus` it takes the keyboard focus about half a second
// after it is shown. Return submits. Shows what it is given and reports edits.
Rectangle {
    id: root

    property string placeholder
    property alias text: field.text
    property bool autofocus: false
    property bool secure: false
    readonly property alias field: field
    signal submitted
    signal edited(string text)

    implicitHeight: 40
    radius: height / 2
    color: BrimletTheme.surface

    TextField {
        id: field
        objectName: "field"
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        background: null
        padding: 0
        verticalAlignment: TextInput.AlignVCenter
        placeholderText: root.placeholder
        placeholderTextColor: BrimletTheme.placeholder
        font: BrimletTheme.passwordPlaceholderFont
        color: BrimletTheme.textPrimary
        selectionColor: BrimletTheme.accent
        selectedTextColor: BrimletTheme.textPrimary
        echoMode: root.secure ? TextInput.Password : TextInput.Normal
        onAccepted: root.submitted()
        onTextEdited: root.edited(field.text)
    }

    FieldAutofocus {
        enabled: root.autofocus
        target: field
    }
}
