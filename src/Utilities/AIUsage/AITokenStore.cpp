#include "AITokenStore.h"

#include "AIUsageLog.h"
#include "Clock.h"
#include "DefaultsStore.h"
#include "JsonConventions.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

AITokenStore *g_sharedTokenStore = nullptr;

using OrderedJson = nlohmann::ordered_json;

// Why an entry could not be decoded; empty when it could.
struct Decoded {
    std::optional<AITokenLog> entry;
    QString error;
};

std::optional<qint64> integerMember(const nlohmann::json &value)
{
    if (value.is_number_integer()) {
        if (value.is_number_unsigned() && value.get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return value.get<qint64>();
    }
    // A whole number written with a fraction part still decodes, if it fits.
    if (value.is_number_float()) {
        const double number = value.get<double>();
        if (std::isfinite(number) && std::trunc(number) == number && number >= -9.2e18 && number <= 9.2e18)
            return qint64(number);
    }
    return std::nullopt;
}

Decoded decodeEntry(const nlohmann::json &object, std::size_t index)
{
    const auto fail = [index](const char *member) {
        return Decoded{std::nullopt, QStringLiteral("entry %1 has no readable \"%2\"").arg(index).arg(QLatin1String(member))};
    };
    if (!object.is_object())
        return Decoded{std::nullopt, QStringLiteral("entry %1 is not an object").arg(index)};
    const auto member = [&object](const char *name) -> const nlohmann::json * {
        const auto it = object.find(name);
        return it == object.end() ? nullptr : &*it;
    };
    AITokenLog entry;
    const nlohmann::json *id = member("id");
    std::optional<QUuid> uuid;
    if (id && id->is_string())
        uuid = JsonConventions::parseUuid(JsonConventions::fromStdString(id->get<std::string>()));
    if (!uuid)
        return fail("id");
    entry.id = *uuid;
    const nlohmann::json *date = member("date");
    const auto when = date && date->is_number() ? JsonConventions::dateFromReferenceSeconds(date->get<double>()) : std::nullopt;
    if (!when)
        return fail("date");
    entry.date = *when;
    const nlohmann::json *modelId = member("modelId");
    if (!modelId || !modelId->is_string())
        return fail("modelId");
    entry.modelId = JsonConventions::fromStdString(modelId->get<std::string>());
    const nlohmann::json *prompt = member("promptTokens");
    const auto promptTokens = prompt ? integerMember(*prompt) : std::nullopt;
    if (!promptTokens)
        return fail("promptTokens");
    entry.promptTokens = *promptTokens;
    const nlohmann::json *completion = member("completionTokens");
    const auto completionTokens = completion ? integerMember(*completion) : std::nullopt;
    if (!completionTokens)
        return fail("completionTokens");
    entry.completionTokens = *completionTokens;
    const nlohmann::json *cost = member("cost");
    if (!cost || !cost->is_number() || !std::isfinite(cost->get<double>()))
        return fail("cost");
    entry.cost = cost->get<double>();
    const nlohmann::json *note = member("note");
    if (!note || !note->is_string())
        return fail("note");
    entry.note = JsonConventions::fromStdString(note->get<std::string>());
    if (const nlohmann::json *appId = member("appId"); appId && !appId->is_null()) {
        if (!appId->is_string())
            return fail("appId");
        entry.appId = JsonConventions::fromStdString(appId->get<std::string>());
    }
    return Decoded{entry, {}};
}

OrderedJson encodeEntry(const AITokenLog &entry)
{
    OrderedJson object;
    object["id"] = JsonConventions::toStdString(JsonConventions::uuidText(entry.id));
    object["date"] = JsonConventions::secondsSinceReferenceDate(entry.date);
    object["modelId"] = JsonConventions::toStdString(entry.modelId);
    object["promptTokens"] = entry.promptTokens;
    object["completionTokens"] = entry.completionTokens;
    object["cost"] = entry.cost;
    object["note"] = JsonConventions::toStdString(entry.note);
    if (entry.appId)
        object["appId"] = JsonConventions::toStdString(*entry.appId);
    return object;
}

qint64 graphemeCount(const QString &text)
{
    const icu::UnicodeString icuText(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> iterator(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status))
        return text.toUcs4().size();
    iterator->setText(icuText);
    qint64 count = 0;
    for (int32_t position = iterator->next(); position != icu::BreakIterator::DONE; position = iterator->next())
        ++count;
    return count;
}

// Whitespace and newlines are the White_Space property.
QString trimmedWhitespace(const QString &text)
{
    const QList<uint> codePoints = text.toUcs4();
    qsizetype start = 0;
    qsizetype end = codePoints.size();
    while (start < end && u_isUWhiteSpace(UChar32(codePoints.at(start))))
        ++start;
    while (end > start && u_isUWhiteSpace(UChar32(codePoints.at(end - 1))))
        --end;
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(codePoints.constData() + start), end - start);
}

