#include "WavFile.h"

#include <QtEndian>

namespace {

quint32 u32(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

quint16 u16(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

} // namespace

std::optional<WavFile> WavFile::parse(const QByteArray &bytes)
{
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return std::nullopt;
    WavFile wav;
    bool haveFormat = false;
    qsizetype at = 12;
    // Chunks follow one another, each padded to an even length.
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        const quint64 length = u32(bytes, at + 4);
        const qsizetype body = at + 8;
        if (quint64(bytes.size() - body) < length)
            return std::nullopt;
        if (id == "fmt ") {
            if (length < 16 || u16(bytes, body) != 1)
                return std::nullopt;
            wav.channels = u16(bytes, body + 2);
            wav.sampleRate = int(u32(bytes, body + 4));
            wav.bitsPerSample = u16(bytes, body + 14);
            const quint16 blockAlign = u16(bytes, body + 12);
            if (wav.channels < 1 || wav.sampleRate < 1 || (wav.bitsPerSample != 8 && wav.bitsPerSample != 16
                                                             && wav.bitsPerSample != 32)
                || blockAlign != wav.channels * wav.bitsPerSample / 8)
                return std::nullopt;
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat)
                return std::nullopt;
            wav.samples = bytes.mid(body, qsizetype(length));
            return wav;
        }
        at = body + qsizetype(length) + qsizetype(length % 2);
    }
    return std::nullopt;
}
