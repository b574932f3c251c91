// testdata::ScopedFileModesApply: for its scope the process writes only
// where the file modes let it, also when the tests run as root, so that a
// read-only folder really refuses a write.
//
//     testdata::ScopedFileModesApply modes;
//     // a write into a folder of mode r-x fails here
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testdata {

// Drops the powers to override file modes (write, read and search, owner
// checks) from the effective set and gives them back at the end of the
// scope. Without those powers to begin with it changes nothing.
class ScopedFileModesApply {
public:
    ScopedFileModesApply()
    {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;
        if (syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        active_ = syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~ScopedFileModesApply()
    {
        if (active_)
            syscall(SYS_capset, &header_, saved_);
    }
    ScopedFileModesApply(const ScopedFileModesApply&) = delete;
    ScopedFileModesApply& operator=(const ScopedFileModesApply&) = delete;

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool active_ = false;
};

} // namespace testdata
