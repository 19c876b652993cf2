#include "PickerTileModel.h"

PickerTileModel::PickerTileModel(Texts texts, QObject *parent)
    : QObject(parent)
    , m_texts(std::move(texts))
{
}

QVariantMap PickerTileModel::option(const QString &value, const QString &title, const QString &symbol)
{
    QVariantMap map{{QStringLiteral("value"), value}, {QStringLiteral("title"), title}};
    if (!symbol.isEmpty())
        map.insert(QStringLiteral("symbol"), symbol);
    return map;
}

bool PickerTileModel::isSelected(const QString &option, const QVariant &selection)
{
    switch (selection.metaType().id()) {
    case QMetaType::QStringList:
    case QMetaType::QVariantList:
        return selection.toStringList().contains(option);
    default:
        return selection.toString() == option;
    }
}
