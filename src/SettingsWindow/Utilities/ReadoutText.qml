import QtQuick
import Brimlet.Controls

// The trailing readout of a telemetry row; digits readouts use fixed-width figures.
Text {
    property bool digits: false

    textFormat: Text.PlainText
    font.family: digits ? "monospace" : SettingsMetrics.systemFont(12).family
    font.pixelSize: 12
    font.weight: Font.Medium
    color: SettingsMetrics.textSecondary
}
