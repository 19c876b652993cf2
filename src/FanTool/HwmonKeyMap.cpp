#include "HwmonKeyMap.h"

#include "SMCKeys.h"

#include <algorithm>
#include <cctype>

namespace fs = std::filesystem;

namespace HwmonKeyMap {

namespace {

std::string lowercase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool contains(const std::string &text, std::string_view word)
{
    return text.find(word) != std::string::npos;
}

bool present(const fs::path &file)
{
    std::error_code error;
    return fs::exists(file, error);
}

} // namespace

Lookup bind(const HwmonTree &tree, std::string_view key, Binding &binding)
{
    binding = Binding();
    if (key == SMCKeys::fanCount) {
        binding.kind = Binding::Kind::fanCount;
        return Lookup::found;
    }

    if (key.size() == 4 && key[0] == 'F' && std::isdigit(static_cast<unsigned char>(key[1]))) {
        const int index = key[1] - '0';
        const std::string_view suffix = key.substr(2);
        const bool known = index < static_cast<int>(tree.fans().size());
        if (suffix == "Md") {
            // A fan that is not there has no control either; both refuse the same way.
            if (!known || tree.fans()[index].control == HwmonTree::Control::none)
                return Lookup::readOnly;
            const HwmonTree::Fan &fan = tree.fans()[index];
            binding = {Binding::Kind::mode, {}, index, true};
            if (fan.control == HwmonTree::Control::appleSMCManual)
                binding.file = fan.file("manual");
            else if (fan.control == HwmonTree::Control::pwm)
                binding.file = fan.pwmFile("enable");
            return Lookup::found;
        }
        if (!known)
            return Lookup::missing;
        const HwmonTree::Fan &fan = tree.fans()[index];
        const auto readable = [&](Binding::Kind kind, const fs::path &file) {
            if (!present(file))
                return Lookup::missing;
            binding = {kind, file, index, false};
            return Lookup::found;
        };
        if (suffix == "Ac")
            return readable(Binding::Kind::speed, fan.file("input"));
        if (suffix == "Mn") {
            if (!fan.minimumIsFloor())
                return Lookup::missing;
            return readable(Binding::Kind::speed, fan.file("min"));
        }
        if (suffix == "Mx")
            return readable(Binding::Kind::speed, fan.file("max"));
        if (suffix == "Lb")
            return readable(Binding::Kind::label, fan.file("label"));
        if (suffix == "Dc") {
            if (fan.control != HwmonTree::Control::pwm)
                return Lookup::missing;
            binding = {Binding::Kind::duty, fan.pwmFile(), index, true};
            return Lookup::found;
        }
        if (suffix == "Tg") {
            fs::path file = fan.file("target");
            if (!present(file))
                file = fan.file("output");
            if (!present(file))
                file.clear();
            if (file.empty() && fan.control == HwmonTree::Control::none)
                return Lookup::missing;
            binding = {Binding::Kind::target, file, index, fan.control != HwmonTree::Control::none};
            return Lookup::found;
        }
        return Lookup::missing;
    }

    // Drivers that pass the controller's own keys through label their sensors with them.
    for (const HwmonTree::Sensor &sensor : tree.temperatures())
        if (sensor.label == key) {
            binding = {Binding::Kind::celsius, sensor.input, -1, false};
            return Lookup::found;
        }
    for (const HwmonTree::Sensor &sensor : tree.powers())
        if (sensor.label == key) {
            binding = {Binding::Kind::watts, sensor.input, -1, false};
            return Lookup::found;
        }

    const auto labelledByKey = [&tree](const auto &keys) {
        return std::any_of(std::begin(keys), std::end(keys), [&tree](std::string_view candidate) {
            return std::any_of(tree.temperatures().begin(), tree.temperatures().end(),
                               [candidate](const HwmonTree::Sensor &sensor) { return sensor.label == candidate; });
        });
    };
    if (key == SMCKeys::processorTemperatureFallback && !labelledByKey(SMCKeys::processorTemperatures)) {
        if (const auto sensor = tree.processorSensor()) {
            binding = {Binding::Kind::celsius, tree.temperatures()[*sensor].input, -1, false};
            return Lookup::found;
        }
    }
    if (key == SMCKeys::batteryTemperatures[0] && !labelledByKey(SMCKeys::batteryTemperatures)) {
        if (const auto sensor = tree.batterySensor()) {
            binding = {Binding::Kind::celsius, tree.temperatures()[*sensor].input, -1, false};
            return Lookup::found;
        }
    }
    if (key == SMCKeys::systemPower || key == SMCKeys::chargerPower) {
        for (const HwmonTree::Sensor &sensor : tree.powers()) {
            const std::string label = lowercase(sensor.label);
            const bool system = contains(label, "system") || contains(label, "total");
            const bool charger = contains(label, "charger") || contains(label, "adapter") || contains(label, "ac in");
            if ((key == SMCKeys::systemPower && system) || (key == SMCKeys::chargerPower && charger)) {
                binding = {Binding::Kind::watts, sensor.input, -1, false};
                return Lookup::found;
            }
        }
    }
    return Lookup::missing;
}

} // namespace HwmonKeyMap
