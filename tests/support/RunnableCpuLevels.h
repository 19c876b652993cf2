#pragma once

#include "CpuDispatch.h"

#include <vector>

// Every instruction set this processor can run the hot loops with, the baseline first.
inline std::vector<CpuLevel> runnableCpuLevels()
{
    std::vector<CpuLevel> levels = {CpuLevel::baseline};
    if (supportedCpuLevel() >= CpuLevel::avx2)
        levels.push_back(CpuLevel::avx2);
    if (supportedCpuLevel() >= CpuLevel::avx512)
        levels.push_back(CpuLevel::avx512);
    return levels;
}
