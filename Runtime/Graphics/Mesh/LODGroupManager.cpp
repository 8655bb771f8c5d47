/*
 * Decides, for a camera, which LODs of each LOD group are drawn and how far two neighbouring LODs
 * have faded into each other. A group is flattened into a record of switch distances and fade
 * words; a camera query then runs the records through one selection routine. That routine reads
 * the camera's previous mask and fade before it overwrites them, so an animated fade advances from
 * one computation to the next. Records and the mask and fade arrays of every camera share one
 * index, so adding or removing a group changes them all together. Index 0 is kept free to mean no
 * group.
 */
#include "Runtime/Graphics/Mesh/LODGroupManager.h"

#include "PlatformDependent/iPhonePlayer/PlatformTime.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace
{
LODGroupManager* s_LODGroupManager = nullptr;

// In seconds. Queries for one camera that come closer together than this share one result.
constexpr double kLODRecomputeInterval = 0.001;

// Copies the bits, so a positive float gives a word below 0x80000000, clear of the special fade
// words that begin there.
uint32_t FloatWord(float value)
{
    uint32_t word;
    memcpy(&word, &value, sizeof(word));
    return word;
}

float WordFloat(uint32_t word)
{
    float value;
    memcpy(&value, &word, sizeof(value));
    return value;
}

bool IsAnimatedWord(uint32_t word)
{
    return word == kLODFadeAnimatedFirst || word == kLODFadeAnimatedLater;
}

// The animated cross-fade between the chosen LOD and a neighbour; false when it does not apply.
bool AnimatedCrossFade(uint32_t word, uint8_t chosen, float step, uint8_t& mask, float& fade)
{
    // Without a positive step the fade could not progress, so the caller is told to switch at
    // once.
    if (step <= 0.0f)
        return false;
    if (word == kLODFadeAnimatedLater)
    {
        // Coming from the finer LOD.
        const uint8_t finer = chosen >> 1;
        if (mask == finer)
        {
            // This call only starts the fade with both bits set. The step is first subtracted on
            // the next call.
            mask = chosen | finer;
            fade = 1.0f;
            return true;
        }
        if (mask == (chosen | finer))
        {
            // Fade is the finer LOD's share, so it falls while moving to the coarser LOD: with a
            // step of 0.2 it goes 1, 0.8, 0.6 and so on.
            fade -= step;
            if (fade <= 0.0f)
            {
                mask = chosen;
                fade = 0.0f;
            }
            return true;
        }
    }
    // Going back to this LOD from the coarser one.
    if (chosen == 0x80)
        return false;
    // The coarsest bit was turned away above, so the shift gives a neighbour that still fits in
    // the byte.
    const uint8_t coarser = static_cast<uint8_t>((chosen << 1) & 0xFF);
    if (mask == coarser)
    {
        // The finer LOD is the one coming in here, so its share starts at 0 and rises.
        mask = coarser | chosen;
        fade = 0.0f;
        return true;
    }
    if (mask == (coarser | chosen))
    {
        fade += step;
        if (fade >= 1.0f)
        {
            // The finished fade goes back to 0, because with a single bit set a non-zero fade
            // still has a meaning for the renderer.
            mask = chosen;
            fade = 0.0f;
        }
        return true;
    }
    // Other old masks, such as a jump across two LODs or a culled group coming back, have no fade
    // to continue.
    return false;
}

// Mask and fade are both input and output: they must hold the result of the previous computation
// for the same camera and group. Distance is already scaled so that it compares directly with the
// record's distances.
void SelectLOD(const LODGroupRecord& record, float distance, int start, uint8_t startBit, float step, uint8_t& mask, float& fade)
{
    if (record.forcedMask != 0)
    {
        mask = record.forcedMask;
        fade = 0.0f;
        return;
    }
    // The record's arrays hold eight entries, and the mask has eight bits.
    const int n = std::min(record.lodCount, 8);
    if (n > start && record.maxDistance > distance)
    {
        // Walks to the first LOD whose distance exceeds the camera's. With distances 16.7, 33.3
        // and 100, a camera at 20 stops at k = 1 with bit 2.
        uint8_t bit = startBit;
        int k = start;
        while (k < n && !(record.distances[k] > distance))
        {
            ++k;
            bit = static_cast<uint8_t>(bit << 1);
        }
        // Possible although maxDistance is larger, since that maximum may belong to a LOD before
        // start.
        if (k >= n)
        {
            mask = 0;
            fade = 0.0f;
            return;
        }
        const uint32_t word = record.fadeWords[k];
        // A word in this range is the float bits of a band width.
        if (word != 0 && word < kLODFadeBeforeCrossFadeStart)
        {
            const float band = WordFloat(word);
            const float left = record.distances[k] - distance;
            if (left < band)
            {
                // For the last LOD the shifted bit is the culled bit, so the group fades out to
                // nothing. With a band of 4 and 1 left, the fade is 0.25.
                mask = static_cast<uint8_t>(bit | (bit << 1));
                fade = left / band;
            }
            else
            {
                mask = bit;
                fade = 0.0f;
            }
        }
        else if (word == kLODFadeBeforeCrossFadeStart)
        {
            // Only one LOD is drawn, and the fade runs from 0 to 1 across its distance range. LOD
            // 0 has no predecessor, so its range begins at worldSize, the distance for a relative
            // height of 1.
            const float previous = k > 0 ? record.distances[k - 1] : record.worldSize;
            mask = bit;
            fade = (distance - previous) / (record.distances[k] - previous);
        }
        else if (IsAnimatedWord(word))
        {
            if (!AnimatedCrossFade(word, bit, step, mask, fade))
            {
                mask = bit;
                fade = 0.0f;
            }
        }
        else
        {
            mask = bit;
            fade = 0.0f;
        }
        return;
    }
    // Reached when the camera is past every LOD or the maximum level leaves none. Without an
    // animated last LOD the group vanishes at once.
    if (n == 0 || n > 7 || !IsAnimatedWord(record.fadeWords[n - 1]))
    {
        mask = 0;
        fade = 0.0f;
        return;
    }
    // The last LOD fades out to the culled state.
    const uint8_t culled = static_cast<uint8_t>(1u << n);
    const uint8_t last = culled >> 1;
    if (step <= 0.0f)
    {
        mask = culled;
        fade = 0.0f;
    }
    else if (mask == last)
    {
        mask = culled | last;
        fade = 1.0f;
    }
    else if (mask == (culled | last))
    {
        fade -= step;
        if (fade <= 0.0f)
        {
            mask = culled;
            fade = 0.0f;
        }
    }
    else
    {
        // Covers a group already at the culled bit as well as one that was showing some other LOD.
        mask = culled;
        fade = 0.0f;
    }
}
}