template <typename Keep>
QList<AITokenLog> logsWhere(const QList<AITokenLog> &logs, Keep keep)
{
    QList<AITokenLog> result;
    for (const AITokenLog &entry : logs)
        if (keep(entry))
            result.append(entry);
    return result;
}

qint64 tokensOf(const QList<AITokenLog> &logs)
{
    qint64 sum = 0;
    for (const AITokenLog &entry : logs)
        sum += entry.totalTokens();
    return sum;
}

double costOf(const QList<AITokenLog> &logs)
{
    double sum = 0;
    for (const AITokenLog &entry : logs)
        sum += entry.cost;
    return sum;
}
} // namespace

QString AIModelPreset::formattedRates() const
{
    if (inputCostPerMillion == 0 && outputCostPerMillion == 0)
        return QStringLiteral("Free");
    return QString::asprintf("$%.2f / $%.2f per 1M", inputCostPerMillion, outputCostPerMillion);
}

AITokenStore::AITokenStore(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    DefaultsStore &defaults = m_services.defaults;
    const auto storedBudget = defaults.doubleValue(budgetKey());
    m_monthlyBudget = storedBudget && isUsableBudget(*storedBudget) ? *storedBudget : defaultBudget;
    const auto isInstalled = [this](const QString &id) {
        return m_services.isAppInstalled && m_services.isAppInstalled(id);
    };
    if (const auto stored = defaults.string(modelKey()))
        m_selectedModelId = *stored;
    else
        m_selectedModelId = isInstalled(u"antigravity"_qs) ? u"antigravity-gemini-2-flash"_qs : u"gpt-4o"_qs;
    if (m_services.logs && m_services.logs != &defaults)
        m_services.logs->adoptFrom(defaults, {logsKey(), logsKey() + u".unreadable"_qs});
    loadLogs();
    seedInitialLogsIfNeeded();
}

DefaultsStore &AITokenStore::logFile() const
{
    return m_services.logs ? *m_services.logs : m_services.defaults;
}

AITokenStore::~AITokenStore()
{
    if (g_sharedTokenStore == this)
        g_sharedTokenStore = nullptr;
}

AITokenStore *AITokenStore::shared()
{
    return g_sharedTokenStore;
}

void AITokenStore::setShared(AITokenStore *store)
{
    g_sharedTokenStore = store;
}

const QList<AIModelPreset> &AITokenStore::models()
{
    static const QList<AIModelPreset> presets{
        {u"antigravity-gemini-2-flash"_qs, u"Antigravity (Gemini 2.0)"_qs, u"Google DeepMind"_qs, 0.10, 0.40, u"brain.head.profile"_qs},
        {u"antigravity-thinking"_qs, u"Antigravity (Thinking Agent)"_qs, u"Google DeepMind"_qs, 1.25, 5.00, u"sparkles"_qs},
        {u"gpt-4o"_qs, u"ChatGPT (GPT-4o)"_qs, u"OpenAI"_qs, 2.50, 10.00, u"sparkles"_qs},
        {u"o3-mini"_qs, u"ChatGPT (o3-mini)"_qs, u"OpenAI"_qs, 1.10, 4.40, u"brain.head.profile"_qs},
        {u"gpt-4o-mini"_qs, u"GPT-4o Mini"_qs, u"OpenAI"_qs, 0.15, 0.60, u"bolt.fill"_qs},
        {u"claude-3-5-sonnet"_qs, u"Claude 3.5 Sonnet"_qs, u"Anthropic"_qs, 3.00, 15.00, u"wand.and.stars"_qs},
        {u"claude-3-5-haiku"_qs, u"Claude 3.5 Haiku"_qs, u"Anthropic"_qs, 0.80, 4.00, u"wind"_qs},
        {u"deepseek-v3"_qs, u"DeepSeek V3"_qs, u"DeepSeek"_qs, 0.14, 0.28, u"flame.fill"_qs},
        {u"deepseek-r1"_qs, u"DeepSeek R1"_qs, u"DeepSeek"_qs, 0.55, 2.19, u"atom"_qs},
        {u"ollama-local"_qs, u"Local / Ollama"_qs, u"Local"_qs, 0.00, 0.00, u"desktopcomputer"_qs},
    };
    return presets;
}

