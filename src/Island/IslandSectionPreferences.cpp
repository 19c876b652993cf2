#include "IslandSectionPreferences.h"

#include "DefaultsStore.h"

#include <QQmlEngine>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
IslandSectionPreferences *sharedPreferences = nullptr;

QStringList inCatalogueOrder(const QSet<QString> &ids)
{
    QStringList ordered;
    for (const IslandSectionDefinition &section : IslandSectionDefinition::catalogue())
        if (ids.contains(section.id))
            ordered.append(section.id);
    return ordered;
}
} // namespace

const QList<IslandSectionPreferences::IntroductionFlag> &IslandSectionPreferences::introductionFlags()
{
    static const QList<IntroductionFlag> flags{
        {u"brimlet.island.colorPickerAddedToExistingUsers"_s, {u"color-picker"_s}, false},
        {u"brimlet.island.callDetectionIntroduced"_s, {u"call-detection"_s}, false},
        {u"brimlet.island.salahReminderIntroduced"_s, {u"salah-reminder"_s}, false},
        {u"brimlet.island.devicesIntroduced"_s, {u"devices"_s}, true},
        {u"brimlet.island.liveActivityUpgrade"_s, {u"media-controls"_s}, true},
        {u"brimlet.island.screenshotIntroduced"_s, {u"screenshot"_s}, false},
        {u"brimlet.island.workAndBreakTools"_s, {u"daily-tools"_s, u"developer-tools"_s, u"break-room"_s}, false},
        {u"brimlet.island.brightnessControlIntroduced"_s, {u"brightness-control"_s}, false},
        {u"brimlet.island.aiTokenIntroduced"_s, {u"ai-token-tracker"_s}, false},
    };
    return flags;
}

QStringList IslandSectionPreferences::defaultHomeTools()
{
    return {u"audio-control"_s, u"everyday"_s, u"calendar"_s, u"clipboard-shelf"_s};
}

IslandSectionPreferences::IslandSectionPreferences(DefaultsStore &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
{
    const QStringList catalogue = IslandSectionDefinition::catalogueIDs();
    const QSet<QString> catalogueSet(catalogue.begin(), catalogue.end());

    QStringList stored = storedList(enabledKey).value_or(storedList(legacyEnabledKey).value_or(catalogue));
    QSet<QString> enabled(stored.begin(), stored.end());
    for (const IntroductionFlag &flag : introductionFlags()) {
        if (m_defaults.boolean(flag.key).value_or(false))
            continue;
        for (const QString &id : flag.sections)
            enabled.insert(id);
        // This write keeps identifiers outside the catalogue; the final write below drops them.
        if (flag.writesEnabledListAtOnce) {
            QStringList list(enabled.begin(), enabled.end());
            list.sort();
            writeList(enabledKey, list);
        }
        m_defaults.setBool(flag.key, true);
    }
    m_enabledIDs = enabled & catalogueSet;
    writeEnabled();

    for (const QString &id : storedList(orderKey).value_or(catalogue))
        if (catalogueSet.contains(id) && !m_sectionOrder.contains(id))
            m_sectionOrder.append(id);
    for (const QString &id : catalogue)
        if (!m_sectionOrder.contains(id))
            m_sectionOrder.append(id);

    // A tool listed twice would show two chips that remove and move as one.
    for (const QString &id : storedList(homeToolsKey).value_or(defaultHomeTools()))
        if (catalogueSet.contains(id) && !m_homeToolIDs.contains(id))
            m_homeToolIDs.append(id);
    if (m_homeToolIDs.isEmpty())
        m_homeToolIDs = defaultHomeTools();

    // Connected before anyone else can be, so the rows are current for every other listener.
    for (const auto signal : {&IslandSectionPreferences::enabledIDsChanged, &IslandSectionPreferences::sectionOrderChanged,
                              &IslandSectionPreferences::homeToolIDsChanged})
        connect(this, signal, this, &IslandSectionPreferences::updateRows);
    updateRows();
}

IslandSectionPreferences *IslandSectionPreferences::shared()
{
    return sharedPreferences;
}

void IslandSectionPreferences::setShared(IslandSectionPreferences *preferences)
{
    sharedPreferences = preferences;
}

IslandSectionPreferences *IslandSectionPreferences::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(sharedPreferences, QQmlEngine::CppOwnership);
    return sharedPreferences;
}

std::optional<QStringList> IslandSectionPreferences::storedList(const QString &key) const
{
    const auto array = m_defaults.array(key);
    if (!array)
        return std::nullopt;
    QStringList list;
    for (const QVariant &item : *array) {
        if (item.typeId() != QMetaType::QString)
            return std::nullopt;
        list.append(item.toString());
    }
    return list;
}

void IslandSectionPreferences::writeList(const QString &key, const QStringList &list)
{
    QVariantList values;
    for (const QString &item : list)
        values.append(item);
    m_defaults.setArray(key, values);
}

