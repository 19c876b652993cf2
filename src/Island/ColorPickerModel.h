#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class DesktopClipboard;

// The colour picker section's colour (not kept: standard blue whenever the island opens) and its
// hexadecimal code.
class ColorPickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QColor pickedColor READ pickedColor WRITE setPickedColor NOTIFY pickedColorChanged)
    Q_PROPERTY(QString pickedColorHex READ pickedColorHex NOTIFY pickedColorChanged)

public:
    explicit ColorPickerModel(QObject *parent = nullptr);

    QColor pickedColor() const { return m_pickedColor; }
    void setPickedColor(const QColor &color);
    QString pickedColorHex() const;
    // The desktop clipboard by default.
    void setDesktopClipboard(DesktopClipboard &desktopClipboard) { m_desktopClipboard = &desktopClipboard; }

    // Replaces the clipboard's content with the code as plain text.
    Q_INVOKABLE void copyHex();

Q_SIGNALS:
    void pickedColorChanged();

private:
    QColor m_pickedColor = QColor(0, 122, 255);
    DesktopClipboard *m_desktopClipboard = nullptr;
};
