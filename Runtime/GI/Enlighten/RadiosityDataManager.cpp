/*
 * Loads the precomputed chunks of GI systems and probe sets from disk, keeps them in two maps
 * keyed by hash and evicts them on request. A load opens a chunk file through ReadGIChunk, wraps
 * it in a ZizavGeoStream and passes that to a small reader, whose result the map entry then owns.
 * Completed loads are first noted in a newlyLoaded list; MergeLoaded has to run before the sorted
 * lists, and the evictions that work from them, take notice. EnsureMaterialBuffers later adds
 * working buffers to a loaded system, sized from its chunks, and deleting the entry frees both.
 */
#include "Runtime/GI/Enlighten/RadiosityDataManager.h"

#include "Platform/GI/EnlightenData.h"
#include "Platform/GI/EnlightenUpdateManager.h"
#include "Platform/GI/GeoCore.h"
#include "Runtime/Files/File.h"
#include "Runtime/GI/Enlighten/ZizavGeoStream.h"
#include "Runtime/GI/GIDataFiles.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// Probe sets beyond this many positions are damage.
constexpr uint32_t kMaxProbePositions = 1u << 24;

// These chunks exist once per platform variant, so ReadGIChunk appends the variant's name to their
// extension: "rsc" with index -1 becomes "rsc.neo", while "vis" stays "vis".
bool IsPlatformSpecific(const char* tag)
{
    return std::strcmp(tag, "iws") == 0 || std::strcmp(tag, "rsc") == 0 || std::strcmp(tag, "rpc") == 0;
}

void* AllocZeroed(size_t size, const char* tag)
{
    // Aligned to 16 bytes. A failed allocation is passed on as null, which EnsureMaterialBuffers
    // turns into its false result.
    void* memory = Geo::GeoAlloc(size, 16, tag);
    if (memory)
        std::memset(memory, 0, size);
    return memory;
}

Enlighten::InputWorkspace* ReadIws(ZizavGeoStream& s)
{
    // The mask has every bit set, so no block of the workspace is left out.
    return ReadInputWorkspace(s, ~0u);
}
Enlighten::DataBlock* ReadVis(ZizavGeoStream& s)
{
    return ReadVisibilityData(s);
}
Enlighten::RadSystemCore* ReadRsc(ZizavGeoStream& s)
{
    // The texels are always read; the links block is the one asked for.
    return ReadRadSystemCore(s, 4);
}
Enlighten::RgbxTexture* ReadRgb(ZizavGeoStream& s)
{
    return ReadRgbxTexture(s);
}
GITexelData* ReadEcm(ZizavGeoStream& s)
{
    // The reader fills an existing object, so an empty 0 x 0 one is made first, and it has to be
    // destroyed here when the read fails because nobody else knows of it yet.
    GITexelData* data = CreateGITexelData(0, 0);
    if (data && !ReadGITexelData(*data, s))
    {
        DestroyGITexelData(data);
        return nullptr;
    }
    return data;
}
Enlighten::ClusterAlbedoWorkspaceMaterialData* ReadCaw(ZizavGeoStream& s)
{
    return ReadClusterAlbedoWorkspaceMaterialData(s);
}
Enlighten::RadProbeSetCore* ReadRpc(ZizavGeoStream& s)
{
    return ReadRadProbeSetCore(s, ~0u);
}

void InsertSortedHash(std::vector<Hash128>& list, const Hash128& hash)
{
    // The lower bound is either the equal hash or the place where a new one keeps the order, so
    // the list stays sorted and free of duplicates, as std::set_difference needs in the eviction
    // methods.
    auto it = std::lower_bound(list.begin(), list.end(), hash);
    if (it == list.end() || !(*it == hash))
        list.insert(it, hash);
}
} // namespace

