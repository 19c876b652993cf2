#pragma once

// What Xwayland's crossings into one window tell of the pointer (X11PointerCrossings). An enter
// whose XInput 2 source is the master pointer itself, into a window mapped since the pointer last
// moved over it, is made up where Xwayland last saw the pointer; it counts once the pointer moves
// or presses there through a slave device. The master's enter into a window that stayed mapped
// (its size or shape changed under the pointer) is true.
class XwaylandCrossing {
public:
    void mapped() { m_mappedUnseen = true; }
    // Returns whether the enter is the pointer's own. `heardLeaving`: the source device is one whose
    // leaving Xwayland reports (its relative pointer, or any where it has none).
    bool entered(bool fromMaster, bool heardLeaving)
    {
        m_awaitsPointer = fromMaster && m_mappedUnseen;
        if (!fromMaster)
            moved(heardLeaving);
        return !m_awaitsPointer;
    }
    void left() { m_awaitsPointer = false; }
    // The pointer moved or pressed here through a slave device. Returns whether this is the first
    // word of the pointer after a made-up enter.
    bool moved(bool heardLeaving)
    {
        m_mappedUnseen = false;
        m_leavingUnheard = !heardLeaving;
        const bool arrived = m_awaitsPointer;
        m_awaitsPointer = false;
        return arrived;
    }

    // The last enter was made up and the pointer has not come since.
    bool awaitsPointer() const { return m_awaitsPointer; }
    // The pointer last moved here through a device whose leaving Xwayland never reports.
    bool leavingUnheard() const { return m_leavingUnheard; }

private:
    bool m_awaitsPointer = false;
    bool m_mappedUnseen = true;
    bool m_leavingUnheard = false;
};
