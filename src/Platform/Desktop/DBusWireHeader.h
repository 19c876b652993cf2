#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// The header of one D-Bus message in its wire format, as `dbus-monitor --binary` writes them one
// after the other: what a notification watcher needs to pair a call with its answer.
struct DBusWireHeader {
    enum class Type { invalid = 0, methodCall = 1, methodReturn = 2, error = 3, signal = 4 };
    Type type = Type::invalid;
    bool noReplyExpected = false;
    quint32 serial = 0;
    quint32 replySerial = 0;
    QByteArray interface;
    QByteArray member;
    QByteArray errorName;
    QByteArray sender;
    QByteArray destination;

    // The whole message's length once its first 16 bytes are there; nothing before, or for bytes that
    // are no D-Bus message (the stream is then unusable).
    static std::optional<qsizetype> messageLength(QByteArrayView data);
    // Reads the header of the complete message at the start of `data`; nothing if malformed.
    static std::optional<DBusWireHeader> read(QByteArrayView data);
};