// Null means that the file did not open or that the reader refused its contents; with `optional`
// set, the second case is not logged here. The file and the stream are locals, so a reader must
// return an object that does not refer to either. Ownership of the result passes to the caller.
template<class T>
T* ReadGIChunk(const EngineString& giFolder, const Hash128& hash, const char* tag, int platformIndex, bool optional, T* (*reader)(ZizavGeoStream&))
{
    std::string extension = tag;
    if (IsPlatformSpecific(tag))
        extension = extension + "." + GIVariantName(platformIndex);
    const EngineString relative = MakeGIFileRelativePath(hash, extension.c_str());
    File file;
    if (!OpenGIFile(file, giFolder, relative, optional))
        return nullptr;
    ZizavGeoStream stream(file);
    T* result = reader(stream);
    if (!result && !optional)
    {
        char message[1024];
        // The message names the path relative to the GI folder; snprintf cuts an overlong one to
        // fit the buffer.
        std::snprintf(message, sizeof(message), "Failed reading from: '%s'.\n", relative.c_str());
        LogString(message, 0, __FILE__, __LINE__, 1);
    }
    return result;
}

ProbeSetPositions* ReadProbeSetPositions(ZizavGeoStream& stream)
{
    uint32_t count = 0;
    // The limit is checked before the count sizes an allocation: at most 16,777,216 positions of
    // 16 bytes, which is 256 MiB. A damaged count is thus refused without asking for more memory.
    if (stream.Read(&count, 4, 1) != 1 || count > kMaxProbePositions)
        return nullptr;
    auto* positions = new ProbeSetPositions();
    // Four floats per position, so a count of 2 gives 8 floats, read below as two 16-byte
    // elements. A count of 0 skips that read and yields a valid object with no positions, which
    // callers can tell from the null of a failed read.
    positions->positions.resize(size_t(count) * 4);
    if (count > 0 && stream.Read(positions->positions.data(), 16, count) != count)
    {
        delete positions;
        return nullptr;
    }
    return positions;
}

void DestroyProbeSetPositions(ProbeSetPositions* positions)
{
    delete positions;
}

// Pointers may still be null here: a partly loaded entry ends this way too, as does one whose
// buffers were never made.
RadiosityData::~RadiosityData()
{
    Enlighten::DestroyInputWorkspace(inputWorkspace);
    DestroyVisibilityData(visibilityData);
    Enlighten::DestroyRadSystemCore(systemCore);
    Enlighten::DestroyClusterAlbedoWorkspaceMaterialData(materialData);
    Enlighten::DestroyRgbxTexture(rgbImage);
    DestroyGITexelData(ecmImage);
    Geo::GeoFree(dynamicMaterialWorkspace, "dynamicMaterialWorkspace");
    Geo::GeoFree(albedoBuffer, "albedoBuffer");
    Geo::GeoFree(emissiveBuffer, "emissiveBuffer");
    Geo::GeoFree(albedoTextureData, "albedoTextureData");
    Geo::GeoFree(emissiveTextureData, "emissiveTextureData");
}

// On false, `width` and `height` are left as they were.
bool GetAlbedoTextureSize(const RadiosityData& data, int& width, int& height)
{
    if (!data.systemCore)
        return false;
    width = data.systemCore->m_AlbedoWidth;
    height = data.systemCore->m_AlbedoHeight;
    return true;
}

