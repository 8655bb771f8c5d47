#pragma once

#include "Tessel/io/InputStream.h"
#include "Tessel/lang/Object.h"

#include <string>
#include <vector>

namespace io
{

// One result of a folder listing.
struct DirEntry
{
    // Also the bits of the type mask given to enumerate.
    enum Type : int
    {
        TYPE_FILE = 1,
        TYPE_DIRECTORY = 2
    };

    // Relative to the listed folder, segments joined by '/'.
    std::string name;
    Type type = TYPE_FILE;
};

// File operations on paths as given (absolute or relative to the working directory). Every
// failure throws io::IOException.
class BasicFileSystem
{
public:
    static bool exists(const std::string& path);
    static bool isDirectory(const std::string& path);
    static bool isFile(const std::string& path);
    static unsigned long getSize(const std::string& path);
    // Seconds since 1970-01-01 UTC.
    static long long getLastModifiedTime(const std::string& path);
    // Updates both times to now, creating an empty file when there is none.
    static void touch(const std::string& path);
    // Lists `path` breadth first; `pattern` holds '/'-separated shell wildcards, one per level.
    static std::vector<DirEntry> enumerate(const std::string& path, const std::string& pattern, int typeMask,
        bool recursive);
    // An existing object at the path counts as success.
    static void createDirectory(const std::string& path, bool recursive);
    // A file, or a folder with all its content.
    static void remove(const std::string& path);
    // Renames, replacing an existing folder at the destination.
    static void move(const std::string& from, const std::string& to, bool flag);
    static void rename(const std::string& from, const std::string& to);
    // There are no device backups here: only checks that the path exists.
    static void setExcludeFromBackupFlag(const std::string& path, bool exclude);
};

// Paths relative to the application-data root.
class AppDataFileSystem
{
public:
    static lang::Ptr<InputStream> createInputStream(const std::string& path);
    static std::string abspath(const std::string& path);
    static bool exists(const std::string& path);
    static bool isDirectory(const std::string& path);
    static std::vector<DirEntry> enumerate(const std::string& path, const std::string& pattern, int typeMask,
        bool recursive);
    static void createDirectory(const std::string& path, bool recursive);
    static void remove(const std::string& path);
    static void move(const std::string& from, const std::string& to, bool flag);
};

// Paths relative to the read-only bundle root.
class BundleFileSystem
{
public:
    static lang::Ptr<InputStream> createInputStream(const std::string& path);
    static std::string abspath(const std::string& path);
    static std::vector<DirEntry> enumerate(const std::string& path, const std::string& pattern, int typeMask,
        bool recursive);
};

// Paths relative to the file-cache root; the root is created on demand and kept out of backups.
class CacheFileSystem
{
public:
    static lang::Ptr<InputStream> createInputStream(const std::string& path);
    static lang::Ptr<OutputStream> createOutputStream(const std::string& path, bool createParents);
    static std::string abspath(const std::string& path);
    static bool isDirectory(const std::string& path);
    static bool isFile(const std::string& path);
    static unsigned long getSize(const std::string& path);
    static long long getLastModifiedTime(const std::string& path);
    static void touch(const std::string& path);
    static std::vector<DirEntry> enumerate(const std::string& path, const std::string& pattern, int typeMask,
        bool recursive);
    static void createDirectory(const std::string& path, bool recursive);
    static void remove(const std::string& path);
    static void rename(const std::string& from, const std::string& to);
};

} // namespace io
