#pragma once

#include <QList>
#include <QObject>

#include <initializer_list>

// The connections a view-model holds to the objects it follows. Pointing the
// view-model at another object drops the old connections in one go, without
// touching any other connection between the two objects.
class ConnectionGroup
{
public:
    ConnectionGroup() = default;
    ConnectionGroup(const ConnectionGroup &) = delete;
    ConnectionGroup &operator=(const ConnectionGroup &) = delete;
    ~ConnectionGroup() { disconnectAll(); }

    // Connects every signal of sender to one slot; a null sender connects nothing.
    template <typename Sender, typename Signal, typename Receiver, typename Slot>
    void connectEach(const Sender *sender, std::initializer_list<Signal> signalList, const Receiver *receiver,
                     Slot slot)
    {
        if (!sender)
            return;
        for (Signal signal : signalList)
            add(QObject::connect(sender, signal, receiver, slot));
    }

    void add(const QMetaObject::Connection &connection)
    {
        if (connection)
            m_connections.append(connection);
    }

    void disconnectAll()
    {
        for (const QMetaObject::Connection &connection : std::as_const(m_connections))
            QObject::disconnect(connection);
        m_connections.clear();
    }

    qsizetype size() const { return m_connections.size(); }

private:
    QList<QMetaObject::Connection> m_connections;
};
