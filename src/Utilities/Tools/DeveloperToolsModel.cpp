#include "DeveloperToolsModel.h"

#include "Clock.h"
#include "DeveloperTools.h"

#include <cmath>

namespace {
const QString json = QStringLiteral("JSON");
const QString base64 = QStringLiteral("Base64");
const QString url = QStringLiteral("URL");
const QString uuid = QStringLiteral("UUID");
const QString timestampMode = QStringLiteral("Timestamp");
} // namespace

DeveloperToolsModel::DeveloperToolsModel(QObject *parent)
    : QObject(parent)
    , m_clock(&SystemClock::shared())
{
}

QStringList DeveloperToolsModel::modes()
{
    return {json, base64, url, uuid, timestampMode};
}

void DeveloperToolsModel::setMode(const QString &mode)
{
    if (m_mode == mode || !modes().contains(mode))
        return;
    m_mode = mode;
    Q_EMIT modeChanged();
    setInput(QString());
    setOutput(QString());
    setError(QString());
}

void DeveloperToolsModel::setInput(const QString &input)
{
    if (m_input == input)
        return;
    m_input = input;
    Q_EMIT inputChanged();
}

void DeveloperToolsModel::setOutput(const QString &output)
{
    if (m_output == output)
        return;
    m_output = output;
    Q_EMIT outputChanged();
}

void DeveloperToolsModel::setError(const QString &error)
{
    if (m_error == error)
        return;
    m_error = error;
    Q_EMIT errorChanged();
}

void DeveloperToolsModel::setLocale(const QString &localeName, const QString &timeZoneId)
{
    m_localeName = localeName;
    m_timeZoneId = timeZoneId;
}

QString DeveloperToolsModel::caption() const
{
    if (m_mode == uuid)
        return {};
    return m_mode == timestampMode ? QStringLiteral("Unix seconds or an ISO 8601 date")
                                   : QStringLiteral("Input stays on this computer");
}

bool DeveloperToolsModel::showsInput() const
{
    return m_mode != uuid;
}

int DeveloperToolsModel::inputHeight() const
{
    return m_mode == json ? 110 : 65;
}

QStringList DeveloperToolsModel::actions() const
{
    if (m_mode == json)
        return {QStringLiteral("Format"), QStringLiteral("Minify")};
    if (m_mode == uuid)
        return {QStringLiteral("Generate UUID")};
    if (m_mode == timestampMode)
        return {QStringLiteral("Convert"), QStringLiteral("Now")};
    return {QStringLiteral("Encode"), QStringLiteral("Decode")};
}

bool DeveloperToolsModel::actionsProminent() const
{
    return m_mode == uuid;
}

bool DeveloperToolsModel::showsClear() const
{
    return m_mode != uuid;
}

void DeveloperToolsModel::succeed(const QString &value)
{
    setOutput(value);
    setError(QString());
}

void DeveloperToolsModel::fail(const QString &message)
{
    // The previous result stays visible under the message.
    setError(message);
}

void DeveloperToolsModel::runTimestamp()
{
    const auto outcome = DeveloperTools::timestamp(m_input, m_localeName, m_timeZoneId);
    outcome.succeeded() ? succeed(outcome.value) : fail(outcome.error);
}

void DeveloperToolsModel::trigger(int actionIndex)
{
    if (actionIndex < 0 || actionIndex >= actions().size())
        return;
    const bool first = actionIndex == 0;
    DeveloperTools::Outcome outcome;
    if (m_mode == json) {
        outcome = DeveloperTools::json(m_input, !first);
    } else if (m_mode == base64) {
        outcome = first ? DeveloperTools::base64Encode(m_input) : DeveloperTools::base64Decode(m_input);
    } else if (m_mode == url) {
        outcome = first ? DeveloperTools::percentEncode(m_input) : DeveloperTools::percentDecode(m_input);
    } else if (m_mode == uuid) {
        outcome = {DeveloperTools::newUuid(), {}};
    } else {
        if (!first) {
            const qint64 seconds = m_clock->wallNow().toMSecsSinceEpoch() / 1000;
            setInput(QString::number(seconds));
        }
        runTimestamp();
        return;
    }
    outcome.succeeded() ? succeed(outcome.value) : fail(outcome.error);
}

void DeveloperToolsModel::clear()
{
    setInput(QString());
    setOutput(QString());
    setError(QString());
}
