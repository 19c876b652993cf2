import QtQuick
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.SettingsWindow.Utilities

// Call and meeting detection: its three switches, how browsers show their meetings, and a simulated
// call for trying the call HUD.
SettingsGroup {
    id: root

    readonly property CallsGroupModel calls: CallsGroupModel {}

    KeyedRows {
        keys: root.calls.rows()
        rows: ({ enabled: enabledRow, browserMeetings: browserMeetingsRow, autoPause: autoPauseRow, autoResume: autoResumeRow, testCall: testCallRow })
    }

    Component {
        id: enabledRow
        SettingsRowContent {
            title: "Active Call Detection"
            subtitle: "Watch the microphones on the sound server to detect incoming and ongoing calls."
            icon: "phone.bubble.left.fill"
            iconGradient: BadgeGradients.emerald
            BrimletToggle {
                objectName: "callDetectionToggle"
                isOn: root.calls.isEnabled
                onEdited: (value) => root.calls.isEnabled = value
            }
        }
    }
    Component {
        id: browserMeetingsRow
        SettingsRowContent {
            objectName: "browserMeetingsRow"
            title: "Meetings in browsers"
            subtitle: "Chromium and Firefox show a meeting's address, participants and Leave button only while the desktop's accessibility is on (GNOME: Settings → Accessibility, or a screen reader; both set org.a11y.Status IsEnabled). Chromium also needs --force-renderer-accessibility. The browser then keeps an accessibility tree of every page, which costs it some memory and speed."
            icon: "globe"
            iconGradient: BadgeGradients.blue
        }
    }
    Component {
        id: autoPauseRow
        SettingsRowContent {
            title: "Auto-pause media during calls"
            subtitle: "Automatically pause active music/video when a call begins."
            icon: "pause.circle.fill"
            iconGradient: BadgeGradients.orange
            BrimletToggle {
                objectName: "autoPauseToggle"
                isOn: root.calls.autoPauseMedia
                onEdited: (value) => root.calls.autoPauseMedia = value
            }
        }
    }
    Component {
        id: autoResumeRow
        SettingsRowContent {
            title: "Auto-resume media after call"
            subtitle: "Resume playback when the call ends if Brimlet paused it."
            icon: "play.circle.fill"
            iconGradient: BadgeGradients.green
            BrimletToggle {
                objectName: "autoResumeToggle"
                isOn: root.calls.autoResumeMedia
                onEdited: (value) => root.calls.autoResumeMedia = value
            }
        }
    }
    Component {
        id: testCallRow
        SettingsRowContent {
            title: "Test Call HUD"
            subtitle: root.calls.testCallSubtitle
            icon: "waveform.badge.mic"
            iconGradient: BadgeGradients.purple
            AccentButton {
                objectName: "testCallButton"
                title: root.calls.testCallButtonTitle
                tint: root.calls.isCallActive ? "#ff3b30" : BrimletTheme.accent
                onClicked: root.calls.toggleTestCall()
            }
        }
    }
}