const AIModelPreset &AITokenStore::presetOrFirst(const QString &id)
{
    for (const AIModelPreset &preset : models())
        if (preset.id == id)
            return preset;
    return models().first();
}

void AITokenStore::setSelectedModelId(const QString &id)
{
    // Every assignment is written, also of the current value.
    m_services.defaults.setString(modelKey(), id);
    if (m_selectedModelId == id)
        return;
    m_selectedModelId = id;
    Q_EMIT selectedModelIdChanged();
}

bool AITokenStore::isUsableBudget(double budget)
{
    return std::isfinite(budget) && budget > 0 && budget <= largestBudget;
}

void AITokenStore::setMonthlyBudget(double budget)
{
    const double kept = isUsableBudget(budget) ? budget : defaultBudget;
    m_services.defaults.setDouble(budgetKey(), kept);
    if (m_monthlyBudget == kept)
        return;
    m_monthlyBudget = kept;
    Q_EMIT monthlyBudgetChanged();
}

bool AITokenStore::isToday(const QDateTime &date) const
{
    return date.toTimeZone(m_services.timeZone).date() == m_services.clock.wallNow().toTimeZone(m_services.timeZone).date();
}

bool AITokenStore::isThisMonth(const QDateTime &date) const
{
    const QDate day = date.toTimeZone(m_services.timeZone).date();
    const QDate today = m_services.clock.wallNow().toTimeZone(m_services.timeZone).date();
    return day.year() == today.year() && day.month() == today.month();
}

QList<AITokenLog> AITokenStore::todayLogs() const
{
    return logsWhere(m_logs, [this](const AITokenLog &entry) { return isToday(entry.date); });
}

QList<AITokenLog> AITokenStore::thisMonthLogs() const
{
    return logsWhere(m_logs, [this](const AITokenLog &entry) { return isThisMonth(entry.date); });
}

qint64 AITokenStore::todayTokens() const
{
    return tokensOf(todayLogs());
}

qint64 AITokenStore::thisMonthTokens() const
{
    return tokensOf(thisMonthLogs());
}

double AITokenStore::todayCost() const
{
    return costOf(todayLogs());
}

double AITokenStore::thisMonthCost() const
{
    return costOf(thisMonthLogs());
}

qint64 AITokenStore::tokensToday(const QString &appId) const
{
    qint64 sum = 0;
    for (const AITokenLog &entry : todayLogs())
        if (entry.appId && *entry.appId == appId)
            sum += entry.totalTokens();
    return sum;
}

double AITokenStore::costToday(const QString &appId) const
{
    double sum = 0;
    for (const AITokenLog &entry : todayLogs())
        if (entry.appId && *entry.appId == appId)
            sum += entry.cost;
    return sum;
}

QString AITokenStore::summaryText() const
{
    return QStringLiteral("Today: ") + formatNumber(todayTokens()) + QStringLiteral(" tokens · $")
           + QString::asprintf("%.2f", todayCost());
}

double AITokenStore::calculateCost(qint64 promptTokens, qint64 completionTokens, const QString &modelId)
{
    for (const AIModelPreset &preset : models()) {
        if (preset.id == modelId)
            return double(promptTokens) / 1000000.0 * preset.inputCostPerMillion
                   + double(completionTokens) / 1000000.0 * preset.outputCostPerMillion;
    }
    return 0;
}

