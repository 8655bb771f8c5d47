/*
 * Keeps generated texture outputs on disk so that a material with the same hash need not generate
 * them again. LoadFromCache reads one file per output into the output map and notes which uids it
 * got; SaveToCache later writes the outputs that were not loaded. Both find the folder through the
 * material's hash and keep a list of file paths in its entry info, dropping a path when its file
 * fails. While a root is set through SetRoot, the download cache's accounting is bypassed.
 */
#include "Modules/Substance/SubstanceCache.h"

#include "Modules/Substance/SubstanceSystem.h"
#include "Platform/Core/storage/AtomicFile.h"
#include "Platform/Core/storage/ExtendedAttributes.h"
#include "Runtime/Compression/Compression.h"
#include "Runtime/Files/CachingManager.h"
#include "Runtime/Image/MipMapUtility.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

namespace
{
// Held while a hash folder is created, so two threads cannot create folders at the same time.
std::mutex gFolderCreation;
std::mutex gRootMutex;
std::string gRoot;

void LogCache(const EngineString& message)
{
    LogString(message.c_str(), 0, __FILE__, __LINE__, kLogModeError, 0);
}

void PutU32(std::string& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(char((value >> (8 * i)) & 0xFF));
}

// Reads the order PutU32 writes, lowest byte first, byte by byte, so neither the host's endianness
// nor the alignment of the pointer matters.
uint32_t GetU32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

// A stored mip byte of 0 means every level: a 4 x 4 image then has three (4, 2 and 1), while a
// byte of 1 means the top level alone.
int FullChainOrCount(int width, int height, int mipByte)
{
    return mipByte == 0 ? CalculateMipMapCount3D(width, height, 1) : mipByte;
}

bool ReadWholeFile(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    bytes = text.str();
    return true;
}

// Null while a root is set, so files below that root are neither registered with the download
// cache nor make it free space.
Cache* CurrentCacheWhenUsed()
{
    std::lock_guard<std::mutex> lock(gRootMutex);
    return gRoot.empty() ? GetCachingManager().GetCurrentCache() : nullptr;
}

// Deletes a file that failed a check or a write; the cache no longer counts it.
void DropCacheFile(const std::string& path)
{
    // A file that was never there also ends here, and the accounting is left alone.
    if (std::remove(path.c_str()) != 0)
        return;
    if (Cache* cache = CurrentCacheWhenUsed())
        cache->RegisterFile(EngineString(path.c_str()), 0);
}

void ExcludeFromBackup(const std::string& path)
{
    const uint8_t one = 1;
    plat::SetExtendedAttribute(path.c_str(), "com.apple.MobileBackup", &one, 1);
}

std::vector<EngineString> ToEngineStrings(const std::vector<std::string>& paths)
{
    std::vector<EngineString> names;
    for (const std::string& path : paths)
        names.emplace_back(path.c_str());
    return names;
}

// An entry without readable info gives an empty list: a miss for LoadFromCache, a fresh start for
// SaveToCache.
std::vector<std::string> ReadFolderList(const std::string& folder)
{
    std::vector<EngineString> names;
    std::vector<std::string> paths;
    if (ReadCacheEntryInfo(EngineString(folder.c_str()), nullptr, &names))
        for (const EngineString& name : names)
            paths.emplace_back(name.c_str(), name.size());
    return paths;
}
}

