#pragma once

#include <cstdlib>
#include <cstring>

// The instruction sets a hot loop is compiled for besides the baseline. A loop is written once as
// an always-inline body and wrapped once per set with BRIMLET_TARGET_AVX512 / BRIMLET_TARGET_AVX2;
// `widestCpuLevel()` says which wrapper this processor runs. (GCC's target_clones picks "arch="
// clones by processor model, not by feature, so newer processors fell back to the baseline.)
#define BRIMLET_TARGET_AVX512 [[gnu::target("avx512f,avx512vl,avx2,fma")]]
#define BRIMLET_TARGET_AVX2 [[gnu::target("avx2,fma")]]

enum class CpuLevel { baseline, avx2, avx512 };

// The widest level this processor supports.
inline CpuLevel supportedCpuLevel()
{
    static const CpuLevel level = [] {
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("fma"))
            return CpuLevel::avx512;
        if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
            return CpuLevel::avx2;
        return CpuLevel::baseline;
    }();
    return level;
}

// The level the loops run at: the supported one, unless BRIMLET_CPU_LEVEL ("avx2" or "baseline")
// names a narrower one, so that the narrower loops can be timed on a wider processor.
inline CpuLevel widestCpuLevel()
{
    static const CpuLevel level = [] {
        const CpuLevel supported = supportedCpuLevel();
        const char *asked = std::getenv("BRIMLET_CPU_LEVEL");
        if (asked && std::strcmp(asked, "baseline") == 0)
            return CpuLevel::baseline;
        if (asked && std::strcmp(asked, "avx2") == 0 && supported != CpuLevel::baseline)
            return CpuLevel::avx2;
        return supported;
    }();
    return level;
}
