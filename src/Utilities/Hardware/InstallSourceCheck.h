#pragma once

#include <QString>

#include <functional>

#include <sys/stat.h>
#include <sys/types.h>

// Whether a file may be copied into a set-user-ID root program: the file and every folder from
// it up to / belong to `owner` and nobody else can write them, so that no other user's process
// can replace it between the check and the administrator's copy. Links are never followed; a
// link anywhere on the way refuses.
struct InstallSourceCheck {
    using StatFunction = std::function<int(const char *path, struct stat *status)>;

    uid_t owner = 0;  // root
    // lstat(2); tests present a temporary tree as the system's.
    StatFunction statPath = [](const char *path, struct stat *status) { return ::lstat(path, status); };

    // Null when the file qualifies; otherwise the path that fails and why, as one sentence part
    // ("/home/ann/build is not owned by root").
    QString refusal(const QString &path) const;
};
