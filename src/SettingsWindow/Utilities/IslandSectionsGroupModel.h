#pragma once

#include "ConnectionGroup.h"
#include "IslandSectionPreferences.h"
#include "KeyedListModel.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// The island's sections as the Utilities page lists them: every section in the user's order with
// its switch, pin and moves, and the main section's quick tools as chips. Both are rows keyed by
// section, updated in place: a move moves one row, a switch or pin changes one, so the button
// pressed is not rebuilt under the press.
class IslandSectionsGroupModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // {sectionId, title, subtitle, icon, gradient, isOn, isPinned, canMoveUp, canMoveDown, dividerAfter}
    // per catalogue section, in section order, switched-off ones included.
    Q_PROPERTY(KeyedListModel *sections READ sections CONSTANT)
    // {sectionId, title, icon, canMoveLeft, canMoveRight} per quick tool of the catalogue, in order.
    Q_PROPERTY(KeyedListModel *quickTools READ quickTools CONSTANT)

public:
    // Starts from the process-wide preferences.
    explicit IslandSectionsGroupModel(QObject *parent = nullptr);
    void bind(IslandSectionPreferences *preferences);

    KeyedListModel *sections() { return &m_sections; }
    KeyedListModel *quickTools() { return &m_quickTools; }

private:
    void update();

    QPointer<IslandSectionPreferences> m_preferences;
    ConnectionGroup m_connections;
    KeyedListModel m_sections{{"sectionId", "title", "subtitle", "icon", "gradient", "isOn", "isPinned", "canMoveUp",
                               "canMoveDown", "dividerAfter"},
                              "sectionId"};
    KeyedListModel m_quickTools{{"sectionId", "title", "icon", "canMoveLeft", "canMoveRight"}, "sectionId"};
};
