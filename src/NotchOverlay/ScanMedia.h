#pragma once

#include <QString>

// What the scan media shows.
enum class ScanMedia { idle, success, failure };

namespace ScanMedias {
inline QString valueOf(ScanMedia media)
{
    switch (media) {
    case ScanMedia::idle:
        return QStringLiteral("idle");
    case ScanMedia::success:
        return QStringLiteral("success");
    case ScanMedia::failure:
        return QStringLiteral("failure");
    }
    return {};
}
} // namespace ScanMedias
