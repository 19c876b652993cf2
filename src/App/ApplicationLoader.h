#pragma once

#include "InstanceClaim.h"

#include <optional>
#include <string>

// The `brimlet` program links only the C++ runtime: a second start decides and hands over without
// loading the application's hundred and forty libraries (Qt, OpenCV, the face model's runtime, the
// calendar service, ...), whose loading and relocation cost most of a start's processor time. Only
// a first start loads the application, a shared library in the install's private library folder,
// and runs it in this same process with the lock and socket it took: nothing is let go between
// deciding and serving, and the process stays the program the user started (its path, name and
// folder, from which the application finds its installed files).

// What the program hands the application it loads.
struct ClaimedStart {
    const char *folder;  // the instance folder the claim was made in
    InstanceClaim::Held held;
    InstanceClaim::Request request;
};

// The application's entry: as main(), with the start this program claimed, or null when it did
// not decide (the application then decides itself, as with Qt's own options).
extern "C" int brimlet_application_main(int argc, char **argv, const ClaimedStart *claimed);
using ApplicationMain = decltype(&brimlet_application_main);

namespace ApplicationLoader {

inline constexpr char libraryName[] = "libbrimlet-app.so";
inline constexpr char entryName[] = "brimlet_application_main";

// The request of a start whose arguments are all ones this program knows without Qt: none
// (reopen), --island and --settings, as the desktop entry passes them. Anything else (--help,
// --version, Qt's options, an unknown option) is nothing: the application answers it.
std::optional<InstanceClaim::Request> requestKnownWithoutQt(int argc, const char *const *argv);

// The application's own test for a display (PlatformInfo::hasDisplay): it starts only with one,
// and says so when there is none.
bool hasDisplay();

// The application library for the program in `programDirectory`: the installed one, in the private
// library folder of its prefix, when present; else the one built beside the program when it runs
// from the folder it was built in (`buildDirectory`, empty for none).
std::string builtFolder();
std::string libraryPath(const std::string &programDirectory, const std::string &buildDirectory = builtFolder());
// The folder of this process's program, links resolved.
std::string runningProgramDirectory();

// Why the library file cannot be what its headers describe (not an ELF file of this machine, or
// shorter than the parts its headers place in it: a truncated copy, which the loader would map and
// then die reading with a bus error); empty when it is whole, or cannot be opened (the loader then
// says why).
std::string libraryDamage(const std::string &path);

// Loads the application library and runs its entry; 1, with a line on standard error, when it
// cannot be loaded.
int run(int argc, char **argv, const ClaimedStart *claimed);

} // namespace ApplicationLoader
