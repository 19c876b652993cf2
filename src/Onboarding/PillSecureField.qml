import QtQuick

// The masked pill entry.
PillTextField {
    secure: true
}
