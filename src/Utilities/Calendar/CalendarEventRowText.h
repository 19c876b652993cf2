#pragma once

#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The trailing text of an upcoming event's row: "All day", or the start as an abbreviated date
// with a short time in the user's locale.
class CalendarEventRowText : public QObject {
    Q_OBJECT
    QML_ELEMENT

    // A row of CalendarStore.events.
    Q_PROPERTY(QVariantMap event READ event WRITE setEvent NOTIFY eventChanged)
    Q_PROPERTY(QString title READ title NOTIFY eventChanged)
    Q_PROPERTY(QString location READ location NOTIFY eventChanged)
    Q_PROPERTY(QString when READ when NOTIFY eventChanged)

public:
    explicit CalendarEventRowText(QObject *parent = nullptr);

    QVariantMap event() const { return m_event; }
    void setEvent(const QVariantMap &event);
    void setLocale(const QLocale &locale);

    QString title() const;
    // Empty when the event has none.
    QString location() const;
    QString when() const;

    static QString when(bool isAllDay, const QDateTime &start, const QLocale &locale);

Q_SIGNALS:
    void eventChanged();

private:
    QVariantMap m_event;
    QLocale m_locale;
};
