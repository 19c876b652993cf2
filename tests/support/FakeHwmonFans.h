#pragma once

#include "FakeHwmonTree.h"
#include "HwmonFanSource.h"

#include <QTemporaryDir>

#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A machine's fans, temperatures and power draw as applesmc reports them in a fake tree of
// hardware monitors, and the application's reader over that tree. Every change lays the tree anew;
// the reader scans it on every reading, as it does the kernel's.
class FakeHwmonFans {
public:
    struct Fan {
        double rpm = 0;
        std::optional<double> minimum;
        std::optional<double> maximum;
        std::optional<double> target;
    };

    FakeHwmonFans()
        : m_tree(std::filesystem::path(m_folder.path().toStdString()) / "root")
        , m_source(m_tree.root())
    {
        lay();
    }

    // Fans with their speed, and their limits and target where given.
    void setFans(std::vector<Fan> fans)
    {
        m_fans = std::move(fans);
        lay();
    }
    // A temperature or power sensor under the label the Apple drivers give it ("Tp01", "TB0T",
    // "PSTR", "PDTR").
    void setTemperature(const std::string &label, double celsius)
    {
        m_temperatures[label] = celsius;
        lay();
    }
    void setPower(const std::string &label, double watts)
    {
        m_powers[label] = watts;
        lay();
    }
    // No hardware monitor at all, as on a machine whose kernel registers none.
    void removeMonitors()
    {
        m_present = false;
        lay();
    }

    HwmonFanSource &fans() { return m_source; }
    const std::filesystem::path &root() const { return m_tree.root(); }

private:
    static std::string whole(double value) { return std::to_string(std::llround(value)); }

    void lay()
    {
        std::filesystem::remove_all(m_tree.root());
        if (!m_present) {
            std::filesystem::create_directories(m_tree.root() / "sys");
            return;
        }
        const auto chip = m_tree.addDeviceChip(0, "applesmc", "applesmc.768");
        for (std::size_t i = 0; i < m_fans.size(); ++i) {
            const Fan &fan = m_fans[i];
            const std::string base = "fan" + std::to_string(i + 1);
            FakeHwmonTree::set(chip, base + "_input", whole(fan.rpm));
            if (fan.minimum)
                FakeHwmonTree::set(chip, base + "_min", whole(*fan.minimum));
            if (fan.maximum)
                FakeHwmonTree::set(chip, base + "_max", whole(*fan.maximum));
            FakeHwmonTree::set(chip, base + "_manual", "0", true);
            FakeHwmonTree::set(chip, base + "_output", whole(fan.target.value_or(fan.rpm)), true);
        }
        int n = 1;
        for (const auto &[label, celsius] : m_temperatures) {
            FakeHwmonTree::set(chip, "temp" + std::to_string(n) + "_label", label);
            FakeHwmonTree::set(chip, "temp" + std::to_string(n++) + "_input", whole(celsius * 1e3));
        }
        n = 1;
        for (const auto &[label, watts] : m_powers) {
            FakeHwmonTree::set(chip, "power" + std::to_string(n) + "_label", label);
            FakeHwmonTree::set(chip, "power" + std::to_string(n++) + "_input", whole(watts * 1e6));
        }
    }

    QTemporaryDir m_folder;
    FakeHwmonTree m_tree;
    HwmonFanSource m_source;
    std::vector<Fan> m_fans;
    std::map<std::string, double> m_temperatures;
    std::map<std::string, double> m_powers;
    bool m_present = true;
};
