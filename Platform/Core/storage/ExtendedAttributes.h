#pragma once

#include <cstddef>

namespace plat
{
// A file's extended attributes, by the platform's attribute name (e.g. "com.apple.MobileBackup");
// on Linux they live in the "user." namespace. Each answers true on success; removing an
// attribute the file does not have fails.
bool SetExtendedAttribute(const char* path, const char* name, const void* value, size_t size);
bool RemoveExtendedAttribute(const char* path, const char* name);
// Size of the attribute's value, or -1 when the file has no such attribute.
long GetExtendedAttributeSize(const char* path, const char* name);
}
