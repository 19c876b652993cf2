import QtQuick
import Qt5Compat.GraphicalEffects
import Brimlet.Controls
import Brimlet.NotchOverlay

// The panel's root view: the black body around the notch, sized, shaped and moved by the view
// model for the phase and content, with the scan media, the resting island's click area and the
// hairline; its root names what it paints and where it reacts to the pointer.
NotchViewRoot {
    id: root

    required property QtObject controller
    required property NotchOverlayViewModel model

    // What the view paints, which the window around it covers, the body whose outline takes the
    // pointer, and where it reacts to the pointer (the body's rectangle): the notch window reads
    // them here.
    paints: paintedArea
    outline: shape
    pointerRect: Qt.rect(body.x, body.y, body.width, body.height)

    width: root.model.rootWidth
    height: root.model.rootHeight

    Component.onCompleted: root.model.appear()
    Component.onDestruction: root.model.disappear()

    Item {
        id: body
        objectName: "body"
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.model.verticalOffset
        width: root.model.bodyWidth
        height: root.model.bodyHeight

        Behavior on width { NumberAnimation { id: widthMotion; duration: root.model.bodyAnimationMs; easing.type: root.model.bodyEasingType; easing.overshoot: root.model.bodyEasingOvershoot } }
        Behavior on height { NumberAnimation { id: heightMotion; duration: root.model.bodyAnimationMs; easing.type: root.model.bodyEasingType; easing.overshoot: root.model.bodyEasingOvershoot } }
        Behavior on y { NumberAnimation { id: yMotion; duration: root.model.positionAnimationMs; easing.type: Easing.OutCubic } }

        NotchBodyItem {
            id: shape
            anchors.fill: parent
            isNotch: root.model.isNotch
            topRadius: root.model.topRadius
            bottomRadius: root.model.bottomRadius
            hairlineOpacity: root.model.hairlineOpacity
            Behavior on topRadius { NumberAnimation { duration: root.model.bodyAnimationMs; easing.type: Easing.OutCubic } }
            Behavior on bottomRadius { NumberAnimation { duration: root.model.bodyAnimationMs; easing.type: Easing.OutCubic } }
            Behavior on hairlineOpacity { NumberAnimation { duration: root.model.glowFadeOutMs; easing.type: Easing.InOutQuad } }
        }

        // The weather rim, drawn by the weather subsystem's component loaded by its address; it
        // reaches below the body by the band where its particles fall. It draws in a window of its
        // own, or here (in a Wayland session) its outline only, inside the body's bounds.
        Loader {
            id: weatherRim
            objectName: "weatherRim"
            readonly property QtObject rimSource: root.model.weatherRim
            x: 0
            y: 0
            width: parent.width
            height: parent.height + (weatherRim.item ? weatherRim.item.particleMargin : 0)
            active: root.model.showsWeatherRim && rimSource !== null
            source: weatherRim.rimSource ? weatherRim.rimSource.rimComponent : ""
            onLoaded: {
                item.anchors.fill = weatherRim
                item.scene = Qt.binding(() => weatherRim.rimSource ? weatherRim.rimSource.sceneName : "unknown")
                item.isDay = Qt.binding(() => weatherRim.rimSource ? weatherRim.rimSource.isDay : true)
                item.topRadius = Qt.binding(() => root.model.topRadius)
                item.bottomRadius = Qt.binding(() => root.model.bottomRadius)
                item.panelStyle = Qt.binding(() => root.model.panelStyle)
            }
        }

        // Where the weather rim's outline is drawn in this window (under a compositing manager),
        // its glow reaches past the body's lower edge: the window takes that much more.
        Item {
            id: rimOutline
            objectName: "rimOutline"
            readonly property real reach: weatherRim.item ? weatherRim.item.outlineReach : 0
            visible: reach > 0
            width: parent.width
            height: parent.height + reach
        }

        NotificationRunningLightItem {
            id: runningLight
            objectName: "runningLight"
            // Larger than the body by the halo, so the glow around the rim is not cut off.
            anchors.fill: parent
            anchors.margins: -runningLight.haloMargin
            visible: opacity > 0
            opacity: root.model.glowOpacity
            topRadius: root.model.topRadius
            bottomRadius: root.model.bottomRadius
            panelStyle: root.model.panelStyle
            startTime: root.model.glowStartTime
            continuous: root.model.isContinuousGlow
            // Eases out when the glow appears, in and out when it goes.
            Behavior on opacity {
                id: glowFade
                NumberAnimation {
                    duration: glowFade.targetValue > 0 ? root.model.glowFadeInMs : root.model.glowFadeOutMs
                    easing.type: glowFade.targetValue > 0 ? Easing.OutQuad : Easing.InOutQuad
                }
            }
        }

        HoverHandler {
            onHoveredChanged: root.model.setHovering(hovered)
        }

        MouseArea {
            objectName: "restingIsland"
            anchors.fill: parent
            visible: root.model.showsRestingIsland
            onClicked: root.model.restingIslandClicked()

            // The island's compressed view beside the camera housing, loaded by its address.
            Loader {
                id: restingView
                objectName: "restingIslandView"
                readonly property QtObject views: root.model.islandViews
                anchors.fill: parent
                active: root.model.showsRestingIsland && views !== null && views.restingView.toString() !== ""
                source: restingView.views ? restingView.views.restingView : ""
                onLoaded: item.cameraWidth = Qt.binding(() => root.model.restingCameraWidth)
            }
        }

        // The body's outline as the content's mask. Given the painted body itself, the mask
        // hid all of the content.
        ShaderEffectSource {
            id: outlineMask
            anchors.fill: contentFrame
            sourceItem: shape
            sourceRect: Qt.rect(0, 0, contentFrame.width, contentFrame.height)
            visible: false
        }

        // While the body moves, the content (the island most of all, laid out for the size it
        // opens to) is drawn through the body's outline: clipped to the body's rectangle alone, it
        // showed in the rounded corners. At rest it fits inside the outline and is drawn directly,
        // as is all of it on the software backend, which has no shader effects.
        // Whole rows only: the clip is rounded out to whole pixels, and at a fraction of a row the
        // content showed in the row below the body's painted edge while the body grew.
        Item {
            id: contentFrame
            width: parent.width
            height: Math.floor(parent.height)
            layer.enabled: paintedArea.moving && GraphicsInfo.api !== GraphicsInfo.Software
            layer.effect: OpacityMask { maskSource: outlineMask }

            Item {
                id: content
                objectName: "content"
                anchors.fill: parent
                clip: true
                visible: !root.model.showsRestingIsland
                opacity: root.model.contentOpacity
                scale: root.model.contentScale
                Behavior on opacity { NumberAnimation { duration: root.model.bodyAnimationMs; easing.type: Easing.OutCubic } }
                Behavior on scale { NumberAnimation { duration: root.model.bodyAnimationMs; easing.type: Easing.OutCubic } }

                ScanAnimationView {
                    objectName: "scanAnimation"
                    visible: root.model.showsScanAnimation
                    anchors.fill: parent
                    anchors.leftMargin: root.model.scanInsetLeading
                    anchors.rightMargin: root.model.scanInsetTrailing
                    anchors.topMargin: root.model.scanInsetTop
                    anchors.bottomMargin: root.model.scanInsetBottom
                    media: root.model.scanMedia
                    scale: root.model.pulseScale
                    opacity: root.model.pulseOpacity
                    Behavior on scale { NumberAnimation { duration: root.model.pulseAnimationMs; easing.type: Easing.InOutQuad } }
                    Behavior on opacity { NumberAnimation { duration: root.model.pulseAnimationMs; easing.type: Easing.InOutQuad } }
                }

                // The onboarding flow's panels, drawn by the onboarding subsystem's root view loaded by
                // its address (that subsystem sits above this one).
                Loader {
                    id: onboarding
                    objectName: "onboarding"
                    readonly property QtObject flow: root.controller ? root.controller.onboardingFlow : null
                    anchors.fill: parent
                    active: root.model.contentKind === "onboarding" && onboarding.flow !== null
                    source: "qrc:/qt/qml/Brimlet/Onboarding/OnboardingNotchView.qml"
                    onLoaded: {
                        item.anchors.fill = onboarding
                        item.panelStyle = Qt.binding(() => root.model.panelStyle)
                        item.flow = Qt.binding(() => onboarding.flow)
                    }
                }

                // The expanded utility island, drawn by the island subsystem and loaded by its address;
                // it sizes the panel through the controller. Built a slice at a time between frames:
                // built at once, its hundreds of items held the main loop for seconds on a busy machine
                // (and longer still beside an accessibility service), so nothing else was answered.
                Loader {
                    id: utilityIsland
                    objectName: "utilityIsland"
                    readonly property QtObject views: root.model.islandViews
                    asynchronous: true
                    anchors.top: parent.top
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: root.controller.utilityPanelWidth
                    height: root.controller.utilityPanelHeight
                    active: root.model.showsUtilityIsland && views !== null
                    source: utilityIsland.views ? utilityIsland.views.expandedView : ""
                    onLoaded: item.controller = root.controller
                }

                MinimalUnlockView {
                    objectName: "minimalUnlock"
                    visible: root.model.isMinimalScan
                    anchors.fill: parent
                    media: root.model.scanMedia
                    isUnlocked: root.model.isMinimalLockOpen
                    lockSymbol: root.model.lockSymbol
                    lockIconSize: root.model.minimalLockIconSize
                    edgeInset: root.model.minimalEdgeInset
                    mediaWidth: root.model.minimalMediaWidth
                    mediaVerticalInset: root.model.minimalMediaVerticalInset
                    pulseScale: root.model.pulseScale
                    pulseOpacity: root.model.pulseOpacity
                    pulseAnimationMs: root.model.pulseAnimationMs
                }
            }
        }

        // Over the field the island types into while the desktop keeps the keyboard from the island.
        NotchKeyboardNotice {
            id: keyboardNotice
            view: body
            noticeHeight: noticeLine.height
        }
        Rectangle {
            id: noticeLine
            objectName: "keyboardNotice"
            visible: keyboardNotice.shows
            x: keyboardNotice.noticeX
            y: keyboardNotice.noticeY
            width: keyboardNotice.noticeWidth
            height: noticeText.implicitHeight
            radius: 8
            color: BrimletTheme.surfaceRaised
            border.width: 0.5
            border.color: Qt.rgba(1, 1, 1, 0.18)

            Text {
                id: noticeText
                objectName: "keyboardNoticeText"
                width: parent.width
                leftPadding: 10
                rightPadding: 10
                topPadding: 4
                bottomPadding: 4
                text: keyboardNotice.text
                wrapMode: Text.WordWrap
                font: BrimletTheme.rowDetailFont
                color: BrimletTheme.textPrimary
            }
        }
    }

    // What the view paints (the window covers that and nothing more): the body with its flares and
    // hairline, the running light with its halo. The open island, the resting island, the scan and
    // the weather rim drawn here are clipped to or fill the body; nothing casts a shadow.
    NotchPaintedArea {
        id: paintedArea
        objectName: "paintedArea"
        painted: [shape, runningLight, rimOutline]
        moving: widthMotion.running || heightMotion.running || yMotion.running
        // Where the body comes to rest with its overshoot, and the halo it carries.
        reach: {
            const body = root.model.bodyReach
            const halo = runningLight.visible ? runningLight.haloMargin : 0
            return Qt.rect(root.width / 2 + body.x - halo, body.y - halo, body.width + 2 * halo, body.height + 2 * halo)
        }
    }
}
