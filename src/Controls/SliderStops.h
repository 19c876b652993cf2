#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// Stop arithmetic of the slider rows: stops 0...U with U = stopCount - 1 but at least 1, and the
// placement of step labels under the track.
class SliderStops : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static int upperStop(int stopCount);
    // The whole stop nearest to value, within 0...upperStop(stopCount).
    Q_INVOKABLE static int snappedIndex(double value, int stopCount);
    // Qt::AlignLeft for the first (and a single) label, Qt::AlignRight for the last, else centred.
    Q_INVOKABLE static int labelAlignment(int labelIndex, int labelCount);
};
