#pragma once

#include <QByteArray>

#include <optional>

// A RIFF/WAVE file of integer PCM samples, as read from memory.
struct WavFile {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    QByteArray samples;  // the "data" chunk, little-endian

    // Null unless the bytes hold a "fmt " chunk of integer PCM and a complete "data" chunk.
    static std::optional<WavFile> parse(const QByteArray &bytes);
};
