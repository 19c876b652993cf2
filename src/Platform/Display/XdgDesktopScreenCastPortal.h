#pragma once

#include "ScreenCastPortal.h"

#include <QDBusConnection>
#include <QVariantMap>

struct XdgPortalRequestReply;

// Screen sharing through xdg-desktop-portal's org.freedesktop.portal.ScreenCast: CreateSession,
// SelectSources (one monitor, the pointer drawn in where the desktop offers it, and from version 4
// the choice kept until revoked and reused through its restore token), Start (the desktop's
// dialog) and OpenPipeWireRemote, each step's Response checked before the next.
class XdgDesktopScreenCastPortal : public ScreenCastPortal {
    Q_OBJECT
public:
    explicit XdgDesktopScreenCastPortal(QDBusConnection bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);
    ~XdgDesktopScreenCastPortal() override;

    void start(const QString &restoreToken, std::function<void(const Result &)> done) override;
    void close() override;

    // The stream of a Start response's "streams" (a(ua{sv})): the first one's node and size.
    static bool firstStream(const QVariant &streams, quint32 &node, QSize &size);

private Q_SLOTS:
    void sessionClosed(const QVariantMap &details);

private:
    struct Offer {
        bool embedPointer = false;
        // Version 4 keeps a choice and hands out a token for it.
        bool persists = false;
        QString restoreToken;
    };
    void createSession(const Offer &offer);
    void selectSources(const Offer &offer);
    void startSession();
    void openRemote(quint32 node, QSize size);
    void finish(const Result &result);
    // A failed or declined step: the session goes and `done` hears why.
    void fail(Result::Outcome outcome, const QString &error);
    bool current(quint64 attempt) const { return attempt == m_attempt && m_done; }
    static QString nextToken();

    QDBusConnection m_bus;
    std::function<void(const Result &)> m_done;
    QString m_session;
    bool m_started = false;
    QString m_restoreToken;
    quint64 m_attempt = 0;
};
