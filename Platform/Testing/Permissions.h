#pragma once

#include <linux/capability.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace plat::testing
{
// Runs `run` while `path` has the permission bits `mode` and this thread is held to them, as
// when a passing fault puts a file or folder out of reach (mode 0: a file that cannot be opened;
// a folder without search permission: entries listed but not reached). An owner that may read
// and search anything has that right set aside on this thread meanwhile. The mode is restored.
template<class Run>
void WithPermissions(const std::string& path, mode_t mode, Run&& run)
{
    struct stat info;
    const mode_t saved = stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0600;
    chmod(path.c_str(), mode);
    __user_cap_header_struct header {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct rights[_LINUX_CAPABILITY_U32S_3] {};
    syscall(SYS_capget, &header, rights);
    __user_cap_data_struct reduced[_LINUX_CAPABILITY_U32S_3] {rights[0], rights[1]};
    reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    syscall(SYS_capset, &header, reduced);
    run();
    syscall(SYS_capset, &header, rights);
    chmod(path.c_str(), saved);
}
}
