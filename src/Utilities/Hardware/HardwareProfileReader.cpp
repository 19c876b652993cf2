#include "HardwareProfileReader.h"

#include "ByteCountText.h"
#include "HardwareInfoSource.h"

#include <QHash>

#include <algorithm>
#include <limits>

namespace HardwareProfileReader {

QString friendlyMarketingName(const QString &modelIdentifier, const QString &vendor)
{
    static const QHash<QString, QString> table{
        {QStringLiteral("MacBookPro17,1"), QStringLiteral("MacBook Pro 13″ (M1)")},
        {QStringLiteral("MacBookPro18,1"), QStringLiteral("MacBook Pro 16″ (M1 Pro)")},
        {QStringLiteral("MacBookPro18,2"), QStringLiteral("MacBook Pro 16″ (M1 Max)")},
        {QStringLiteral("MacBookPro18,3"), QStringLiteral("MacBook Pro 14″ (M1 Pro)")},
        {QStringLiteral("MacBookPro18,4"), QStringLiteral("MacBook Pro 14″ (M1 Max)")},
        {QStringLiteral("Mac14,7"), QStringLiteral("MacBook Pro 13″ (M2)")},
        {QStringLiteral("Mac14,5"), QStringLiteral("MacBook Pro 14″ (M2 Max)")},
        {QStringLiteral("Mac14,6"), QStringLiteral("MacBook Pro 16″ (M2 Max)")},
        {QStringLiteral("Mac14,9"), QStringLiteral("MacBook Pro 14″ (M2 Pro)")},
        {QStringLiteral("Mac14,10"), QStringLiteral("MacBook Pro 16″ (M2 Pro)")},
        {QStringLiteral("Mac15,3"), QStringLiteral("MacBook Pro 14″ (M3)")},
        {QStringLiteral("Mac15,6"), QStringLiteral("MacBook Pro 14″ (M3 Pro)")},
        {QStringLiteral("Mac15,7"), QStringLiteral("MacBook Pro 16″ (M3 Pro)")},
        {QStringLiteral("Mac15,8"), QStringLiteral("MacBook Pro 14″ (M3 Max)")},
        {QStringLiteral("Mac15,9"), QStringLiteral("MacBook Pro 16″ (M3 Max)")},
        {QStringLiteral("Mac16,1"), QStringLiteral("MacBook Pro 14″ (M4)")},
        {QStringLiteral("Mac16,5"), QStringLiteral("MacBook Pro 14″ (M4 Pro)")},
        {QStringLiteral("Mac16,6"), QStringLiteral("MacBook Pro 16″ (M4 Pro)")},
        {QStringLiteral("Mac16,7"), QStringLiteral("MacBook Pro 16″ (M4 Pro)")},
        {QStringLiteral("Mac16,8"), QStringLiteral("MacBook Pro 16″ (M4 Max)")},
        {QStringLiteral("MacBookAir10,1"), QStringLiteral("MacBook Air 13″ (M1)")},
        {QStringLiteral("Mac14,2"), QStringLiteral("MacBook Air 13″ (M2)")},
        {QStringLiteral("Mac14,15"), QStringLiteral("MacBook Air 15″ (M2)")},
        {QStringLiteral("Mac15,12"), QStringLiteral("MacBook Air 13″ (M3)")},
        {QStringLiteral("Mac15,13"), QStringLiteral("MacBook Air 15″ (M3)")},
        {QStringLiteral("Macmini9,1"), QStringLiteral("Mac mini (M1)")},
        {QStringLiteral("Mac14,3"), QStringLiteral("Mac mini (M2)")},
        {QStringLiteral("Mac14,12"), QStringLiteral("Mac mini (M2 Pro)")},
        {QStringLiteral("Mac13,1"), QStringLiteral("Mac Studio (M1 Max)")},
        {QStringLiteral("Mac13,2"), QStringLiteral("Mac Studio (M1 Ultra)")},
        {QStringLiteral("Mac14,13"), QStringLiteral("Mac Studio (M2 Max)")},
        {QStringLiteral("Mac14,14"), QStringLiteral("Mac Studio (M2 Ultra)")},
    };
    if (const auto found = table.constFind(modelIdentifier); found != table.constEnd())
        return *found;
    if (modelIdentifier.startsWith(QLatin1String("MacBookPro")))
        return QStringLiteral("MacBook Pro (%1)").arg(modelIdentifier);
    if (modelIdentifier.startsWith(QLatin1String("MacBookAir")))
        return QStringLiteral("MacBook Air (%1)").arg(modelIdentifier);
    if (modelIdentifier.startsWith(QLatin1String("MacBook")))
        return QStringLiteral("MacBook (%1)").arg(modelIdentifier);
    if (modelIdentifier.startsWith(QLatin1String("Mac")) || modelIdentifier.startsWith(QLatin1String("iMac")))
        return QStringLiteral("Mac (%1)").arg(modelIdentifier);
    // Board makers leave placeholders in the firmware's fields.
    static const QStringList placeholders{QStringLiteral("To Be Filled By O.E.M."), QStringLiteral("System Product Name"),
                                          QStringLiteral("System manufacturer"), QStringLiteral("Default string"),
                                          QStringLiteral("Not Specified")};
    const auto real = [](const QString &text) {
        return !text.trimmed().isEmpty() && !placeholders.contains(text.trimmed(), Qt::CaseInsensitive);
    };
    const QString product = real(modelIdentifier) ? modelIdentifier.trimmed() : QString();
    const QString maker = real(vendor) ? vendor.trimmed() : QString();
    if (product.isEmpty() && maker.isEmpty())
        return QStringLiteral("This computer");
    if (maker.isEmpty() || product.startsWith(maker, Qt::CaseInsensitive))
        return product.isEmpty() ? maker : product;
    return product.isEmpty() ? maker : maker + u' ' + product;
}

std::optional<int> readGPUCoreCount(HardwareInfoSource &source)
{
    const auto accelerators = source.acceleratorProperties();
    if (!accelerators)
        return std::nullopt;
    for (const QVariantMap &properties : *accelerators) {
        const QVariant count = properties.value(QStringLiteral("gpu-core-count"));
        bool ok = false;
        const qlonglong value = count.toLongLong(&ok);
        if (count.isValid() && ok && value > 0 && value <= std::numeric_limits<int>::max())
            return static_cast<int>(value);
    }
    return std::nullopt;
}

HardwareProfile readHardwareProfile(HardwareInfoSource &source, std::optional<int> detectedFanCount)
{
    HardwareProfile profile;
    profile.modelIdentifier = source.modelIdentifier();
    const QString brand = source.processorBrand();
    const int performanceLevel = source.logicalCPUsOfPerformanceLevel(0);
    const int efficiencyLevel = source.logicalCPUsOfPerformanceLevel(1);
    profile.totalCores = source.processorCount();
    profile.performanceCores = performanceLevel > 0 ? performanceLevel : profile.totalCores;
    profile.efficiencyCores =
        efficiencyLevel > 0 ? efficiencyLevel : std::max(0, profile.totalCores - profile.performanceCores);
    profile.memoryFormatted = ByteCountText::format(source.physicalMemoryBytes());
    const QString &model = profile.modelIdentifier;
    profile.isAppleSilicon = brand.contains(QLatin1String("Apple")) || model.startsWith(QLatin1String("Mac1"))
        || model.startsWith(QLatin1String("MacBookPro18")) || model.startsWith(QLatin1String("MacBookAir10"));
    profile.gpuCores = readGPUCoreCount(source);
    profile.marketingName = friendlyMarketingName(model, source.vendorName());
    profile.chipName = !brand.isEmpty() ? brand
        : profile.isAppleSilicon         ? QStringLiteral("Apple Silicon")
                                         : QStringLiteral("Intel Core");
    if (detectedFanCount) {
        profile.isFanless = *detectedFanCount == 0;
    } else {
        static const QStringList fanlessModels{QStringLiteral("Mac14,2"), QStringLiteral("Mac14,15"),
                                               QStringLiteral("Mac15,12"), QStringLiteral("Mac15,13"),
                                               QStringLiteral("MacBookAir10,1")};
        profile.isFanless = model.contains(QLatin1String("Air")) || fanlessModels.contains(model);
    }
    return profile;
}

HardwareProfile readHardwareProfile(std::optional<int> detectedFanCount)
{
    return readHardwareProfile(HardwareInfoSource::shared(), detectedFanCount);
}

} // namespace HardwareProfileReader
