#pragma once

#include "X11Connection.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QObject>

#include <optional>

// Whether an X selection has an owner (a manager's: _NET_WM_CM_S<screen> of a compositing manager,
// _NET_SYSTEM_TRAY_S<screen> of an XEmbed tray), followed through the XFixes extension's notices
// from the first question on: a manager takes the selection as it starts and loses it as it ends
// (its window goes, or its connection closes). Main thread.
class X11SelectionOwnerWatch final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // `selection` is the name without the screen's number, which the connection's screen adds.
    X11SelectionOwnerWatch(const X11Connection &x, const QByteArray &selection, QObject *parent = nullptr);
    ~X11SelectionOwnerWatch() override;

    // Asks the X server; from the first call on, ownedChanged tells when the answer changes (also
    // a change this call finds first).
    bool isOwned();

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override;

Q_SIGNALS:
    // The selection got an owner or lost it (isOwned).
    void ownedChanged();

private:
    bool ownerNow() const;
    void watch();

    X11Connection m_x;
    QByteArray m_name;
    quint32 m_selection = 0;
    bool m_watching = false;
    bool m_filtering = false;
    // XFixes' first event code; 0 without the extension.
    int m_fixesEventBase = 0;
    std::optional<bool> m_owned;
};
