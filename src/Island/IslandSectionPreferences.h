#pragma once

#include "IslandSectionDefinition.h"
#include "KeyedListModel.h"

#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class DefaultsStore;
class QJSEngine;
class QQmlEngine;

// The user's choices about the island's 24 sections: which are switched on, the order they are
// listed in and the quick tools of the main section. Stored in the defaults as lists of strings.
// Operations notify and write at once; direct assignments notify on change and write nothing.
class IslandSectionPreferences : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    // Catalogue rows as maps {id, title, icon, subtitle}.
    Q_PROPERTY(QVariantList sections READ sectionsForViews CONSTANT)
    // In catalogue order.
    Q_PROPERTY(QStringList enabledIDs READ enabledIDList NOTIFY enabledIDsChanged)
    Q_PROPERTY(QStringList sectionOrder READ sectionOrder NOTIFY sectionOrderChanged)
    Q_PROPERTY(QStringList homeToolIDs READ homeToolIDs NOTIFY homeToolIDsChanged)
    // The count line over the quick-tool chips, e.g. "4 active on Home".
    Q_PROPERTY(QString homeToolSummary READ homeToolSummary NOTIFY homeToolIDsChanged)
    // {sectionId, title, subtitle, icon, isOn, isPinned, canMoveUp, canMoveDown} per catalogue
    // section in section order, switched-off ones included; rows keyed by section, updated in
    // place, so a move moves one row and the move button pressed keeps its row.
    Q_PROPERTY(KeyedListModel *sectionRows READ sectionRows CONSTANT)
    // {sectionId, title, icon, canMoveLeft, canMoveRight} per quick tool of the catalogue, in order.
    Q_PROPERTY(KeyedListModel *homeToolRows READ homeToolRows CONSTANT)

public:
    static inline const QString enabledKey = QStringLiteral("brimlet.island.enabledSections");
    static inline const QString legacyEnabledKey = QStringLiteral("wickmere.island.enabledSections");
    static inline const QString orderKey = QStringLiteral("brimlet.island.sectionOrder");
    static inline const QString homeToolsKey = QStringLiteral("brimlet.island.homeTools");

    struct IntroductionFlag {
        QString key;
        QStringList sections;
        bool writesEnabledListAtOnce;
    };
    // One-shot switches that turn newly added sections on once for existing users, in the order
    // they are applied.
    static const QList<IntroductionFlag> &introductionFlags();
    static QStringList defaultHomeTools();

    // Reads the stored choices, migrates them and writes the enabled list back.
    explicit IslandSectionPreferences(DefaultsStore &defaults, QObject *parent = nullptr);

    // The process instance made by the application at start-up; null before that.
    static IslandSectionPreferences *shared();
    static void setShared(IslandSectionPreferences *preferences);
    static IslandSectionPreferences *create(QQmlEngine *, QJSEngine *);

    const QList<IslandSectionDefinition> &sections() const { return IslandSectionDefinition::catalogue(); }
    const QSet<QString> &enabledIDs() const { return m_enabledIDs; }
    QStringList enabledIDList() const;
    const QStringList &sectionOrder() const { return m_sectionOrder; }
    const QStringList &homeToolIDs() const { return m_homeToolIDs; }
    QString homeToolSummary() const;
    QList<IslandSectionDefinition> orderedSections() const;
    KeyedListModel *sectionRows() { return &m_sectionRows; }
    KeyedListModel *homeToolRows() { return &m_homeToolRows; }

    Q_INVOKABLE bool isEnabled(const QString &id) const { return m_enabledIDs.contains(id); }
    // The catalogue row as a map; empty for an identifier outside the catalogue.
    Q_INVOKABLE QVariantMap section(const QString &id) const;

    // Direct assignments: notify only on change, write nothing.
    void setEnabledIDs(const QSet<QString> &ids);
    void setSectionOrder(const QStringList &order);
    void setHomeToolIDs(const QStringList &ids);

    // Exchanges the section with the one `offset` places away; out of range does nothing.
    Q_INVOKABLE void move(const QString &id, int offset);
    // The section switch: notifies also when nothing changed, writes the list, then asks the
    // island runtime to synchronise (sectionSwitched).
    Q_INVOKABLE void setEnabled(bool enabled, const QString &id);
    // Adds or removes a quick tool; the last one cannot be removed.
    Q_INVOKABLE void toggleHomeTool(const QString &id);
    Q_INVOKABLE void moveHomeTool(const QString &id, int offset);

Q_SIGNALS:
    void enabledIDsChanged();
    void sectionOrderChanged();
    void homeToolIDsChanged();
    // After a section switch has been stored.
    void sectionSwitched();

private:
    QVariantList sectionsForViews() const;
    void updateRows();
    std::optional<QStringList> storedList(const QString &key) const;
    void writeList(const QString &key, const QStringList &list);
    void writeEnabled();
    static bool exchange(QStringList &list, const QString &id, int offset);

    DefaultsStore &m_defaults;
    QSet<QString> m_enabledIDs;
    QStringList m_sectionOrder;
    QStringList m_homeToolIDs;
    KeyedListModel m_sectionRows{
        {"sectionId", "title", "subtitle", "icon", "isOn", "isPinned", "canMoveUp", "canMoveDown"}, "sectionId"};
    KeyedListModel m_homeToolRows{{"sectionId", "title", "icon", "canMoveLeft", "canMoveRight"}, "sectionId"};
};
