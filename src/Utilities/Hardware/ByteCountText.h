#pragma once

#include <QString>
#include <QtGlobal>

// Byte counts in 1,024-based units (1 KB = 1,024 bytes): no fraction digits for KB, one for MB,
// up to two from GB on, trailing zeros dropped ("16 GB", "1.5 GB", "512 KB", "Zero KB").
namespace ByteCountText {

QString format(quint64 bytes);

} // namespace ByteCountText
