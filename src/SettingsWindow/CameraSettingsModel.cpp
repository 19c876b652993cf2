#include "CameraSettingsModel.h"

CameraSettingsModel::CameraSettingsModel(QObject *parent)
    : SettingsPageModel(parent)
{
    connect(this, &SessionLockedPageModel::sessionStateChanged, this, [this] {
        if (!isSessionUnlocked())
            hidePreview();
    });
}

CameraSettingsModel::~CameraSettingsModel()
{
    hidePreview();
}

void CameraSettingsModel::environmentDidChange()
{
    hidePreview();
    delete m_previewCamera;
    SettingsEnvironment *env = environment();
    if (!env)
        return;
    m_previewCamera = env->makePreviewCamera(this);
    connect(m_previewCamera, &CameraManager::isRunningChanged, this, &CameraSettingsModel::previewRunningChanged);
    connect(m_previewCamera, &CameraManager::errorMessageChanged, this, &CameraSettingsModel::previewChanged);
    setDevices(m_previewCamera->deviceCatalog().availableDevices());
}

void CameraSettingsModel::settingsDidChange()
{
    if (settings()) {
        // Whoever changed a choice, a running preview switches to the camera it now resolves to.
        const std::pair<void (BrimletSettings::*)(), void (CameraSettingsModel::*)()> choices[] = {
            {&BrimletSettings::defaultCameraIDChanged, &CameraSettingsModel::defaultCameraLabelChanged},
            {&BrimletSettings::builtInDisplayCameraIDChanged, &CameraSettingsModel::builtInDisplayCameraLabelChanged},
            {&BrimletSettings::externalDisplayCameraIDChanged, &CameraSettingsModel::externalDisplayCameraLabelChanged},
        };
        for (const auto &[choice, label] : choices) {
            settingsConnections().add(connect(settings(), choice, this, &CameraSettingsModel::restartPreview));
            settingsConnections().add(connect(settings(), choice, this, label));
        }
    }
    Q_EMIT defaultCameraLabelChanged();
    Q_EMIT builtInDisplayCameraLabelChanged();
    Q_EMIT externalDisplayCameraLabelChanged();
}

// The menus keep the items of cameras that stay; the labels name what the choices now resolve to.
void CameraSettingsModel::setDevices(QList<CameraDevice> devices)
{
    m_devices = std::move(devices);
    QList<QVariantMap> rows;
    for (const CameraDevice &device : std::as_const(m_devices))
        rows.append(QVariantMap{{QStringLiteral("choiceId"), device.id}, {QStringLiteral("title"), device.name}});
    m_deviceRows.setRows(std::move(rows));
    Q_EMIT defaultCameraLabelChanged();
    Q_EMIT builtInDisplayCameraLabelChanged();
    Q_EMIT externalDisplayCameraLabelChanged();
}

QString CameraSettingsModel::cameraLabel(const QString &id) const
{
    if (!id.isNull())
        for (const CameraDevice &device : m_devices)
            if (device.id == id)
                return device.name;
    return QStringLiteral("System default");
}

QString CameraSettingsModel::defaultCameraLabel() const
{
    return cameraLabel(settings() ? settings()->defaultCameraID() : QString());
}

QString CameraSettingsModel::builtInDisplayCameraLabel() const
{
    return cameraLabel(settings() ? settings()->builtInDisplayCameraID() : QString());
}

QString CameraSettingsModel::externalDisplayCameraLabel() const
{
    return cameraLabel(settings() ? settings()->externalDisplayCameraID() : QString());
}

void CameraSettingsModel::chooseCamera(Context context, const QString &id)
{
    if (!settings())
        return;
    const QString value = id.isEmpty() ? QString() : id;
    switch (context) {
    case Context::defaultCamera:
        settings()->setDefaultCameraID(value);
        break;
    case Context::builtInDisplay:
        settings()->setBuiltInDisplayCameraID(value);
        break;
    case Context::externalDisplay:
        settings()->setExternalDisplayCameraID(value);
        break;
    }
}

void CameraSettingsModel::chooseCamera(const QString &context, const QString &id)
{
    if (context == QStringLiteral("default"))
        chooseCamera(Context::defaultCamera, id);
    else if (context == QStringLiteral("builtInDisplay"))
        chooseCamera(Context::builtInDisplay, id);
    else if (context == QStringLiteral("externalDisplay"))
        chooseCamera(Context::externalDisplay, id);
}

QString CameraSettingsModel::previewError() const
{
    if (!m_isPreviewShown || !m_previewCamera)
        return {};
    return m_previewCamera->errorMessage();
}

void CameraSettingsModel::showPreview()
{
    if (!m_previewCamera || m_isPreviewShown || !isSessionUnlocked())
        return;
    m_isPreviewShown = true;
    Q_EMIT previewChanged();
    m_previewCamera->start();
}

void CameraSettingsModel::restartPreview()
{
    if (!m_isPreviewShown || !m_previewCamera)
        return;
    m_previewCamera->stop();
    m_previewCamera->start();
}

void CameraSettingsModel::hidePreview()
{
    if (!m_isPreviewShown)
        return;
    m_isPreviewShown = false;
    if (m_previewCamera)
        m_previewCamera->stop();
    Q_EMIT previewChanged();
}

void CameraSettingsModel::previewRunningChanged()
{
    // The camera never runs without a preview on screen: a start that outlived its preview (the
    // camera manager drops most of them by generation) is stopped at once.
    if (m_previewCamera && m_previewCamera->isRunning() && !m_isPreviewShown)
        m_previewCamera->stop();
}

void CameraSettingsModel::refreshDevices()
{
    if (!m_previewCamera)
        return;
    setDevices(m_previewCamera->deviceCatalog().availableDevices());
}

void CameraSettingsModel::pageDidDisappear()
{
    hidePreview();
}
