#include "BrightnessPanelModel.h"

#include "HardwareBrightnessStore.h"
#include "SliderMath.h"

#include <algorithm>

namespace {

QVariantMap chip(const QString &label, int percent, bool selected)
{
    return {{QStringLiteral("label"), label}, {QStringLiteral("percent"), percent}, {QStringLiteral("selected"), selected}};
}

QList<QVariantMap> percentChips(double level)
{
    const int shown = SliderMath::wholePercent(level);
    QList<QVariantMap> chips;
    for (int percent : {25, 50, 75, 100})
        chips.append(chip(QStringLiteral("%1%").arg(percent), percent, shown == percent));
    return chips;
}

} // namespace

BrightnessPanelModel::BrightnessPanelModel(QObject *parent)
    : QObject(parent)
{
    m_derived.add(this, &BrightnessPanelModel::displayPercentText, &BrightnessPanelModel::displayChanged);
    m_derived.add(this, &BrightnessPanelModel::displayAvailable, &BrightnessPanelModel::displayChanged);
    m_derived.add(this, &BrightnessPanelModel::displayLevel, &BrightnessPanelModel::displayChanged);
    m_derived.add(this, &BrightnessPanelModel::keyboardIsOn, &BrightnessPanelModel::keyboardChanged);
    m_derived.add(this, &BrightnessPanelModel::keyboardChipSymbol, &BrightnessPanelModel::keyboardChanged);
    m_derived.add(this, &BrightnessPanelModel::keyboardChipText, &BrightnessPanelModel::keyboardChanged);
    update();
}

void BrightnessPanelModel::update()
{
    m_derived.update();
    // Without a backlight no preset is the current level.
    m_displayPresets.setRows(percentChips(displayLevel()));
    QList<QVariantMap> keyboard{chip(QStringLiteral("Off"), 0, !keyboardIsOn())};
    keyboard.append(percentChips(m_store ? m_store->keyboardBrightness() : 0.0));
    m_keyboardPresets.setRows(std::move(keyboard));
}

void BrightnessPanelModel::setStore(HardwareBrightnessStore *store)
{
    if (m_store == store)
        return;
    m_store = store;
    m_storeConnections.disconnectAll();
    m_storeConnections.connectEach(
        store,
        {&HardwareBrightnessStore::displayBrightnessChanged, &HardwareBrightnessStore::keyboardBrightnessChanged,
         &HardwareBrightnessStore::keyboardBacklightAvailableChanged,
         &HardwareBrightnessStore::lastNonZeroKeyboardLevelChanged},
        this, &BrightnessPanelModel::update);
    Q_EMIT storeChanged();
    update();
}

QString BrightnessPanelModel::displayPercentText() const
{
    if (!m_store)
        return QString();
    return m_store->displayBacklightAvailable() ? SliderMath::percentText(m_store->displayBrightness())
                                                : QStringLiteral("Unavailable");
}

bool BrightnessPanelModel::displayAvailable() const
{
    return m_store && m_store->displayBacklightAvailable();
}

double BrightnessPanelModel::displayLevel() const
{
    return displayAvailable() ? m_store->displayBrightness() : 0.0;
}

bool BrightnessPanelModel::keyboardIsOn() const
{
    return m_store && m_store->keyboardBrightness() > keyboardOnThreshold;
}

QString BrightnessPanelModel::keyboardChipSymbol() const
{
    return keyboardIsOn() ? QStringLiteral("lightbulb.fill") : QStringLiteral("lightbulb.slash");
}

QString BrightnessPanelModel::keyboardChipText() const
{
    return keyboardIsOn() ? SliderMath::percentText(m_store->keyboardBrightness()) : QStringLiteral("Off");
}

void BrightnessPanelModel::readLevels()
{
    if (!m_store)
        return;
    m_store->readDisplayBrightness();
    m_store->readKeyboardBrightness();
}

void BrightnessPanelModel::toggleKeyboard()
{
    if (!m_store)
        return;
    if (keyboardIsOn())
        m_store->setKeyboardBrightness(0);
    else
        m_store->setKeyboardBrightness(std::max(m_store->lastNonZeroKeyboardLevel(), keyboardOnMinimum));
}

void BrightnessPanelModel::chooseDisplayPreset(int percent)
{
    if (m_store)
        m_store->setDisplayBrightness(percent / 100.0);
}

void BrightnessPanelModel::chooseKeyboardPreset(int percent)
{
    if (m_store)
        m_store->setKeyboardBrightness(percent / 100.0);
}
