#include "UrlOpener.h"

#include <QDesktopServices>

namespace {

class DesktopUrlOpener final : public UrlOpener {
public:
    bool openUrl(const QUrl &url) override { return url.isValid() && QDesktopServices::openUrl(url); }
};

} // namespace

UrlOpener &UrlOpener::shared()
{
    static DesktopUrlOpener opener;
    return opener;
}
