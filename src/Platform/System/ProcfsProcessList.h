#pragma once

#include "RunningProcessList.h"

#include <sys/types.h>

// Reads /proc/<pid>/stat and /proc/<pid>/cmdline of the processes owned by one user.
class ProcfsProcessList final : public RunningProcessList {
public:
    explicit ProcfsProcessList(QString procFolder = QStringLiteral("/proc"), uid_t owner = currentUser());
    QList<RunningProcess> snapshot() const override;

    static uid_t currentUser();

private:
    QString m_procFolder;
    uid_t m_owner;
};
