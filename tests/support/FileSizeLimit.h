#pragma once

#include <sys/resource.h>

// Makes this process's writes fail past `bytes` per file, as a full disk makes them fail: the
// kernel refuses the write (EFBIG instead of ENOSPC) and the program sees a failed write and a
// short file. Works for root and normal users alike, and needs no mount. SIGXFSZ, which would
// end the process, is ignored while the limit holds. Only one thread should write meanwhile.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool isActive() const { return m_active; }

private:
    struct rlimit m_previous {};
    void (*m_previousHandler)(int) = nullptr;
    bool m_active = false;
};
