#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// What the everyday tools panel shows and does: calculator, unit converter and text tools.
// Results and messages alike go to `output`. Nothing is kept once the panel goes away.
class DailyWorkToolsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList modes READ modes CONSTANT)
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(QString input READ input WRITE setInput NOTIFY inputChanged)
    Q_PROPERTY(QString output READ output NOTIFY outputChanged)
    Q_PROPERTY(QStringList categories READ categories CONSTANT)
    Q_PROPERTY(QString unit READ unit WRITE setUnit NOTIFY unitChanged)
    Q_PROPERTY(QStringList units READ units NOTIFY unitChanged)
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QString target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(bool isText READ isText NOTIFY modeChanged)
    Q_PROPERTY(bool isUnits READ isUnits NOTIFY modeChanged)
    Q_PROPERTY(QString placeholder READ placeholder NOTIFY modeChanged)
    Q_PROPERTY(QString actionTitle READ actionTitle NOTIFY modeChanged)
    Q_PROPERTY(QString unitsCaption READ unitsCaption CONSTANT)
    Q_PROPERTY(QStringList cleanupActions READ cleanupActions CONSTANT)
    Q_PROPERTY(QStringList caseActions READ caseActions CONSTANT)

public:
    explicit DailyWorkToolsModel(QObject *parent = nullptr);

    static QStringList modes();
    QString mode() const { return m_mode; }
    void setMode(const QString &mode);
    QString input() const { return m_input; }
    void setInput(const QString &input);
    QString output() const { return m_output; }
    static QStringList categories();
    QString unit() const { return m_unit; }
    void setUnit(const QString &unit);
    QStringList units() const;
    QString source() const { return m_source; }
    void setSource(const QString &source);
    QString target() const { return m_target; }
    void setTarget(const QString &target);

    bool isText() const;
    bool isUnits() const;
    QString placeholder() const;
    QString actionTitle() const;
    static QString unitsCaption() { return QStringLiteral("KB uses 1,000 bytes; KiB uses 1,024 bytes."); }
    static QStringList cleanupActions();
    static QStringList caseActions();

    Q_INVOKABLE void calculate();
    Q_INVOKABLE void applyTextTool(const QString &action);

    // The calculator's result text for an expression.
    static QString calculatorResult(const QString &expression);

Q_SIGNALS:
    void modeChanged();
    void inputChanged();
    void outputChanged();
    void unitChanged();
    void sourceChanged();
    void targetChanged();

private:
    void setOutput(const QString &output);

    QString m_mode = QStringLiteral("Calculator");
    QString m_input;
    QString m_output;
    QString m_unit = QStringLiteral("Length");
    QString m_source = QStringLiteral("m");
    QString m_target = QStringLiteral("ft");
};
