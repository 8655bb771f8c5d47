#include "Runtime/GI/GIDataFiles.h"

#include "Platform/GI/EnlightenData.h"
#include "Platform/GI/GeoCore.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Files/PathNames.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/UUID.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

namespace
{
// Texel images and blocks larger than these are damage: refused before anything is allocated.
constexpr int64_t kMaxTexels = int64_t(16384) * 16384;
constexpr uint32_t kMaxBlockLength = 256u << 20;

// Reads one block's header, then its bytes when asked, else seeks past them.
// False when the block could not be read whole.
bool ReadBlock(Geo::IGeoStream& stream, Enlighten::DataBlock& block, bool wanted)
{
    uint16_t type = 0, variant = 0;
    uint32_t length = 0;
    if (stream.Read(&type, 2, 1) != 1 || stream.Read(&variant, 2, 1) != 1 || stream.Read(&length, 4, 1) != 1)
        return false;
    if (!wanted)
        return stream.SetPosition(stream.GetPosition() + length);
    if (length > kMaxBlockLength)
        return false;
    block.m_Type = type;
    block.m_Variant = variant;
    if (length < 1)
        return true;
    block.m_Data = Geo::GeoAlloc(length, 16, "block->m_Length block->GetRequiredAlignment()");
    if (!block.m_Data)
        return false;
    block.m_Length = length;
    if (stream.Read(block.m_Data, 1, length) == length)
        return true;
    Enlighten::FreeBlock(block, "block->m_Data");
    return false;
}

bool ReadHeader(Geo::IGeoStream& stream, uint32_t version, const char* name)
{
    uint32_t magic = 0, found = 0;
    stream.Read(&magic, 4, 1);
    stream.Read(&found, 4, 1);
    if (magic != Enlighten::kObjectMagic)
    {
        Geo::ReportError((std::string(name) + " failed : invalid data format").c_str());
        return false;
    }
    return found == version;
}

template<class T>
T* NewObject(size_t alignment, const char* tag)
{
    void* memory = Geo::GeoAlloc(sizeof(T), alignment, tag);
    if (!memory)
        return nullptr;
    std::memset(memory, 0, sizeof(T));
    return static_cast<T*>(memory);
}

template<class T>
struct BlockList
{
    Enlighten::DataBlock T::*const* members;
    const uint32_t* bits;
    size_t count;
};

template<class T>
T* ReadObject(Geo::IGeoStream& stream, uint32_t version, const char* name, const char* tag, size_t alignment, size_t fixedSize, BlockList<T> list,
    uint32_t mask, bool checkStream, void (*destroy)(T*))
{
    if (!ReadHeader(stream, version, name))
        return nullptr;
    T* object = NewObject<T>(alignment, tag);
    if (!object)
        return nullptr;
    bool whole = stream.Read(object, 1, fixedSize) == fixedSize;
    for (size_t i = 0; i < list.count && whole; ++i)
        whole = ReadBlock(stream, object->*list.members[i], list.bits[i] == 0 || (mask & list.bits[i]) != 0);
    // A short or oversized block is corrupt data even where the stream itself did not fail.
    if (checkStream && (!stream.IsOk() || !whole))
    {
        Geo::ReportError((std::string(name) + " failed : corrupt data").c_str());
        destroy(object);
        return nullptr;
    }
    Geo::FixUpByteOrder(object, 0);
    return object;
}
} // namespace

EngineString MakeGIFileRelativePath(const Hash128& hash, const char* extension)
{
    const EngineString text = Hash128ToString(hash.bytes);
    std::string path(text.c_str(), 2);
    path += "/";
    path += text.c_str();
    path += ".";
    path += extension;
    return EngineString(path.c_str());
}

const char* GIVariantName(int index)
{
    static const char* const kNames[] = {"ref", "sse", "nil", "nil", "nil", "neo"};
    if (index == -1)
        return "neo";
    return index >= 0 && index < 6 ? kNames[index] : "nil";
}

namespace
{
const char* VariantOf(const void* object, const Enlighten::DataBlock& block)
{
    if (!object)
        return "ref";
    return block.m_Variant >= 6 ? "nil" : GIVariantName(block.m_Variant);
}
} // namespace

