#include "SimulatedSMCDevice.h"

#include "SMCConnection.h"
#include "SMCKeyRecord.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

constexpr const char *header = "simulated-smc 1";

std::string hex(const std::vector<std::uint8_t> &bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t byte : bytes) {
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 0xf]);
    }
    return text.empty() ? "-" : text;
}

std::string hex(const std::string &text)
{
    return hex(std::vector<std::uint8_t>(text.begin(), text.end()));
}

std::optional<std::vector<std::uint8_t>> unhex(const std::string &text)
{
    if (text == "-")
        return std::vector<std::uint8_t>{};
    if (text.size() % 2)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        unsigned value = 0;
        if (std::sscanf(text.substr(i, 2).c_str(), "%2x", &value) != 1)
            return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(value));
    }
    return bytes;
}

std::optional<std::string> unhexText(const std::string &text)
{
    const auto bytes = unhex(text);
    if (!bytes)
        return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

} // namespace

void SimulatedSMCDevice::setKey(const std::string &name, const std::string &type, std::vector<std::uint8_t> bytes,
                                bool writable)
{
    Key key;
    key.type = type;
    key.type.resize(4, ' ');
    key.declaredSize = static_cast<std::uint32_t>(bytes.size());
    key.bytes = std::move(bytes);
    key.writable = writable;
    keys[name] = std::move(key);
}

std::uint32_t SimulatedSMCDevice::exchange(std::uint32_t selector, const std::uint8_t *input, std::size_t inputSize,
                                           std::uint8_t *output, std::size_t &outputSize)
{
    ++exchangeCount;
    if (selector != SMCKeyRecord::selector || inputSize != SMCKeyRecord::size || outputSize < SMCKeyRecord::size)
        return SMCStatus::badArgument;
    std::array<std::uint8_t, SMCKeyRecord::size> bytes{};
    std::memcpy(bytes.data(), input, SMCKeyRecord::size);
    const SMCKeyRecord request(bytes);
    const std::string name = request.key();
    const int command = request.command();

    if (const auto failure = failures.find({name, command}); failure != failures.end())
        return failure->second;

    SMCKeyRecord reply;
    std::size_t replySize = SMCKeyRecord::size;
    if (const auto shortReply = shortReplies.find({name, command}); shortReply != shortReplies.end())
        replySize = std::min(shortReply->second, SMCKeyRecord::size);

    auto &out = reply.bytes();
    const auto finish = [&](std::uint8_t result) {
        out[SMCKeyRecord::resultOffset] = result;
        std::memcpy(output, out.data(), replySize);
        outputSize = replySize;
        return SMCStatus::success;
    };

    if (const auto injected = resultErrors.find({name, command}); injected != resultErrors.end())
        return finish(injected->second);

    const auto key = keys.find(name);
    if (key == keys.end()) {
        if (unknownKeys == UnknownKeyAnswer::failedCall)
            return SMCStatus::notFound;
        return finish(keyNotFoundResult);
    }

    switch (command) {
    case static_cast<int>(SMCKeyRecord::Command::keyInformation): {
        SMCKeyRecord::setUInt32LE(out, SMCKeyRecord::dataSizeOffset, key->second.declaredSize);
        for (std::size_t i = 0; i < 4; ++i)
            out[SMCKeyRecord::dataTypeOffset + i] = static_cast<std::uint8_t>(key->second.type[3 - i]);
        return finish(0);
    }
    case static_cast<int>(SMCKeyRecord::Command::readValue): {
        const std::size_t size = std::min<std::size_t>(request.dataSize(), SMCKeyRecord::maximumValueSize);
        const std::size_t available = std::min(size, key->second.bytes.size());
        std::copy_n(key->second.bytes.begin(), available, out.begin() + SMCKeyRecord::valueOffset);
        return finish(0);
    }
    case static_cast<int>(SMCKeyRecord::Command::writeValue): {
        if (!key->second.writable)
            return finish(keyNotWritableResult);
        const std::uint32_t size = request.dataSize();
        if (size != key->second.declaredSize || size > SMCKeyRecord::maximumValueSize)
            return finish(sizeMismatchResult);
        const auto value = request.value(size);
        key->second.bytes.assign(value.begin(), value.end());
        writeLog.push_back({name, key->second.bytes});
        return finish(0);
    }
    default:
        return SMCStatus::badArgument;
    }
}

