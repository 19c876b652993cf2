#pragma once

// Keeps the process's secrets (session key, password, face profile) out of core files.
//
// The process stays dumpable on purpose: xdg-desktop-portal identifies a caller by reading its
// /proc/<pid>/root and KWin by its /proc/<pid>/exe, and a non-dumpable process closes both to its
// own user, so every portal request and KWin's fake input would be refused. Other users cannot
// read the process either way; the secret bytes themselves live in pages marked not to be dumped
// (SecretBuffer), for core handlers that ignore the size limit.
class ProcessPrivacy {
public:
    // Sets the core size limit to zero, soft and hard, so that neither the program nor a child it
    // starts raises it again. False when the kernel refused.
    static bool forbidCoreDumps();
};
