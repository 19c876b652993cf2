#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>

class QClipboard;

// The general desktopClipboard (the desktop clipboard here).
//
// Change count: a counter that advances once for every change of the desktopClipboard's content,
// whoever made it, including this program's own writes, so a reader can tell "changed since I
// last looked" without comparing contents.
class DesktopClipboard : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The text and its secret mark taken together, so that the mark describes that very text.
    struct Contents {
        QString text;
        bool markedSecret = false;
    };
    // One read of the desktopClipboard; a reader that keeps what it sees checks the mark on this copy.
    virtual Contents contents() const = 0;
    // The plain-text content; empty when the desktopClipboard holds no text.
    virtual QString text() const = 0;
    // Clears the desktopClipboard, then writes the text as a plain string; the change count advances.
    virtual void setText(const QString &text) = 0;
    // Clears the desktopClipboard, then writes the picture as image data; the change count advances.
    virtual void setImage(const QImage &image) = 0;
    virtual qint64 changeCount() const = 0;
    // Password managers mark what they copy ("x-kde-passwordManagerHint" = "secret"); such
    // content must not be kept by anything that records the desktopClipboard.
    virtual bool isMarkedSecret() const = 0;

    static DesktopClipboard &shared();

Q_SIGNALS:
    void changed();
};

// QClipboard's clipboard mode; needs a QGuiApplication. The change count advances on Qt's change
// signal and once per own write (the signals Qt emits during that write are not counted again).
class QtDesktopClipboard final : public DesktopClipboard {
    Q_OBJECT
public:
    explicit QtDesktopClipboard(QObject *parent = nullptr);
    Contents contents() const override;
    QString text() const override;
    void setText(const QString &text) override;
    void setImage(const QImage &image) override;
    qint64 changeCount() const override { return m_changeCount; }
    bool isMarkedSecret() const override;

private:
    void clipboardChanged();
    // Clears the clipboard and lets write fill it, counted as one change.
    void replaceContent(const std::function<void(QClipboard *)> &write);

    qint64 m_changeCount = 0;
    bool m_writing = false;
};
