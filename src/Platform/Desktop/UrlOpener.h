#pragma once

#include <QUrl>

// Hands an address to the desktop (browser, file viewer). Never runs a command line.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False when the desktop could not open it.
    virtual bool openUrl(const QUrl &url) = 0;

    // Through QDesktopServices.
    static UrlOpener &shared();
};
