#pragma once

#include "HwmonTree.h"

#include <filesystem>
#include <string_view>

// The one table that maps the controller's keys onto a hardware-monitor tree's files, for the fan
// tool's key surface.
namespace HwmonKeyMap {

// What one controller key stands for in a tree.
struct Binding {
    enum class Kind { fanCount, speed, mode, target, duty, label, celsius, watts } kind = Kind::speed;
    std::filesystem::path file;  // the file read; empty when the key is write-only
    int fan = -1;                // index into the tree's fans() for per-fan keys
    bool writable = false;
};

// The map of keys to files: "FNum"; per fan "F<n>Ac", "Mn", "Mx", "Tg", "Md", "Dc" (pwm duty) and
// "Lb" (the driver's label); processor, battery and power keys by label or driver. Nothing for
// a key the tree cannot answer; a mode key of a fan without writable control is `readOnly`.
enum class Lookup { found, missing, readOnly };
Lookup bind(const HwmonTree &tree, std::string_view key, Binding &binding);

} // namespace HwmonKeyMap