namespace SubstanceCache
{
void SetRoot(const std::string& root)
{
    std::lock_guard<std::mutex> lock(gRootMutex);
    gRoot = root;
}

std::string GetRoot()
{
    {
        std::lock_guard<std::mutex> lock(gRootMutex);
        if (!gRoot.empty())
            return gRoot;
    }
    // The lock is already released here. Without a current cache the root is empty, which makes
    // GetCacheFolder return an empty path and turns loading and saving off.
    Cache* cache = GetCachingManager().GetCurrentCache();
    return cache != nullptr ? std::string(cache->GetPath().c_str()) : std::string();
}

std::string EncodeCacheFile(const SubstanceOutputImage& image, int32_t outputTextureFormat)
{
    const int mipCount = FullChainOrCount(image.width, image.height, image.mipCount);
    const int64_t uncompressed = ComputeMipChainSize(image.width, image.height, outputTextureFormat, mipCount);
    // Created before the inputs are checked, so each way out below has to destroy it.
    ICompressor* compressor = CreateCompressor(kCompressionLz4, kMemSubstance);
    std::string bytes;
    if (compressor == nullptr || uncompressed <= 0 || image.pixels == nullptr)
    {
        DestroyCompressor(compressor, kMemSubstance);
        LogCache("Error while writing compressed cache data");
        return bytes;
    }
    const size_t bound = compressor->GetMaxCompressedSize(size_t(uncompressed));
    std::string compressed;
    try
    {
        compressed.resize(bound);
    }
    catch (const std::bad_alloc&)
    {
        LogCache(Format("Could not allocate %d bytes for cache data compression", int(bound)));
        DestroyCompressor(compressor, kMemSubstance);
        return bytes;
    }
    // Goes in as the room in the buffer and comes back as the bytes used; only that many are
    // appended after the header.
    size_t compressedSize = bound;
    if (bound == 0 || !compressor->Compress(image.pixels, size_t(uncompressed), compressed.data(), &compressedSize, 0))
    {
        LogCache("LZ4 compression failure during cache data compression");
        DestroyCompressor(compressor, kMemSubstance);
        return bytes;
    }
    DestroyCompressor(compressor, kMemSubstance);
    // Header offsets, which DecodeCacheFile reads back: magic 0, width 4, height 6, format 8,
    // extra 9, mip byte 10, a zero at 11, compressed size 12, uncompressed size 16, then the block
    // at 20.
    PutU32(bytes, kMagic);
    bytes.push_back(char(image.width & 0xFF));
    bytes.push_back(char(image.width >> 8));
    bytes.push_back(char(image.height & 0xFF));
    bytes.push_back(char(image.height >> 8));
    bytes.push_back(char(image.format));
    bytes.push_back(char(image.extra));
    // Stored as given, so a 0 stays 0 and the decoder works out the full chain again.
    bytes.push_back(char(image.mipCount));
    bytes.push_back(0);
    PutU32(bytes, uint32_t(compressedSize));
    PutU32(bytes, uint32_t(uncompressed));
    bytes.append(compressed.data(), compressedSize);
    return bytes;
}

bool DecodeCacheFile(const uint8_t* bytes, size_t size, int32_t outputTextureFormat, bool headerOnly, SubstanceOutputImage* image)
{
    // The length is tested before the magic is read, and it also keeps the subtraction of the
    // header size below from wrapping.
    if (bytes == nullptr || size < kHeaderSize || GetU32(bytes) != kMagic)
        return false;
    const uint32_t compressed = GetU32(bytes + 12), uncompressed = GetU32(bytes + 16);
    if (size - kHeaderSize != compressed || compressed == 0 || uncompressed == 0)
        return false;
    const uint16_t width = uint16_t(bytes[4] | bytes[5] << 8), height = uint16_t(bytes[6] | bytes[7] << 8);
    // The stored size must be the chain the header describes, so a damaged header cannot ask
    // for an arbitrary allocation.
    const int mipCount = FullChainOrCount(width, height, bytes[10]);
    if (width == 0 || height == 0 || ComputeMipChainSize(width, height, outputTextureFormat, mipCount) != int64_t(uncompressed))
        return false;
    if (headerOnly || image == nullptr)
        return true;
    // Has to come from OnMalloc, because whoever ends up with the image releases the pixels with
    // OnFree.
    void* pixels = SubstanceSystem::OnMalloc(uncompressed, 16);
    if (pixels == nullptr)
        return false;
    IDecompressor* decompressor = CreateDecompressor(kCompressionLz4, kMemSubstance);
    size_t consumed = compressed, produced = uncompressed;
    // A block that decodes to fewer bytes than the header promised is refused, as the rest of the
    // buffer would be uninitialized.
    const bool decoded = decompressor != nullptr && decompressor->Decompress(bytes + kHeaderSize, &consumed, pixels, &produced) && produced == uncompressed;
    DestroyDecompressor(decompressor, kMemSubstance);
    if (!decoded)
    {
        SubstanceSystem::OnFree(pixels);
        return false;
    }
    // Pixels the image already held are released only once the new ones are complete, so a failed
    // decode leaves the image untouched. The caller must pass null or OnMalloc memory in it.
    SubstanceSystem::OnFree(image->pixels);
    *image = {pixels, width, height, bytes[8], bytes[9], bytes[10]};
    return true;
}

std::string GetCacheFolder(const ProceduralMaterialData& copy)
{
    const std::string root = GetRoot();
    if (root.empty())
        return std::string();
    // The hash bytes are joined in decimal without padding or separator: 1, 10 and 255 become
    // "110255".
    std::string name;
    for (uint8_t byte : copy.hash.bytes)
        name += std::to_string(unsigned(byte));
    std::lock_guard<std::mutex> lock(gFolderCreation);
    const EngineString created = CreateDirectoryIfMissing(EngineString((root + "/" + name).c_str()));
    // The path reported by the creation call is returned, not the one joined above; callers take
    // an empty one as no cache.
    return std::string(created.c_str(), created.size());
}

std::string CacheFilePath(const std::string& folder, const ProceduralTextureRecord& record)
{
    return folder + "/" + std::string(Format("%u.cache", record.OutputUid()).c_str());
}

bool ReadCacheFile(const ProceduralMaterialData&, std::string& path, std::map<int32_t, SubstanceOutputImage>& outputs, const std::string& folder,
    const ProceduralTextureRecord& record, bool headerOnly)
{
    // Set before anything can fail, since LoadFromCache deletes the file at this path when the
    // read returns false.
    path = CacheFilePath(folder, record);
    std::string bytes;
    if (!ReadWholeFile(path, bytes))
        return false;
    const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
    if (headerOnly)
        return DecodeCacheFile(data, bytes.size(), record.outputTextureFormat, true, nullptr);
    SubstanceOutputImage& entry = outputs[record.textureID];
    if (DecodeCacheFile(data, bytes.size(), record.outputTextureFormat, false, &entry))
        return true;
    // The lookup above may have just inserted an empty entry; taking it out keeps outputs without
    // pixels from the map. An entry filled by an earlier record with the same texture ID stays.
    if (entry.pixels == nullptr)
        outputs.erase(record.textureID);
    return false;
}

bool WriteCacheFile(const ProceduralMaterialData&, std::string& path, const std::string& folder, const ProceduralTextureRecord& record,
    const SubstanceOutputImage& image)
{
    path = CacheFilePath(folder, record);
    std::error_code error;
    // For a baked or generated record an existing file counts as written without being opened; in
    // other states it is replaced.
    if (std::filesystem::exists(path, error) && (record.state == kTextureStateBaked || record.state == kTextureStateGenerated))
        return true;
    const std::string bytes = EncodeCacheFile(image, record.outputTextureFormat);
    if (bytes.empty())
        return false;
    // Room is made for the compressed size before writing. A refusal returns false, and
    // SaveToCache then drops the path.
    if (Cache* cache = CurrentCacheWhenUsed())
        if (!cache->FreeSpace(bytes.size()))
            return false;
    // The file replaces an older one whole or not at all: a cut write never leaves a file
    // that a later run could read as an output.
    const bool written = plat::WriteFileAtomically(path, bytes);
    if (!written)
        LogCache("Error while writing compressed cache data");
    else
        ExcludeFromBackup(path);
    return written;
}
}