const char* InputWorkspaceVariantName(const Enlighten::InputWorkspace* object)
{
    return VariantOf(object, object ? object->m_Clusters : Enlighten::DataBlock());
}

const char* RadSystemCoreVariantName(const Enlighten::RadSystemCore* object)
{
    return VariantOf(object, object ? object->m_Texels : Enlighten::DataBlock());
}

const char* RadProbeSetCoreVariantName(const Enlighten::RadProbeSetCore* object)
{
    return VariantOf(object, object ? object->m_Probes : Enlighten::DataBlock());
}

EngineString ResolveGIFilePath(const EngineString& base, const EngineString& relative)
{
    const EngineString joined = AppendPathName(base, relative);
    // A path of a mounted file system ("mem:/", an archive) is kept as it is.
    FileSystem& files = GetFileSystem();
    return files.HandlerForPath(base.c_str()) != nullptr ? joined : files.ToAbsolute(joined.c_str());
}

bool OpenGIFile(File& file, const EngineString& base, const EngineString& relative, bool quiet)
{
    EngineString path = ResolveGIFilePath(base, relative);
    if (file.Open(path, File::kReadPermission))
        return true;
    if (std::strncmp(base.c_str(), "archive:/", 9) == 0)
    {
        const EngineString lightmaps = AppendPathName(DeleteLastPathNameComponent(DeleteLastPathNameComponent(base)), EngineString("Lightmaps"));
        path = ResolveGIFilePath(lightmaps, relative);
        if (file.Open(path, File::kReadPermission))
            return true;
    }
    if (!quiet)
    {
        char message[1024];
        std::snprintf(message, sizeof(message), "Failed opening GI file at relative path: '%s'. Absolute path: '%s'.\n", relative.c_str(), path.c_str());
        LogString(message, 0, __FILE__, __LINE__, 1);
    }
    return false;
}

Enlighten::InputWorkspace* ReadInputWorkspace(Geo::IGeoStream& stream, uint32_t blockMask)
{
    using W = Enlighten::InputWorkspace;
    static Enlighten::DataBlock W::*const blocks[] = {&W::m_Clusters, &W::m_Points, &W::m_Reserved8, &W::m_Reserved16};
    static const uint32_t bits[] = {0, 2, 8, 16};
    return ReadObject<W>(stream, Enlighten::kInputWorkspaceVersion, "ReadInputWorkspace", "InputWorkspace", 8, Enlighten::kInputWorkspaceFixedSize,
        BlockList<W> {blocks, bits, std::size(bits)}, blockMask, true, Enlighten::DestroyInputWorkspace);
}

Enlighten::ClusterAlbedoWorkspaceMaterialData* ReadClusterAlbedoWorkspaceMaterialData(Geo::IGeoStream& stream)
{
    using M = Enlighten::ClusterAlbedoWorkspaceMaterialData;
    static Enlighten::DataBlock M::*const blocks[] = {&M::m_Samples, &M::m_Materials};
    static const uint32_t bits[] = {0, 0};
    return ReadObject<M>(stream, Enlighten::kClusterAlbedoVersion, "ReadClusterAlbedoWorkspaceMaterialData", "ClusterAlbedoWorkspaceMaterialData", 8,
        Enlighten::kClusterAlbedoFixedSize, BlockList<M> {blocks, bits, std::size(bits)}, ~0u, false, Enlighten::DestroyClusterAlbedoWorkspaceMaterialData);
}

Enlighten::RadSystemCore* ReadRadSystemCore(Geo::IGeoStream& stream, uint32_t blockMask)
{
    using C = Enlighten::RadSystemCore;
    static Enlighten::DataBlock C::*const blocks[] = {&C::m_Texels, &C::m_Reserved8, &C::m_Links, &C::m_Reserved1};
    static const uint32_t bits[] = {0, 8, 4, 1};
    return ReadObject<C>(stream, Enlighten::kRadSystemCoreVersion, "ReadRadSystemCore", "RadSystemCore", 8, Enlighten::kRadSystemCoreFixedSize,
        BlockList<C> {blocks, bits, std::size(bits)}, blockMask, true, Enlighten::DestroyRadSystemCore);
}

