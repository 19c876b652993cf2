import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Island

// "All tools": search, category chips, a grid of twelve tiles a page and the page controls.
Item {
    id: root

    property alias tools: galleryModel.tools
    readonly property IslandToolGalleryModel model: galleryModel
    signal selected(string section)
    signal customizeRequested()

    implicitHeight: column.implicitHeight + 14

    IslandToolGalleryModel { id: galleryModel }

    ColumnLayout {
        id: column
        x: 16
        width: parent.width - 32
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            // The field draws its own frame, so what is laid over it (the keyboard line) covers the
            // frame with it.
            TextField {
                id: search
                objectName: "searchField"
                Layout.fillWidth: true
                placeholderText: "Find a tool"
                placeholderTextColor: Qt.rgba(1, 1, 1, 0.4)
                color: "white"
                font.pixelSize: 12
                topPadding: 8
                bottomPadding: 8
                leftPadding: 28
                rightPadding: 8
                background: Rectangle {
                    radius: 10
                    color: Qt.rgba(1, 1, 1, 0.07)
                    SymbolImage {
                        x: 8
                        anchors.verticalCenter: parent.verticalCenter
                        name: "magnifyingglass"
                        size: 12
                        color: Qt.rgba(1, 1, 1, 0.6)
                    }
                }
                text: galleryModel.query
                onTextEdited: galleryModel.query = text
            }
            Button {
                objectName: "customizeButton"
                text: "Customize"
                font.pixelSize: 11
                onClicked: root.customizeRequested()
                // As tall as the search field and wide enough for its title.
                Layout.fillHeight: true
                Layout.preferredWidth: customizeTitle.implicitWidth + 24
                contentItem: Label {
                    id: customizeTitle
                    text: "Customize"
                    font.pixelSize: 11
                    color: "white"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    implicitHeight: 24
                    radius: 10
                    color: parent.down ? Qt.rgba(1, 1, 1, 0.22) : Qt.rgba(1, 1, 1, 0.14)
                    border.width: 0.5
                    border.color: Qt.rgba(1, 1, 1, 0.12)
                }
            }
        }

        RowLayout {
            objectName: "categoryChips"
            spacing: 6
            Repeater {
                model: galleryModel.categories
                AbstractButton {
                    id: chip
                    required property string modelData
                    onClicked: galleryModel.category = chip.modelData
                    background: Rectangle {
                        radius: height / 2
                        color: galleryModel.category === chip.modelData ? Qt.rgba(BrimletTheme.accent.r, BrimletTheme.accent.g, BrimletTheme.accent.b, 0.75) : Qt.rgba(1, 1, 1, 0.06)
                    }
                    contentItem: Label {
                        text: chip.modelData
                        font.pixelSize: 10
                        font.weight: Font.Medium
                        color: "white"
                        leftPadding: 9
                        rightPadding: 9
                        topPadding: 4
                        bottomPadding: 4
                    }
                }
            }
        }

        GridLayout {
            objectName: "toolGrid"
            visible: galleryModel.matchCount > 0
            Layout.fillWidth: true
            columns: 4
            columnSpacing: 8
            rowSpacing: 8
            Repeater {
                model: galleryModel.shown
                AbstractButton {
                    id: tile
                    // The tile's roles: a button has an "icon" of its own.
                    required property var model
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.preferredHeight: 54
                    hoverEnabled: true
                    Accessible.name: tile.model.title
                    ToolTip.visible: tile.hovered
                    ToolTip.delay: 600
                    ToolTip.text: galleryModel.tooltip(tile.model.title, tile.model.summary)
                    onClicked: root.selected(tile.model.section)
                    background: Rectangle {
                        radius: 10
                        color: tile.hovered ? Qt.rgba(1, 1, 1, 0.13) : Qt.rgba(1, 1, 1, 0.075)
                    }
                    contentItem: ColumnLayout {
                        spacing: 5
                        SymbolImage {
                            Layout.alignment: Qt.AlignHCenter
                            name: tile.model.icon
                            size: 16
                            color: Qt.rgba(1, 1, 1, 0.85)
                        }
                        Label {
                            Layout.fillWidth: true
                            Layout.leftMargin: 6
                            Layout.rightMargin: 6
                            horizontalAlignment: Text.AlignHCenter
                            text: tile.model.title
                            textFormat: Text.PlainText
                            wrapMode: Text.WordWrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            font.pixelSize: 10
                            font.weight: Font.Medium
                            color: "white"
                        }
                    }
                }
            }
        }

        ColumnLayout {
            objectName: "emptyState"
            visible: galleryModel.matchCount === 0
            Layout.fillWidth: true
            Layout.minimumHeight: 166
            spacing: 8
            SymbolImage { Layout.alignment: Qt.AlignHCenter; name: "square.grid.2x2"; size: 22; color: Qt.rgba(1, 1, 1, 0.6) }
            Label {
                objectName: "emptyText"
                Layout.alignment: Qt.AlignHCenter
                text: galleryModel.emptyText
                font.pixelSize: 13
                color: Qt.rgba(1, 1, 1, 0.6)
            }
        }

        RowLayout {
            objectName: "pageControls"
            Layout.alignment: Qt.AlignHCenter
            spacing: 14
            IslandHeaderButton {
                objectName: "previousPage"
                symbol: "chevron.left"
                label: "Previous tools"
                enabled: galleryModel.canGoPrevious
                opacity: enabled ? 1 : 0.35
                implicitWidth: 24
                implicitHeight: 24
                onClicked: galleryModel.previousPage()
            }
            Repeater {
                model: galleryModel.pageCount
                AbstractButton {
                    id: dot
                    required property int index
                    implicitWidth: 14
                    implicitHeight: 14
                    Accessible.name: "Tools page " + (dot.index + 1)
                    onClicked: galleryModel.page = dot.index
                    background: Item {}
                    contentItem: Item {
                        Rectangle {
                            anchors.centerIn: parent
                            width: 6
                            height: 6
                            radius: 3
                            color: galleryModel.page === dot.index ? "white" : Qt.rgba(1, 1, 1, 0.25)
                        }
                    }
                }
            }
            IslandHeaderButton {
                objectName: "nextPage"
                symbol: "chevron.right"
                label: "Next tools"
                enabled: galleryModel.canGoNext
                opacity: enabled ? 1 : 0.35
                implicitWidth: 24
                implicitHeight: 24
                onClicked: galleryModel.nextPage()
            }
        }
    }
}