bool LoadFromCache(ProceduralMaterialData& copy, std::set<uint32_t>& loaded, std::map<int32_t, SubstanceOutputImage>& outputs)
{
    if (!copy.UsesCache() || (copy.flags & kMaterialCacheBlocked) != 0)
        return false;
    const std::string folder = SubstanceCache::GetCacheFolder(copy);
    if (folder.empty())
        return false;
    // The list decides whether there is an entry at all: without one, no file is tried even if the
    // folder holds some.
    std::vector<std::string> list = ReadFolderList(folder);
    if (list.empty())
        return false;
    bool all = true;
    // Read into a separate map, so the caller's outputs stay as they are until all records have
    // been tried.
    std::map<int32_t, SubstanceOutputImage> read;
    for (const ProceduralTextureRecord& record : copy.records)
    {
        if (record.textureID == 0)
            continue;
        std::string path;
        if (SubstanceCache::ReadCacheFile(copy, path, read, folder, record, false))
            loaded.insert(record.OutputUid());
        else
        {
            DropCacheFile(path);
            list.erase(std::remove(list.begin(), list.end(), path), list.end());
            all = false;
        }
    }
    // Ownership of the new pixels moves to the caller's map, so the old ones must be freed first.
    // This also happens when only some outputs could be read.
    for (auto& output : outputs)
        SubstanceSystem::OnFree(output.second.pixels);
    outputs = std::move(read);
    std::error_code error;
    if (list.empty())
    {
        std::filesystem::remove_all(folder, error);
        return false;
    }
    WriteCacheEntryInfo(EngineString(folder.c_str()), ToEngineStrings(list));
    if (Cache* cache = CurrentCacheWhenUsed())
        cache->TouchEntry(EngineString(folder.c_str()), int64_t(std::time(nullptr)));
    // After a partial load this is false, yet outputs and loaded keep what was read, so Generate
    // requests only the rest.
    return all;
}

