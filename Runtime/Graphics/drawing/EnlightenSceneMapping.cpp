/*
 * Keeps the merged tables that link renderers, realtime GI systems, atlases, probe sets and
 * terrain grids across loaded scenes, and answers lookups on them. The tables refer to each other
 * by array index, so Merge shifts the indices of what it appends and RemoveScene shifts back those
 * behind its cut. The scene ranges remember which systems and probe sets belong to which scene,
 * and the sorted renderer lookup has to be rebuilt whenever the renderer array changes. The
 * queries index the arrays with stored values, relying on the validity check made after a read and
 * after a removal.
 */
#include "Runtime/Graphics/drawing/EnlightenSceneMapping.h"

#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace
{
bool SameHash(const Hash128& a, const Hash128& b)
{
    return memcmp(a.bytes, b.bytes, sizeof(a.bytes)) == 0;
}

// Capacity at least doubles when it runs out, so merging scene after scene does not reallocate
// each time. With capacity 10, size 8 and 5 new entries, 13 are needed and 20 are reserved.
template<class T>
void AppendAll(dynamic_array<T>& to, const dynamic_array<T>& from)
{
    const size_t needed = to.size() + from.size();
    if (to.capacity() < needed)
        to.reserve(std::max(to.capacity() * 2, needed));
    for (const T& value : from)
        to.push_back(value);
}
}

