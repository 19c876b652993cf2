#pragma once

#include <QObject>
#include <QString>

// The general pasteboard (the desktop clipboard here).
class Pasteboard : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QString text() const = 0;
    // Clears the pasteboard, then writes the text as a plain string.
    virtual void setText(const QString &text) = 0;

    static Pasteboard &shared();

Q_SIGNALS:
    void changed();
};

// QClipboard's clipboard mode; needs a QGuiApplication.
class ClipboardPasteboard final : public Pasteboard {
    Q_OBJECT
public:
    explicit ClipboardPasteboard(QObject *parent = nullptr);
    QString text() const override;
    void setText(const QString &text) override;
};
