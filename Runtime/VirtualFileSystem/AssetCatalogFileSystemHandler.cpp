/*
 * Serves read-only file calls from data assets held in memory. Open turns the entry's path into an
 * asset name, looks the asset up and hangs an OpenAsset on `file.data`; reads, seeks and Close
 * then work on that state and fail when it is null. Size and ExistsUnlessFlagged can also answer
 * for an entry that was never opened, by looking the asset up again.
 */
#include "Runtime/VirtualFileSystem/AssetCatalogFileSystemHandler.h"

#include "Platform/Core/ClassRegistry.h"
#include "Platform/Core/storage/DataAsset.h"
#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Logging/Console.h"

#include <climits>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
using AssetData = std::shared_ptr<const std::vector<uint8_t>>;

struct OpenAsset
{
    // Shared ownership keeps the bytes alive while the entry is open, even if the asset is removed
    // elsewhere.
    AssetData data;
    uint64_t size = 0;
    // Where the next Read starts. A ReadAt beyond the end leaves it there, so it can exceed
    // `size`.
    uint64_t position = 0;
};

OpenAsset* StateOf(const FileSystemEntry& file)
{
    return static_cast<OpenAsset*>(file.data);
}

// An asset counts only when it has data.
AssetData LookUpAsset(const EngineString& name)
{
    // A missing class is reported on the console and then looks like a missing asset to callers.
    if (plat::LookupClass(plat::kDataAssetClassName) == nullptr)
    {
        ConsolePrintf("Asset catalog file system is since iOS9 (path: \"%s\")", name.c_str());
        return nullptr;
    }
    AssetData data = plat::FindDataAsset(name.c_str());
    return data != nullptr && !data->empty() ? data : nullptr;
}
}

AssetCatalogFileSystemHandler::AssetCatalogFileSystemHandler(const char* prefix)
    : m_Prefix(prefix)
{
    plat::RegisterDataAssetClass();
}

EngineString AssetCatalogFileSystemHandler::AssetName(const char* path) const
{
    return EngineString(PathAfterPrefix(path, m_Prefix.c_str(), false, INT_MAX));
}

bool AssetCatalogFileSystemHandler::Open(FileSystemEntry& file, FilePermission permission, uint32_t)
{
    // An entry that already has data is refused, because a new state would overwrite the only
    // pointer to the old one.
    if (permission != kFileReadPermission || file.data != nullptr)
        return false;
    AssetData data = LookUpAsset(AssetName(file.path.c_str()));
    if (data == nullptr)
        return false;
    OpenAsset* state = ZIZAV_NEW(OpenAsset, kMemFile)();
    // The size must be taken before the move, which leaves `data` null.
    state->size = data->size();
    state->data = std::move(data);
    file.data = state;
    // Later calls through the entry come straight here, whichever handler passed it in.
    file.handler = this;
    file.accessorHandler = this;
    return true;
}

bool AssetCatalogFileSystemHandler::ReadAt(FileSystemEntry& file, uint64_t position, uint64_t count, void* buffer, uint64_t* bytesRead)
{
    OpenAsset* state = StateOf(file);
    if (state == nullptr)
        return false;
    uint64_t copied = 0;
    // Comparing first keeps the unsigned subtraction from wrapping. With 100 bytes, position 90
    // and count 100 copy 10; position 500 copies none.
    if (position <= state->size)
    {
        copied = std::min(count, state->size - position);
        if (copied > 0)
            std::memcpy(buffer, state->data->data() + position, copied);
    }
    // Positional reads move the cursor too, so a following Read continues from here.
    state->position = position + copied;
    if (bytesRead != nullptr)
        *bytesRead = copied;
    return true;
}

bool AssetCatalogFileSystemHandler::Read(FileSystemEntry& file, uint64_t count, void* buffer, uint64_t* bytesRead)
{
    OpenAsset* state = StateOf(file);
    if (state == nullptr)
        return false;
    return ReadAt(file, state->position, count, buffer, bytesRead);
}

bool AssetCatalogFileSystemHandler::WriteAt(FileSystemEntry&, uint64_t, uint64_t, const void*, uint64_t*)
{
    return false;
}

bool AssetCatalogFileSystemHandler::Write(FileSystemEntry&, uint64_t, const void*, uint64_t*)
{
    return false;
}

bool AssetCatalogFileSystemHandler::Close(FileSystemEntry& file)
{
    OpenAsset* state = StateOf(file);
    if (state == nullptr)
        return false;
    ZIZAV_DELETE(state, kMemFile);
    // Makes a second Close return false instead of deleting the state twice.
    file.data = nullptr;
    return true;
}

bool AssetCatalogFileSystemHandler::Seek(FileSystemEntry& file, uint64_t offset, int origin)
{
    OpenAsset* state = StateOf(file);
    if (state == nullptr)
        return false;
    uint64_t target;
    if (origin != kFileOriginBegin && origin != kFileOriginCurrent && origin != kFileOriginEnd)
    {
        state->position = 0;
        return true;
    }
    // A target equal to the size is allowed. Offsets from the end count backwards: 10 from the end
    // of 100 bytes gives 90.
    if (!ComputeSeekTarget(state->position, state->size, offset, origin, target) || target > state->size)
        return false;
    state->position = target;
    return true;
}

uint64_t AssetCatalogFileSystemHandler::Position(const FileSystemEntry& file) const
{
    OpenAsset* state = StateOf(file);
    return state != nullptr ? state->position : 0;
}

uint64_t AssetCatalogFileSystemHandler::Size(const FileSystemEntry& file) const
{
    if (OpenAsset* state = StateOf(file))
        return state->size;
    AssetData data = LookUpAsset(AssetName(file.path.c_str()));
    return data != nullptr ? data->size() : 0;
}

bool AssetCatalogFileSystemHandler::IsHandled(const char* path) const
{
    return std::strncmp(path, m_Prefix.c_str(), m_Prefix.size()) == 0;
}

EngineString AssetCatalogFileSystemHandler::ToAbsolute(const char* path) const
{
    return AppendPathName(m_Prefix, EngineString(path));
}

bool AssetCatalogFileSystemHandler::Exists(const FileSystemEntry&) const
{
    // False even for an asset that is present; ExistsUnlessFlagged is the call that does the
    // lookup.
    return false;
}

bool AssetCatalogFileSystemHandler::Lock(FileSystemEntry& file, int operation)
{
    // Unlocking needs no open state; every other operation is left to the base class.
    return operation == kFileLockUnlock || FileSystemHandler::Lock(file, operation);
}

bool AssetCatalogFileSystemHandler::ExistsUnlessFlagged(FileSystemEntry& file, int)
{
    return LookUpAsset(AssetName(file.path.c_str())) != nullptr;
}
