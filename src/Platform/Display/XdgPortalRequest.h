#pragma once

#include <QDBusConnection>
#include <QDBusError>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

// One call of xdg-desktop-portal that answers later through the Response signal of a request
// object. The object's path follows from our bus name and a token of ours, so the signal is
// subscribed to before the call; older portals name another path in their reply, which is then
// followed. Only the portal's own name may answer, and it answers once.
class XdgPortalRequest : public QObject {
    Q_OBJECT
public:
    struct Reply {
        // False: the call itself failed (`error`), so no Response will come.
        bool answered = false;
        // The Response's code: 0 done, 1 cancelled by the user, 2 ended otherwise.
        uint code = 2;
        QVariantMap results;
        QDBusError error;
        // Nothing serves the portal, or this interface or method of it, on the bus.
        bool serviceMissing() const;
    };

    static const QString service;
    static const QString path;

    // Calls `method` of `interface` on the portal with `arguments` followed by `options`, to which
    // the request's handle token is added. `done` runs once, unless `owner` is destroyed first;
    // `taken` runs before it once the portal took the call (its dialog, if any, is coming). A
    // portal may take a call long after it was made: when `wanted` then says no, the request is
    // closed at once (the portal then answers nothing, though a desktop may still show its dialog),
    // and neither `taken` nor `done` runs.
    // A Response handled before the call's reply is met the same way (`taken` first, or nothing
    // when no longer wanted), and that reply then runs nothing.
    static void send(QDBusConnection bus, const QString &interface, const QString &method, const QVariantList &arguments,
                     QVariantMap options, const QString &token, QObject *owner, std::function<void(const Reply &)> done,
                     std::function<void()> taken = {}, std::function<bool()> wanted = {});

    // The object path the portal uses for a request or session token on a connection with this
    // unique name ("request" or "session").
    static QString objectPath(const QString &kind, const QString &uniqueName, const QString &token);

public Q_SLOTS:
    void response(uint code, const QVariantMap &results);

private:
    XdgPortalRequest(QDBusConnection bus, std::function<void(const Reply &)> done, QObject *owner);
    bool listen(const QString &path);
    void answer(const Reply &reply);
    // The call was taken: runs `taken`.
    void took();
    // Ends the portal's request without an answer (the portal sends none after Close).
    void close(const QString &path);

    QDBusConnection m_bus;
    std::function<void(const Reply &)> m_done;
    std::function<void()> m_taken;
    std::function<bool()> m_wanted;
    bool m_took = false;
    QString m_path;
};
