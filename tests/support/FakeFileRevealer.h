#pragma once

#include "FileRevealer.h"

#include <QStringList>

// Records the paths it was asked to show.
class FakeFileRevealer : public FileRevealer {
    Q_OBJECT
public:
    using FileRevealer::FileRevealer;
    void reveal(const QString &absolutePath) override { revealed.append(absolutePath); }
    QStringList revealed;
};
