#pragma once

#include "Pasteboard.h"

#include <QImage>
#include <QList>
#include <QStringList>

// Records every write; `writes` shows what was put on the pasteboard, in order. Other
// applications' copies are simulated with copyFromElsewhere() and copyNonText().
class FakePasteboard : public Pasteboard {
    Q_OBJECT
public:
    using Pasteboard::Pasteboard;
    QString text() const override { return m_text; }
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
    bool isMarkedSecret() const override { return m_secret; }

    void copyFromElsewhere(const QString &text, bool markedSecret = false) { put(text, markedSecret); }
    // An image, files or other data without text.
    void copyNonText() { put(QString(), false); }

    // The content changes while the change count stays (to show that a consumed change is not
    // looked at again).
    void replaceWithoutChange(const QString &text) { m_text = text; m_secret = false; }

    QStringList writes;
    QList<QImage> images;

private:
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