Enlighten::RadProbeSetCore* ReadRadProbeSetCore(Geo::IGeoStream& stream, uint32_t blockMask)
{
    using P = Enlighten::RadProbeSetCore;
    static Enlighten::DataBlock P::*const blocks[] = {&P::m_Probes, &P::m_Systems, &P::m_Links, &P::m_Reserved4, &P::m_Reserved16};
    static const uint32_t bits[] = {1, 8, 2, 4, 16};
    return ReadObject<P>(stream, Enlighten::kRadProbeSetCoreVersion, "ReadRadProbeSetCore", "RadProbeSetCore", 16, Enlighten::kRadProbeSetCoreFixedSize,
        BlockList<P> {blocks, bits, std::size(bits)}, blockMask, true, Enlighten::DestroyRadProbeSetCore);
}

Enlighten::DataBlock* ReadVisibilityData(Geo::IGeoStream& stream)
{
    uint32_t length = 0;
    if (stream.Read(&length, 4, 1) != 1)
        return nullptr;
    auto* block = NewObject<Enlighten::DataBlock>(8, "visibilityData block");
    if (!block)
        return nullptr;
    if (length > kMaxBlockLength)
    {
        DestroyVisibilityData(block);
        return nullptr;
    }
    block->m_Length = length;
    if (length > 0)
    {
        block->m_Data = Geo::GeoAlloc(length, 16, "visLength 16");
        if (!block->m_Data || stream.Read(block->m_Data, 1, length) != length || !stream.IsOk())
        {
            DestroyVisibilityData(block);
            return nullptr;
        }
    }
    Geo::FixUpByteOrder(block, 0);
    return block;
}

void DestroyVisibilityData(Enlighten::DataBlock* block)
{
    if (!block)
        return;
    Enlighten::FreeBlock(*block, "visibilityData");
    Geo::GeoFree(block, "visibilityData block");
}

Enlighten::RgbxTexture* ReadRgbxTexture(Geo::IGeoStream& stream)
{
    int32_t width = 0, height = 0;
    if (stream.Read(&width, 4, 1) != 1 || stream.Read(&height, 4, 1) != 1 || width < 0 || height < 0 || int64_t(width) * height > kMaxTexels)
        return nullptr;
    auto* texture = NewObject<Enlighten::RgbxTexture>(8, "RgbxTexture");
    if (!texture)
        return nullptr;
    texture->m_Width = width;
    texture->m_Height = height;
    const size_t bytes = size_t(width) * height * 4;
    texture->m_Pixels = static_cast<uint8_t*>(Geo::GeoAlloc(bytes, 16, "RgbxTexture pixels"));
    if (!texture->m_Pixels || (bytes > 0 && stream.Read(texture->m_Pixels, 4, size_t(width) * height) != size_t(width) * height))
    {
        Enlighten::DestroyRgbxTexture(texture);
        return nullptr;
    }
    return texture;
}

GITexelData* CreateGITexelData(int32_t width, int32_t height)
{
    auto* data = NewObject<GITexelData>(16, "GITexelData");
    if (!data)
        return nullptr;
    data->width = width;
    data->height = height;
    if (width > 0 && height > 0 && int64_t(width) * height <= kMaxTexels)
        data->pixels = static_cast<uint32_t*>(Geo::GeoAlloc(size_t(width) * height * 4, 16, "GITexelData pixels"));
    return data;
}

void DestroyGITexelData(GITexelData* data)
{
    if (!data)
        return;
    Geo::GeoFree(data->pixels, "GITexelData pixels");
    Geo::GeoFree(data, "GITexelData");
}

bool ReadGITexelData(GITexelData& data, Geo::IGeoStream& stream)
{
    uint32_t width = 0, height = 0;
    if (stream.Read(&width, 4, 1) != 1 || stream.Read(&height, 4, 1) != 1)
        return false;
    data.width = int32_t(width);
    data.height = int32_t(height);
    const int64_t texels = int64_t(data.width) * data.height;
    if (data.width <= 0 || data.height <= 0 || texels <= 0)
        return true;
    // A size no file could hold is damage, not an allocation to attempt.
    if (texels > kMaxTexels)
        return false;
    Geo::GeoFree(data.pixels, "GITexelData pixels");
    data.pixels = static_cast<uint32_t*>(Geo::GeoAlloc(size_t(texels) * 4, 16, "GITexelData pixels"));
    return data.pixels && stream.Read(data.pixels, 4, size_t(texels)) == size_t(texels);
}
