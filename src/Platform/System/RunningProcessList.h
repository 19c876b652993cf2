#pragma once

#include <QList>
#include <QString>

#include <memory>

// One process of this user's session.
struct RunningProcess {
    qint64 pid = 0;
    qint64 parentPid = 0;
    // The file name of the program (argv[0] without its folder), else the kernel's short name.
    QString name;
};

// The processes that run now, for telling which applications are open.
class RunningProcessList {
public:
    virtual ~RunningProcessList() = default;
    // One snapshot; the processes of other users are left out.
    virtual QList<RunningProcess> snapshot() const = 0;

    // /proc; shared with the workers that read it, which nobody waits for.
    static const std::shared_ptr<RunningProcessList> &shared();
};