void SaveToCache(ProceduralMaterialData& copy, const std::map<int32_t, SubstanceOutputImage>& outputs, const std::set<uint32_t>& loaded)
{
    // The written flag is set at the end of a successful save, so later calls return here until it
    // is cleared.
    if (!copy.UsesCache() || (copy.flags & (kMaterialCacheWritten | kMaterialCacheBlocked)) != 0)
        return;
    const std::string folder = SubstanceCache::GetCacheFolder(copy);
    if (folder.empty())
        return;
    std::vector<std::string> list = ReadFolderList(folder);
    for (const auto& output : outputs)
    {
        const ProceduralTextureRecord* record = nullptr;
        // The map is keyed by texture ID but files are named by output uid, so the record has to
        // be looked up; the first match wins.
        for (const ProceduralTextureRecord& candidate : copy.records)
            if (candidate.textureID == output.first)
            {
                record = &candidate;
                break;
            }
        // A loaded output came from its file in this folder, so writing it again would gain
        // nothing.
        if (record == nullptr || loaded.count(record->OutputUid()) != 0)
            continue;
        std::string path;
        if (SubstanceCache::WriteCacheFile(copy, path, folder, *record, output.second))
        {
            if (std::find(list.begin(), list.end(), path) == list.end())
                list.push_back(path);
        }
        else
        {
            DropCacheFile(path);
            list.erase(std::remove(list.begin(), list.end(), path), list.end());
        }
    }
    std::error_code error;
    // Returns without setting the written flag, so a later call tries again.
    if (list.empty())
    {
        std::filesystem::remove_all(folder, error);
        return;
    }
    // Covers the whole list, including files kept from earlier runs, with the size on disk and not
    // that of the pixels.
    if (Cache* cache = CurrentCacheWhenUsed())
        for (const std::string& path : list)
        {
            std::error_code sizeError;
            const uintmax_t size = std::filesystem::file_size(path, sizeError);
            if (!sizeError)
                cache->RegisterFile(EngineString(path.c_str()), uint64_t(size));
        }
    WriteCacheEntryInfo(EngineString(folder.c_str()), ToEngineStrings(list));
    copy.flags |= kMaterialCacheWritten;
}
