#include "DefaultsStore.h"

#include "Log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <nlohmann/json.hpp>

#include <cmath>
#include <sys/stat.h>

using nlohmann::json;

namespace {

constexpr int fileFormatVersion = 1;

QVariant normalized(const QVariant &value, bool *ok)
{
    *ok = true;
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::LongLong:
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return value;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::Short:
        return QVariant::fromValue<qint64>(value.toLongLong());
    case QMetaType::QStringList: {
        QVariantList list;
        for (const QString &text : value.toStringList())
            list.append(text);
        return list;
    }
    case QMetaType::QVariantList: {
        QVariantList list;
        for (const QVariant &item : value.toList()) {
            list.append(normalized(item, ok));
            if (!*ok)
                return {};
        }
        return list;
    }
    case QMetaType::QVariantMap: {
        QVariantMap map;
        const QVariantMap source = value.toMap();
        for (auto it = source.begin(); it != source.end(); ++it) {
            map.insert(it.key(), normalized(it.value(), ok));
            if (!*ok)
                return {};
        }
        return map;
    }
    default:
        *ok = false;
        return {};
    }
}

} // namespace

DefaultsStore::DefaultsStore(QObject *parent)
    : QObject(parent)
    , m_unreadable(std::make_unique<json>(json::object()))
{
}

DefaultsStore::DefaultsStore(const QString &filePath, QObject *parent)
    : QObject(parent)
    , m_filePath(filePath)
    , m_unreadable(std::make_unique<json>(json::object()))
{
    load();
}

DefaultsStore::~DefaultsStore() = default;

QString DefaultsStore::defaultFilePath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Brimlet/defaults.json");
}

DefaultsStore *DefaultsStore::shared()
{
    static DefaultsStore *store = new DefaultsStore(defaultFilePath());
    return store;
}

json DefaultsStore::encode(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return {{"type", "bool"}, {"value", value.toBool()}};
    case QMetaType::LongLong:
        return {{"type", "int"}, {"value", value.toLongLong()}};
    case QMetaType::Float:
        return {{"type", "float"}, {"value", value.toFloat()}};
    case QMetaType::Double:
        return {{"type", "double"}, {"value", value.toDouble()}};
    case QMetaType::QString:
        return {{"type", "string"}, {"value", value.toString().toStdString()}};
    case QMetaType::QByteArray:
        return {{"type", "data"}, {"value", value.toByteArray().toBase64().toStdString()}};
    case QMetaType::QVariantList: {
        json items = json::array();
        for (const QVariant &item : value.toList())
            items.push_back(encode(item));
        return {{"type", "array"}, {"value", items}};
    }
    case QMetaType::QVariantMap: {
        json members = json::object();
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            members[it.key().toStdString()] = encode(it.value());
        return {{"type", "dict"}, {"value", members}};
    }
    default:
        return nullptr;
    }
}

std::optional<QVariant> DefaultsStore::decode(const json &tagged)
{
    if (!tagged.is_object() || !tagged.contains("type") || !tagged.contains("value") || !tagged["type"].is_string())
        return std::nullopt;
    const std::string type = tagged["type"];
    const json &value = tagged["value"];
    if (type == "bool" && value.is_boolean())
        return QVariant(value.get<bool>());
    if (type == "int" && value.is_number_integer())
        return QVariant::fromValue<qint64>(value.get<qint64>());
    if (type == "float" && value.is_number())
        return QVariant(value.get<float>());
    if (type == "double" && value.is_number())
        return QVariant(value.get<double>());
    if (type == "string" && value.is_string())
        return QVariant(QString::fromStdString(value.get<std::string>()));
    if (type == "data" && value.is_string()) {
        const auto bytes = QByteArray::fromBase64Encoding(QByteArray::fromStdString(value.get<std::string>()),
                                                          QByteArray::AbortOnBase64DecodingErrors);
        if (!bytes)
            return std::nullopt;
        return QVariant(*bytes);
    }
    if (type == "array" && value.is_array()) {
        QVariantList list;
        for (const json &item : value) {
            auto decoded = decode(item);
            if (!decoded)
                return std::nullopt;
            list.append(*decoded);
        }
        return list;
    }
    if (type == "dict" && value.is_object()) {
        QVariantMap map;
        for (auto it = value.begin(); it != value.end(); ++it) {
            auto decoded = decode(it.value());
            if (!decoded)
                return std::nullopt;
            map.insert(QString::fromStdString(it.key()), *decoded);
        }
        return map;
    }
    return std::nullopt;
}

void DefaultsStore::load()
{
    QFile file(m_filePath);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcFoundation) << "Defaults file cannot be opened:" << file.errorString();
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();

    json document = json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (document.is_discarded() || !document.is_object() || !document.contains("values") || !document["values"].is_object()) {
        // Keep the unreadable file for the user; start from an empty domain.
        const QString aside = m_filePath + QStringLiteral(".corrupt-")
            + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
        if (QFile::rename(m_filePath, aside)) {
            m_corruptCopyPath = aside;
            qCWarning(lcFoundation) << "Defaults file was unreadable; kept as" << aside;
        } else {
            qCWarning(lcFoundation) << "Defaults file was unreadable and could not be moved aside";
            m_lastWriteError = QStringLiteral("unreadable defaults file could not be moved aside");
            // Never overwrite what we could not read.
            m_filePath.clear();
        }
        return;
    }
    for (auto it = document["values"].begin(); it != document["values"].end(); ++it) {
        if (auto value = decode(it.value()))
            m_values.insert(QString::fromStdString(it.key()), *value);
        else
            (*m_unreadable)[it.key()] = it.value();
    }
}

