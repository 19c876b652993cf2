#pragma once

#include <functional>

// Runs work on a fresh thread that obeys file permissions even when the tests run as root: that
// thread alone drops the capabilities that override them (read-only folders then refuse writes
// and removals as they would for a normal user). Exceptions from work reach the caller.
void runObeyingFilePermissions(const std::function<void()> &work);
