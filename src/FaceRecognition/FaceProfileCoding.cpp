#include "FaceProfileCoding.h"

#include "JsonConventions.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace FaceProfileCoding {

namespace {

using Json = nlohmann::ordered_json;

struct NotFinite {};
struct Unreadable {};

// Whole numbers are written without a fraction ("2", not "2.0"), as the shortest form.
Json number(double value)
{
    if (!std::isfinite(value))
        throw NotFinite{};
    if (std::trunc(value) == value && std::fabs(value) < 9007199254740992.0)
        return Json(std::int64_t(value));
    return Json(value);
}

// Through the double nearest to the float's shortest decimal form, so the encoder prints that form
// ("0.1", not "0.10000000149011612") and it reads back to the same float.
Json shortestNumber(float value)
{
    if (!std::isfinite(value))
        throw NotFinite{};
    char text[32];
    const auto result = std::to_chars(std::begin(text), std::end(text) - 1, value);
    *result.ptr = '\0';
    return number(std::strtod(text, nullptr));
}

Json encodeSample(const FaceSample &sample)
{
    Json embedding = Json::array();
    for (const float value : sample.embedding)
        embedding.push_back(shortestNumber(value));
    Json object = Json::object();
    object["embedding"] = std::move(embedding);
    if (sample.pose)
        object["pose"] = sample.pose->toStdString();
    object["capturedAt"] = number(JsonConventions::secondsSinceReferenceDate(sample.capturedAt));
    if (sample.quality)
        object["quality"] = shortestNumber(*sample.quality);
    return object;
}

Json encodeIdentity(const FaceIdentity &identity)
{
    Json samples = Json::array();
    for (const auto &sample : identity.samples)
        samples.push_back(encodeSample(sample));
    Json object = Json::object();
    object["id"] = JsonConventions::uuidText(identity.id).toStdString();
    object["name"] = identity.name.toStdString();
    object["samples"] = std::move(samples);
    object["modelIdentifier"] = identity.modelIdentifier.toStdString();
    object["embeddingDimension"] = identity.embeddingDimension;
    object["createdAt"] = number(JsonConventions::secondsSinceReferenceDate(identity.createdAt));
    object["isEnabled"] = identity.isEnabled;
    return object;
}

const Json &member(const Json &object, const char *name)
{
    const auto found = object.find(name);
    if (found == object.end())
        throw Unreadable{};
    return *found;
}

QString string(const Json &value)
{
    if (!value.is_string())
        throw Unreadable{};
    return QString::fromStdString(value.get<std::string>());
}

double readNumber(const Json &value)
{
    if (!value.is_number())
        throw Unreadable{};
    return value.get<double>();
}

QDateTime readDate(const Json &value)
{
    const auto date = JsonConventions::dateFromReferenceSeconds(readNumber(value));
    if (!date)
        throw Unreadable{};
    return *date;
}

bool isPresent(const Json &object, const char *name)
{
    const auto found = object.find(name);
    return found != object.end() && !found->is_null();
}

FaceSample decodeSample(const Json &object)
{
    if (!object.is_object())
        throw Unreadable{};
    FaceSample sample;
    const Json &embedding = member(object, "embedding");
    if (!embedding.is_array())
        throw Unreadable{};
    sample.embedding.reserve(embedding.size());
    for (const Json &value : embedding)
        sample.embedding.push_back(float(readNumber(value)));
    if (isPresent(object, "pose"))
        sample.pose = string(object["pose"]);
    sample.capturedAt = readDate(member(object, "capturedAt"));
    if (isPresent(object, "quality"))
        sample.quality = float(readNumber(object["quality"]));
    return sample;
}

FaceIdentity decodeIdentity(const Json &object)
{
    if (!object.is_object())
        throw Unreadable{};
    FaceIdentity identity;
    const auto id = JsonConventions::parseUuid(string(member(object, "id")));
    if (!id)
        throw Unreadable{};
    identity.id = *id;
    identity.name = string(member(object, "name"));
    const Json &samples = member(object, "samples");
    if (!samples.is_array())
        throw Unreadable{};
    for (const Json &sample : samples)
        identity.samples.append(decodeSample(sample));
    identity.modelIdentifier = string(member(object, "modelIdentifier"));
    const Json &dimension = member(object, "embeddingDimension");
    if (!dimension.is_number_integer())
        throw Unreadable{};
    identity.embeddingDimension = dimension.get<qint64>();
    identity.createdAt = readDate(member(object, "createdAt"));
    if (isPresent(object, "isEnabled")) {
        if (!object["isEnabled"].is_boolean())
            throw Unreadable{};
        identity.isEnabled = object["isEnabled"].get<bool>();
    }
    return identity;
}

} // namespace

SecureResult<SecretBuffer> encode(const QList<FaceIdentity> &identities)
{
    try {
        Json array = Json::array();
        for (const auto &identity : identities)
            array.push_back(encodeIdentity(identity));
        std::string text = array.dump();
        SecretBuffer plaintext(text.data(), text.size());
        SecretBuffer::cleanse(text.data(), text.size());
        return plaintext;
    } catch (const NotFinite &) {
        return PlatformError{QStringLiteral("The face profile couldn't be written because a value is not a finite number.")};
    }
}

SecureResult<QList<FaceIdentity>> decode(std::string_view json)
{
    const PlatformError unreadable{QStringLiteral("The face profile couldn't be read because it isn't in the correct format.")};
    const Json parsed = Json::parse(json.begin(), json.end(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_array())
        return unreadable;
    try {
        QList<FaceIdentity> identities;
        for (const Json &identity : parsed)
            identities.append(decodeIdentity(identity));
        return identities;
    } catch (const Unreadable &) {
        return unreadable;
    }
}

} // namespace FaceProfileCoding
