#include "CallerNameCleaning.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace CallerNameCleaning {
namespace {

constexpr auto unicode = QRegularExpression::UseUnicodePropertiesOption;
constexpr auto unicodeNoCase = QRegularExpression::UseUnicodePropertiesOption | QRegularExpression::CaseInsensitiveOption;

const QRegularExpression &re(const QString &pattern, QRegularExpression::PatternOptions options = unicode)
{
    // Compiled once per pattern; the patterns are constants.
    static thread_local QHash<QString, QRegularExpression> cache;
    const QString key = pattern + QChar(0) + QString::number(int(options));
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, QRegularExpression(pattern, options));
    return *it;
}

const QString phonePattern = uR"(^[\+\d\s\(\)\-]{7,}$)"_s;
const QString numberNamePattern = uR"(^[\+\d\s\(\)\-\.]{7,}$)"_s;
const QString meetingCodePattern = uR"(^[a-z]{3}-[a-z]{4}-[a-z]{3}$)"_s;
const QString clockPattern = uR"(^\d{1,2}:\d{2}(:\d{2})?$)"_s;
const QString leadingCounter = uR"(^[\(\[]\d+\+?[\)\]]\s*)"_s;
// A "+" that starts a telephone number stays.
const QString leadingPunctuation = uR"(^(?:(?!\+\d)[\p{P}\p{S}\s])+)"_s;
const QString trailingPunctuation = uR"([\p{P}\p{S}\s]+$)"_s;
const QString embeddedClock = uR"(\b\d{1,2}:\d{2}(:\d{2})?\s*(am|pm|AM|PM)?\b)"_s;
const QString selfMarker = uR"(\s*\((You|you|Me|me)\))"_s;

const QStringList titlePrefixes = {
    u"WhatsApp Video Call with "_s, u"WhatsApp Audio Call with "_s, u"WhatsApp Call with "_s,
    u"WhatsApp video call with "_s, u"WhatsApp audio call with "_s, u"WhatsApp call with "_s, u"WhatsApp Call - "_s,
    u"FaceTime with "_s, u"FaceTime With "_s, u"facetime with "_s, u"FaceTime - "_s, u"Call with "_s,
    u"Call With "_s, u"call with "_s, u"Call - "_s, u"Calling with "_s, u"calling with "_s, u"Calling "_s,
    u"calling "_s, u"In call with "_s, u"in call with "_s, u"Talking to "_s, u"talking to "_s,
    u"Talking with "_s, u"talking with "_s, u"Connected to "_s, u"connected to "_s, u"Connected with "_s,
    u"connected with "_s, u"Chat with "_s, u"chat with "_s, u"Meeting with "_s, u"meeting with "_s,
    u"Incoming call from "_s, u"incoming call from "_s, u"Outgoing call to "_s, u"outgoing call to "_s,
    u"Call from "_s, u"call from "_s, u"Call to "_s, u"call to "_s, u"Google Meet: "_s, u"Google Meet - "_s,
    u"Meet: "_s, u"Meet - "_s};

