#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

// One captured text of the clipboard history. JSON: {"id", "text", "copiedAt"}.
struct ClipboardShelfEntry {
    QUuid id;
    QString text;  // at most 100,000 user-perceived characters
    QDateTime copiedAt;

    bool operator==(const ClipboardShelfEntry &) const = default;
};

// One file or folder on the shelf. JSON: {"id", "path"}.
struct ShelfFileEntry {
    QUuid id;
    QString path;  // absolute, plain (not percent-encoded)

    bool operator==(const ShelfFileEntry &) const = default;
};
