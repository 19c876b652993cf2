import QtQuick
import Brimlet.Controls

// Picks the strength of the liveness check. Shows selection and reports a choice through
// selectionEdited(); the owner stores it.
SettingsLabeledOptionRow {
    id: root

    property string selection
    property bool isEnabled: true
    signal selectionEdited(string selection)

    title: pickerModel.title
    subtitle: pickerModel.subtitle
    icon: pickerModel.icon
    iconGradient: pickerModel.iconGradient
    enabled: root.isEnabled
    opacity: root.isEnabled ? 1 : 0.4

    LivenessModePickerModel {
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
            onClicked: pickerModel.select(modelData.value)

            PickerTileSymbol {
                name: tile.modelData.symbol
                isSelected: tile.isSelected
            }
        }
    }
}
