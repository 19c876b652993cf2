#pragma once

#include "Pasteboard.h"

#include <QStringList>

// Records every write; `writes` shows what was put on the pasteboard, in order.
class FakePasteboard : public Pasteboard {
    Q_OBJECT
public:
    using Pasteboard::Pasteboard;
    QString text() const override { return m_text; }
    void setText(const QString &text) override
    {
        m_text = text;
        writes.append(text);
        Q_EMIT changed();
    }
    QStringList writes;

private:
    QString m_text;
};