std::string SimulatedSMCDevice::serialize() const
{
    std::ostringstream text;
    text << header << '\n';
    text << "service " << (serviceAvailable ? 1 : 0) << '\n';
    text << "unknown " << (unknownKeys == UnknownKeyAnswer::failedCall ? 0 : 1) << '\n';
    text << "exchanges " << exchangeCount << '\n';
    for (const auto &[name, key] : keys)
        text << "key " << hex(name) << ' ' << hex(key.type) << ' ' << key.declaredSize << ' ' << (key.writable ? 1 : 0)
             << ' ' << hex(key.bytes) << '\n';
    for (const auto &[where, status] : failures)
        text << "fail " << hex(where.first) << ' ' << where.second << ' ' << status << '\n';
    for (const auto &[where, result] : resultErrors)
        text << "result " << hex(where.first) << ' ' << where.second << ' ' << int(result) << '\n';
    for (const auto &[where, size] : shortReplies)
        text << "short " << hex(where.first) << ' ' << where.second << ' ' << size << '\n';
    for (const Write &write : writeLog)
        text << "write " << hex(write.key) << ' ' << hex(write.bytes) << '\n';
    return text.str();
}

std::optional<SimulatedSMCDevice> SimulatedSMCDevice::parse(const std::string &text)
{
    std::istringstream lines(text);
    std::string line;
    if (!std::getline(lines, line) || line != header)
        return std::nullopt;
    SimulatedSMCDevice device;
    while (std::getline(lines, line)) {
        if (line.empty())
            continue;
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "service" || kind == "unknown") {
            int flag = 0;
            if (!(fields >> flag))
                return std::nullopt;
            if (kind == "service")
                device.serviceAvailable = flag != 0;
            else
                device.unknownKeys = flag ? UnknownKeyAnswer::notFoundResult : UnknownKeyAnswer::failedCall;
        } else if (kind == "exchanges") {
            if (!(fields >> device.exchangeCount))
                return std::nullopt;
        } else if (kind == "key") {
            std::string name, type, bytes;
            Key key;
            int writable = 0;
            if (!(fields >> name >> type >> key.declaredSize >> writable >> bytes))
                return std::nullopt;
            const auto keyName = unhexText(name);
            const auto keyType = unhexText(type);
            const auto keyBytes = unhex(bytes);
            if (!keyName || !keyType || !keyBytes)
                return std::nullopt;
            key.type = *keyType;
            key.writable = writable != 0;
            key.bytes = *keyBytes;
            device.keys[*keyName] = key;
        } else if (kind == "fail" || kind == "result" || kind == "short") {
            std::string name;
            int command = 0;
            unsigned long long value = 0;
            if (!(fields >> name >> command >> value))
                return std::nullopt;
            const auto keyName = unhexText(name);
            if (!keyName)
                return std::nullopt;
            if (kind == "fail")
                device.failures[{*keyName, command}] = static_cast<std::uint32_t>(value);
            else if (kind == "result")
                device.resultErrors[{*keyName, command}] = static_cast<std::uint8_t>(value);
            else
                device.shortReplies[{*keyName, command}] = static_cast<std::size_t>(value);
        } else if (kind == "write") {
            std::string name, bytes;
            if (!(fields >> name >> bytes))
                return std::nullopt;
            const auto keyName = unhexText(name);
            const auto keyBytes = unhex(bytes);
            if (!keyName || !keyBytes)
                return std::nullopt;
            device.writeLog.push_back({*keyName, *keyBytes});
        } else {
            return std::nullopt;
        }
    }
    return device;
}

bool SimulatedSMCDevice::save(const std::string &path) const
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << serialize();
    return static_cast<bool>(file);
}

std::optional<SimulatedSMCDevice> SimulatedSMCDevice::load(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    return parse(text.str());
}
