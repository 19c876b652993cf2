#include "UrlOpener.h"

#include "ProcessRunner.h"

#include <QDesktopServices>
#include <QStandardPaths>

namespace {

class DesktopUrlOpener final : public UrlOpener {
public:
    bool openUrl(const QUrl &url) override
    {
        if (!url.isValid())
            return false;
        // xdg-open, as Qt itself would run it, but with what it and the opened program print kept
        // off the terminal.
        const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        if (!xdgOpen.isEmpty() && qEnvironmentVariableIsEmpty("FLATPAK_ID"))
            return startDetachedQuietly(xdgOpen, {url.toString(QUrl::FullyEncoded)});
        return QDesktopServices::openUrl(url);
    }
};

} // namespace

UrlOpener &UrlOpener::shared()
{
    static DesktopUrlOpener opener;
    return opener;
}
