#include "BadgeGradients.h"

#include <array>

namespace {

QColor fraction(double red, double green, double blue)
{
    return QColor::fromRgbF(float(red), float(green), float(blue));
}

} // namespace

const QList<QColor> &BadgeGradients::colors(Name name)
{
    static const std::array<QList<QColor>, 13> palette = {{
        {fraction(0.11, 0.50, 0.98), fraction(0.05, 0.38, 0.88)},  // blue
        {fraction(0.69, 0.32, 0.87), fraction(0.58, 0.22, 0.78)},  // purple
        {fraction(1.00, 0.22, 0.37), fraction(0.88, 0.12, 0.28)},  // pink
        {fraction(1.00, 0.27, 0.23), fraction(0.86, 0.18, 0.15)},  // red
        {fraction(1.00, 0.58, 0.00), fraction(0.90, 0.48, 0.00)},  // orange
        {fraction(1.00, 0.68, 0.00), fraction(0.90, 0.55, 0.00)},  // amber
        {fraction(1.00, 0.80, 0.00), fraction(0.92, 0.70, 0.00)},  // yellow
        {fraction(0.20, 0.78, 0.35), fraction(0.15, 0.68, 0.28)},  // green
        {fraction(0.10, 0.68, 0.45), fraction(0.06, 0.55, 0.38)},  // emerald
        {fraction(0.19, 0.68, 0.78), fraction(0.12, 0.56, 0.68)},  // teal
        {fraction(0.20, 0.72, 0.90), fraction(0.10, 0.60, 0.82)},  // cyan
        {fraction(0.35, 0.40, 0.95), fraction(0.55, 0.25, 0.85)},  // indigo
        {fraction(0.55, 0.58, 0.62), fraction(0.45, 0.48, 0.52)},  // slate
    }};
    return palette[size_t(name)];
}

QVariantList BadgeGradients::toVariantList(const QList<QColor> &colors)
{
    QVariantList list;
    list.reserve(colors.size());
    for (const QColor &color : colors)
        list.append(QVariant::fromValue(color));
    return list;
}
