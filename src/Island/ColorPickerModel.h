#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class Pasteboard;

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
    void setPasteboard(Pasteboard &pasteboard) { m_pasteboard = &pasteboard; }

    // Replaces the clipboard's content with the code as plain text.
    Q_INVOKABLE void copyHex();

Q_SIGNALS:
    void pickedColorChanged();

private:
    QColor m_pickedColor = QColor(0, 122, 255);
    Pasteboard *m_pasteboard = nullptr;
};
