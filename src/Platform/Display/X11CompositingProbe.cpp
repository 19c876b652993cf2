#include "CompositingProbe.h"

#include "X11Connection.h"
#include "X11SelectionOwnerWatch.h"

namespace {

// A compositing manager is the owner of _NET_WM_CM_S<screen>, followed from the first question on.
class X11CompositingProbe final : public CompositingProbe {
public:
    X11CompositingProbe(const X11Connection &x, QObject *parent)
        : CompositingProbe(parent)
        , m_selection(x, QByteArrayLiteral("_NET_WM_CM_S"))
    {
        connect(&m_selection, &X11SelectionOwnerWatch::ownedChanged, this, &CompositingProbe::compositingManagerChanged);
    }

    bool hasCompositingManager() override { return m_selection.isOwned(); }

private:
    X11SelectionOwnerWatch m_selection;
};

} // namespace

CompositingProbe &CompositingProbe::shared()
{
    return sharedWindowSystemJob<CompositingProbe, X11CompositingProbe>();
}
