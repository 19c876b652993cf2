import QtQuick

// "Back", "Skip Face Unlock" and "Next" under the permission, pre-setup and camera panels.
Row {
    id: root

    property bool nextEnabled: true
    signal back
    signal skip
    signal next

    spacing: 8

    PillButton {
        objectName: "backButton"
        title: "Back"
        buttonWidth: 72
        onClicked: root.back()
    }
    PillButton {
        objectName: "skipButton"
        title: "Skip Face Unlock"
        buttonWidth: 126
        onClicked: root.skip()
    }
    PillButton {
        objectName: "nextButton"
        title: "Next"
        primary: true
        buttonWidth: 92
        isEnabled: root.nextEnabled
        onClicked: root.next()
    }
}
