#pragma once

#include "MacHardwareProfile.h"

#include <optional>

class HardwareInfoSource;

// The hardware profile: system information values, the accelerator registry and a table of model
// identifiers. It never talks to the controller.
namespace AppleSMCFanReader {

// With a fan count the fanless flag is whether it is 0; without one it is guessed from the model.
MacHardwareProfile readHardwareProfile(HardwareInfoSource &source, std::optional<int> detectedFanCount);
MacHardwareProfile readHardwareProfile(std::optional<int> detectedFanCount);
QString friendlyMarketingName(const QString &modelIdentifier);
// The first accelerator with a positive "gpu-core-count".
std::optional<int> readGPUCoreCount(HardwareInfoSource &source);

} // namespace AppleSMCFanReader
