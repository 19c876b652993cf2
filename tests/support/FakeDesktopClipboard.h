#pragma once

#include "DesktopClipboard.h"

#include <QImage>
#include <QList>
#include <QStringList>

// Records every write; `writes` shows what was put on the desktopClipboard, in order. Other
// applications' copies are simulated with copyFromElsewhere() and copyNonText().
class FakeDesktopClipboard : public DesktopClipboard {
    Q_OBJECT
public:
    using DesktopClipboard::DesktopClipboard;
    Contents contents() const override
    {
        const Contents now{m_text, m_secret};
        afterRead();
        return now;
    }
    QString text() const override
    {
        const QString now = m_text;
        afterRead();
        return now;
    }
    void setText(const QString &text) override
    {
        writes.append(text);
        put(text, false);
    }
    void setImage(const QImage &image) override
    {
        images.append(image);
        put(QString(), false);
    }
    qint64 changeCount() const override { return m_changeCount; }
    bool isMarkedSecret() const override
    {
        const bool now = m_secret;
        afterRead();
        return now;
    }

    void copyFromElsewhere(const QString &text, bool markedSecret = false) { put(text, markedSecret); }
    // An image, files or other data without text.
    void copyNonText() { put(QString(), false); }

    // The content changes while the change count stays (to show that a consumed change is not
    // looked at again).
    void replaceWithoutChange(const QString &text) { m_text = text; m_secret = false; }

    // Other owners that take the desktopClipboard, one right after each read (as another application
    // may between two requests); the change is noticed later, as the desktop's signal would be.
    struct Owner {
        QString text;
        bool secret = false;
    };
    QList<Owner> ownersAfterReads;

    QStringList writes;
    QList<QImage> images;

private:
    void afterRead() const
    {
        if (ownersAfterReads.isEmpty())
            return;
        auto *self = const_cast<FakeDesktopClipboard *>(this);
        const Owner next = self->ownersAfterReads.takeFirst();
        self->m_text = next.text;
        self->m_secret = next.secret;
        ++self->m_changeCount;
    }

    void put(const QString &text, bool secret)
    {
        m_text = text;
        m_secret = secret;
        ++m_changeCount;
        Q_EMIT changed();
    }

    QString m_text;
    bool m_secret = false;
    qint64 m_changeCount = 100;
};
