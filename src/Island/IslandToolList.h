#pragma once

#include "UtilityWidgetRows.h"
#include "ConnectionGroup.h"

#include <QColor>
#include <QLocale>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

class IslandRuntime;

// The island's tiles: one per enabled section, in the user's section order, each with a live
// summary read from its store. Rows follow every change of the preferences, the runtime and the
// stores' readings; the main section, the gallery and the open section's header bind to it.
// Also holds the colour picker's colour and its hexadecimal text.
class IslandToolList : public UtilityWidgetRows {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(IslandRuntime *runtime READ runtime WRITE setRuntime NOTIFY runtimeChanged)
    // The open section's tile as a map; null when none is selected or it is switched off.
    Q_PROPERTY(QVariant selectedWidget READ selectedWidgetForViews NOTIFY widgetsChanged)
    Q_PROPERTY(QColor pickedColor READ pickedColor WRITE setPickedColor NOTIFY pickedColorChanged)
    Q_PROPERTY(QString pickedColorHex READ pickedColorHex NOTIFY pickedColorChanged)

public:
    static inline const QString fallbackColorHex = QStringLiteral("#0000FF");

    // Without a runtime the shared one is used.
    explicit IslandToolList(QObject *parent = nullptr);
    explicit IslandToolList(IslandRuntime *runtime, QObject *parent = nullptr);

    IslandRuntime *runtime() const { return m_runtime; }
    void setRuntime(IslandRuntime *runtime);
    // Dates in the calendar summary are written in this locale (the user's by default).
    void setLocale(const QLocale &locale);

    // Computed afresh from the stores on every call.
    QList<UtilityWidget> widgets() const;
    std::optional<UtilityWidget> selectedWidget() const;
    Q_INVOKABLE QVariantMap widget(const QString &section) const;

    QColor pickedColor() const { return m_pickedColor; }
    void setPickedColor(const QColor &color);
    QString pickedColorHex() const { return hexText(m_pickedColor); }
    // "#RRGGBB" of a colour's device RGB components, each truncated; "#0000FF" when it has none.
    static QString hexText(const QColor &color);

Q_SIGNALS:
    void runtimeChanged();
    void widgetsChanged();
    void pickedColorChanged();

private:
    QList<UtilityWidget> allTiles() const;
    QString summary(const QString &section) const;
    QString formattedEventStart(const QDateTime &start) const;
    QVariant selectedWidgetForViews() const;
    void reconnect();
    void refresh();

    QPointer<IslandRuntime> m_runtime;
    QLocale m_locale;
    std::optional<UtilityWidget> m_selected;
    ConnectionGroup m_connections;
    // The platform's standard blue.
    QColor m_pickedColor = QColor(0, 122, 255);
};
