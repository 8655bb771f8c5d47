#pragma once

#include <linux/capability.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace plat::testing
{
// Runs `run` while the file at `path` cannot be opened by this thread (EACCES), as when a
// passing fault makes an existing file unreadable. The file keeps its content. An owner that
// may read anything has that right set aside on this thread meanwhile.
template<class Run>
void WithUnreadableFile(const std::string& path, Run&& run)
{
    struct stat info;
    const mode_t mode = stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0600;
    chmod(path.c_str(), 0);
    __user_cap_header_struct header {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved[_LINUX_CAPABILITY_U32S_3] {};
    syscall(SYS_capget, &header, saved);
    __user_cap_data_struct reduced[_LINUX_CAPABILITY_U32S_3] {saved[0], saved[1]};
    reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    syscall(SYS_capset, &header, reduced);
    run();
    syscall(SYS_capset, &header, saved);
    chmod(path.c_str(), mode);
}
}