// Turns the renderer array into pairs sorted by instance ID for binary search. Renderers with IDs
// 7, 3, 7 give (3, 1) and (7, 0): a renderer listed twice is found at its first entry.
void EnlightenSceneMapping::RebuildRendererLookup()
{
    m_RendererLookup.clear();
    for (size_t i = 0; i < m_Renderers.size(); ++i)
        m_RendererLookup.push_back({m_Renderers[i].renderer.GetInstanceID(), int32_t(i)});
    // The sort must be stable: equal IDs keep their array order, and unique below keeps the first
    // of each run.
    std::stable_sort(m_RendererLookup.begin(), m_RendererLookup.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    auto last = std::unique(m_RendererLookup.begin(), m_RendererLookup.end(), [](const auto& a, const auto& b) { return a.first == b.first; });
    m_RendererLookup.erase(last, m_RendererLookup.end());
}

const EnlightenRendererInformation* EnlightenSceneMapping::FindRenderer(int32_t rendererInstanceID) const
{
    auto found = std::lower_bound(m_RendererLookup.begin(), m_RendererLookup.end(), rendererInstanceID,
        [](const std::pair<int32_t, int32_t>& pair, int32_t key) { return pair.first < key; });
    // The search stops at the first ID that is not smaller, which may be the end or another
    // renderer, so the ID itself has to be compared.
    if (found == m_RendererLookup.end() || found->first != rendererInstanceID)
        return nullptr;
    return &m_Renderers[size_t(found->second)];
}

// An unknown renderer gives a zeroed hash, not an error.
Hash128 EnlightenSceneMapping::GetRendererInputSystemHash(int32_t rendererInstanceID) const
{
    const EnlightenRendererInformation* renderer = FindRenderer(rendererInstanceID);
    if (renderer == nullptr)
        return Hash128 {};
    return m_Systems[size_t(renderer->systemId)].inputSystemHash;
}

// Gives null for an index outside the systems, negative ones included, so callers can pass a
// stored terrain index straight in. The pointer refers into the array and does not outlast a merge
// or a removal.
const EnlightenRendererInformation* EnlightenSceneMapping::GetFirstRendererOfSystem(int systemIndex) const
{
    if (systemIndex < 0 || size_t(systemIndex) >= m_Systems.size())
        return nullptr;
    const uint32_t renderer = m_Systems[size_t(systemIndex)].rendererIndex;
    // A system without renderers may start at the end of the array.
    return renderer < m_Renderers.size() ? &m_Renderers[renderer] : nullptr;
}

uint32_t EnlightenSceneMapping::GetRendererCountOfSystem(int systemIndex) const
{
    if (systemIndex < 0 || size_t(systemIndex) >= m_Systems.size())
        return 0;
    return m_Systems[size_t(systemIndex)].rendererSize;
}

// A linear search in which the first match wins if two systems have the same hash. The index
// counts through the merged array and changes when an earlier scene is removed.
int EnlightenSceneMapping::FindSystemIndex(const Hash128& inputSystemHash) const
{
    for (size_t i = 0; i < m_Systems.size(); ++i)
        if (SameHash(m_Systems[i].inputSystemHash, inputSystemHash))
            return int(i);
    return -1;
}

const EnlightenSystemInformation* EnlightenSceneMapping::FindSystem(const Hash128& inputSystemHash) const
{
    const int index = FindSystemIndex(inputSystemHash);
    return index >= 0 ? &m_Systems[size_t(index)] : nullptr;
}

// Null passes through, so the result of FindSystem can be handed over without a check in between.
const EnlightenSystemAtlasInformation* EnlightenSceneMapping::GetAtlasOfSystem(const EnlightenSystemInformation* system) const
{
    return system != nullptr ? &m_SystemAtlases[size_t(system->atlasIndex)] : nullptr;
}

const EnlightenSystemAtlasInformation* EnlightenSceneMapping::FindAtlasOfSystem(const Hash128& inputSystemHash) const
{
    return GetAtlasOfSystem(FindSystem(inputSystemHash));
}

void EnlightenSceneMapping::CopyRadiositySystemHashes(dynamic_array<Hash128>& out) const
{
    out.clear();
    for (const EnlightenSystemInformation& system : m_Systems)
        out.push_back(system.radiositySystemHash);
}

void EnlightenSceneMapping::CopyProbesetHashes(dynamic_array<Hash128>& out) const
{
    out.clear();
    for (const Hash128& hash : m_Probesets)
        out.push_back(hash);
}

// A terrain is recognised by the first renderer of its grid's first system. When nothing matches,
// the three outputs are left as they were.
bool EnlightenSceneMapping::FindTerrainChunks(int32_t rendererInstanceID, int& firstSystem, int& chunksInX, int& chunksInY) const
{
    for (const EnlightenTerrainChunksInformation& chunks : m_TerrainChunks)
    {
        const EnlightenRendererInformation* first = GetFirstRendererOfSystem(chunks.firstSystemId);
        if (first != nullptr && first->renderer.GetInstanceID() == rendererInstanceID)
        {
            firstSystem = chunks.firstSystemId;
            chunksInX = chunks.numChunksInX;
            chunksInY = chunks.numChunksInY;
            return true;
        }
    }
    return false;
}

// Matches the first system of a grid only; the hash of a later chunk in the same grid is not found
// here.
bool EnlightenSceneMapping::FindTerrainChunkGrid(const Hash128& inputSystemHash, int& chunksInX, int& chunksInY) const
{
    // The cast turns a negative index into a huge one, so the single comparison rejects both ends.
    for (const EnlightenTerrainChunksInformation& chunks : m_TerrainChunks)
        if (size_t(chunks.firstSystemId) < m_Systems.size() && SameHash(m_Systems[size_t(chunks.firstSystemId)].inputSystemHash, inputSystemHash))
        {
            chunksInX = chunks.numChunksInX;
            chunksInY = chunks.numChunksInY;
            return true;
        }
    return false;
}

// Finds which chunk of the renderer's terrain has the given hash and gives that chunk's part of
// the unit square as scale (x, y) and offset (z, w).
bool EnlightenSceneMapping::GetTerrainChunkScaleOffset(int32_t rendererInstanceID, const Hash128& inputSystemHash, Vector4f& out) const
{
    for (const EnlightenTerrainChunksInformation& chunks : m_TerrainChunks)
    {
        const EnlightenRendererInformation* first = GetFirstRendererOfSystem(chunks.firstSystemId);
        if (first == nullptr || first->renderer.GetInstanceID() != rendererInstanceID)
            continue;
        const int x = chunks.numChunksInX, y = chunks.numChunksInY;
        for (int j = 0; j < x * y; ++j)
        {
            const size_t system = size_t(chunks.firstSystemId + j);
            if (system < m_Systems.size() && SameHash(m_Systems[system].inputSystemHash, inputSystemHash))
            {
                const float sx = 1.0f / float(x), sy = 1.0f / float(y);
                // Chunks are stored row by row, so j % x is the column and j / x the row. In a 4
                // by 2 grid chunk 5 is column 1, row 1, which gives (0.25, 0.5, 0.25, 0.5).
                out = Vector4f(sx, sy, sx * float(j % x), sy * float(j / x));
                return true;
            }
        }
    }
    return false;
}

// The result r satisfies r(own(uv)) = st(uv): the renderer's own transform is undone and the
// system's applied. For one axis with st scale 0.5 and offset 0.25, and own scale 0.25 and offset
// 0.5, r has scale 2 and offset -0.75; uv 1 becomes 0.75 under own, and r maps that to 0.75, just
// as st does. The own scale is a divisor and must not be zero.
Vector4f EnlightenSceneMapping::GetDynamicLightmapST(const Vector4f* own, const EnlightenRendererInformation& entry)
{
    const Vector4f& st = entry.dynamicLightmapSTInSystem;
    if (own == nullptr)
        return st;
    return Vector4f(st.x / own->x, st.y / own->y, st.z - st.x * own->z / own->x, st.w - st.y * own->w / own->y);
}

// Scenes are compared by pointer. The index is the one RemoveScene takes, and it shifts down when
// an earlier range is removed.
int EnlightenSceneMapping::FindSceneRange(const RuntimeScene* scene) const
{
    for (size_t i = 0; i < m_SceneRanges.size(); ++i)
        if (m_SceneRanges[i].scene == scene)
            return int(i);
    return -1;
}

// Makes everything held so far the contribution of one scene, replacing any earlier ranges. A
// mapping with neither systems nor probe sets gets no range, so a search for its scene gives -1.
void EnlightenSceneMapping::AssignScene(const RuntimeScene* scene)
{
    m_SceneRanges.clear();
    if (HasSystemsOrProbeSets())
        m_SceneRanges.push_back(SceneRange {scene, 0, int32_t(m_Systems.size()), 0, int32_t(m_Probesets.size())});
}

void EnlightenSceneMapping::Merge(const RuntimeScene* scene, const EnlightenSceneMapping& other)
{
    // The sizes before the append are the distances by which the incoming indices have to move:
    // with 3 systems present, system 0 of the other mapping becomes system 3.
    const int32_t renderers = int32_t(m_Renderers.size()), systems = int32_t(m_Systems.size()), probes = int32_t(m_Probesets.size());
    const int32_t atlases = int32_t(m_SystemAtlases.size()), chunks = int32_t(m_TerrainChunks.size());
    // Recorded even if the other mapping is empty; such a range has zero counts and its starts
    // carry no meaning.
    m_SceneRanges.push_back(SceneRange {scene, systems, int32_t(other.m_Systems.size()), probes, int32_t(other.m_Probesets.size())});
    AppendAll(m_Renderers, other.m_Renderers);
    AppendAll(m_Systems, other.m_Systems);
    AppendAll(m_SystemAtlases, other.m_SystemAtlases);
    AppendAll(m_TerrainChunks, other.m_TerrainChunks);
    AppendAll(m_Probesets, other.m_Probesets);
    // The loops from here on begin at the old sizes, so entries that were already present keep
    // their indices.
    for (size_t i = size_t(renderers); i < m_Renderers.size(); ++i)
        m_Renderers[i].systemId += systems;
    for (size_t i = size_t(systems); i < m_Systems.size(); ++i)
    {
        m_Systems[i].rendererIndex += uint32_t(renderers);
        m_Systems[i].atlasIndex += atlases;
    }
    for (size_t i = size_t(atlases); i < m_SystemAtlases.size(); ++i)
        m_SystemAtlases[i].firstSystemId += systems;
    for (size_t i = size_t(chunks); i < m_TerrainChunks.size(); ++i)
        m_TerrainChunks[i].firstSystemId += systems;
    // The appended renderers cannot be found until the lookup is rebuilt, and they have to be in
    // place before it is.
    RebuildRendererLookup();
}

namespace
{
// Works in 64 bits so that the sum of two large 32-bit values does not wrap around and seem to
// fit. An empty block may start right at the end of the array.
bool InArray(int64_t start, int64_t count, size_t size)
{
    return start >= 0 && count >= 0 && start + count <= int64_t(size);
}

// A range's start means nothing when it has no entries (later cuts do not move it).
bool RangeInArray(int64_t start, int64_t count, size_t size)
{
    return count == 0 || InArray(start, count, size);
}

void LogMappingError(const char* message)
{
    LogString(message, 0, "", __LINE__, kLogModeError);
}
}

bool EnlightenSceneMapping::HasValidIndices() const
{
    const size_t systems = m_Systems.size();
    for (const EnlightenRendererInformation& renderer : m_Renderers)
        if (!InArray(renderer.systemId, 1, systems))
            return false;
    // A system without renderers passes with a start equal to the array size;
    // GetFirstRendererOfSystem allows for that case.
    for (const EnlightenSystemInformation& system : m_Systems)
        if (!InArray(system.rendererIndex, system.rendererSize, m_Renderers.size()) || !InArray(system.atlasIndex, 1, m_SystemAtlases.size()))
            return false;
    for (const EnlightenSystemAtlasInformation& atlas : m_SystemAtlases)
        if (!InArray(atlas.firstSystemId, 1, systems))
            return false;
    // The grid size is multiplied in 64 bits, as 65536 by 65536 would overflow an int. Requiring
    // positive counts also keeps the division in GetTerrainChunkScaleOffset away from zero.
    for (const EnlightenTerrainChunksInformation& chunks : m_TerrainChunks)
        if (chunks.numChunksInX <= 0 || chunks.numChunksInY <= 0 || !InArray(chunks.firstSystemId, int64_t(chunks.numChunksInX) * chunks.numChunksInY, systems))
            return false;
    return true;
}

void EnlightenSceneMapping::Clear()
{
    m_Renderers.clear();
    m_Systems.clear();
    m_Probesets.clear();
    m_SceneRanges.clear();
    m_SystemAtlases.clear();
    m_TerrainChunks.clear();
    m_RendererLookup.clear();
}

// The caller supplies the middle of the sentence, such as "read". After a refusal all arrays are
// empty, the lookup and the scene ranges too, and queries find nothing.
bool EnlightenSceneMapping::RefuseIfIndicesInvalid(const char* when)
{
    if (HasValidIndices())
        return false;
    char message[160];
    snprintf(message, sizeof(message), "The realtime GI scene mapping %s points outside its own arrays; its systems and probe sets are ignored.", when);
    LogMappingError(message);
    Clear();
    return true;
}

// Cuts one scene's systems, with their renderers, atlases and terrain grids, and its probe sets
// out of the arrays, then closes the index gaps. This relies on each scene's entries lying in one
// unbroken block, as Merge appends them. The result tells the caller which atlas indices moved:
// removing atlases 2 and 3 with another scene behind them gives (4, -2), so old atlas 4 is now
// atlas 2.
std::pair<int, int> EnlightenSceneMapping::RemoveScene(int k)
{
    std::pair<int, int> moved(-1, 0);
    if (k < 0 || size_t(k) >= m_SceneRanges.size())
        return moved;
    // Taken as a copy, since the erase on the next line moves the following range into this slot.
    const SceneRange range = m_SceneRanges[size_t(k)];
    m_SceneRanges.erase(m_SceneRanges.begin() + k);
    const int32_t first = range.firstStart, n = range.firstCount, q = range.secondStart, m = range.secondCount;
    // Ranges are made by this class, but a cut through a block they do not describe would
    // erase outside the arrays: such a range is dropped and the arrays stay as they are.
    bool cuttable = RangeInArray(first, n, m_Systems.size()) && RangeInArray(q, m, m_Probesets.size());
    // With no systems there is no first or last system to look at, and a scene with only probe
    // sets goes straight to the probe cut.
    if (cuttable && n > 0)
    {
        const EnlightenSystemInformation& firstSystem = m_Systems[size_t(first)];
        const EnlightenSystemInformation& lastSystem = m_Systems[size_t(first + n - 1)];
        // The renderer block runs from the start of the first system to the end of the last one,
        // so those two entries describe the whole cut.
        const int64_t end = int64_t(lastSystem.rendererIndex) + lastSystem.rendererSize;
        cuttable = InArray(firstSystem.rendererIndex, end - int64_t(firstSystem.rendererIndex), m_Renderers.size());
        // Every atlas index is checked, not just the outer two, because the smallest and largest
        // found below set the bounds of an erase.
        for (int32_t s = first; cuttable && s < first + n; ++s)
            cuttable = InArray(m_Systems[size_t(s)].atlasIndex, 1, m_SystemAtlases.size());
    }
    if (!cuttable)
    {
        LogMappingError("The realtime GI systems of an unloaded scene do not lie inside the scene mapping; nothing of them is removed.");
        return moved;
    }
    if (n > 0)
    {
        const EnlightenSystemInformation& firstSystem = m_Systems[size_t(first)];
        const EnlightenSystemInformation& lastSystem = m_Systems[size_t(first + n - 1)];
        // Start and length are copied out before the erases, after which the two references no
        // longer refer to the removed systems.
        const uint32_t rendererStart = firstSystem.rendererIndex;
        const uint32_t d = lastSystem.rendererIndex + lastSystem.rendererSize - rendererStart;
        // The smallest starts above every valid index and the largest at the lowest one, so the
        // first system replaces both or already equals them.
        int smallest = int(m_SystemAtlases.size()), largest = 0;
        for (int32_t s = first; s < first + n; ++s)
        {
            smallest = std::min(smallest, int(m_Systems[size_t(s)].atlasIndex));
            largest = std::max(largest, int(m_Systems[size_t(s)].atlasIndex));
        }
        // Several systems can share an atlas, so the count comes from the span and not from n:
        // atlas indices 2, 3, 2 give 3 - 2 + 1 = 2.
        const int c = largest - smallest + 1;
        m_Renderers.erase(m_Renderers.begin() + rendererStart, m_Renderers.begin() + rendererStart + d);
        m_Systems.erase(m_Systems.begin() + first, m_Systems.begin() + first + n);
        m_SystemAtlases.erase(m_SystemAtlases.begin() + smallest, m_SystemAtlases.begin() + smallest + c);
        // What now sits at or behind the cut came from later scenes, whose system indices are n
        // too high. Entries before the cut need no change.
        for (size_t i = rendererStart; i < m_Renderers.size(); ++i)
            m_Renderers[i].systemId -= n;
        for (size_t i = size_t(first); i < m_Systems.size(); ++i)
        {
            m_Systems[i].rendererIndex -= d;
            m_Systems[i].atlasIndex -= c;
        }
        for (size_t i = size_t(smallest); i < m_SystemAtlases.size(); ++i)
            m_SystemAtlases[i].firstSystemId -= n;
        // A grid that starts inside the cut goes with its systems, one behind it shifts down by n,
        // and one before it stays. After an erase i is not advanced, because the next entry has
        // moved into its place.
        for (size_t i = 0; i < m_TerrainChunks.size();)
        {
            EnlightenTerrainChunksInformation& chunks = m_TerrainChunks[i];
            if (chunks.firstSystemId >= first && chunks.firstSystemId < first + n)
            {
                m_TerrainChunks.erase(m_TerrainChunks.begin() + i);
                continue;
            }
            if (chunks.firstSystemId >= first + n)
                chunks.firstSystemId -= n;
            ++i;
        }
        // The range is already erased, so k equals the size when it was the last one; nothing lay
        // behind it and no atlas moved.
        if (size_t(k) != m_SceneRanges.size())
            moved = {largest + 1, -c};
    }
    if (m > 0)
        m_Probesets.erase(m_Probesets.begin() + q, m_Probesets.begin() + q + m);
    // Index k now holds the range that followed the removed one. Ranges with a zero count are
    // skipped: their start is never used to cut, and shifting it could take it below zero.
    for (size_t i = size_t(k); i < m_SceneRanges.size(); ++i)
    {
        if (m_SceneRanges[i].firstCount > 0)
            m_SceneRanges[i].firstStart -= n;
        if (m_SceneRanges[i].secondCount > 0)
            m_SceneRanges[i].secondStart -= m;
    }
    // Systems whose renderers or atlases were not laid out scene by scene leave indices behind
    // that the shifts above cannot mend.
    if (RefuseIfIndicesInvalid("left by an unloaded scene"))
        moved = {-1, 0};
    // Renderer positions have changed, so the old pairs would lead to wrong entries. If the
    // mapping was just dropped, this leaves an empty lookup.
    RebuildRendererLookup();
    return moved;
}
