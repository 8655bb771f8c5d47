#pragma once

#include "Runtime/Utilities/EngineString.h"

#include <cstddef>
#include <cstdint>
#include <memory>

struct FileEntryData;

// The engine's file handle over the virtual file system: the path is made absolute and opened
// by the handler that owns it (a mounted one such as "res:", else the local disk).
class File
{
public:
    enum Mode
    {
        kReadPermission = 0,
        kWritePermission = 1,
        kReadWritePermission = 2,
        kAppendPermission = 3,
    };
    enum BehaviourFlags
    {
        // A failed open is tried again, five attempts in all, 0.2 seconds apart.
        kRetryOpen = 1 << 1,
    };
    static constexpr int kOpenAttempts = 5;

    File();
    // Closes a file still open.
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool Open(const EngineString& path, int mode = kReadPermission, int behaviourFlags = 0);
    // The number of bytes read at the position (less at the end of the file, 0 on failure);
    // the position moves past them.
    size_t Read(uint64_t position, void* buffer, size_t size);
    // Reads at the current position.
    size_t Read(void* buffer, size_t size);
    // True only when every byte was written.
    bool Write(const void* buffer, size_t size);
    uint64_t GetFileLength() const;
    // Advisory lock operations of the handler (1 shared, 2 exclusive, 8 unlock).
    bool Lock(int operation);
    bool IsOpen() const { return m_Entry != nullptr; }
    // Logs "Closing file <path>" as an error when closing fails; answers whether it
    // succeeded (true for a handle without a file).
    bool Close();
    const EngineString& GetPath() const { return m_Path; }
    uint64_t GetPosition() const { return m_Position; }

private:
    // The handler's record of the open file.
    std::unique_ptr<FileEntryData> m_Entry;
    uint64_t m_Position;
    EngineString m_Path;
};
