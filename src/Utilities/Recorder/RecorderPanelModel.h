#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "ScreenRecorderStore.h"

// The texts of the island's screen recorder panel and its one button.
class RecorderPanelModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(ScreenRecorderStore *recorder READ recorder WRITE setRecorder NOTIFY recorderChanged)
    Q_PROPERTY(QString title READ title NOTIFY stateChanged)
    Q_PROPERTY(QString buttonTitle READ buttonTitle NOTIFY stateChanged)
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY stateChanged)
    // False while a start or stop is in progress (the desktop's dialog may be waiting).
    Q_PROPERTY(bool canPress READ canPress NOTIFY stateChanged)

public:
    explicit RecorderPanelModel(QObject *parent = nullptr);

    ScreenRecorderStore *recorder() const { return m_recorder; }
    void setRecorder(ScreenRecorderStore *recorder);

    bool isRecording() const;
    bool canPress() const;
    QString title() const;
    QString buttonTitle() const;

    // Stops while recording, else starts; a press during a start or stop does nothing.
    Q_INVOKABLE void press();

Q_SIGNALS:
    void recorderChanged();
    void stateChanged();

private:
    QPointer<ScreenRecorderStore> m_recorder;
    QMetaObject::Connection m_connection;
    QMetaObject::Connection m_transitionConnection;
};
