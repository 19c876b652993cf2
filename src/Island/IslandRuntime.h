#pragma once

#include "IslandSectionPreferences.h"
#include "IslandStores.h"
#include "FocusAwakeStore.h"

#include <QObject>
#include <QSet>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QJSEngine;
class QQmlEngine;

// The island's shared live state (selected section, gallery, pin, visible owners) and the one
// place that keeps the section stores' background work in line with the enabled sections and
// with whether anything shows island content.
class IslandRuntime : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    // Empty is the main section (or the gallery); assigning "" clears the selection.
    Q_PROPERTY(QString selectedSection READ selectedSectionText WRITE setSelectedSectionText NOTIFY selectedSectionChanged)
    Q_PROPERTY(bool hasSelectedSection READ hasSelectedSection NOTIFY selectedSectionChanged)
    Q_PROPERTY(bool showingGallery READ showingGallery WRITE setShowingGallery NOTIFY showingGalleryChanged)
    Q_PROPERTY(bool pinned READ pinned WRITE setPinned NOTIFY pinnedChanged)
    // Sorted.
    Q_PROPERTY(QStringList visibleOwners READ visibleOwnerList NOTIFY visibleOwnersChanged)
    Q_PROPERTY(bool isVisible READ isVisible NOTIFY visibleOwnersChanged)
    Q_PROPERTY(IslandSectionPreferences *preferences READ preferences CONSTANT)
    Q_PROPERTY(FocusAwakeStore *utilities READ utilities CONSTANT)

public:
    static inline const QString islandOwner = QStringLiteral("island");
    static inline const QString settingsOwner = QStringLiteral("settings");

    // Switching a section runs synchronize().
    IslandRuntime(IslandSectionPreferences &preferences, FocusAwakeStore &utilities, QObject *parent = nullptr);

    // The process instance made by the application at start-up; null before that.
    static IslandRuntime *shared();
    static void setShared(IslandRuntime *runtime);
    static IslandRuntime *create(QQmlEngine *, QJSEngine *);

    IslandSectionPreferences *preferences() const { return &m_preferences; }
    FocusAwakeStore *utilities() const { return &m_utilities; }
    const IslandStores &stores() const { return m_stores; }
    void setStores(const IslandStores &stores);

    const std::optional<QString> &selectedSection() const { return m_selectedSection; }
    void setSelectedSection(const std::optional<QString> &section);
    QString selectedSectionText() const { return m_selectedSection.value_or(QString()); }
    void setSelectedSectionText(const QString &section);
    bool hasSelectedSection() const { return m_selectedSection.has_value(); }
    bool showingGallery() const { return m_showingGallery; }
    void setShowingGallery(bool showing);
    bool pinned() const { return m_pinned; }
    void setPinned(bool pinned);
    const QSet<QString> &visibleOwners() const { return m_visibleOwners; }
    QStringList visibleOwnerList() const;
    bool isVisible() const { return !m_visibleOwners.isEmpty(); }

    // Registers or removes a view that shows island content; notifies and synchronises even when
    // the set is unchanged.
    Q_INVOKABLE void setVisible(bool visible, const QString &owner);
    // Starts and stops the section stores for the enabled sections and the visibility, stops the
    // focus timer, keep-awake, ambient sound and recording of switched-off sections, and clears a
    // selection that was switched off.
    Q_INVOKABLE void synchronize();

Q_SIGNALS:
    void selectedSectionChanged();
    void showingGalleryChanged();
    void pinnedChanged();
    void visibleOwnersChanged();
    void storesChanged();

private:
    IslandSectionPreferences &m_preferences;
    FocusAwakeStore &m_utilities;
    IslandStores m_stores;

    std::optional<QString> m_selectedSection;
    bool m_showingGallery = false;
    bool m_pinned = false;
    QSet<QString> m_visibleOwners;
};
