import QtQuick
import Brimlet.Onboarding

// Light streaks rushing across the whole space in one direction, once per appearance.
EnrollmentDirectionSweepItem {
    id: root

    Accessible.ignored: true

    NumberAnimation on elapsed {
        from: 0
        to: root.totalDuration
        duration: root.totalDuration * 1000
        running: true
    }
}
