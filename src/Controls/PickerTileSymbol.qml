import QtQuick
import Brimlet.Controls

// The symbol picture of a liveness or trigger tile: stronger while its tile is selected.
SymbolImage {
    id: root

    property bool isSelected: false

    size: 16
    color: root.isSelected ? SettingsMetrics.textPrimary : SettingsMetrics.textSecondary
    opacity: root.isSelected ? 0.55 : 0.7
}
