#pragma once

#include "ScreenLockerProbe.h"

#include <QByteArray>

#include <memory>
#include <mutex>
#include <vector>

class QSocketNotifier;
struct xcb_connection_t;
typedef struct _XDisplay Display;

// The screen locker of an X11 display: the top-most window covering the screen owned (through the
// X Resource extension) by a known locker process, for xscreensaver while its root-window status
// property also says it locked; a locker drawn by the compositor is the owner of the compositing
// selection. In each case the locker's own client must hold the keyboard grab: any client may take
// the grab and leave a locker to cover the screen without it, so every successful keyboard grab,
// ungrab and client's end is followed through the RECORD extension from the probe's creation on (a
// grab taken before that, or with RECORD missing, is nobody's locker's). Connections: one for the
// questions (any thread, one at a time), one the main thread reads root-window events from, and
// RECORD's two.
class X11ScreenLockerProbe final : public ScreenLockerProbe {
    Q_OBJECT
public:
    // Null when the display cannot be opened or lacks the X Resource extension.
    static std::unique_ptr<X11ScreenLockerProbe> create(const QByteArray &displayName = {}, QObject *parent = nullptr);
    ~X11ScreenLockerProbe() override;

    std::optional<ScreenLocker> lockerHoldingScreen(bool sessionReportsLocked) override;
    // A locker with a dialog: a viewable window of its own processes (believed as in
    // lockerHoldingScreen) that does not cover the screen, among the root window's children and
    // theirs, or the composite overlay window's for a locker that draws inside it.
    bool isPromptUp(const ScreenLocker &locker) override;
    qint64 displayServerPid() const override { return m_serverPid; }
    QString displayName() const override { return m_displayName; }

private:
    X11ScreenLockerProbe(xcb_connection_t *queries, xcb_connection_t *events, QObject *parent);
    bool setUp();
    void readEvents();
    bool xscreensaverLocked();
    std::optional<ScreenLocker> coveringWindowLocker();
    std::optional<ScreenLocker> compositorLocker();
    qint64 clientPid(quint32 window);
    bool keyboardGrabbedByAnotherClient();
    // Whether the client that took the keyboard grab runs the locker (lockerName) or a set-user-ID
    // helper that the locker started.
    bool grabHolderIsLocker(const QString &lockerName);
    bool startGrabRecord(const char *displayName);
    void readGrabRecord();
    void noteRecorded(int category, quint32 client, const unsigned char *bytes, unsigned long words);
    static void onRecorded(char *closure, void *data);
    // A mapped, viewable child of a window; the list runs from the bottom of the stack up.
    struct ChildWindow {
        quint32 window = 0;
        bool drawn = false;          // input-output: an input-only window shows nothing
        bool coversScreen = false;
    };
    std::vector<ChildWindow> viewableChildren(quint32 parent);
    bool hasDialogWindow(quint32 parent, const QString &lockerName, int depth);
    quint32 acquireOverlayWindow();
    void releaseOverlayWindow();
    bool coversScreen(int x, int y, int width, int height) const;

    std::mutex m_mutex;
    xcb_connection_t *m_queries;
    xcb_connection_t *m_events;
    QSocketNotifier *m_notifier = nullptr;
    quint32 m_root = 0;
    int m_screenWidth = 0;
    int m_screenHeight = 0;
    quint32 m_statusAtom = 0;
    quint32 m_lockAtom = 0;
    quint32 m_compositorAtom = 0;
    qint64 m_serverPid = 0;
    QString m_displayName;

    // RECORD: its control and data connections, the context, and what it told. Under m_grabMutex.
    std::mutex m_grabMutex;
    Display *m_recordControl = nullptr;
    Display *m_recordData = nullptr;
    unsigned long m_recordContext = 0;
    QSocketNotifier *m_recordNotifier = nullptr;
    bool m_recordStarted = false;
    bool m_recordEnded = false;
    // The resource base of the client holding the keyboard grab; 0 for nobody known.
    quint32 m_grabClient = 0;
};
