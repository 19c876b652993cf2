#include "IslandSectionsGroupModel.h"

#include "UtilitiesPageModel.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

IslandSectionsGroupModel::IslandSectionsGroupModel(QObject *parent)
    : QObject(parent)
{
    bind(IslandSectionPreferences::shared());
}

void IslandSectionsGroupModel::bind(IslandSectionPreferences *preferences)
{
    m_connections.disconnectAll();
    m_preferences = preferences;
    m_connections.connectEach(preferences,
                              {&IslandSectionPreferences::enabledIDsChanged, &IslandSectionPreferences::sectionOrderChanged,
                               &IslandSectionPreferences::homeToolIDsChanged},
                              this, &IslandSectionsGroupModel::update);
    update();
}

void IslandSectionsGroupModel::update()
{
    QList<QVariantMap> sections;
    QList<QVariantMap> tools;
    if (m_preferences) {
        const QList<IslandSectionDefinition> ordered = m_preferences->orderedSections();
        const QStringList &pinned = m_preferences->homeToolIDs();
        for (qsizetype at = 0; at < ordered.size(); ++at) {
            const IslandSectionDefinition &section = ordered[at];
            sections.append(QVariantMap{
                {u"sectionId"_s, section.id},
                {u"title"_s, section.title},
                {u"subtitle"_s, section.subtitle},
                {u"icon"_s, section.icon},
                {u"gradient"_s, UtilitiesPageModel::gradientForSection(section.id)},
                {u"isOn"_s, m_preferences->isEnabled(section.id)},
                {u"isPinned"_s, pinned.contains(section.id)},
                {u"canMoveUp"_s, at > 0},
                {u"canMoveDown"_s, at + 1 < ordered.size()},
                {u"dividerAfter"_s, at + 1 < ordered.size()},
            });
        }
        // A stored identifier outside the catalogue has no chip; the moves go by the stored list.
        for (qsizetype at = 0; at < pinned.size(); ++at) {
            const IslandSectionDefinition *section = IslandSectionDefinition::find(pinned[at]);
            if (!section)
                continue;
            tools.append(QVariantMap{
                {u"sectionId"_s, section->id},
                {u"title"_s, section->title},
                {u"icon"_s, section->icon},
                {u"canMoveLeft"_s, at > 0},
                {u"canMoveRight"_s, at + 1 < pinned.size()},
            });
        }
    }
    m_sections.setRows(std::move(sections));
    m_quickTools.setRows(std::move(tools));
}
