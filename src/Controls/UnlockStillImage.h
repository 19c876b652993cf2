#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// Finds the still image of the scan media ("unlockstatic.png") among this library's own resources.
class UnlockStillImage : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    static QString resourcePath() { return QStringLiteral(":/brimlet/controls/unlockstatic.png"); }
    // Looked up on every call, so an image added later is found; empty when it is missing.
    Q_INVOKABLE static QUrl locate();
};
