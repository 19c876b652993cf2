#pragma once

#include "BrimletSettings.h"
#include "SettingsPageModel.h"

#include <QPointer>

#include <array>

// The Recognition page: how closely a face must match and how near it must be, each as one of
// three presets that any stored value is shown at, and the liveness switch and strength.
class RecognitionSettingsModel : public SettingsPageModel {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(double matchConfidenceIndex READ matchConfidenceIndex NOTIFY matchConfidenceChanged)
    Q_PROPERTY(double detectionDistanceIndex READ detectionDistanceIndex NOTIFY detectionDistanceChanged)
    // Said on the page, not only on the terminal: empty while the face model is used.
    Q_PROPERTY(QString fallbackEmbedderNote READ fallbackEmbedderNote NOTIFY fallbackEmbedderNoteChanged)

public:
    using Presets = std::array<float, 3>;
    // "Less strict", "Default", "More strict".
    static constexpr Presets matchThresholdPresets{0.58f, 0.63f, 0.68f};
    // "Close", "Default", "Far": a smaller width accepts a face farther away.
    static constexpr Presets faceWidthPresets{0.23f, 0.19f, 0.15f};

    explicit RecognitionSettingsModel(QObject *parent = nullptr);


    // The preset nearest to value, in single precision; a tie shows the lower index.
    static int nearestPreset(float value, const Presets &presets);
    // Rounded halves away from zero; anything but 0, 1 or 2 gives the middle preset.
    static float presetAt(double sliderIndex, const Presets &presets);

    double matchConfidenceIndex() const;
    double detectionDistanceIndex() const;
    Q_INVOKABLE void setMatchConfidenceIndex(double index);
    Q_INVOKABLE void setDetectionDistanceIndex(double index);
    QString fallbackEmbedderNote() const;

Q_SIGNALS:
    void matchConfidenceChanged();
    void detectionDistanceChanged();
    void fallbackEmbedderNoteChanged();

protected:
    void environmentDidChange() override;
    void settingsDidChange() override;

private:
};
