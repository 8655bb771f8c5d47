#pragma once

#include <cstddef>
#include <string>

namespace io
{

// A joined and normalised path split into drive, directory, base name and extension, all held
// in a fixed buffer inside the object so that parsing never touches the heap.
class PathName
{
public:
    static constexpr size_t BUFFER_SIZE = 1024;

    explicit PathName(const char* path);
    explicit PathName(const std::string& path);
    PathName(const std::string& base, const std::string& relative);
    PathName(const PathName& base, const PathName& relative);
    PathName(const PathName& other);
    PathName& operator=(const PathName& other);

    const char* fullPath() const { return m_fullPath; }
    const char* drive() const { return m_drive; }
    const char* directory() const { return m_directory; }
    const char* baseName() const { return m_baseName; }
    const char* extension() const { return m_extension; }

    // The containing folder, without a trailing slash.
    PathName parent() const;

private:
    // Joins `relative` (may be null) to `base` and splits the result. Throws io::IOException
    // when the buffer is too small.
    void parse(const char* base, const char* relative);
    // Reserves `count` zeroed bytes of the buffer.
    char* allocate(unsigned long count);
    char* copy(const char* start, size_t length);

    char* m_fullPath = nullptr;
    char* m_drive = nullptr;
    char* m_directory = nullptr;
    char* m_baseName = nullptr;
    char* m_extension = nullptr;
    unsigned m_used = 0;
    char m_buffer[BUFFER_SIZE];
};

namespace detail
{

// The process's storage roots: the bundle (read-only resources), the application data folder
// and the file cache. Set once at start-up, before any rooted file access.
const std::string& bundlePath();
const std::string& appdataPath();
// The cache root; when none was set, "Tessel-Cache/" under the application-data root, fixed
// from the first call on.
const std::string& fileCachePath();
void setBundlePath(const std::string& path);
void setAppdataPath(const std::string& path);
void setFileCachePath(const std::string& path);

} // namespace detail
} // namespace io