void IslandSectionPreferences::writeEnabled()
{
    // Written in catalogue order (identifiers outside it last) so the file is stable.
    QStringList list = inCatalogueOrder(m_enabledIDs);
    QStringList others;
    for (const QString &id : m_enabledIDs)
        if (!list.contains(id))
            others.append(id);
    others.sort();
    writeList(enabledKey, list + others);
}

QStringList IslandSectionPreferences::enabledIDList() const
{
    return inCatalogueOrder(m_enabledIDs);
}

QString IslandSectionPreferences::homeToolSummary() const
{
    return QStringLiteral("%1 active on Home").arg(m_homeToolIDs.size());
}

QList<IslandSectionDefinition> IslandSectionPreferences::orderedSections() const
{
    QList<IslandSectionDefinition> rows;
    for (const QString &id : m_sectionOrder)
        if (const IslandSectionDefinition *section = IslandSectionDefinition::find(id))
            rows.append(*section);
    return rows;
}

QVariantMap IslandSectionPreferences::section(const QString &id) const
{
    const IslandSectionDefinition *section = IslandSectionDefinition::find(id);
    return section ? section->toVariantMap() : QVariantMap();
}

QVariantList IslandSectionPreferences::sectionsForViews() const
{
    QVariantList rows;
    for (const IslandSectionDefinition &section : sections())
        rows.append(section.toVariantMap());
    return rows;
}

void IslandSectionPreferences::updateRows()
{
    QList<QVariantMap> sections;
    const QList<IslandSectionDefinition> ordered = orderedSections();
    for (qsizetype at = 0; at < ordered.size(); ++at) {
        const IslandSectionDefinition &section = ordered[at];
        sections.append(QVariantMap{
            {u"sectionId"_s, section.id},
            {u"title"_s, section.title},
            {u"subtitle"_s, section.subtitle},
            {u"icon"_s, section.icon},
            {u"isOn"_s, isEnabled(section.id)},
            {u"isPinned"_s, m_homeToolIDs.contains(section.id)},
            {u"canMoveUp"_s, at > 0},
            {u"canMoveDown"_s, at + 1 < ordered.size()},
        });
    }
    // A stored identifier outside the catalogue has no chip; the moves go by the stored list.
    QList<QVariantMap> tools;
    for (qsizetype at = 0; at < m_homeToolIDs.size(); ++at) {
        const IslandSectionDefinition *section = IslandSectionDefinition::find(m_homeToolIDs[at]);
        if (!section)
            continue;
        tools.append(QVariantMap{
            {u"sectionId"_s, section->id},
            {u"title"_s, section->title},
            {u"icon"_s, section->icon},
            {u"canMoveLeft"_s, at > 0},
            {u"canMoveRight"_s, at + 1 < m_homeToolIDs.size()},
        });
    }
    m_sectionRows.setRows(std::move(sections));
    m_homeToolRows.setRows(std::move(tools));
}

void IslandSectionPreferences::setEnabledIDs(const QSet<QString> &ids)
{
    if (m_enabledIDs == ids)
        return;
    m_enabledIDs = ids;
    Q_EMIT enabledIDsChanged();
}

void IslandSectionPreferences::setSectionOrder(const QStringList &order)
{
    if (m_sectionOrder == order)
        return;
    m_sectionOrder = order;
    Q_EMIT sectionOrderChanged();
}

void IslandSectionPreferences::setHomeToolIDs(const QStringList &ids)
{
    if (m_homeToolIDs == ids)
        return;
    m_homeToolIDs = ids;
    Q_EMIT homeToolIDsChanged();
}

bool IslandSectionPreferences::exchange(QStringList &list, const QString &id, int offset)
{
    const qsizetype i = list.indexOf(id);
    if (i < 0)
        return false;
    const qint64 j = qint64(i) + offset;
    if (j < 0 || j >= list.size())
        return false;
    list.swapItemsAt(i, qsizetype(j));
    return true;
}

void IslandSectionPreferences::move(const QString &id, int offset)
{
    if (!exchange(m_sectionOrder, id, offset))
        return;
    Q_EMIT sectionOrderChanged();
    writeList(orderKey, m_sectionOrder);
}

void IslandSectionPreferences::setEnabled(bool enabled, const QString &id)
{
    if (enabled)
        m_enabledIDs.insert(id);
    else
        m_enabledIDs.remove(id);
    Q_EMIT enabledIDsChanged();
    writeEnabled();
    Q_EMIT sectionSwitched();
}

void IslandSectionPreferences::toggleHomeTool(const QString &id)
{
    if (m_homeToolIDs.contains(id)) {
        if (m_homeToolIDs.size() <= 1)
            return;
        m_homeToolIDs.removeOne(id);
    } else {
        m_homeToolIDs.append(id);
    }
    Q_EMIT homeToolIDsChanged();
    writeList(homeToolsKey, m_homeToolIDs);
}

void IslandSectionPreferences::moveHomeTool(const QString &id, int offset)
{
    if (!exchange(m_homeToolIDs, id, offset))
        return;
    Q_EMIT homeToolIDsChanged();
    writeList(homeToolsKey, m_homeToolIDs);
}
