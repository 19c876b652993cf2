#include "ColorPickerModel.h"

#include "IslandRuntime.h"
#include "IslandToolList.h"
#include "DesktopClipboard.h"

ColorPickerModel::ColorPickerModel(QObject *parent)
    : QObject(parent)
{
}

void ColorPickerModel::setPickedColor(const QColor &color)
{
    if (m_pickedColor == color)
        return;
    m_pickedColor = color;
    Q_EMIT pickedColorChanged();
}

QString ColorPickerModel::pickedColorHex() const
{
    return IslandToolList::hexText(m_pickedColor);
}

void ColorPickerModel::copyHex()
{
    (m_desktopClipboard ? *m_desktopClipboard : DesktopClipboard::shared()).setText(pickedColorHex());
}
