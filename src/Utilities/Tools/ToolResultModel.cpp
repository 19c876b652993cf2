#include "ToolResultModel.h"

#include "DesktopClipboard.h"

ToolResultModel::ToolResultModel(QObject *parent)
    : QObject(parent)
{
}

void ToolResultModel::setValue(const QString &value)
{
    if (m_value == value)
        return;
    m_value = value;
    Q_EMIT valueChanged();
}

QString ToolResultModel::shownText() const
{
    return m_value.isEmpty() ? QStringLiteral("Your result appears here") : m_value;
}

void ToolResultModel::copy()
{
    if (m_value.isEmpty())
        return;
    (m_desktopClipboard ? *m_desktopClipboard : DesktopClipboard::shared()).setText(m_value);
}
