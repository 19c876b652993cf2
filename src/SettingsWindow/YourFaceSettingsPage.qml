import QtQuick
import Brimlet.SettingsWindow
import Brimlet.Controls

SessionLockedPendingPage {}