// Can be called repeatedly: a buffer that exists is kept with its contents, and one that could not
// be allocated earlier is tried again. False after the checks means at least one allocation
// failed, while those that succeeded stay with the entry.
bool EnsureMaterialBuffers(RadiosityData& data)
{
    if (!data.inputWorkspace || !data.systemCore || !data.materialData)
        return false;
    // The checks come before any allocation because the buffer sizes below are computed from the
    // material data and the workspace, which have to describe the same system.
    if (!Enlighten::IsMaterialDataConsistent(*data.materialData, *data.inputWorkspace))
        return false;
    int width = 0, height = 0;
    GetAlbedoTextureSize(data, width, height);
    // The texture buffers are sized from the core but belong with the material data, so both must
    // agree on the size.
    if (uint32_t(width) != data.materialData->m_AlbedoWidth || uint32_t(height) != data.materialData->m_AlbedoHeight)
        return false;
    if (!data.dynamicMaterialWorkspace)
    {
        // Initialised just once, when it is created; later calls leave its state alone.
        data.dynamicMaterialWorkspace = AllocZeroed(Enlighten::CalcDynamicMaterialWorkspaceSize(*data.materialData), "dynamicMaterialWorkspaceSize 16");
        if (data.dynamicMaterialWorkspace)
            Enlighten::InitialiseDynamicMaterialWorkspace(data.dynamicMaterialWorkspace, *data.materialData);
    }
    if (!data.albedoBuffer)
        data.albedoBuffer = static_cast<float*>(AllocZeroed(Enlighten::CalcAlbedoBufferSize(*data.inputWorkspace), "albedoBuffersSize 16"));
    if (!data.emissiveBuffer)
        data.emissiveBuffer = static_cast<float*>(AllocZeroed(Enlighten::CalcEmissiveBufferSize(*data.inputWorkspace), "emissiveBuffersSize 16"));
    // Four bytes per texel here and eight for the emissive texture, which holds four 16-bit
    // values: a 4 x 8 texture takes 128 and 256 bytes. The cast to size_t comes first so that the
    // product is not computed in int.
    if (!data.albedoTextureData)
        data.albedoTextureData = static_cast<uint8_t*>(AllocZeroed(size_t(width) * height * 4, "width * height * sizeA 16"));
    if (!data.emissiveTextureData)
        data.emissiveTextureData = static_cast<uint16_t*>(AllocZeroed(size_t(width) * height * 8, "width * height * sizeE 16"));
    return data.dynamicMaterialWorkspace && data.albedoBuffer && data.emissiveBuffer && data.albedoTextureData && data.emissiveTextureData;
}

ProbeSetData::~ProbeSetData()
{
    Enlighten::DestroyRadProbeSetCore(core);
    DestroyProbeSetPositions(positions);
}

// The gap is filled with the last element instead of shifting the rest, which upsets the order:
// {A, B, C, D} without A becomes {D, B, C}. Hence the sort at the end; newlyLoaded needs none,
// since Merge places its hashes one by one.
void LoadedHashList::Remove(const Hash128& hash)
{
    for (std::vector<Hash128>* list : {&sorted, &newlyLoaded})
    {
        auto it = std::find(list->begin(), list->end(), hash);
        if (it == list->end())
            continue;
        *it = list->back();
        list->pop_back();
    }
    std::sort(sorted.begin(), sorted.end());
}

// Hashes already in the sorted list are not added twice, so loading a system again leaves it
// listed once.
void LoadedHashList::Merge()
{
    for (const Hash128& hash : newlyLoaded)
        InsertSortedHash(sorted, hash);
    newlyLoaded.clear();
}

RadiosityDataManager::~RadiosityDataManager()
{
    for (auto& entry : m_SystemData)
        delete entry.second;
    for (auto& entry : m_ProbeSetData)
        delete entry.second;
}

RadiosityData* RadiosityDataManager::FindSystemData(const Hash128& hash) const
{
    auto it = m_SystemData.find(hash);
    return it == m_SystemData.end() ? nullptr : it->second;
}

ProbeSetData* RadiosityDataManager::FindProbeSetData(const Hash128& hash) const
{
    auto it = m_ProbeSetData.find(hash);
    return it == m_ProbeSetData.end() ? nullptr : it->second;
}

RadiosityData& RadiosityDataManager::SystemEntry(const Hash128& hash)
{
    // operator[] adds a null pointer for an unknown hash, which is replaced at once. The returned
    // reference holds until the entry is evicted.
    RadiosityData*& entry = m_SystemData[hash];
    if (!entry)
        entry = new RadiosityData();
    return *entry;
}

