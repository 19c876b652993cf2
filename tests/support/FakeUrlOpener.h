#pragma once

#include "UrlOpener.h"

#include <QList>

// Records every address instead of opening it.
class FakeUrlOpener : public UrlOpener {
public:
    bool openUrl(const QUrl &url) override
    {
        m_opened.append(url);
        return m_succeeds;
    }
    const QList<QUrl> &opened() const { return m_opened; }
    void setSucceeds(bool succeeds) { m_succeeds = succeeds; }

private:
    QList<QUrl> m_opened;
    bool m_succeeds = true;
};
