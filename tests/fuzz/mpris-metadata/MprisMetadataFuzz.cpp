#include "FuzzTargets.h"

#include "MprisNowPlayingSource.h"

#include <QDBusVariant>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <cstring>

namespace {

// Reads the bytes as a player's two property maps: keys the reader looks for (or any text) with
// values of every type a player may send in their place.
class PropertyReader {
public:
    PropertyReader(const std::uint8_t *data, std::size_t size) : m_data(data), m_size(size) {}

    QVariantMap map(int depth)
    {
        QVariantMap properties;
        const int count = byte() % 8;
        for (int i = 0; i < count && !atEnd(); ++i)
            properties.insert(key(), value(depth));
        return properties;
    }

private:
    bool atEnd() const { return m_offset >= m_size; }
    std::uint8_t byte() { return atEnd() ? 0 : m_data[m_offset++]; }
    QByteArray bytes()
    {
        const std::size_t length = std::min<std::size_t>(byte(), m_size - std::min(m_offset, m_size));
        const QByteArray chunk(reinterpret_cast<const char *>(m_data + m_offset), qsizetype(length));
        m_offset += length;
        return chunk;
    }
    qint64 number()
    {
        qint64 value = 0;
        for (int i = 0; i < 8; ++i)
            value = (value << 8) | byte();
        return value;
    }
    QString key()
    {
        static const char *const known[] = {
            "Metadata", "xesam:title", "xesam:artist", "mpris:artUrl", "mpris:length", "PlaybackStatus",
            "CanControl", "CanGoNext", "CanGoPrevious", "Position", "Identity", "DesktopEntry",
        };
        const std::uint8_t pick = byte();
        if (pick < std::size(known) * 16)
            return QString::fromLatin1(known[pick % std::size(known)]);
        return QString::fromUtf8(bytes());
    }
    QVariant value(int depth)
    {
        switch (byte() % 9) {
        case 0:
            return QString::fromUtf8(bytes());
        case 1:
            return QVariant::fromValue<qint64>(number());
        case 2:
            return QVariant::fromValue<quint64>(quint64(number()));
        case 3: {
            const qint64 bits = number();
            double real;
            std::memcpy(&real, &bits, sizeof real);
            return real;
        }
        case 4:
            return bool(byte() & 1);
        case 5: {
            QStringList texts;
            for (int count = byte() % 6; count > 0 && !atEnd(); --count)
                texts.append(QString::fromUtf8(bytes()));
            return texts;
        }
        case 6:
            return depth < 3 ? QVariant(map(depth + 1)) : QVariant();
        case 7:
            return depth < 3 ? QVariant::fromValue(QDBusVariant(value(depth + 1))) : QVariant();
        default:
            return QVariant(QByteArray(bytes()));
        }
    }

    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_offset = 0;
};

} // namespace

// What a media player on the session bus says about itself, and the reading made from it: the
// reading must stay valid JSON whatever the player sent.
BRIMLET_FUZZ_TARGET("mpris-metadata", fuzzMprisMetadata)
{
    PropertyReader reader(data, size);
    const QVariantMap player = reader.map(0);
    const QVariantMap root = reader.map(0);
    const auto reading = MprisNowPlayingSource::reading(
        MprisNowPlayingSource::playerFromProperties(QStringLiteral("org.mpris.MediaPlayer2.fuzz"), player, root), QString());
    if (nlohmann::json::parse(reading.constBegin(), reading.constEnd(), nullptr, false).is_discarded())
        std::abort();
    return 0;
}