void DefaultsStore::save()
{
    if (m_filePath.isEmpty())
        return;
    json values = *m_unreadable;
    for (auto it = m_values.begin(); it != m_values.end(); ++it)
        values[it.key().toStdString()] = encode(it.value());
    const json document = {{"format", fileFormatVersion}, {"values", values}};
    const std::string text = document.dump(2);

    const QFileInfo info(m_filePath);
    if (!QDir().mkpath(info.absolutePath())) {
        m_lastWriteError = QStringLiteral("cannot create %1").arg(info.absolutePath());
        qCWarning(lcFoundation) << "Defaults not saved:" << m_lastWriteError;
        return;
    }
    ::chmod(QFile::encodeName(info.absolutePath()).constData(), 0700);
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        m_lastWriteError = file.errorString();
        qCWarning(lcFoundation) << "Defaults not saved:" << m_lastWriteError;
        return;
    }
    ::fchmod(file.handle(), 0600);
    file.write(text.data(), qint64(text.size()));
    if (!file.commit()) {
        m_lastWriteError = file.errorString();
        qCWarning(lcFoundation) << "Defaults not saved:" << m_lastWriteError;
        return;
    }
    m_lastWriteError.clear();
}

bool DefaultsStore::contains(const QString &key) const
{
    return m_values.contains(key);
}

QVariant DefaultsStore::object(const QString &key) const
{
    return m_values.value(key);
}

QStringList DefaultsStore::keys() const
{
    return m_values.keys();
}

std::optional<bool> DefaultsStore::boolean(const QString &key) const
{
    const QVariant value = m_values.value(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() == QMetaType::LongLong && (value.toLongLong() == 0 || value.toLongLong() == 1))
        return value.toLongLong() == 1;
    return std::nullopt;
}

std::optional<qint64> DefaultsStore::integer(const QString &key) const
{
    const QVariant value = m_values.value(key);
    if (value.typeId() == QMetaType::LongLong)
        return value.toLongLong();
    if (value.typeId() == QMetaType::Float || value.typeId() == QMetaType::Double) {
        const double number = value.toDouble();
        if (std::isfinite(number) && std::trunc(number) == number && std::fabs(number) < 9.0e18)
            return qint64(number);
    }
    return std::nullopt;
}

std::optional<float> DefaultsStore::floatValue(const QString &key) const
{
    if (auto number = doubleValue(key))
        return float(*number);
    return std::nullopt;
}

std::optional<double> DefaultsStore::doubleValue(const QString &key) const
{
    const QVariant value = m_values.value(key);
    switch (value.typeId()) {
    case QMetaType::LongLong:
        return double(value.toLongLong());
    case QMetaType::Float:
        return double(value.toFloat());
    case QMetaType::Double:
        return value.toDouble();
    default:
        return std::nullopt;
    }
}

std::optional<QString> DefaultsStore::string(const QString &key) const
{
    const QVariant value = m_values.value(key);
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    return std::nullopt;
}

std::optional<QByteArray> DefaultsStore::data(const QString &key) const
{
    const QVariant value = m_values.value(key);
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray();
    return std::nullopt;
}

std::optional<QVariantList> DefaultsStore::array(const QString &key) const
{
    const QVariant value = m_values.value(key);
    if (value.typeId() == QMetaType::QVariantList)
        return value.toList();
    return std::nullopt;
}

std::optional<QVariantMap> DefaultsStore::dictionary(const QString &key) const
{
    const QVariant value = m_values.value(key);
    if (value.typeId() == QMetaType::QVariantMap)
        return value.toMap();
    return std::nullopt;
}

void DefaultsStore::store(const QString &key, const QVariant &value)
{
    m_values.insert(key, value);
    m_unreadable->erase(key.toStdString());
    save();
    Q_EMIT changed(key);
}

void DefaultsStore::setBool(const QString &key, bool value) { store(key, QVariant(value)); }
void DefaultsStore::setInteger(const QString &key, qint64 value) { store(key, QVariant::fromValue<qint64>(value)); }
void DefaultsStore::setFloat(const QString &key, float value) { store(key, QVariant(value)); }
void DefaultsStore::setDouble(const QString &key, double value) { store(key, QVariant(value)); }
void DefaultsStore::setString(const QString &key, const QString &value) { store(key, QVariant(value)); }
void DefaultsStore::setData(const QString &key, const QByteArray &value) { store(key, QVariant(value)); }

void DefaultsStore::setArray(const QString &key, const QVariantList &value)
{
    setObject(key, QVariant(value));
}

void DefaultsStore::setDictionary(const QString &key, const QVariantMap &value)
{
    setObject(key, QVariant(value));
}

bool DefaultsStore::setObject(const QString &key, const QVariant &value)
{
    bool ok = false;
    const QVariant stored = normalized(value, &ok);
    if (!ok) {
        qCWarning(lcFoundation) << "Defaults: refused a value of type" << value.typeName() << "for" << key;
        return false;
    }
    store(key, stored);
    return true;
}

void DefaultsStore::remove(const QString &key)
{
    const bool had = m_values.remove(key) > 0;
    const bool hadUnreadable = m_unreadable->erase(key.toStdString()) > 0;
    if (!had && !hadUnreadable)
        return;
    save();
    Q_EMIT changed(key);
}
