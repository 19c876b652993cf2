#pragma once

#include "BrimletSettings.h"
#include "CameraDevice.h"
#include "CameraManager.h"
#include "KeyedListModel.h"
#include "SettingsPageModel.h"

#include <QPointer>

// The Camera page: the cameras chosen for the three display contexts and a preview of its own
// capture pipeline, started only on request and stopped when the session locks or the page goes.
class CameraSettingsModel : public SettingsPageModel {
    Q_OBJECT
    QML_ELEMENT

    // {choiceId: the camera's id, title: its name} per camera offered, in discovery order.
    Q_PROPERTY(KeyedListModel *devices READ devices CONSTANT)
    Q_PROPERTY(QString defaultCameraLabel READ defaultCameraLabel NOTIFY defaultCameraLabelChanged)
    Q_PROPERTY(QString builtInDisplayCameraLabel READ builtInDisplayCameraLabel NOTIFY builtInDisplayCameraLabelChanged)
    Q_PROPERTY(QString externalDisplayCameraLabel READ externalDisplayCameraLabel NOTIFY externalDisplayCameraLabelChanged)
    Q_PROPERTY(CameraManager *previewCamera READ previewCamera NOTIFY environmentChanged)
    Q_PROPERTY(bool isPreviewShown READ isPreviewShown NOTIFY previewChanged)
    // The preview camera's problem while the preview is shown; empty otherwise.
    Q_PROPERTY(QString previewError READ previewError NOTIFY previewChanged)

public:
    // The three contexts a camera is chosen for; raw values "default", "builtInDisplay",
    // "externalDisplay".
    enum class Context { defaultCamera, builtInDisplay, externalDisplay };

    explicit CameraSettingsModel(QObject *parent = nullptr);
    ~CameraSettingsModel() override;

    KeyedListModel *devices() { return &m_deviceRows; }
    QString defaultCameraLabel() const;
    QString builtInDisplayCameraLabel() const;
    QString externalDisplayCameraLabel() const;
    // "System default" for none and for a camera no longer offered.
    QString cameraLabel(const QString &id) const;

    CameraManager *previewCamera() const { return m_previewCamera; }
    bool isPreviewShown() const { return m_isPreviewShown; }
    QString previewError() const;

    // An empty id stores none: the system default.
    void chooseCamera(Context context, const QString &id);
    // By the context's raw value; an unknown one changes nothing.
    Q_INVOKABLE void chooseCamera(const QString &context, const QString &id);
    Q_INVOKABLE void showPreview();
    // The header's refresh: offers the cameras connected now; changes no stored choice.
    Q_INVOKABLE void refreshDevices();
    Q_INVOKABLE void pageDidDisappear();

Q_SIGNALS:
    void defaultCameraLabelChanged();
    void builtInDisplayCameraLabelChanged();
    void externalDisplayCameraLabelChanged();
    void previewChanged();

protected:
    void environmentDidChange() override;
    void settingsDidChange() override;

private:
    void setDevices(QList<CameraDevice> devices);
    void restartPreview();
    void hidePreview();
    void previewRunningChanged();

    QPointer<CameraManager> m_previewCamera;
    QList<CameraDevice> m_devices;
    KeyedListModel m_deviceRows{{"choiceId", "title"}, "choiceId"};
    bool m_isPreviewShown = false;
};
