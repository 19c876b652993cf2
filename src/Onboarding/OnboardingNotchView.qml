import QtQuick
import Brimlet.Controls
import Brimlet.Onboarding

// The onboarding content of the opened notch panel: the one panel of the flow's step, framed to
// that step's size, built afresh on every change of step. The new panel rises in from below when
// going forward and drops in from above when going back; the old one leaves the other way.
Item {
    id: root

    property OnboardingController flow
    // "notch" or "pill", from the overlay.
    property string panelStyle: "notch"
    readonly property string step: root.flow ? root.flow.navigator.step : "intro"
    readonly property bool introNotice: root.flow ? root.flow.showsIntroNotice : false
    property Item current: null
    // What the current panel shows, so a repeated notice changes nothing.
    property OnboardingController shownFlow: null
    property string shownStep: ""

    implicitWidth: OnboardingMetrics.panelWidth(root.step, root.panelStyle, root.introNotice)
    implicitHeight: OnboardingMetrics.panelHeight(root.step, root.panelStyle, root.introNotice)

    readonly property var panels: ({
        "intro": introPanel, "permissions": permissionsPanel, "securityNotice": securityNoticePanel,
        "preSetup": preSetupPanel, "selectCamera": selectCameraPanel, "enroll": enrollPanel,
        "name": namePanel, "password": passwordPanel, "complete": completePanel
    })

    function show(animated) {
        if (!root.flow || (root.flow === root.shownFlow && root.step === root.shownStep))
            return
        root.shownFlow = root.flow
        root.shownStep = root.step
        const old = root.current
        const direction = root.flow.navigator.navDirection
        // Read from the flow itself: a binding on it may not have followed a new flow yet.
        const notice = root.flow.showsIntroNotice
        const width = OnboardingMetrics.panelWidth(root.step, root.panelStyle, notice)
        const height = OnboardingMetrics.panelHeight(root.step, root.panelStyle, notice)
        const slot = slotComponent.createObject(root, {
            "width": width, "height": height,
            "offset": animated ? OnboardingMetrics.insertionOffset(root.step, root.panelStyle, direction, notice) : 0,
            "opacity": animated ? 0 : 1
        })
        slot.x = Qt.binding(() => (root.width - slot.width) / 2)
        slot.y = Qt.binding(() => (root.height - slot.height) / 2)
        root.panels[root.step].createObject(slot, {"flow": root.flow, "panelStyle": root.panelStyle,
                                                   "width": width, "height": height})
        root.current = slot
        if (animated) {
            slot.offset = 0
            slot.opacity = 1
        }
        if (old && !animated) {
            old.destroy()
        } else if (old) {
            old.offset = OnboardingMetrics.removalOffset(root.step, root.panelStyle, direction, notice)
            old.opacity = 0
            old.enabled = false
            old.destroy(OnboardingMetrics.stepAnimationMs)
        }
    }

    // A new flow starts without a transition; a new step of the same flow slides.
    onFlowChanged: root.show(root.flow === root.shownFlow)
    onStepChanged: root.show(root.flow === root.shownFlow)
    Component.onCompleted: root.show(false)

    Component { id: slotComponent; OnboardingStepSlot {} }
    Component { id: introPanel; IntroStepView {} }
    Component { id: permissionsPanel; PermissionsStepView {} }
    Component { id: securityNoticePanel; SecurityNoticeStepView {} }
    Component { id: preSetupPanel; PreSetupStepView {} }
    Component { id: selectCameraPanel; SelectCameraStepView {} }
    Component { id: enrollPanel; EnrollStepView {} }
    Component { id: namePanel; NameStepView {} }
    Component { id: passwordPanel; PasswordStepView {} }
    Component { id: completePanel; CompleteStepView {} }
}