const QStringList suffixPatterns = {
    uR"(\s*-\s*WhatsApp$)"_s, uR"(\s*\|\s*WhatsApp$)"_s, uR"(\s*-\s*Google Meet$)"_s,
    // Browsers end a window's title with their name: Chromium's family after " - ", Firefox after " — ".
    uR"(\s+[-\x{2013}\x{2014}]\s+(Chromium|Google Chrome|Brave|Microsoft\x{200B}? Edge|Opera|(Mozilla )?Firefox( ESR)?)$)"_s,
    uR"(\s*-\s*Google Chrome.*$)"_s, uR"(\s*-\s*Brave.*$)"_s, uR"(\s*-\s*Safari.*$)"_s, uR"(\s*-\s*Arc.*$)"_s,
    uR"(\s*-\s*Microsoft Edge.*$)"_s, uR"(\s*-\s*Personal$)"_s, uR"(\s*-\s*Work$)"_s, uR"(\s*-\s*Telegram$)"_s,
    uR"(\s*\|\s*Microsoft Teams$)"_s, uR"(\s*-\s*Zoom$)"_s, uR"(\s*-\s*Slack$)"_s, uR"(\s*-\s*Skype$)"_s,
    uR"(\s*-\s*Phone$)"_s, uR"(\s*-\s*FaceTime$)"_s,
    uR"(,\s*(Suggested|Incoming|Outgoing|Video|Audio|Cellular|FaceTime Audio|FaceTime Video|iPhone Cellular Call).*$)"_s,
    uR"(,\s*\d{1,2}/\d{1,2}/\d{2,4}.*$)"_s,
    uR"(\s*\((Voice Call|Video Call|Audio Call|Ongoing Call|Calling|Ringing|Call)\)$)"_s,
    uR"(\s*\((voice call|video call|audio call|ongoing call|calling|ringing|call)\)$)"_s,
    uR"(\s*\(\d{1,2}:\d{2}(:\d{2})?\)$)"_s, uR"(\s*-\s*Call$)"_s, uR"(\s*-\s*Ongoing$)"_s};

const QSet<QString> dayWords = {u"yesterday"_s, u"today"_s,    u"tomorrow"_s,  u"sunday"_s, u"monday"_s,
                                u"tuesday"_s,   u"wednesday"_s, u"thursday"_s, u"friday"_s, u"saturday"_s};

const QSet<QString> interfaceWords = {
    u"whatsapp"_s, u"facetime"_s, u"phone"_s, u"zoom"_s, u"google meet"_s, u"meet"_s, u"teams"_s,
    u"microsoft teams"_s, u"telegram"_s, u"slack"_s, u"skype"_s, u"discord"_s, u"electron"_s, u"chrome"_s,
    u"brave"_s, u"safari"_s, u"arc"_s, u"opera"_s, u"call"_s, u"ongoing call"_s, u"voice call"_s, u"video call"_s,
    u"audio call"_s, u"incoming call"_s, u"outgoing call"_s, u"ringing"_s, u"calling"_s, u"connected"_s,
    u"connecting"_s, u"reconnecting"_s, u"end call"_s, u"leave"_s, u"mute"_s, u"unmute"_s, u"unknown"_s,
    u"private"_s, u"no caller id"_s, u"active audio"_s, u"mac microphone"_s, u"default microphone"_s, u"default audio device"_s,
    u"search"_s, u"menu"_s, u"chat"_s, u"chats"_s, u"settings"_s, u"status"_s, u"communities"_s, u"channels"_s,
    u"unread"_s, u"home"_s, u"back"_s, u"close"_s, u"minimize"_s, u"zoom meeting"_s, u"audio outputs"_s,
    u"new call"_s, u"keypad"_s, u"participants"_s, u"share screen"_s, u"reactions"_s, u"turn on microphone"_s,
    u"turn on camera"_s, u"camera"_s, u"microphone"_s, u"speaker"_s, u"grid"_s, u"gallery"_s, u"people"_s,
    u"add people"_s, u"invite"_s, u"meeting details"_s, u"hang up"_s, u"decline"_s, u"accept"_s};

const QSet<QString> genericNames = {
    u"ongoing call"_s, u"call"_s, u"active audio"_s, u"test caller"_s, u"facetime call"_s, u"facetime audio"_s,
    u"whatsapp call"_s, u"whatsapp audio"_s, u"phone call"_s, u"cellular call"_s, u"zoom meeting"_s,
    u"zoom audio"_s, u"teams meeting"_s, u"teams call"_s, u"telegram call"_s, u"telegram audio"_s,
    u"google meet"_s, u"meet"_s, u"active call"_s, u"audio call"_s, u"video call"_s, u"unknown"_s, u"private"_s};

QString removeAll(QString text, const QString &pattern, QRegularExpression::PatternOptions options = unicode)
{
    return text.remove(re(pattern, options));
}

