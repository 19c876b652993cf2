#include "BadgeColors.h"

#include <QJSValue>
#include <QVariantList>

namespace {

QVariantList listOf(const QVariant &gradient)
{
    if (gradient.canConvert<QJSValue>()) {
        const QJSValue value = gradient.value<QJSValue>();
        if (value.isArray())
            return value.toVariant().toList();
    }
    return gradient.toList();
}

QColor colorAt(const QVariantList &list, qsizetype index)
{
    if (index < 0 || index >= list.size())
        return Qt::transparent;
    const QColor color = list.at(index).value<QColor>();
    return color.isValid() ? color : QColor(list.at(index).toString());
}

} // namespace

QColor BadgeColors::first(const QVariant &gradient)
{
    return colorAt(listOf(gradient), 0);
}

QColor BadgeColors::last(const QVariant &gradient)
{
    const QVariantList list = listOf(gradient);
    return colorAt(list, list.size() - 1);
}
