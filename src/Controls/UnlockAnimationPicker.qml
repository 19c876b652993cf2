import QtQuick
import Brimlet.Controls

// Picks the unlock-animation style; choosing a tile also previews that style in the notch.
// Shows selection and reports a choice through selectionEdited(); the owner stores it.
SettingsLabeledOptionRow {
    id: root

    property string selection
    property bool isEnabled: true
    property QtObject previewer: UnlockAnimationPreviewer
    signal selectionEdited(string selection)

    title: pickerModel.title
    subtitle: pickerModel.subtitle
    icon: pickerModel.icon
    iconGradient: pickerModel.iconGradient
    enabled: root.isEnabled
    opacity: root.isEnabled ? 1 : 0.4

    UnlockAnimationPickerModel {
        id: pickerModel
        previewer: root.previewer
        onSelectionEdited: (selection) => root.selectionEdited(selection)
    }

    Repeater {
        model: pickerModel.options
        SettingsOptionTile {
            required property var modelData
            objectName: "tile_" + modelData.value
            title: modelData.title
            isSelected: pickerModel.isSelected(modelData.value, root.selection)
            previewWidth: 112
            previewHeight: 76
            onClicked: pickerModel.selectAndPreview(modelData.value)

            UnlockAnimationPreview {
                style: modelData.value
            }
        }
    }
}
