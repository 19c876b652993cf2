#pragma once

// Keeps the process's memory (session key, password, face profile) out of core dumps and away
// from other processes of the same user that would attach to read it.
class ProcessPrivacy {
public:
    // Marks the process non-dumpable (no core file, no ptrace attach by the same user, /proc/<pid>/mem
    // closed) and sets the core size limit to zero for core handlers that ignore the flag. False
    // when the kernel refused either.
    static bool forbidCoreDumps();
};
