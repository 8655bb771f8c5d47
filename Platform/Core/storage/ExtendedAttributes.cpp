/*
 * Maps attribute names into Linux's "user." namespace and calls the xattr functions. Null
 * arguments and names that do not fit fail before any system call.
 */
#include "Platform/Core/storage/ExtendedAttributes.h"

#include <cstdio>
#include <sys/xattr.h>

namespace plat
{
namespace
{
bool UserName(const char* name, char (&out)[256])
{
    // The prefix takes 5 of the 255 usable characters, so names up to 250 fit; a longer one is
    // refused, not cut to a different name.
    int length = snprintf(out, sizeof(out), "user.%s", name);
    return length > 0 && static_cast<size_t>(length) < sizeof(out);
}
}

bool SetExtendedAttribute(const char* path, const char* name, const void* value, size_t size)
{
    char userName[256];
    if (path == nullptr || name == nullptr || !UserName(name, userName))
        return false;
    return setxattr(path, userName, value, size, 0) == 0;
}

bool RemoveExtendedAttribute(const char* path, const char* name)
{
    char userName[256];
    if (path == nullptr || name == nullptr || !UserName(name, userName))
        return false;
    return removexattr(path, userName) == 0;
}

long GetExtendedAttributeSize(const char* path, const char* name)
{
    char userName[256];
    if (path == nullptr || name == nullptr || !UserName(name, userName))
        return -1;
    // A zero-size buffer asks for the length alone. An empty value gives 0, distinct from -1.
    ssize_t size = getxattr(path, userName, nullptr, 0);
    return size < 0 ? -1 : static_cast<long>(size);
}
}
