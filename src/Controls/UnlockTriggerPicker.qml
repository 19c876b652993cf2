import QtQuick
import Brimlet.Controls

// Picks the events that start a scan; several may be on but never none. Shows selection (raw
// trigger values) and reports a change through selectionEdited(); the owner stores it.
SettingsLabeledOptionRow {
    id: root

    property var selection: []
    property bool isEnabled: true
    signal selectionEdited(var selection)

    title: pickerModel.title
    subtitle: pickerModel.subtitle
    icon: pickerModel.icon
    iconGradient: pickerModel.iconGradient
    enabled: root.isEnabled
    opacity: root.isEnabled ? 1 : 0.4

    UnlockTriggerPickerModel {
        id: pickerModel
        onSelectionEdited: (selection) => root.selectionEdited(selection)
    }

    Repeater {
        model: pickerModel.options
        SettingsOptionTile {
            id: tile
            required property var modelData
            objectName: "tile_" + modelData.value
            title: modelData.title
            isSelected: pickerModel.isSelected(modelData.value, root.selection)
            previewWidth: 70
            previewHeight: 44
            onClicked: pickerModel.toggle(modelData.value, tile.isSelected, root.selection)

            PickerTileSymbol {
                name: tile.modelData.symbol
                isSelected: tile.isSelected
            }
        }
    }
}