// Creates the manager on first use, unlike the pointer getter, which may return null.
LODGroupManager& GetLODGroupManager()
{
    if (s_LODGroupManager == nullptr)
        CreateLODGroupManager();
    return *s_LODGroupManager;
}

LODGroupManager* GetLODGroupManagerPtr()
{
    return s_LODGroupManager;
}

void LODGroupManager::FillManagerList(dynamic_array<LODGroupManager*>& out)
{
    if (s_LODGroupManager != nullptr)
        out.push_back(s_LODGroupManager);
}

void CreateLODGroupManager()
{
    if (s_LODGroupManager == nullptr)
        s_LODGroupManager = ZIZAV_NEW(LODGroupManager, kMemRenderer)();
}

void DestroyLODGroupManager()
{
    if (s_LODGroupManager != nullptr)
        ZIZAV_DELETE(s_LODGroupManager, kMemRenderer);
    // Cleared so that a later request builds a new manager instead of using the deleted one.
    s_LODGroupManager = nullptr;
}

LODGroupManager::LODGroupManager()
    : m_Records(kMemRenderer)
    , m_LODBias(1.0f)
    , m_MaximumLODLevel(0)
    , m_CrossFadeTime(0.5f)
    , m_Cameras(kMemRenderer)
    , m_Clock(&GetTimeSinceStartup)
{
    // Fills slot 0, so real groups get indices from 1 and a recordIndex of 0 can mean none.
    m_Records.push_back(LODGroupRecord());
}

LODGroupManager::~LODGroupManager()
{
    for (CameraLODData* data : m_Cameras)
        ZIZAV_DELETE(data, kMemRenderer);
}

