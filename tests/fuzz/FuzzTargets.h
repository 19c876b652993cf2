#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A fuzz target: an entry that takes any bytes and must return without crashing, hanging or
// touching memory it does not own. The same entry runs under libFuzzer (scripts/fuzz) and in the
// test build, which replays each target's seed corpus (tests/fuzz/<name>/corpus).
using FuzzEntry = int (*)(const std::uint8_t *data, std::size_t size);

struct FuzzTarget {
    const char *name;  // also the folder of its corpus
    FuzzEntry entry;
};

// Every target linked into the program; a libFuzzer program links exactly one.
std::vector<FuzzTarget> &fuzzTargets();

struct FuzzTargetRegistration {
    FuzzTargetRegistration(const char *name, FuzzEntry entry) { fuzzTargets().push_back({name, entry}); }
};

// Defines the entry of target `name` (a folder name) as a function named `function`.
#define BRIMLET_FUZZ_TARGET(name, function)                                                  \
    int function(const std::uint8_t *data, std::size_t size);                                \
    static const FuzzTargetRegistration function##Registration(name, function);              \
    int function(const std::uint8_t *data, std::size_t size)
