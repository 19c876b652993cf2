#include "DBusWireHeader.h"

#include <QtEndian>

namespace {

// The spec limits a message to 128 MiB; a length beyond it means we lost the stream.
constexpr qint64 wireMessageLimit = qint64(1) << 27;

qsizetype wireAligned(qsizetype offset, qsizetype alignment)
{
    return (offset + alignment - 1) / alignment * alignment;
}

std::optional<quint32> wireUint32(QByteArrayView data, qsizetype offset, bool littleEndian)
{
    if (offset < 0 || offset + 4 > data.size())
        return std::nullopt;
    const auto *bytes = reinterpret_cast<const uchar *>(data.data() + offset);
    return littleEndian ? qFromLittleEndian<quint32>(bytes) : qFromBigEndian<quint32>(bytes);
}

} // namespace

std::optional<qsizetype> DBusWireHeader::messageLength(QByteArrayView data)
{
    if (data.size() < 16)
        return std::nullopt;
    const char endian = data[0];
    if ((endian != 'l' && endian != 'B') || data[3] != 1)
        return std::nullopt;
    const bool little = endian == 'l';
    const quint32 body = *wireUint32(data, 4, little);
    const quint32 fields = *wireUint32(data, 12, little);
    const qint64 total = wireAligned(16 + qint64(fields), 8) + qint64(body);
    if (total > wireMessageLimit)
        return std::nullopt;
    return qsizetype(total);
}

std::optional<DBusWireHeader> DBusWireHeader::read(QByteArrayView data)
{
    const std::optional<qsizetype> length = messageLength(data);
    if (!length || data.size() < *length)
        return std::nullopt;
    const bool little = data[0] == 'l';
    DBusWireHeader header;
    const int type = uchar(data[1]);
    if (type < 1 || type > 4)
        return std::nullopt;
    header.type = Type(type);
    header.noReplyExpected = (uchar(data[2]) & 0x1) != 0;
    header.serial = *wireUint32(data, 8, little);
    const qsizetype end = 16 + qsizetype(*wireUint32(data, 12, little));
    qsizetype at = 16;
    while (at < end) {
        at = wireAligned(at, 8);
        if (at + 2 > end)
            return std::nullopt;
        const int code = uchar(data[at]);
        // The variant's signature: one byte of length, the type code, a nul.
        const int signatureLength = uchar(data[at + 1]);
        if (signatureLength != 1 || at + 4 > end)
            return std::nullopt;
        const char signature = data[at + 2];
        at += 4;
        if (signature == 's' || signature == 'o') {
            at = wireAligned(at, 4);
            const std::optional<quint32> size = wireUint32(data, at, little);
            if (!size || at + 4 + qint64(*size) + 1 > end)
                return std::nullopt;
            const QByteArray text = data.sliced(at + 4, *size).toByteArray();
            at += 4 + *size + 1;
            switch (code) {
            case 2: header.interface = text; break;
            case 3: header.member = text; break;
            case 4: header.errorName = text; break;
            case 6: header.destination = text; break;
            case 7: header.sender = text; break;
            default: break;
            }
        } else if (signature == 'u') {
            at = wireAligned(at, 4);
            const std::optional<quint32> value = wireUint32(data, at, little);
            if (!value)
                return std::nullopt;
            at += 4;
            if (code == 5)
                header.replySerial = *value;
        } else if (signature == 'g') {
            if (at >= end)
                return std::nullopt;
            at += 1 + uchar(data[at]) + 1;
        } else {
            return std::nullopt;
        }
    }
    return header;
}
