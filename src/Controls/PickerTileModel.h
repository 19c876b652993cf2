#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// What every tile picker shows above and in its tiles: the labelled row's texts and badge, and
// one option per tile ({value: raw value, title, and symbol where the tile draws one}). The
// texts are fixed when the picker is made.
class PickerTileModel : public QObject {
    Q_OBJECT
    QML_ANONYMOUS

    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    Q_PROPERTY(QString icon READ icon CONSTANT)
    Q_PROPERTY(QVariantList iconGradient READ iconGradient CONSTANT)
    Q_PROPERTY(QVariantList options READ options CONSTANT)

public:
    struct Texts {
        QString title;
        QString subtitle;
        QString icon;
        QVariantList iconGradient;
    };

    QString title() const { return m_texts.title; }
    QString subtitle() const { return m_texts.subtitle; }
    QString icon() const { return m_texts.icon; }
    QVariantList iconGradient() const { return m_texts.iconGradient; }
    QVariantList options() const { return m_options; }

    // selection: one raw value, or a list of them where several tiles may be on.
    Q_INVOKABLE static bool isSelected(const QString &option, const QVariant &selection);

protected:
    PickerTileModel(Texts texts, QObject *parent);

    // One tile; an empty symbol is left out.
    static QVariantMap option(const QString &value, const QString &title, const QString &symbol = {});
    void setOptions(QVariantList options) { m_options = std::move(options); }

private:
    Texts m_texts;
    QVariantList m_options;
};
