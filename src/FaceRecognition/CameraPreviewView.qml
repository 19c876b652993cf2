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
            id: faceBox
            required property rect box

            objectName: "faceBox"
            x: faceBox.box.x
            y: faceBox.box.y
            width: faceBox.box.width
            height: faceBox.box.height
            color: "transparent"
            border.color: surface.boxColor
            border.width: surface.boxLineWidth
        }
    }
}
