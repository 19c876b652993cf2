#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class DesktopClipboard;

// The result box under the work tools: the text to show and its "Copy" button.
class ToolResultModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(QString shownText READ shownText NOTIFY valueChanged)
    Q_PROPERTY(bool copyEnabled READ copyEnabled NOTIFY valueChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString copyTitle READ copyTitle CONSTANT)

public:
    explicit ToolResultModel(QObject *parent = nullptr);

    QString value() const { return m_value; }
    void setValue(const QString &value);
    QString shownText() const;
    bool copyEnabled() const { return !m_value.isEmpty(); }
    static QString title() { return QStringLiteral("Result"); }
    static QString copyTitle() { return QStringLiteral("Copy"); }

    void setDesktopClipboard(DesktopClipboard &desktopClipboard) { m_desktopClipboard = &desktopClipboard; }
    Q_INVOKABLE void copy();

Q_SIGNALS:
    void valueChanged();

private:
    QString m_value;
    DesktopClipboard *m_desktopClipboard = nullptr;
};
