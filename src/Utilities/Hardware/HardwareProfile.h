#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

// What machine the application runs on.
struct HardwareProfile {
    Q_GADGET
    Q_PROPERTY(QString modelIdentifier MEMBER modelIdentifier CONSTANT)
    Q_PROPERTY(QString marketingName MEMBER marketingName CONSTANT)
    Q_PROPERTY(QString chipName MEMBER chipName CONSTANT)
    Q_PROPERTY(int totalCores MEMBER totalCores CONSTANT)
    Q_PROPERTY(int performanceCores MEMBER performanceCores CONSTANT)
    Q_PROPERTY(int efficiencyCores MEMBER efficiencyCores CONSTANT)
    Q_PROPERTY(QVariant gpuCores READ gpuCoresValue CONSTANT)
    Q_PROPERTY(QString memoryFormatted MEMBER memoryFormatted CONSTANT)
    Q_PROPERTY(bool isAppleSilicon MEMBER isAppleSilicon CONSTANT)
    Q_PROPERTY(bool isFanless MEMBER isFanless CONSTANT)

public:
    QString modelIdentifier;
    QString marketingName;
    QString chipName;
    int totalCores = 0;
    int performanceCores = 0;
    int efficiencyCores = 0;
    std::optional<int> gpuCores;
    QString memoryFormatted;
    bool isAppleSilicon = false;
    bool isFanless = false;

    // Null when unknown.
    QVariant gpuCoresValue() const { return gpuCores ? QVariant(*gpuCores) : QVariant(); }

    bool operator==(const HardwareProfile &) const = default;
};

Q_DECLARE_METATYPE(HardwareProfile)
