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
    // The preferences' own rows are current: they follow the same signals, connected first.
    QList<QVariantMap> sections;
    QList<QVariantMap> tools;
    if (m_preferences) {
        sections = m_preferences->sectionRows()->rows();
        for (QVariantMap &row : sections) {
            row.insert(u"gradient"_s, UtilitiesPageModel::gradientForSection(row.value(u"sectionId"_s).toString()));
            row.insert(u"dividerAfter"_s, row.value(u"canMoveDown"_s));
        }
        tools = m_preferences->homeToolRows()->rows();
    }
    m_sections.setRows(std::move(sections));
    m_quickTools.setRows(std::move(tools));
}
