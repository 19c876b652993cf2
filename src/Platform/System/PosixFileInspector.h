#pragma once

#include "LocalFileInspector.h"

// stat(2) and readdir(3); the home folder is $HOME.
class PosixFileInspector final : public LocalFileInspector {
public:
    QString homePath() const override;
    bool exists(const QString &path) const override;
    std::optional<QStringList> list(const QString &folder) const override;
    std::optional<LocalFileStat> stat(const QString &path) const override;
};
