#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// What the fan tool found in each control file before it first changed a fan, kept until `auto`
// gives it back: one "<file> <text>" line each, in a file only its owner may write (root's,
// under /run, which the kernel empties at every boot just as the fans go back to their own
// control). A record that is a link, not this user's, writable by others, or holding a line that
// is not a control and a value it takes, is not trusted: nothing of it is written back.
class FanStateRecord {
public:
    explicit FanStateRecord(std::filesystem::path file);

    // Nothing to load counts as an empty record; false when the file is there but not trusted,
    // with the reason in problem().
    bool load();
    // Why the last load() refused the file, as the end of a sentence naming it.
    const std::string &problem() const { return m_problem; }
    // Writes the whole record in place of the old one (removes it when empty); the errno of
    // the failed step, or 0.
    int save() const;

    // Whether `text` is what a fan control may be given back: a whole number in plain digits, as
    // the kernel shows a mode, a duty or a speed in RPM, and no longer than any of those.
    static bool isControlValue(const std::string &text);
    // Whether `file` names a control the tool records, by its full path: a fan's pwmN and
    // pwmN_enable, or its fanN_manual, fanN_output or fanN_target.
    static bool isControlFile(const std::string &file);

    bool holds(const std::filesystem::path &control) const;
    const std::string *original(const std::filesystem::path &control) const;
    void add(const std::filesystem::path &control, const std::string &text);
    void remove(const std::filesystem::path &control);
    bool empty() const { return m_entries.empty(); }
    const std::filesystem::path &file() const { return m_file; }

private:
    std::filesystem::path m_file;
    std::string m_problem;
    std::vector<std::pair<std::filesystem::path, std::string>> m_entries;
};