qint64 AITokenStore::estimateTokens(const QString &text)
{
    const QString trimmed = trimmedWhitespace(text);
    if (trimmed.isEmpty())
        return 0;
    const qint64 characters = graphemeCount(trimmed);
    return std::max<qint64>(1, qint64(std::ceil(double(characters) / 3.75)));
}

QString AITokenStore::formatNumber(qint64 n)
{
    if (n >= 1000000)
        return QString::asprintf("%.1fM", double(n) / 1000000.0);
    if (n >= 1000)
        return QString::asprintf("%.1fk", double(n) / 1000.0);
    return QString::number(n);
}

AITokenLog AITokenStore::makeEntry(qint64 promptTokens, qint64 completionTokens, const QString &modelId,
                                   const QString &note, const std::optional<QString> &appId, const QDateTime &date) const
{
    return AITokenLog{QUuid::createUuid(), date, modelId, promptTokens, completionTokens,
                      calculateCost(promptTokens, completionTokens, modelId), note, appId};
}

void AITokenStore::addLog(qint64 promptTokens, qint64 completionTokens, const QString &modelId, const QString &note,
                          const std::optional<QString> &appId)
{
    m_logs.prepend(makeEntry(promptTokens, completionTokens, modelId, note, appId, m_services.clock.wallNow()));
    if (m_logs.size() > logLimit)
        m_logs.resize(logLimit);
    saveLogs();
    Q_EMIT logsChanged();
}

void AITokenStore::saveLogs()
{
    OrderedJson array = OrderedJson::array();
    for (const AITokenLog &entry : m_logs)
        array.push_back(encodeEntry(entry));
    // The side copy of an unreadable list is made before the first write over it.
    if (m_storedLogWasUnreadable)
        JsonConventions::keepUnreadableCopy(logFile(), logsKey());
    JsonConventions::writeList(logFile(), logsKey(), array);
}

void AITokenStore::clearToday()
{
    const qsizetype removed = m_logs.removeIf([this](const AITokenLog &entry) { return isToday(entry.date); });
    saveLogs();
    if (removed > 0)
        Q_EMIT logsChanged();
}

void AITokenStore::clearAll()
{
    const bool had = !m_logs.isEmpty();
    m_logs.clear();
    saveLogs();
    if (had)
        Q_EMIT logsChanged();
}

void AITokenStore::loadLogs()
{
    const JsonConventions::ListRead read = JsonConventions::readList(logFile(), logsKey());
    if (read.wasUnreadable) {
        m_storedLogWasUnreadable = true;
        qCWarning(lcAIUsage).noquote() << "Failed to load AI token logs: the stored data is not a JSON array";
        return;
    }
    if (!read.array)
        return;
    QList<AITokenLog> logs;
    std::size_t index = 0;
    for (const nlohmann::json &item : *read.array) {
        Decoded decoded = decodeEntry(item, index++);
        if (!decoded.entry) {
            JsonConventions::keepUnreadableCopy(logFile(), logsKey());
            m_storedLogWasUnreadable = true;
            qCWarning(lcAIUsage).noquote() << "Failed to load AI token logs: " + decoded.error;
            return;
        }
        logs.append(*decoded.entry);
    }
    m_logs = std::move(logs);
}

void AITokenStore::seedInitialLogsIfNeeded()
{
    if (!m_logs.isEmpty())
        return;
    // An unreadable log is not replaced by samples: it stays as stored (and copied aside) until
    // something is recorded.
    if (m_storedLogWasUnreadable)
        return;
    const auto isInstalled = [this](const QString &id) {
        return m_services.isAppInstalled && m_services.isAppInstalled(id);
    };
    const QDateTime now = m_services.clock.wallNow();
    if (isInstalled(u"antigravity"_qs))
        m_logs.append(makeEntry(18400, 6100, u"antigravity-gemini-2-flash"_qs, u"Antigravity Coding Session"_qs,
                                u"antigravity"_qs, now.addSecs(-3600)));
    if (isInstalled(u"chatgpt"_qs))
        m_logs.append(makeEntry(3200, 1100, u"gpt-4o"_qs, u"ChatGPT Plus Consultation"_qs, u"chatgpt"_qs, now.addSecs(-1800)));
    saveLogs();
}