// A failed chunk does not stop the later ones from being tried. False therefore does not mean that
// nothing was stored: with a bad "iws" the rest is kept and the system is even listed, but
// EnsureMaterialBuffers will refuse it.
bool RadiosityDataManager::LoadSystemData(const EngineString& giFolder, const Hash128& hash)
{
    bool ok = true;
    if (auto* iws = ReadGIChunk(giFolder, hash, "iws", -1, false, ReadIws))
        SystemEntry(hash).inputWorkspace = iws;
    else
        ok = false;
    if (auto* vis = ReadGIChunk(giFolder, hash, "vis", -1, false, ReadVis))
        SystemEntry(hash).visibilityData = vis;
    else
        ok = false;

    if (auto* rsc = ReadGIChunk(giFolder, hash, "rsc", -1, false, ReadRsc))
    {
        SystemEntry(hash).systemCore = rsc;
        auto* rgb = ReadGIChunk(giFolder, hash, "rgb", -1, false, ReadRgb);
        // "ecm" is not tried without "rgb", because the system counts as loaded only with both.
        auto* ecm = rgb ? ReadGIChunk(giFolder, hash, "ecm", -1, false, ReadEcm) : nullptr;
        if (rgb && ecm)
        {
            SystemEntry(hash).rgbImage = rgb;
            SystemEntry(hash).ecmImage = ecm;
            m_Systems.newlyLoaded.push_back(hash);
        }
        else
        {
            // `rgb` has not been handed to the entry yet, so the eviction would not free it. The
            // eviction also drops the workspace and visibility data read above; the "caw" step
            // then starts a fresh entry that holds material data alone.
            Enlighten::DestroyRgbxTexture(rgb);
            EvictSystem(hash);
            ok = false;
        }
    }
    else
        ok = false;

    if (auto* caw = ReadGIChunk(giFolder, hash, "caw", -1, false, ReadCaw))
    {
        RadiosityData& entry = SystemEntry(hash);
        // The entry may hold material data from an earlier load, which is freed before the pointer
        // is replaced.
        Enlighten::DestroyClusterAlbedoWorkspaceMaterialData(entry.materialData);
        entry.materialData = caw;
    }
    else
        ok = false;
    return ok;
}

bool RadiosityDataManager::LoadProbeSetData(const EngineString& giFolder, const Hash128& hash)
{
    // Read before the map is touched, so a failure here leaves an existing entry as it was.
    auto* rpc = ReadGIChunk(giFolder, hash, "rpc", -1, false, ReadRpc);
    if (!rpc)
        return false;
    ProbeSetData*& entry = m_ProbeSetData[hash];
    if (!entry)
        entry = new ProbeSetData();
    Enlighten::DestroyRadProbeSetCore(entry->core);
    entry->core = rpc;
    auto* positions = ReadGIChunk(giFolder, hash, "pos", -1, false, ReadProbeSetPositions);
    if (!positions)
    {
        // This erases the map slot that `entry` refers to, so `entry` must not be used afterwards.
        EvictProbeSet(hash);
        return false;
    }
    entry->positions = positions;
    m_ProbeSets.newlyLoaded.push_back(hash);
    return true;
}

void RadiosityDataManager::EvictSystem(const Hash128& hash)
{
    // The map holds plain pointers, so the data is deleted before its slot goes. An unknown hash
    // is no error. Pointers obtained from FindSystemData for this hash are dead afterwards.
    auto it = m_SystemData.find(hash);
    if (it != m_SystemData.end())
    {
        delete it->second;
        m_SystemData.erase(it);
    }
    m_Systems.Remove(hash);
}

void RadiosityDataManager::EvictProbeSet(const Hash128& hash)
{
    auto it = m_ProbeSetData.find(hash);
    if (it != m_ProbeSetData.end())
    {
        delete it->second;
        m_ProbeSetData.erase(it);
    }
    m_ProbeSets.Remove(hash);
}

void RadiosityDataManager::MergeLoaded()
{
    m_Systems.Merge();
    m_ProbeSets.Merge();
}

void RadiosityDataManager::EvictSystemsExcept(const std::vector<Hash128>& required)
{
    // Collected into a copy first, because EvictSystem reorders the sorted list being compared.
    // With A, B and C loaded and B and D required, A and C go; D is not loaded here. Systems still
    // waiting for MergeLoaded are not considered.
    std::vector<Hash128> evict;
    std::set_difference(m_Systems.sorted.begin(), m_Systems.sorted.end(), required.begin(), required.end(), std::back_inserter(evict));
    for (const Hash128& hash : evict)
        EvictSystem(hash);
}

void RadiosityDataManager::EvictProbeSetsExcept(const std::vector<Hash128>& required)
{
    // Same scheme as for systems: `required` must be sorted by the order of Hash128, or the
    // difference is wrong.
    std::vector<Hash128> evict;
    std::set_difference(m_ProbeSets.sorted.begin(), m_ProbeSets.sorted.end(), required.begin(), required.end(), std::back_inserter(evict));
    for (const Hash128& hash : evict)
        EvictProbeSet(hash);
}
