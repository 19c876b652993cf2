#include "WeatherRimPreviewModel.h"

#include "NotchPanelStyle.h"
#include "WeatherCondition.h"

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

struct SampleScene {
    const char *title;
    NotchWeatherScene scene;
};

// Every scene but the placeholder held before the first forecast.
constexpr std::array<SampleScene, 9> samples{{
    {"Clear", NotchWeatherScene::clear},
    {"Partly cloudy", NotchWeatherScene::partlyCloudy},
    {"Cloudy", NotchWeatherScene::cloudy},
    {"Fog", NotchWeatherScene::fog},
    {"Drizzle", NotchWeatherScene::drizzle},
    {"Rain", NotchWeatherScene::rain},
    {"Showers", NotchWeatherScene::showers},
    {"Snow", NotchWeatherScene::snow},
    {"Thunderstorm", NotchWeatherScene::thunderstorm},
}};

} // namespace

void WeatherRimPreviewModel::setSelection(int selection)
{
    // Out-of-range picks would index past the samples.
    if (selection < 0 || selection >= int(samples.size()) || selection == m_selection)
        return;
    m_selection = selection;
    Q_EMIT previewChanged();
}

void WeatherRimPreviewModel::setIsDay(bool isDay)
{
    if (m_isDay == isDay)
        return;
    m_isDay = isDay;
    Q_EMIT previewChanged();
}

void WeatherRimPreviewModel::setFloating(bool floating)
{
    if (m_floating == floating)
        return;
    m_floating = floating;
    Q_EMIT previewChanged();
}

QStringList WeatherRimPreviewModel::sceneTitles()
{
    QStringList titles;
    for (const SampleScene &sample : samples)
        titles.append(QString::fromLatin1(sample.title));
    return titles;
}

QString WeatherRimPreviewModel::scene() const
{
    return NotchWeatherScenes::valueOf(samples[size_t(m_selection)].scene);
}

QString WeatherRimPreviewModel::panelStyle() const
{
    return NotchPanelStyles::valueOf(m_floating ? NotchPanelStyle::pill : NotchPanelStyle::notch);
}

QString WeatherRimPreviewModel::accessibleName() const
{
    return QString::fromLatin1(samples[size_t(m_selection)].title) + u" weather rim, "_s
        + (m_isDay ? u"day"_s : u"night"_s) + u" preview"_s;
}

double WeatherRimPreviewModel::outlineWidth(double stageWidth)
{
    return std::min(std::max(stageWidth - 48, 80.0), 280.0);
}
