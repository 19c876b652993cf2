#include "RecognitionSettingsModel.h"

#include <cmath>

RecognitionSettingsModel::RecognitionSettingsModel(QObject *parent)
    : SettingsPageModel(parent)
{
}

void RecognitionSettingsModel::environmentDidChange()
{
    SettingsEnvironment *env = environment();
    if (env)
        environmentConnections().connectEach(env->faceUnlockCoordinator(), {&FaceUnlockCoordinator::matchThresholdChanged},
                                             this, &RecognitionSettingsModel::matchConfidenceChanged);
    Q_EMIT matchConfidenceChanged();
    Q_EMIT fallbackEmbedderNoteChanged();
}

QString RecognitionSettingsModel::fallbackEmbedderNote() const
{
    const QString reason = environment() ? environment()->faceModelFallbackReason() : QString();
    if (reason.isEmpty())
        return {};
    return QStringLiteral("Faces are recognised by the fallback embedder, which tells faces apart less surely: the "
                          "face model is not installed (%1).")
        .arg(reason);
}

void RecognitionSettingsModel::settingsDidChange()
{
    settingsConnections().connectEach(settings(), {&BrimletSettings::minimumFaceWidthChanged}, this,
                                      &RecognitionSettingsModel::detectionDistanceChanged);
    Q_EMIT detectionDistanceChanged();
}

int RecognitionSettingsModel::nearestPreset(float value, const Presets &presets)
{
    // Single precision throughout, compared strictly, so an exact tie keeps the lower index.
    int best = std::fabs(presets[1] - value) < std::fabs(presets[0] - value) ? 1 : 0;
    if (std::fabs(presets[2] - value) < std::fabs(presets[best] - value))
        best = 2;
    return best;
}

float RecognitionSettingsModel::presetAt(double sliderIndex, const Presets &presets)
{
    const long index = std::lround(sliderIndex);
    return index >= 0 && index <= 2 ? presets[std::size_t(index)] : presets[1];
}

double RecognitionSettingsModel::matchConfidenceIndex() const
{
    const FaceUnlockCoordinator *coordinator = environment() ? environment()->faceUnlockCoordinator() : nullptr;
    return coordinator ? nearestPreset(coordinator->matchThreshold(), matchThresholdPresets) : 1;
}

double RecognitionSettingsModel::detectionDistanceIndex() const
{
    return settings() ? nearestPreset(settings()->minimumFaceWidth(), faceWidthPresets) : 1;
}

void RecognitionSettingsModel::setMatchConfidenceIndex(double index)
{
    FaceUnlockCoordinator *coordinator = environment() ? environment()->faceUnlockCoordinator() : nullptr;
    if (coordinator)
        coordinator->setMatchThreshold(presetAt(index, matchThresholdPresets));
}

void RecognitionSettingsModel::setDetectionDistanceIndex(double index)
{
    // Always written: the settings model passes every write of the width on to the pipeline.
    if (settings())
        settings()->setMinimumFaceWidth(presetAt(index, faceWidthPresets));
}
