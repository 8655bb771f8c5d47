#pragma once

#include "Runtime/Utilities/EngineString.h"

#include <cstddef>
#include <cstdint>
#include <memory>

struct FileEntryData;

// The engine's file handle. A path that a mounted file-system handler owns (such as "res:")
// is served by that handler; any other path is a local file.
class File
{
public:
    enum Mode
    {
        kReadPermission = 0
    };

    File();
    // Closes a file still open.
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool Open(const EngineString& path, int mode = kReadPermission, int behaviourFlags = 0);
    // The number of bytes read at the position (less at the end of the file, 0 on failure).
    size_t Read(uint64_t position, void* buffer, size_t size);
    bool IsOpen() const { return m_Descriptor >= 0 || m_Entry != nullptr; }
    // Logs "Closing file <path>" as an error when closing fails; answers whether it
    // succeeded (true for a handle without a file).
    bool Close();
    const EngineString& GetPath() const { return m_Path; }

private:
    int m_Descriptor;
    // The handler's record of a file a mounted handler opened.
    std::unique_ptr<FileEntryData> m_Entry;
    EngineString m_Path;
};
