#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Asks the compositor for blur behind the window it lands in, with the saturation boost of the
// appearance (1.75 light, 1.2 dark), each time the window is shown and when the appearance
// changes. `isBlurred` says whether the compositor took the wish; without it the backdrop stays
// the palette's opaque material.
class VisualEffectMaterial : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool isDark READ isDark WRITE setIsDark NOTIFY isDarkChanged)
    Q_PROPERTY(bool isBlurred READ isBlurred NOTIFY isBlurredChanged)

public:
    static constexpr double lightSaturation = 1.75;
    static constexpr double darkSaturation = 1.2;

    explicit VisualEffectMaterial(QQuickItem *parent = nullptr);

    bool isDark() const { return m_isDark; }
    void setIsDark(bool isDark);
    bool isBlurred() const { return m_isBlurred; }

Q_SIGNALS:
    void isDarkChanged();
    void isBlurredChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void track(QQuickWindow *window);
    void apply();

    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_visibility;
    bool m_isDark = false;
    bool m_isBlurred = false;
};