// The record keeps the group's address, so the group must stay where it is until it is removed.
// New camera slots start culled with no fade, which makes the first computation switch directly to
// the chosen LOD.
int LODGroupManager::AddLODGroup(LODGroup& group, const Vector3f& worldReferencePoint, float worldSize)
{
    const int index = static_cast<int>(m_Records.size());
    m_Records.push_back(LODGroupRecord());
    group.recordIndex = index;
    for (CameraLODData* data : m_Cameras)
    {
        data->masks.push_back(0);
        data->fades.push_back(0.0f);
    }
    UpdateLODGroupParameters(index, group, worldReferencePoint, worldSize);
    return index;
}

void LODGroupManager::RemoveLODGroup(LODGroup& group)
{
    const int index = group.recordIndex;
    // Removal resets recordIndex to 0, so removing the same group twice ends here.
    if (index <= 0 || index >= static_cast<int>(m_Records.size()))
        return;
    // The last record takes the freed place.
    const int last = static_cast<int>(m_Records.size()) - 1;
    if (index != last)
    {
        m_Records[index] = m_Records[last];
        if (m_Records[index].group != nullptr)
            const_cast<LODGroup*>(m_Records[index].group)->recordIndex = index;
    }
    m_Records.pop_back();
    for (CameraLODData* data : m_Cameras)
    {
        // The moved group keeps its running fade, because its camera slots move along with its
        // record.
        data->masks[index] = data->masks[last];
        data->fades[index] = data->fades[last];
        data->masks.pop_back();
        data->fades.pop_back();
    }
    group.recordIndex = 0;
}

void LODGroupManager::UpdateLODGroupParameters(int index, const LODGroup& group, const Vector3f& worldReferencePoint, float worldSize)
{
    LODGroupRecord& record = m_Records[index];
    // The forced mask is set separately from the group's own settings, so it has to survive the
    // reset of the record.
    const uint8_t forced = record.forcedMask;
    record = LODGroupRecord();
    record.forcedMask = forced;
    record.worldReferencePoint = worldReferencePoint;
    record.worldSize = worldSize;
    record.group = &group;
    const int count = std::min<int>(static_cast<int>(group.lods.size()), 8);
    record.lodCount = count;
    // No billboard renderer class here, so the cross-fade start never moves for one.
    const int crossFadeStart = group.fadeMode == LODGroup::kFadeSpeedTree ? std::max(count - 1, 0) : 0;
    for (int k = 0; k < count; ++k)
    {
        const LODGroup::LOD& lod = group.lods[k];
        // The distance at which the group shrinks to this relative height: size 10 and height 0.6
        // give 16.667.
        record.distances[k] = worldSize / lod.screenRelativeHeight;
        record.maxDistance = std::max(record.maxDistance, record.distances[k]);
        record.fadeWords[k] = kLODFadeNone;
        if (std::fabs(worldSize) <= 0.000001f)
            continue;
        if (k >= crossFadeStart && group.fadeMode != LODGroup::kFadeNone)
        {
            if (k > 6)
            {
                // LOD 7's culled bit would not fit the mask.
                if (!lod.renderers.empty())
                    LogString(Format("Cross-fading from LOD%d to Culled is disabled.", 7).c_str(), 0, __FILE__, __LINE__, kLogModeWarning,
                        group.instanceID);
                break;
            }
            if (group.animateCrossFading)
                record.fadeWords[k] = k > crossFadeStart ? kLODFadeAnimatedLater : kLODFadeAnimatedFirst;
            else if (lod.fadeTransitionWidth > 0.00001f)
            {
                const float height = lod.screenRelativeHeight;
                const float previous = k > 0 ? group.lods[k - 1].screenRelativeHeight : 1.0f;
                // The band is the distance between this LOD's switch height and a height part of
                // the way to the previous one. Size 10, height 0.6, previous 1 and width 0.5 give
                // 10 / 0.6 - 10 / 0.8 = 4.167.
                const float band = worldSize / height - worldSize / (height + lod.fadeTransitionWidth * (previous - height));
                // A negative float would have its top bit set and be taken for a special word, so
                // such a band is stored as none.
                record.fadeWords[k] = band > 0.0f ? FloatWord(band) : 0u;
            }
        }
        else if (k < crossFadeStart && group.fadeMode == LODGroup::kFadeSpeedTree)
            record.fadeWords[k] = kLODFadeBeforeCrossFadeStart;
    }
}

