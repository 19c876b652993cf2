#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The fans' control files as the fan tool reads and writes them. Paths are absolute and free of
// links (HwmonTree resolves its chips' folders once); the kernel's own files refuse or accept a
// write by the driver's rules, which tests model in a fake of this interface.
class HwmonControlFiles {
public:
    virtual ~HwmonControlFiles() = default;

    struct WriteResult {
        int openError = 0;   // errno when the file could not be opened for writing
        int writeError = 0;  // errno the driver answered the write with
        bool succeeded() const { return openError == 0 && writeError == 0; }
    };
    virtual WriteResult write(const std::filesystem::path &file, const std::string &text) = 0;
    // The file's text without surrounding white space; none when it cannot be read.
    virtual std::optional<std::string> read(const std::filesystem::path &file) = 0;
};

// The files below `root`, opened one path part at a time without following a link in any part,
// so a write lands in the driver's attribute and nowhere else. The root itself is trusted.
class KernelControlFiles final : public HwmonControlFiles {
public:
    explicit KernelControlFiles(std::filesystem::path root);
    WriteResult write(const std::filesystem::path &file, const std::string &text) override;
    std::optional<std::string> read(const std::filesystem::path &file) override;

private:
    // An open descriptor of the file (flags for the last part), or -errno.
    int openBelowRoot(const std::filesystem::path &file, int flags) const;
    std::filesystem::path m_root;
};
