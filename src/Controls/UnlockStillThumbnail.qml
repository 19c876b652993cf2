import QtQuick
import Brimlet.Controls

// The still image of the scan media, stretched to its frame; clear when the image is missing.
Image {
    id: root

    source: UnlockStillImage.locate()
    fillMode: Image.Stretch
    smooth: true
}
