#include "DailyWorkToolsModel.h"

#include "ArithmeticParser.h"
#include "NumberText.h"
#include "TextTools.h"
#include "UnitConverter.h"

namespace {
const QString calculator = QStringLiteral("Calculator");
const QString unitsMode = QStringLiteral("Units");
const QString textMode = QStringLiteral("Text");
} // namespace

DailyWorkToolsModel::DailyWorkToolsModel(QObject *parent)
    : QObject(parent)
{
}

QStringList DailyWorkToolsModel::modes()
{
    return {calculator, unitsMode, textMode};
}

void DailyWorkToolsModel::setMode(const QString &mode)
{
    if (m_mode == mode || !modes().contains(mode))
        return;
    m_mode = mode;
    Q_EMIT modeChanged();
    setInput(QString());
    setOutput(QString());
}

void DailyWorkToolsModel::setInput(const QString &input)
{
    if (m_input == input)
        return;
    m_input = input;
    Q_EMIT inputChanged();
}

void DailyWorkToolsModel::setOutput(const QString &output)
{
    if (m_output == output)
        return;
    m_output = output;
    Q_EMIT outputChanged();
}

QStringList DailyWorkToolsModel::categories()
{
    return UnitConverter::categories();
}

void DailyWorkToolsModel::setUnit(const QString &unit)
{
    if (m_unit == unit || !categories().contains(unit))
        return;
    m_unit = unit;
    Q_EMIT unitChanged();
    // A new category starts from its first two units; the typed value stays.
    const QStringList names = units();
    setSource(names.value(0));
    setTarget(names.value(1));
    setOutput(QString());
}

QStringList DailyWorkToolsModel::units() const
{
    return UnitConverter::units(m_unit);
}

void DailyWorkToolsModel::setSource(const QString &source)
{
    if (m_source == source)
        return;
    m_source = source;
    Q_EMIT sourceChanged();
}

void DailyWorkToolsModel::setTarget(const QString &target)
{
    if (m_target == target)
        return;
    m_target = target;
    Q_EMIT targetChanged();
}

bool DailyWorkToolsModel::isText() const
{
    return m_mode == textMode;
}

bool DailyWorkToolsModel::isUnits() const
{
    return m_mode == unitsMode;
}

QString DailyWorkToolsModel::placeholder() const
{
    if (m_mode == calculator)
        return QStringLiteral("Example: (12 + 8) * 3");
    return m_mode == unitsMode ? QStringLiteral("Value") : QString();
}

QString DailyWorkToolsModel::actionTitle() const
{
    if (m_mode == calculator)
        return QStringLiteral("Calculate");
    return m_mode == unitsMode ? QStringLiteral("Convert") : QString();
}

QStringList DailyWorkToolsModel::cleanupActions()
{
    return {QStringLiteral("Trim"), QStringLiteral("Clean spaces"), QStringLiteral("Unique lines")};
}

QStringList DailyWorkToolsModel::caseActions()
{
    return {QStringLiteral("UPPERCASE"), QStringLiteral("lowercase")};
}

QString DailyWorkToolsModel::calculatorResult(const QString &expression)
{
    if (const auto value = ArithmeticParser::evaluate(expression))
        return NumberText::formatG12(*value);
    return QStringLiteral("Enter a valid arithmetic expression. Division by zero is not allowed.");
}

void DailyWorkToolsModel::calculate()
{
    if (m_mode == calculator)
        setOutput(calculatorResult(m_input));
    else
        setOutput(UnitConverter::convert(m_input, m_unit, m_source, m_target));
}

void DailyWorkToolsModel::applyTextTool(const QString &action)
{
    if (action == QLatin1String("Trim"))
        setOutput(TextTools::trim(m_input));
    else if (action == QLatin1String("Clean spaces"))
        setOutput(TextTools::cleanSpaces(m_input));
    else if (action == QLatin1String("Unique lines"))
        setOutput(TextTools::uniqueLines(m_input));
    else if (action == QLatin1String("UPPERCASE"))
        setOutput(TextTools::uppercase(m_input));
    else if (action == QLatin1String("lowercase"))
        setOutput(TextTools::lowercase(m_input));
}