QString trimChars(const QString &text, QStringView chars)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && chars.contains(text.at(start)))
        ++start;
    while (end > start && chars.contains(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

// A closing parenthesis that closes an open one stays, so "(Video Call)" can still be recognised.
QString stripTrailingPunctuation(const QString &text)
{
    const QRegularExpressionMatch match = re(trailingPunctuation).match(text);
    if (!match.hasMatch())
        return text;
    QString kept = text.left(match.capturedStart());
    if (match.captured().startsWith(u')') && kept.count(u'(') > kept.count(u')'))
        kept += u')';
    return kept;
}

bool sameIgnoringCase(const QString &a, const QString &b)
{
    return QString::localeAwareCompare(a.toCaseFolded(), b.toCaseFolded()) == 0;
}

std::optional<QString> cleanCandidate(QString candidate, const UserNames &user)
{
    candidate = removeAll(candidate, leadingCounter);
    candidate = removeAll(candidate, leadingPunctuation);
    candidate = stripTrailingPunctuation(candidate);

    for (const QString &prefix : titlePrefixes) {
        if (candidate.startsWith(prefix))
            candidate = candidate.mid(prefix.size()).trimmed();
    }
    for (const QString &suffix : suffixPatterns)
        candidate = removeAll(candidate, suffix, unicodeNoCase).trimmed();
    candidate = removeAll(candidate, embeddedClock).trimmed();

    const QString fullName = user.fullName.trimmed();
    const QString shortName = user.shortName.trimmed();
    if ((!fullName.isEmpty() && sameIgnoringCase(fullName, candidate)) || (!shortName.isEmpty() && shortName == candidate))
        return std::nullopt;
    static constexpr QStringView separators = u" ,;&-";
    for (const QString &own : {fullName, shortName}) {
        if (own.isEmpty())
            continue;
        candidate.remove(own, Qt::CaseInsensitive);
        candidate = trimChars(candidate, separators);
    }
    candidate = removeAll(candidate, selfMarker).trimmed();
    if (sameIgnoringCase(candidate, u"You"_s) || sameIgnoringCase(candidate, u"Me"_s))
        return std::nullopt;
    if (candidate.size() >= 2
        && ((candidate.startsWith(u'"') && candidate.endsWith(u'"'))
            || (candidate.startsWith(u'\'') && candidate.endsWith(u'\''))))
        candidate = candidate.mid(1, candidate.size() - 2).trimmed();

    if (re(meetingCodePattern, unicodeNoCase).match(candidate).hasMatch())
        return u"Google Meet ("_s + candidate.toLower() + u')';

    const QString lower = candidate.toLower();
    if (re(clockPattern).match(candidate).hasMatch() || dayWords.contains(lower) || interfaceWords.contains(lower))
        return std::nullopt;
    if (candidate.size() < 2 || candidate.size() > 50)
        return std::nullopt;
    for (const QString &marker : {u"http://"_s, u"https://"_s, u".com"_s, u".org"_s, u".net"_s, u"/"_s}) {
        if (candidate.contains(marker))
            return std::nullopt;
    }
    const bool hasLetter = std::any_of(candidate.cbegin(), candidate.cend(), [](QChar c) { return c.isLetter(); });
    if (re(numberNamePattern).match(candidate).hasMatch() || hasLetter)
        return candidate;
    return std::nullopt;
}

} // namespace

std::optional<QString> clean(const QString &raw, const UserNames &user)
{
    const QStringList lines = raw.split(re(uR"(\r\n|\r|\n|\x{2028}|\x{2029})"_s));
    for (const QString &line : lines) {
        const QString candidate = line.trimmed();
        if (candidate.isEmpty())
            continue;
        if (auto name = cleanCandidate(candidate, user))
            return name;
    }
    return std::nullopt;
}

bool isSpecificPersonName(const QString &callerName)
{
    const QString name = callerName.trimmed().toLower();
    return !name.isEmpty() && !genericNames.contains(name) && !name.endsWith(u" call"_s)
           && !name.endsWith(u" audio"_s) && !name.endsWith(u" meeting"_s);
}

bool isPhoneLike(const QString &name)
{
    return re(phonePattern).match(name).hasMatch();
}

} // namespace CallerNameCleaning
