import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.SettingsWindow.Utilities

// Connection status, the two addresses with copy buttons, and the traffic totals.
SettingsGroup {
    id: root

    NetworkGroupModel { id: network }

    component AddressCopy: RowLayout {
        property string address
        property bool canCopy
        property string help
        signal copy()
        spacing: 8
        ReadoutText { digits: true; text: parent.address }
        BorderedButton {
            title: "Copy"
            enabled: parent.canCopy
            ToolTip.visible: hovered
            ToolTip.delay: 600
            ToolTip.text: parent.help
            hoverEnabled: true
            onClicked: parent.copy()
        }
    }

    SettingsRowContent {
        title: network.status
        subtitle: network.statusSubtitle
        SymbolImage {
            name: network.statusSymbol
            size: 14
            color: network.isConnected ? "#34c759" : SettingsMetrics.textSecondary
        }
    }
    SettingsGroupDivider {}
    SettingsRowContent {
        title: "Local IP Address"
        subtitle: "Private IPv4 assigned by your local router."
        AddressCopy {
            address: network.localAddress
            canCopy: network.canCopyLocal
            help: "Copy Local IP address"
            onCopy: network.copyLocal()
        }
    }
    SettingsGroupDivider {}
    SettingsRowContent {
        title: "Public IP Address"
        subtitle: "External IP address visible to web services."
        AddressCopy {
            address: network.publicAddress
            canCopy: network.canCopyPublic
            help: "Copy Public IP address"
            onCopy: network.copyPublic()
        }
    }
    SettingsGroupDivider {}
    SettingsRowContent {
        title: "Received"
        subtitle: "Total network traffic since the computer started."
        ReadoutText { digits: true; text: network.received }
    }
    SettingsGroupDivider {}
    SettingsRowContent {
        title: "Sent"
        subtitle: "Total network traffic since the computer started."
        ReadoutText { digits: true; text: network.sent }
    }
}
