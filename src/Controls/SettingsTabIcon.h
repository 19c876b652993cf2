#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// How a tab of the settings window is pictured: a platform symbol (drawn with SymbolImage) or
// an image of the application's resources drawn as a template in the tab's colour.
class SettingsTabIcon {
    Q_GADGET
    QML_VALUE_TYPE(settingsTabIcon)

    Q_PROPERTY(Kind kind READ kind CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)

public:
    enum class Kind { system, asset };
    Q_ENUM(Kind)

    SettingsTabIcon() = default;
    static SettingsTabIcon system(const QString &symbolName) { return {Kind::system, symbolName}; }
    static SettingsTabIcon asset(const QString &imageName) { return {Kind::asset, imageName}; }

    Kind kind() const { return m_kind; }
    QString name() const { return m_name; }
    bool operator==(const SettingsTabIcon &other) const = default;

private:
    SettingsTabIcon(Kind kind, const QString &name) : m_kind(kind), m_name(name) {}

    Kind m_kind = Kind::system;
    QString m_name;
};
