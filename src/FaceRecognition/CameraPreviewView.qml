import QtQuick
import Brimlet.FaceRecognition

// Live, mirrored camera preview with a green outline over each detected face.
Item {
    id: root

    // CameraManager.session
    property QtObject session: null
    // Normalised face boxes, origin at the bottom left.
    property var faces: []

    clip: true

    CameraPreviewSurface {
        id: surface
        objectName: "surface"
        anchors.fill: parent
        session: root.session
        faces: root.faces
    }

    Repeater {
        model: surface.faceBoxes

        delegate: Rectangle {
            required property rect modelData

            objectName: "faceBox"
            x: modelData.x
            y: modelData.y
            width: modelData.width
            height: modelData.height
            color: "transparent"
            border.color: surface.boxColor
            border.width: surface.boxLineWidth
        }
    }
}
