#pragma once

#include "HardwareProfile.h"

#include <optional>

class HardwareInfoSource;

// The hardware profile: system information values, the accelerator registry and a table of model
// identifiers. It never talks to the controller.
namespace HardwareProfileReader {

// With a fan count the fanless flag is whether it is 0; without one it is guessed from the model.
HardwareProfile readHardwareProfile(HardwareInfoSource &source, std::optional<int> detectedFanCount);
HardwareProfile readHardwareProfile(std::optional<int> detectedFanCount);
// A Mac model's name from the table or its identifier's family; any other machine is named by its
// vendor and product as the firmware reports them, or "This computer" when it names neither.
QString friendlyMarketingName(const QString &modelIdentifier, const QString &vendor = {});
// The first accelerator with a positive "gpu-core-count".
std::optional<int> readGPUCoreCount(HardwareInfoSource &source);

} // namespace HardwareProfileReader
