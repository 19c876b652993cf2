#include "FilePermissionGuard.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <exception>
#include <stdexcept>
#include <thread>

void runObeyingFilePermissions(const std::function<void()> &work)
{
    std::exception_ptr thrown;
    std::thread thread([&] {
        try {
            // Capabilities are per thread at the system-call level; pid 0 is this thread.
            __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
            __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
            if (::syscall(SYS_capget, &header, data) != 0)
                throw std::runtime_error("capget failed");
            for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
                data[capability / 32].effective &= ~(1u << (capability % 32));
            if (::syscall(SYS_capset, &header, data) != 0)
                throw std::runtime_error("capset failed");
            work();
        } catch (...) {
            thrown = std::current_exception();
        }
    });
    thread.join();
    if (thrown)
        std::rethrow_exception(thrown);
}
