#pragma once

#include <chrono>
#include <optional>
#include <string>

#include <sys/types.h>

// Which start of Brimlet is the first, in plain system calls and the standard library: the small
// `brimlet` program decides with it before a single library of the application is loaded, and the
// application's InstanceChannel with the same code when it decides itself.
//
// A lock file decides: the first start holds the lock for its lifetime and listens on a socket
// beside it; a later start finds the lock taken, sends the running one its request (one line) and
// reads "ok", also while the first is still starting and cannot answer yet (the request waits in
// the socket). Both live in a folder only this user may enter; only a peer of this user is talked
// to, either way.
class InstanceClaim {
public:
    enum class Start {
        first,            // holds the lock; requests wait in its bound socket until it serves
        handedOver,       // a running instance took the request
        alreadyStarting,  // one holds the lock but did not answer in time: it gets the request if it
                          // still serves (see problem() for what was found)
        alone,            // nothing usable to decide with (see problem())
    };

    // What a later start asks of the running one: one line each on the channel.
    enum class Request {
        reopen,        // come forward as the user expects of a second start
        showIsland,    // the desktop entry's "Show Brimlet Island"
        showSettings,  // the desktop entry's "Settings"
    };

    // The descriptors a first start holds; their owner closes them.
    struct Held {
        int lock = -1;
        int listening = -1;
    };

    explicit InstanceClaim(std::string folder);
    // Takes over what another claim in this process held, for that claim's folder.
    InstanceClaim(std::string folder, Held held);
    InstanceClaim(const InstanceClaim &) = delete;
    InstanceClaim &operator=(const InstanceClaim &) = delete;
    // Closes what it still holds: the socket (and its file) before the lock, so that a start that
    // then takes the lock finds no live socket.
    ~InstanceClaim();

    // $XDG_RUNTIME_DIR when it is an absolute folder of this user's own, closed to others; else the
    // folder "Brimlet/instance" in the user's cache folder ($XDG_CACHE_HOME when absolute, else
    // ~/.cache): never one in a shared folder, where another user could make it first.
    static std::string defaultFolder();
    static std::string requestLine(Request request);

    const std::string &folder() const { return m_folder; }
    std::string socketPath() const;
    // Why a start is alone, or which process holds the lock without answering.
    const std::string &problem() const { return m_problem; }

    // Decides as described above, waiting up to `answerWait` for a running instance's answer.
    Start claim(Request request, std::chrono::milliseconds answerWait);

    // The bound socket, given up to the caller, who serves it and removes its file when done.
    int takeListening();
    // Both descriptors, given up to the caller (who hands them to the application it loads).
    Held release();

private:
    enum class Answer { accepted, noServer, ended, unanswered, otherUser };

    bool claimFolder();
    bool bindSocket();
    Answer ask(Request request, std::chrono::steady_clock::time_point deadline, pid_t *server) const;
    void describeSilence(pid_t server, std::chrono::milliseconds answerWait);
    void closeLock();

    std::string m_folder;
    std::string m_problem;
    Held m_held;
};

// True when the process's user is the peer's on a connected local socket.
bool instancePeerIsThisUser(int descriptor);

// The exit status when a start ends at the instance check (with its line on standard error),
// otherwise nothing: 0 only for a request the running instance took. Without a usable lock it does
// not start: two copies would share every store.
std::optional<int> endOfStart(InstanceClaim::Start decided, const std::string &problem);