// Finds or creates the camera's entry and refreshes it when it is stale. The reference stays valid
// until the entry is removed or expires, since entries are allocated one by one.
const CameraLODData& LODGroupManager::GetCameraLODData(int32_t cameraInstanceID, const LODCullingParameters& culling, float timeStep)
{
    CameraLODData* data = nullptr;
    for (CameraLODData* entry : m_Cameras)
        if (entry->cameraInstanceID == cameraInstanceID)
            data = entry;
    if (data == nullptr)
    {
        data = ZIZAV_NEW(CameraLODData, kMemRenderer)();
        data->cameraInstanceID = cameraInstanceID;
        data->masks.resize(m_Records.size(), 0);
        data->fades.resize(m_Records.size(), 0.0f);
        m_Cameras.push_back(data);
    }
    const double now = m_Clock();
    // A new entry holds -1 and is computed at once. Skipping quick repeats also keeps a fade from
    // being stepped twice by queries made together.
    if (data->lastComputation < 0.0 || now - data->lastComputation > kLODRecomputeInterval)
    {
        data->lastComputation = now;
        ComputeLODs(culling, timeStep, data->masks.data(), data->fades.data());
    }
    return *data;
}

// The arrays need one element per record and must carry the previous results in.
void LODGroupManager::ComputeLODs(const LODCullingParameters& culling, float timeStep, uint8_t* masks, float* fades) const
{
    // Height of the view at distance 1, or the fixed height of an orthographic view. A field of
    // view of 60 gives 2 * tan(30 degrees) = 1.155.
    double scale = culling.orthographic ? 2.0 * culling.orthographicSize : 2.0 * std::tan(static_cast<double>(culling.fieldOfView) * 3.14159265358979323846 / 360.0);
    scale /= m_LODBias;
    const int start = m_MaximumLODLevel;
    const uint8_t startBit = static_cast<uint8_t>(1u << std::min(start, 7));
    // Share of a whole fade covered by this time step: 0.1 s of 0.5 s is 0.2.
    const float step = timeStep / m_CrossFadeTime;
    fades[0] = 0.0f;
    for (size_t i = 1; i < m_Records.size(); ++i)
    {
        const LODGroupRecord& record = m_Records[i];
        const float distance = culling.orthographic ? static_cast<float>(scale)
                                                    : static_cast<float>(Magnitude(culling.position - record.worldReferencePoint) * scale);
        SelectLOD(record, distance, start, startBit, step, masks[i], fades[i]);
    }
}

void LODGroupManager::RemoveCameraLODData(int32_t cameraInstanceID)
{
    for (size_t i = 0; i < m_Cameras.size(); ++i)
        if (m_Cameras[i]->cameraInstanceID == cameraInstanceID)
        {
            ZIZAV_DELETE(m_Cameras[i], kMemRenderer);
            m_Cameras.erase(m_Cameras.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

// Drops cameras whose last computation is older than a full cross-fade. The index stays put after
// an erase, because the next entry has moved into its place.
void LODGroupManager::ExpireCameraLODData()
{
    const double now = m_Clock();
    for (size_t i = 0; i < m_Cameras.size();)
    {
        if (now - m_Cameras[i]->lastComputation > m_CrossFadeTime)
        {
            ZIZAV_DELETE(m_Cameras[i], kMemRenderer);
            m_Cameras.erase(m_Cameras.begin() + static_cast<std::ptrdiff_t>(i));
        }
        else
            ++i;
    }
}

float ComputeRendererLODFade(uint8_t rendererMask, uint8_t groupMask, float groupFade)
{
    const int bits = std::popcount(static_cast<unsigned>(groupMask));
    // A single drawn LOD passes its fade on negated, which keeps it apart from the positive values
    // of a two-LOD blend.
    if (bits == 1)
        return std::min(-groupFade, 0.0f);
    // A renderer that belongs to both drawn LODs must not fade. An empty group mask also ends here
    // with 0.
    if ((rendererMask & groupMask) == groupMask || bits > 2)
        return 0.0f;
    const float f = groupFade > 0.5f ? std::clamp(groupFade, 0.501f, 0.999f) : std::clamp(groupFade, 0.001f, 0.499f);
    // Shifting the renderer's mask down makes a member of the coarser LOD meet the finer bit.
    // Renderer 2 in group mask 3 with fade 0.3 therefore gets 0.7.
    return (groupMask & (rendererMask >> 1)) == 0 ? f : 1.0f - f;
}
