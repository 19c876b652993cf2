#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The hardware monitors' attribute files, the one way both the application and the fan tool read
// them and the fan tool writes them. Paths are absolute and free of links (HwmonTree resolves its
// chips' folders once); the kernel's own files refuse or accept a write by the driver's rules,
// which tests model in a fake of this interface.
class HwmonFiles {
public:
    virtual ~HwmonFiles() = default;

    struct WriteResult {
        int openError = 0;   // errno when the file could not be opened for writing
        int writeError = 0;  // errno the driver answered the write with
        bool succeeded() const { return openError == 0 && writeError == 0; }
    };
    virtual WriteResult write(const std::filesystem::path &file, const std::string &text) = 0;
    // The file's text without surrounding white space; none when it cannot be read. Attribute
    // files are short: a text longer than 256 bytes is cut.
    virtual std::optional<std::string> read(const std::filesystem::path &file) = 0;

    // The file as a whole number; nothing for an unreadable, empty or partly numeric file.
    std::optional<long long> readWholeNumber(const std::filesystem::path &file);
};

// The files below `root`, opened one path part at a time without following a link in any part,
// so a write lands in the driver's attribute and nowhere else, and a reading comes from it. The
// root itself is trusted.
class KernelHwmonFiles final : public HwmonFiles {
public:
    explicit KernelHwmonFiles(std::filesystem::path root);
    WriteResult write(const std::filesystem::path &file, const std::string &text) override;
    std::optional<std::string> read(const std::filesystem::path &file) override;

private:
    // An open descriptor of the file (flags for the last part), or -errno.
    int openBelowRoot(const std::filesystem::path &file, int flags) const;
    std::filesystem::path m_root;
};
