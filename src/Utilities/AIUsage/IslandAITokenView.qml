import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Utilities.AIUsage

// The "ai-token-tracker" island panel: tab chips and the model menu, then the Tracker, Installed
// AI, Estimator, Models or History tab. It reads the process's AI token store, monitor and
// detector; the island gives it its width and measures its height.
Item {
    id: root

    readonly property AIUsagePanelModel model: panelModel

    readonly property color green: "#30D158"
    readonly property color cyan: "#64D2FF"
    readonly property color purple: "#BF5AF2"
    readonly property color orange: "#FF9F0A"
    readonly property color red: "#FF453A"
    readonly property color yellow: "#FFD60A"
    readonly property color secondary: Qt.rgba(1, 1, 1, 0.55)
    readonly property string monospace: "DejaVu Sans Mono"

    implicitWidth: 500
    implicitHeight: column.implicitHeight + 24

    AIUsagePanelModel { id: panelModel }

    function white(opacity) { return Qt.rgba(1, 1, 1, opacity) }

    ColumnLayout {
        id: column
        x: 14
        y: 12
        width: root.width - 28
        spacing: 12

        // Header: tab chips and the model menu.
        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            Repeater {
                model: panelModel.tabs
                delegate: AbstractButton {
                    id: chip
                    required property string key
                    required property string title
                    required property bool selected
                    required property bool hasDot
                    required property bool dotIsRunning
                    objectName: "tab-" + chip.key
                    hoverEnabled: true
                    implicitWidth: chipRow.implicitWidth + 18
                    implicitHeight: chipRow.implicitHeight + 10
                    onClicked: panelModel.selectedTab = chip.key
                    background: Capsule {
                        color: root.white(chip.selected ? 0.18 : 0.06)
                        border.color: root.white(chip.selected ? 0.22 : 0.05)
                    }
                    contentItem: Item {
                        RowLayout {
                            id: chipRow
                            anchors.centerIn: parent
                            spacing: 4
                            Dot { visible: chip.hasDot; color: chip.dotIsRunning ? root.green : root.cyan }
                            Caption {
                                text: chip.title
                                font.pixelSize: 11
                                font.weight: chip.selected ? Font.DemiBold : Font.Normal
                                color: root.white(chip.selected ? 1 : 0.65)
                            }
                        }
                    }
                }
            }
            Item { Layout.fillWidth: true }
            AbstractButton {
                id: menuButton
                objectName: "modelMenuButton"
                // Takes what the chips leave, up to its natural width; the name elides.
                Layout.fillWidth: true
                Layout.minimumWidth: 60
                Layout.maximumWidth: menuRow.implicitWidth + 16
                implicitWidth: menuRow.implicitWidth + 16
                implicitHeight: menuRow.implicitHeight + 8
                onClicked: {
                    PopupConfinement.confine(modelMenu)
                    modelMenu.popup(menuButton, 0, menuButton.height + 4)
                }
                background: Capsule { color: root.white(0.08); border.color: root.white(0.12) }
                contentItem: Item {
                    RowLayout {
                        id: menuRow
                        anchors.fill: parent
                        anchors.leftMargin: 8
                        anchors.rightMargin: 8
                        spacing: 4
                        SymbolImage { name: panelModel.selectedModelIcon; size: 10; color: root.white(0.9) }
                        Caption {
                            text: panelModel.selectedModelName
                            font.pixelSize: 10
                            font.weight: Font.Medium
                            color: root.white(0.9)
                            Layout.fillWidth: true
                        }
                        SymbolImage { name: "chevron.up.chevron.down"; size: 8; color: root.white(0.9) }
                    }
                }
                Menu {
                    id: modelMenu
                    Repeater {
                        model: panelModel.modelMenuItems
                        delegate: MenuItem {
                            // The item's roles: a menu item has a "text" and "checked" of its own.
                            required property var model
                            text: model.title
                            checkable: true
                            checked: model.checked
                            onTriggered: panelModel.selectModel(model.id)
                        }
                    }
                }
            }
        }

        // Tracker.
        ColumnLayout {
            objectName: "trackerContent"
            visible: panelModel.selectedTab === "tracker"
            Layout.fillWidth: true
            spacing: 10

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: bannerColumn.implicitHeight + 20
                radius: 12
                color: root.white(0.05)
                border.width: 0.5
                border.color: root.white(0.1)
                ColumnLayout {
                    id: bannerColumn
                    anchors.fill: parent
                    anchors.margins: 10
                    spacing: 6
                    RowLayout {
                        spacing: 5
                        SymbolImage { name: "sparkle.magnifyingglass"; size: 11; color: root.cyan }
                        Caption { text: "Auto-Detected Subscriptions"; font.pixelSize: 11; font.weight: Font.DemiBold }
                        Item { Layout.fillWidth: true }
                        Caption { objectName: "installedCount"; text: panelModel.installedCountText; font.pixelSize: 10; color: root.white(0.6) }
                    }
                    RowLayout {
                        spacing: 8
                        Layout.fillWidth: true
                        Repeater {
                            model: panelModel.bannerCards
                            delegate: AppMiniCard {
                                // `id` names no property in QML: the row's key comes through `model`.
                                required property var model
                                runningColor: root.green
                                onClicked: panelModel.openApp(model.id)
                            }
                        }
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                UsageCard {
                    objectName: "todayCard"
                    icon: "sun.max.fill"; iconColor: root.yellow; title: "Today's Usage"
                    value: panelModel.todayValue; caption: panelModel.todayCaption
                }
                UsageCard {
                    objectName: "monthCard"
                    icon: "calendar"; iconColor: root.purple; title: "This Month"
                    value: panelModel.monthValue; caption: panelModel.monthCaption
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 2
                Layout.rightMargin: 2
                spacing: 4
                RowLayout {
                    Caption { text: panelModel.budgetTitle; font.pixelSize: 10; font.weight: Font.Medium; color: root.white(0.6) }
                    Item { Layout.fillWidth: true }
                    Caption {
                        objectName: "remaining"
                        text: panelModel.remainingText
                        font.pixelSize: 10
                        color: panelModel.remainingIsWarning ? root.red : root.white(0.6)
                    }
                }
                Item {
                    id: bar
                    Layout.fillWidth: true
                    implicitHeight: 6
                    Capsule { anchors.fill: parent; color: root.white(0.1) }
                    Rectangle {
                        objectName: "budgetFill"
                        height: 6
                        radius: 3
                        width: panelModel.fillWidth(bar.width)
                        gradient: Gradient {
                            orientation: Gradient.Horizontal
                            GradientStop { position: 0; color: panelModel.fillIsWarning ? root.orange : root.cyan }
                            GradientStop { position: 1; color: panelModel.fillIsWarning ? root.red : root.purple }
                        }
                    }
                }
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: detectionColumn.implicitHeight + 20
                radius: 12
                color: root.white(0.04)
                border.width: 0.5
                border.color: root.white(0.08)
                ColumnLayout {
                    id: detectionColumn
                    anchors.fill: parent
                    anchors.margins: 10
                    spacing: 8
                    RowLayout {
                        spacing: 6
                        Dot { diameter: 7; color: panelModel.isDetectionEnabled ? root.green : root.orange }
                        Caption { text: "Automatic Usage Detection"; font.pixelSize: 11; font.weight: Font.DemiBold }
                        Capsule {
                            implicitWidth: badgeText.implicitWidth + 10
                            implicitHeight: badgeText.implicitHeight + 4
                            color: Qt.rgba(root.green.r, root.green.g, root.green.b, 0.2)
                            Caption { id: badgeText; anchors.centerIn: parent; text: "AUTO-TRACKING"; font.pixelSize: 8; font.bold: true; color: root.green }
                        }
                        Item { Layout.fillWidth: true }
                        SymbolPillButton {
                            objectName: "syncNow"
                            capsule: true
                            text: "Sync Now"
                            symbol: "arrow.triangle.2.circlepath"
                            ToolTip.visible: hovered
                            ToolTip.text: "Force an immediate telemetry scan of active AI applications"
                            onClicked: panelModel.syncNow()
                        }
                    }
                    RowLayout {
                        spacing: 8
                        Rectangle {
                            radius: 6
                            color: root.white(0.05)
                            implicitWidth: activityRow.implicitWidth + 16
                            implicitHeight: activityRow.implicitHeight + 10
                            RowLayout {
                                id: activityRow
                                anchors.centerIn: parent
                                spacing: 5
                                SymbolImage { name: "waveform.path.ecg"; size: 10; color: root.cyan }
                                Caption {
                                    objectName: "activity"
                                    text: panelModel.activityText
                                    font.pixelSize: 10
                                    font.weight: panelModel.hasActiveApplication ? Font.Medium : Font.Normal
                                    color: panelModel.hasActiveApplication ? root.cyan : root.white(0.7)
                                }
                            }
                        }
                        Item { Layout.fillWidth: true }
                        SymbolImage { name: "bolt.fill"; size: 9; color: root.yellow }
                        Caption { text: panelModel.sessionTokensText; font.pixelSize: 10; font.weight: Font.Medium; color: root.white(0.85) }
                    }
                    RowLayout {
                        spacing: 4
                        SymbolImage { name: "checkmark.circle.fill"; size: 8; color: Qt.rgba(root.green.r, root.green.g, root.green.b, 0.8) }
                        Caption { text: panelModel.lastDetectedMessage; font.pixelSize: 9; color: root.white(0.55); Layout.fillWidth: true }
                        Caption { text: panelModel.lastSyncTimeText; visible: text.length > 0; font.pixelSize: 9; color: root.white(0.4) }
                    }
                    Caption {
                        objectName: "detectionLimit"
                        visible: text.length > 0
                        text: panelModel.detectionLimitText
                        font.pixelSize: 9
                        color: root.orange
                        wrapMode: Text.WordWrap
                        Layout.fillWidth: true
                    }
                }
            }
        }

        // Installed AI.
        ScrollView {
            objectName: "appsContent"
            visible: panelModel.selectedTab === "apps"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(appsColumn.implicitHeight, 210)
            contentWidth: availableWidth
            clip: true
            ColumnLayout {
                id: appsColumn
                width: parent.width
                spacing: 8
                Repeater {
                    model: panelModel.appRows
                    delegate: Rectangle {
                        id: appRow
                        // The row's roles: a rectangle has a "gradient" of its own, and "id" names none.
                        required property var model
                        Layout.fillWidth: true
                        implicitHeight: appLayout.implicitHeight + 20
                        radius: 12
                        color: root.white(model.fillOpacity)
                        border.width: 0.5
                        border.color: model.isRunning ? Qt.rgba(model.accent.r, model.accent.g, model.accent.b, 0.4) : root.white(0.08)
                        RowLayout {
                            id: appLayout
                            anchors.fill: parent
                            anchors.margins: 10
                            spacing: 12
                            SettingsBadgeIcon { icon: appRow.model.iconName; gradient: appRow.model.gradient; iconColor: "white"; size: 32; iconSize: 16 }
                            ColumnLayout {
                                spacing: 2
                                Layout.fillWidth: true
                                RowLayout {
                                    spacing: 6
                                    Caption { text: appRow.model.name; font.pixelSize: 12; font.weight: Font.DemiBold }
                                    Capsule {
                                        visible: appRow.model.badge !== "Not Installed"
                                        implicitWidth: badgeRow.implicitWidth + 12
                                        implicitHeight: badgeRow.implicitHeight + 4
                                        color: appRow.model.isRunning ? Qt.rgba(root.green.r, root.green.g, root.green.b, 0.15)
                                                                          : Qt.rgba(root.cyan.r, root.cyan.g, root.cyan.b, 0.15)
                                        RowLayout {
                                            id: badgeRow
                                            anchors.centerIn: parent
                                            spacing: 3
                                            Dot { visible: appRow.model.isRunning; color: root.green }
                                            Caption {
                                                text: appRow.model.badge
                                                font.pixelSize: 9
                                                font.weight: Font.Medium
                                                color: appRow.model.isRunning ? root.green : root.cyan
                                            }
                                        }
                                    }
                                    Caption { visible: appRow.model.badge === "Not Installed"; text: appRow.model.badge; font.pixelSize: 9; color: root.secondary }
                                    Caption { visible: text.length > 0; text: appRow.model.versionText; font.pixelSize: 9; color: root.white(0.5) }
                                }
                                Caption { text: appRow.model.subscriptionTitle; font.pixelSize: 10; font.weight: Font.Medium; color: appRow.model.accent }
                                Caption { text: appRow.model.description; font.pixelSize: 9; color: root.white(0.6); Layout.fillWidth: true }
                            }
                            ColumnLayout {
                                spacing: 4
                                RowLayout {
                                    visible: appRow.model.isInstalled
                                    spacing: 5
                                    Layout.alignment: Qt.AlignRight
                                    AbstractButton {
                                        id: openButton
                                        text: appRow.model.buttonTitle
                                        implicitWidth: openRow.implicitWidth + 16
                                        implicitHeight: openRow.implicitHeight + 8
                                        onClicked: panelModel.openApp(appRow.model.id)
                                        background: Capsule { color: root.white(0.12); border.color: root.white(0.15) }
                                        contentItem: Item {
                                            RowLayout {
                                                id: openRow
                                                anchors.centerIn: parent
                                                spacing: 3
                                                SymbolImage { name: appRow.model.buttonSymbol; size: 9; color: "white" }
                                                Caption { text: openButton.text; font.pixelSize: 10; font.weight: Font.Medium }
                                            }
                                        }
                                    }
                                    Capsule {
                                        implicitWidth: autoRow.implicitWidth + 10
                                        implicitHeight: autoRow.implicitHeight + 6
                                        color: Qt.rgba(root.green.r, root.green.g, root.green.b, 0.12)
                                        RowLayout {
                                            id: autoRow
                                            anchors.centerIn: parent
                                            spacing: 3
                                            Dot { diameter: 4; color: root.green }
                                            Caption { text: "Auto"; font.pixelSize: 9; font.weight: Font.DemiBold; color: root.green }
                                        }
                                    }
                                }
                                Caption {
                                    visible: appRow.model.isInstalled
                                    text: appRow.model.usageText
                                    font.pixelSize: 9
                                    font.family: root.monospace
                                    color: root.white(0.6)
                                    Layout.alignment: Qt.AlignRight
                                }
                                Caption { visible: !appRow.model.isInstalled; text: "Available"; font.pixelSize: 10; color: root.secondary; Layout.alignment: Qt.AlignRight }
                            }
                        }
                    }
                }
            }
        }

        // Estimator.
        ColumnLayout {
            objectName: "estimatorContent"
            visible: panelModel.selectedTab === "estimator"
            Layout.fillWidth: true
            spacing: 10
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 128
                radius: 10
                color: root.white(0.05)
                ScrollView {
                    anchors.fill: parent
                    anchors.margins: 4
                    TextArea {
                        id: editor
                        objectName: "editor"
                        text: panelModel.inputText
                        onTextChanged: panelModel.inputText = text
                        textFormat: TextEdit.PlainText
                        wrapMode: TextEdit.Wrap
                        font.pixelSize: 12
                        font.family: root.monospace
                        color: "white"
                        background: null
                        placeholderText: "Paste code, prompt or document here to estimate token count..."
                        placeholderTextColor: root.white(0.35)
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                ColumnLayout {
                    spacing: 2
                    RowLayout {
                        spacing: 6
                        Caption { objectName: "estimate"; text: panelModel.estimateText; font.pixelSize: 16; font.bold: true; color: root.cyan }
                        Caption { text: "est. tokens"; font.pixelSize: 11; color: root.secondary }
                    }
                    Caption { objectName: "estimateCost"; text: panelModel.estimateCostText; font.pixelSize: 10; color: root.white(0.6) }
                }
                Item { Layout.fillWidth: true }
                AbstractButton {
                    visible: panelModel.showsClearInput
                    implicitWidth: clearLabel.implicitWidth + 8
                    implicitHeight: clearLabel.implicitHeight + 8
                    onClicked: panelModel.clearInput()
                    contentItem: Caption { id: clearLabel; text: "Clear"; font.pixelSize: 11; color: root.secondary; horizontalAlignment: Text.AlignHCenter }
                }
                AbstractButton {
                    id: logButton
                    objectName: "logPrompt"
                    enabled: panelModel.canLogPrompt
                    implicitWidth: logRow.implicitWidth + 20
                    implicitHeight: logRow.implicitHeight + 12
                    onClicked: panelModel.logPrompt()
                    background: Rectangle {
                        radius: 8
                        color: logButton.enabled ? Qt.rgba(root.cyan.r, root.cyan.g, root.cyan.b, 0.8) : root.white(0.1)
                    }
                    contentItem: Item {
                        RowLayout {
                            id: logRow
                            anchors.centerIn: parent
                            spacing: 4
                            SymbolImage { name: "plus.circle.fill"; size: 11; color: logButton.enabled ? "black" : root.white(0.4) }
                            Caption { text: "Log Prompt"; font.pixelSize: 11; font.weight: Font.DemiBold; color: logButton.enabled ? "black" : root.white(0.4) }
                        }
                    }
                }
            }
        }

        // Models.
        ScrollView {
            objectName: "modelsContent"
            visible: panelModel.selectedTab === "models"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(modelsColumn.implicitHeight, 180)
            contentWidth: availableWidth
            clip: true
            ColumnLayout {
                id: modelsColumn
                width: parent.width
                spacing: 6
                Repeater {
                    model: panelModel.modelRows
                    delegate: Rectangle {
                        id: modelRow
                        // The row's roles ("id" cannot name a property of its own).
                        required property var model
                        Layout.fillWidth: true
                        implicitHeight: modelLayout.implicitHeight + 14
                        radius: 8
                        color: model.selected ? Qt.rgba(root.cyan.r, root.cyan.g, root.cyan.b, 0.12) : root.white(0.04)
                        TapHandler { onTapped: panelModel.selectModel(modelRow.model.id) }
                        RowLayout {
                            id: modelLayout
                            anchors.fill: parent
                            anchors.leftMargin: 10
                            anchors.rightMargin: 10
                            anchors.topMargin: 7
                            anchors.bottomMargin: 7
                            spacing: 8
                            SymbolImage {
                                name: modelRow.model.icon
                                size: 12
                                color: modelRow.model.selected ? root.cyan : root.secondary
                                Layout.preferredWidth: 20
                            }
                            ColumnLayout {
                                spacing: 2
                                Caption { text: modelRow.model.name; font.pixelSize: 11; font.weight: Font.Medium }
                                Caption { text: modelRow.model.provider; font.pixelSize: 9; color: root.secondary }
                            }
                            Item { Layout.fillWidth: true }
                            Caption { text: modelRow.model.rates; font.pixelSize: 10; font.family: root.monospace; color: root.white(0.7) }
                            SymbolImage { visible: modelRow.model.selected; name: "checkmark.circle.fill"; size: 12; color: root.cyan }
                        }
                    }
                }
            }
        }

        // History.
        ColumnLayout {
            objectName: "historyContent"
            visible: panelModel.selectedTab === "history"
            Layout.fillWidth: true
            spacing: 8
            RowLayout {
                Caption { text: "Recent Activity"; font.pixelSize: 11; font.weight: Font.DemiBold; color: root.secondary }
                Item { Layout.fillWidth: true }
                AbstractButton {
                    objectName: "clearToday"
                    visible: panelModel.hasHistory
                    implicitWidth: clearTodayLabel.implicitWidth + 8
                    implicitHeight: clearTodayLabel.implicitHeight + 6
                    onClicked: panelModel.clearToday()
                    contentItem: Caption { id: clearTodayLabel; text: "Clear Today"; font.pixelSize: 10; color: Qt.rgba(root.red.r, root.red.g, root.red.b, 0.8) }
                }
            }
            ScrollView {
                visible: panelModel.hasHistory
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(historyColumn.implicitHeight, 160)
                contentWidth: availableWidth
                clip: true
                ColumnLayout {
                    id: historyColumn
                    width: parent.width
                    spacing: 6
                    Repeater {
                        model: panelModel.historyRows
                        delegate: Rectangle {
                            id: historyRow
                            required property string icon
                            required property string title
                            required property string timeText
                            required property string tokensText
                            required property string costText
                            Layout.fillWidth: true
                            implicitHeight: historyLayout.implicitHeight + 12
                            radius: 8
                            color: root.white(0.04)
                            RowLayout {
                                id: historyLayout
                                anchors.fill: parent
                                anchors.leftMargin: 10
                                anchors.rightMargin: 10
                                anchors.topMargin: 6
                                anchors.bottomMargin: 6
                                spacing: 8
                                SymbolImage { name: historyRow.icon; size: 10; color: root.cyan }
                                ColumnLayout {
                                    spacing: 2
                                    Layout.fillWidth: true
                                    Caption { text: historyRow.title; font.pixelSize: 10; font.weight: Font.Medium; Layout.fillWidth: true }
                                    Caption { text: historyRow.timeText; font.pixelSize: 9; color: root.secondary }
                                }
                                ColumnLayout {
                                    spacing: 2
                                    Caption { text: historyRow.tokensText; font.pixelSize: 11; font.weight: Font.DemiBold; font.family: root.monospace; Layout.alignment: Qt.AlignRight }
                                    Caption { text: historyRow.costText; font.pixelSize: 9; color: Qt.rgba(root.cyan.r, root.cyan.g, root.cyan.b, 0.85); Layout.alignment: Qt.AlignRight }
                                }
                            }
                        }
                    }
                }
            }
            ColumnLayout {
                visible: !panelModel.hasHistory
                Layout.fillWidth: true
                Layout.minimumHeight: 100
                spacing: 6
                Item { Layout.fillHeight: true }
                SymbolImage { name: "tray"; size: 18; color: root.secondary; Layout.fillWidth: true }
                Caption { text: "No token logs recorded yet."; font.pixelSize: 11; color: root.secondary; Layout.fillWidth: true; horizontalAlignment: Text.AlignHCenter }
                Item { Layout.fillHeight: true }
            }
        }
    }
}
