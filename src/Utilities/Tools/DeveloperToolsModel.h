#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class Clock;

// What the developer tools panel shows and does: the chosen tool, its input, the last result and
// the last error. Nothing is kept once the panel goes away.
class DeveloperToolsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList modes READ modes CONSTANT)
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(QString input READ input WRITE setInput NOTIFY inputChanged)
    Q_PROPERTY(QString output READ output NOTIFY outputChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(QString caption READ caption NOTIFY modeChanged)
    Q_PROPERTY(bool showsInput READ showsInput NOTIFY modeChanged)
    Q_PROPERTY(int inputHeight READ inputHeight NOTIFY modeChanged)
    Q_PROPERTY(QStringList actions READ actions NOTIFY modeChanged)
    Q_PROPERTY(bool actionsProminent READ actionsProminent NOTIFY modeChanged)
    Q_PROPERTY(bool showsClear READ showsClear NOTIFY modeChanged)

public:
    explicit DeveloperToolsModel(QObject *parent = nullptr);

    static QStringList modes();
    QString mode() const { return m_mode; }
    void setMode(const QString &mode);
    QString input() const { return m_input; }
    void setInput(const QString &input);
    QString output() const { return m_output; }
    QString error() const { return m_error; }

    QString caption() const;
    bool showsInput() const;
    int inputHeight() const;  // points
    QStringList actions() const;
    bool actionsProminent() const;
    bool showsClear() const;

    Q_INVOKABLE void trigger(int actionIndex);
    Q_INVOKABLE void clear();

    // For tests: the clock behind "Now", and the locale and zone of the "Local:" line.
    void setClock(Clock &clock) { m_clock = &clock; }
    void setLocale(const QString &localeName, const QString &timeZoneId);

Q_SIGNALS:
    void modeChanged();
    void inputChanged();
    void outputChanged();
    void errorChanged();

private:
    void succeed(const QString &value);
    void fail(const QString &message);
    void runTimestamp();
    void setOutput(const QString &output);
    void setError(const QString &error);

    QString m_mode = QStringLiteral("JSON");
    QString m_input;
    QString m_output;
    QString m_error;
    Clock *m_clock;
    QString m_localeName;
    QString m_timeZoneId;
};
