/*
 * Keeps the lightmaps, light probes and GI settings of a level and merges or removes those of
 * further scenes as they load and unload. The lightmap list is the source; a texture table derived
 * from it sits in a reference-counted render data block that is copied before a write if someone
 * else holds it. Scene callbacks go to the current settings object, which records the range of
 * lightmaps each scene brought. Whenever lightmaps or atlases move, the packed indices stored in
 * renderers are shifted to match, so list, ranges and indices have to change together.
 */
#include "Runtime/Graphics/drawing/LightmapSettings.h"

#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeScene.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Settings/PlayerSettings.h"

#include <bit>
#include <cstring>

IMPLEMENT_OBJECT_CLASS(LightmapSettings)
IMPLEMENT_OBJECT_SERIALIZE(LightmapSettings)

namespace
{
// Indices from this value up are not positions in the list. ShiftLightmapIndices leaves them
// alone, and AppendLightmaps keeps the list short enough not to reach them.
constexpr uint32_t kReservedLightmapIndex = 0xFFFE;
constexpr uint32_t kLightmapHideFlags = 61;
const char* const kLightmapsModeNames[2] = {"Non-Directional", "Directional"};
// Instance ID of the shared black texture, 0 until GetTextureIDOrBlack first creates it. Holding
// an ID instead of a pointer lets a destroyed texture be noticed and made again.
int32_t s_BlackTexture = 0;

const char* LightmapsModeName(int mode)
{
    // The mode comes from serialized data or a setter that takes any int, so it is range checked
    // before it indexes the table.
    return mode >= 0 && mode < 2 ? kLightmapsModeNames[mode] : "";
}

Texture2D* Resolve(const PPtr<Texture2D>& texture)
{
    return texture;
}
}

template<class TransferFunction>
void LightmapData::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(m_Lightmap, "m_Lightmap");
    transfer.Transfer(m_DirLightmap, "m_DirLightmap");
    transfer.Transfer(m_ShadowMask, "m_ShadowMask");
    // Files up to version 1 hold this texture under another name, which is read into the same
    // field. The check is compiled just for the checked read, the path that compares versions.
    if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead)
        if (transfer.FileVersionAtMost(1))
            transfer.Transfer(m_DirLightmap, "m_IndirectLightmap");
}

template<class TransferFunction>
void GISettings::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(m_BounceScale, "m_BounceScale");
    transfer.Transfer(m_IndirectOutputScale, "m_IndirectOutputScale");
    transfer.Transfer(m_AlbedoBoost, "m_AlbedoBoost");
    transfer.Transfer(m_TemporalCoherenceThreshold, "m_TemporalCoherenceThreshold");
    // The adjusted value goes through a local, so saving does not alter the object. With baked
    // lightmaps off and mode 1, the file gets 0 while memory keeps 1.
    if constexpr (TransferFunction::kKind == TransferKind::kBinaryWrite)
    {
        // Baked environment lighting without baked lightmaps is stored as realtime.
        uint32_t mode = !m_EnableBakedLightmaps && m_EnvironmentLightingMode == 1 ? 0 : m_EnvironmentLightingMode;
        transfer.Transfer(mode, "m_EnvironmentLightingMode");
    }
    else
        transfer.Transfer(m_EnvironmentLightingMode, "m_EnvironmentLightingMode");
    transfer.Transfer(m_EnableBakedLightmaps, "m_EnableBakedLightmaps");
    transfer.Transfer(m_EnableRealtimeLightmaps, "m_EnableRealtimeLightmaps");
    // The two bools leave the stream at an uneven offset, so it is padded before whatever follows.
    transfer.Align();
    if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead)
        if (transfer.FileVersionAtMost(1))
        {
            // Version 1 stored a bool instead of a mode. A stored false becomes mode 1; a stored
            // true or a missing property becomes 0.
            bool dynamicEnvironment = true;
            transfer.Transfer(dynamicEnvironment, "m_DynamicEnv");
            m_EnvironmentLightingMode = transfer.DidReadLastProperty() && !dynamicEnvironment ? 1 : 0;
        }
}

namespace
{
LightProbes* SceneLightProbes()
{
    LightmapSettings* settings = FindLightmapSettings();
    if (settings == nullptr)
        return nullptr;
    PPtr<LightProbes> probes;
    probes.SetInstanceID(settings->GetLightProbesInstanceID());
    return probes;
}
}

void LightmapSettings::RegisterClass()
{
    RegisterObjectClass<LightmapSettings>(kClassID, "LightmapSettings");
    // Lets the light probe code reach the probes of the current settings. The lookup finds the
    // manager anew on each call, so it follows a change of manager and gives null when there is
    // none.
    SetLightProbesLookup(&SceneLightProbes);
}

LightmapSettings::LightmapSettings(MemLabelId label, ObjectCreationMode mode)
    : LevelGameManager(label, mode), m_RenderData(new LightmapRenderData()), m_Lightmaps(kMemRenderer), m_SceneLightmapRanges(kMemRenderer), m_UseShadowmask(true)
{
}

LightmapSettings::~LightmapSettings()
{
    // Released, not deleted: a holder from AcquireRenderData may still be reading the block.
    m_RenderData->Release();
}

template<class TransferFunction>
void LightmapSettings::Transfer(TransferFunction& transfer)
{
    constexpr TransferKind kind = TransferFunction::kKind;
    // Reading writes straight into the render data block, so it has to be unshared before the
    // first field arrives. Remapping needs the same only when it writes the changed references
    // back.
    if constexpr (kind == TransferKind::kBinaryRead || kind == TransferKind::kCheckedRead)
        MakeRenderDataUnique();
    if constexpr (kind == TransferKind::kRemapPPtr)
        if (transfer.IsWriteBack())
            MakeRenderDataUnique();
    Super::Transfer(transfer);
    transfer.SetVersion(11);
    transfer.Transfer(m_EnlightenSceneMapping, "m_EnlightenSceneMapping");
    transfer.Transfer(m_LightProbes, "m_LightProbes");
    transfer.Transfer(m_Lightmaps, "m_Lightmaps");
    transfer.Align();
    transfer.Transfer(m_RenderData->lightmapsMode, "m_LightmapsMode");
    transfer.Align();
    transfer.Transfer(m_RenderData->giSettings, "m_GISettings");
    transfer.Transfer(m_UseShadowmask, "m_UseShadowmask");
    // Upgrades for older files run after the current fields are read, since they override them.
    // The order matters: a later step may replace what an earlier one set.
    if constexpr (kind == TransferKind::kCheckedRead)
    {
        int32_t& mode = m_RenderData->lightmapsMode;
        // Up to version 3 the mode just read is discarded and 1 is used.
        if (transfer.FileVersionAtMost(3))
            mode = 1;
        if (transfer.FileVersionAtMost(1))
        {
            m_RenderData->giSettings.m_EnableBakedLightmaps = true;
            m_RenderData->giSettings.m_EnableRealtimeLightmaps = false;
        }
        // Versions up to 8 could hold modes of 2 and above, which fold into 1. A version 6 file
        // with mode 2 loads as 1, while one with mode 0 keeps 0.
        if (transfer.FileVersionAtMost(8) && mode >= 2)
            mode = 1;
        if (transfer.FileVersionAtMost(9))
        {
            // Up to version 9 the flag was an integer, where anything above 0 means on. A missing
            // property turns shadow masks off, even though the constructor default is on.
            int32_t shadowMaskMode = 0;
            transfer.Transfer(shadowMaskMode, "m_ShadowMaskMode");
            m_UseShadowmask = transfer.DidReadLastProperty() && shadowMaskMode > 0;
        }
        if (transfer.FileVersionAtMost(10))
        {
            // This name differs from the current one in the capital M. It is read after the
            // integer form, so when both are present this one wins; when it is missing, the value
            // found so far stays.
            bool useShadowMask = m_UseShadowmask;
            transfer.Transfer(useShadowMask, "m_UseShadowMask");
            if (transfer.DidReadLastProperty())
                m_UseShadowmask = useShadowMask;
        }
    }
}

void LightmapSettings::Reset()
{
    Super::Reset();
    m_UseShadowmask = true;
    // The GI settings live in the shared block, so it is unshared before they are reset.
    MakeRenderDataUnique();
    m_RenderData->giSettings.Reset();
}

void LightmapSettings::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    // The texture table is not serialized and has to be built from the lightmaps just loaded.
    RebuildTextureTable();
}

// Gives the block without unsharing it, so a write through this reference is also seen by anyone
// who acquired the block.
LightmapRenderData& LightmapSettings::GetRenderData()
{
    return *m_RenderData;
}

// Adds a reference that the caller has to give back with Release. While it is held, the setters
// here work on a copy, so the holder keeps a stable snapshot.
LightmapRenderData* LightmapSettings::AcquireRenderData()
{
    m_RenderData->refCount.fetch_add(1, std::memory_order_acq_rel);
    return m_RenderData;
}

// Copy on write. With a count of 1 this object is the sole owner and writes in place. With a count
// of 2 it copies the block, gives up its reference to the old one and goes on with the copy, so
// pointers taken into the old block no longer reach the current data.
void LightmapSettings::MakeRenderDataUnique()
{
    if (m_RenderData->refCount.load(std::memory_order_acquire) == 1)
        return;
    LightmapRenderData* copy = new LightmapRenderData(*m_RenderData);
    m_RenderData->Release();
    m_RenderData = copy;
}

// Unshares first because the caller may write through the result. Use the reference at once: a
// later acquire followed by a write moves the settings to a new block.
GISettings& LightmapSettings::GetGISettings()
{
    MakeRenderDataUnique();
    return m_RenderData->giSettings;
}

void LightmapSettings::SetLightmapsMode(int mode)
{
    MakeRenderDataUnique();
    m_RenderData->lightmapsMode = mode;
}

void LightmapSettings::SetLightmaps(const dynamic_array<LightmapData>& lightmaps)
{
    m_Lightmaps.clear();
    for (const LightmapData& data : lightmaps)
        m_Lightmaps.push_back(data);
    RebuildTextureTable();
}

void LightmapSettings::SetRealtimeLightmapTextures(const LightmapTextureIDs* textures, size_t count)
{
    MakeRenderDataUnique();
    // Replaces the whole realtime list. RebuildTextureTable does not touch it, so it survives
    // changes to the baked lightmaps.
    m_RenderData->realtimeLightmapTextures.assign(textures, textures + count);
}

// Makes entry i of the table match lightmap i. Missing textures become black instead of being
// skipped, which keeps renderer indices valid. It has to run after each change to m_Lightmaps.
void LightmapSettings::RebuildTextureTable()
{
    MakeRenderDataUnique();
    std::vector<LightmapTextureIDs>& table = m_RenderData->lightmapTextures;
    table.clear();
    bool shadowMask = false;
    for (const LightmapData& data : m_Lightmaps)
    {
        Texture2D* mask = Resolve(data.m_ShadowMask);
        // One lightmap with a real mask is enough to set the flag. It is tested before black is
        // substituted, as the ID alone would not tell the difference.
        shadowMask = shadowMask || mask != nullptr;
        table.push_back({GetTextureIDOrBlack(Resolve(data.m_Lightmap)), GetTextureIDOrBlack(Resolve(data.m_DirLightmap)), GetTextureIDOrBlack(mask)});
    }
    m_RenderData->hasShadowMask = shadowMask;
}

void LightmapSettings::AppendLightmaps(const RuntimeScene* scene, const dynamic_array<LightmapData>& lightmaps)
{
    // No range is recorded for a scene without lightmaps, so its unload finds nothing to remove.
    if (lightmaps.empty())
        return;
    const size_t oldCount = m_Lightmaps.size();
    // At most 65533 lightmaps are accepted, which makes 65532 the highest index and keeps it below
    // the reserved values. A refused append changes neither the list nor the ranges.
    if (oldCount + lightmaps.size() >= kReservedLightmapIndex)
    {
        char message[160];
        snprintf(message, sizeof(message), "Can't append %i lightmaps, since that would exceed the %i lightmaps limit. ", int(lightmaps.size()),
            int(kMaxLightmaps));
        LogString(message, 0, "", __LINE__, kLogModeError, GetInstanceID());
        return;
    }
    if (m_Lightmaps.capacity() < oldCount + lightmaps.size())
        m_Lightmaps.reserve(oldCount + lightmaps.size());
    for (const LightmapData& data : lightmaps)
        m_Lightmaps.push_back(data);
    // The new range begins at the old end: with 3 lightmaps present and 2 added, it starts at 3
    // with a count of 2.
    m_SceneLightmapRanges.push_back(SceneRange {scene, int32_t(oldCount), int32_t(lightmaps.size()), 0, 0});
    RebuildTextureTable();
}

// Returns the threshold and shift to pass to ShiftLightmapIndices, or {-1, 0} when no index has to
// move. Take ranges A at 0 with 3, B at 3 with 2 and C at 5 with 4. Removing B erases entries 3
// and 4, moves C to start 3 and returns {5, -2}, so a renderer at index 6 goes to 4.
std::pair<int, int> LightmapSettings::RemoveLightmapsOfScene(const RuntimeScene* scene)
{
    size_t k = 0;
    while (k < m_SceneLightmapRanges.size() && m_SceneLightmapRanges[k].scene != scene)
        ++k;
    if (k == m_SceneLightmapRanges.size())
        return {-1, 0};
    const SceneRange range = m_SceneLightmapRanges[k];
    m_Lightmaps.erase(m_Lightmaps.begin() + range.firstStart, m_Lightmaps.begin() + range.firstStart + range.firstCount);
    m_SceneLightmapRanges.erase(m_SceneLightmapRanges.begin() + k);
    // Ranges are appended in list order, so those after the erased one are exactly those that
    // slide down.
    for (size_t i = k; i < m_SceneLightmapRanges.size(); ++i)
        m_SceneLightmapRanges[i].firstStart -= range.firstCount;
    RebuildTextureTable();
    // True when the removed range was the last one: nothing lay behind it, so no renderer needs a
    // new index.
    if (k == m_SceneLightmapRanges.size())
        return {-1, 0};
    return {range.firstStart + range.firstCount, -range.firstCount};
}

// Shifts the baked index in the low 16 bits and the realtime index in the high 16 bits
// independently. For example, 0x00010006 with baked threshold 5 and shift -2, and no realtime
// shift, gives 0x00010004.
uint32_t ShiftLightmapIndices(uint32_t packed, int bakedThreshold, int bakedShift, int realtimeThreshold, int realtimeShift)
{
    uint32_t baked = packed & 0xFFFF, realtime = packed >> 16;
    // Reserved values pass through unchanged. The mask keeps a carry or a negative result from
    // spilling into the other half.
    if (baked < kReservedLightmapIndex && int(baked) >= bakedThreshold)
        baked = uint32_t(int(baked) + bakedShift) & 0xFFFF;
    if (realtime < kReservedLightmapIndex && int(realtime) >= realtimeThreshold)
        realtime = uint32_t(int(realtime) + realtimeShift) & 0xFFFF;
    return baked | (realtime << 16);
}

void LightmapSettings::OnSceneLoaded(const RuntimeScene* scene, const std::vector<int32_t>& loadedObjects, int loadMode)
{
    // Realtime GI loads the scene's systems once the mapping holds them, whichever way this ends.
    struct NotifyRealtimeGI
    {
        const RuntimeScene* scene;
        int loadMode;
        ~NotifyRealtimeGI()
        {
            if (IEnlighten* enlighten = GetIEnlighten())
                enlighten->OnSceneLoaded(scene, loadMode);
        }
    } notify {scene, loadMode};
    // In modes 0 and 2 the lightmaps already held here belong to the scene, so one range covers
    // them all. Modes 1 and 5 instead merge the settings object found among the loaded objects
    // into this one.
    if (loadMode == 0 || loadMode == 2)
    {
        m_EnlightenSceneMapping.AssignScene(scene);
        if (!m_Lightmaps.empty())
        {
            m_SceneLightmapRanges.clear();
            m_SceneLightmapRanges.push_back(SceneRange {scene, 0, int32_t(m_Lightmaps.size()), 0, 0});
        }
        return;
    }
    if (loadMode != 1 && loadMode != 5)
        return;
    LightmapSettings* loaded = nullptr;
    // Takes the first other settings object. This one is passed over, since merging it into itself
    // would double its lightmaps.
    for (int32_t id : loadedObjects)
        if (Object* object = Object::IDToPointer(id); object != nullptr && object != this && object->Is<LightmapSettings>())
        {
            loaded = static_cast<LightmapSettings*>(object);
            break;
        }
    if (loaded == nullptr)
        return;
    MergeLoadedLightmaps(scene, *loaded, loadedObjects);
    // The scene's probes are taken even when it brings no lightmaps; an empty asset keeps ours.
    if (loaded->HasLightProbes())
    {
        m_LightProbes = loaded->m_LightProbes;
        NotifyLightProbesChanged();
    }
}

bool LightmapSettings::HasLightProbes() const
{
    const LightProbes* probes = GetLightProbes();
    return probes != nullptr && probes->GetData().GetNumProbes() > 0;
}

bool LightmapSettings::HasLightProbeTetrahedra() const
{
    const LightProbes* probes = GetLightProbes();
    return probes != nullptr && !probes->GetData().m_Tetrahedralization.m_Tetrahedra.empty();
}

void LightmapSettings::MergeLoadedLightmaps(const RuntimeScene* scene, LightmapSettings& loadedSettings, const std::vector<int32_t>& loadedObjects)
{
    LightmapSettings* loaded = &loadedSettings;
    if (loaded->m_Lightmaps.empty() && !loaded->m_EnlightenSceneMapping.HasSystemsOrProbeSets())
        return;
    // A difference in mode is reported but does not stop the merge; the current mode stays in
    // force.
    const int current = GetLightmapsMode(), incoming = loaded->GetLightmapsMode();
    if (incoming != current)
    {
        char message[256];
        snprintf(message, sizeof(message), "The loaded level has a different lightmaps mode than the current one. Current: %s. Loaded: %s. Will use: %s.",
            LightmapsModeName(current), LightmapsModeName(incoming), LightmapsModeName(current));
        LogString(message, 0, "", __LINE__, kLogModeWarning, GetInstanceID());
    }
    // Both counts are taken before anything is appended, because they are the offsets at which the
    // new entries will land. With 4 lightmaps and 1 atlas present, a loaded renderer with baked
    // index 1 and realtime index 0 ends at 5 and 1. Renderers loaded earlier keep their indices.
    const int lightmaps = int(m_Lightmaps.size()), atlases = int(m_EnlightenSceneMapping.m_SystemAtlases.size());
    if (lightmaps != 0 || atlases != 0)
        for (int32_t id : loadedObjects)
            if (Object* object = Object::IDToPointer(id); object != nullptr && object->Is<Renderer>())
            {
                Renderer& renderer = *static_cast<Renderer*>(object);
                renderer.SetLightmapIndices(ShiftLightmapIndices(renderer.GetLightmapIndices(), 0, lightmaps, 0, atlases));
            }
    AppendLightmaps(scene, loaded->m_Lightmaps);
    if (loaded->m_EnlightenSceneMapping.HasSystemsOrProbeSets())
        m_EnlightenSceneMapping.Merge(scene, loaded->m_EnlightenSceneMapping);
}

void LightmapSettings::OnSceneUnloaded(const RuntimeScene* scene)
{
    // Stays {-1, 0} if the scene has no realtime range. Every index then passes the threshold, but
    // a shift of 0 leaves it as it was.
    std::pair<int, int> realtime(-1, 0);
    const int range = m_EnlightenSceneMapping.FindSceneRange(scene);
    if (range >= 0)
    {
        realtime = m_EnlightenSceneMapping.RemoveScene(range);
        // Realtime GI lets the scene's systems go and publishes the atlases that are left.
        if (IEnlighten* enlighten = GetIEnlighten())
            enlighten->LoadScene(scene, false, EngineString());
    }
    const std::pair<int, int> baked = RemoveLightmapsOfScene(scene);
    // Both shifts are zero when the scene had no entries or its entries were last, which saves the
    // search through all renderers.
    if (baked.second == 0 && realtime.second == 0)
        return;
    dynamic_array<Object*> renderers(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<Renderer>(), renderers);
    for (Object* object : renderers)
    {
        if (object->IsPersistent())
            continue;
        Renderer& renderer = *static_cast<Renderer*>(object);
        renderer.SetLightmapIndices(ShiftLightmapIndices(renderer.GetLightmapIndices(), baked.first, baked.second, realtime.first, realtime.second));
    }
}

void LightmapSettings::OnActiveSceneChanged(LightmapSettings& previous)
{
    // Without this check, clearing m_Lightmaps below would also empty the source of the copy.
    if (&previous == this)
        return;
    m_LightProbes = previous.m_LightProbes;
    NotifyLightProbesChanged();
    m_Lightmaps.clear();
    for (const LightmapData& data : previous.m_Lightmaps)
        m_Lightmaps.push_back(data);
    m_SceneLightmapRanges.clear();
    for (const SceneRange& range : previous.m_SceneLightmapRanges)
        m_SceneLightmapRanges.push_back(range);
    m_EnlightenSceneMapping = previous.m_EnlightenSceneMapping;
    // Also unshares the render data, so the realtime textures have to be assigned after it; before
    // it, the write could land in a block someone else holds.
    RebuildTextureTable();
    m_RenderData->realtimeLightmapTextures = previous.m_RenderData->realtimeLightmapTextures;
}

void LightmapSettings::GetRealtimeLightmapDecodeValues(float out[4]) const
{
    // Without a realtime GI module the format counts as not RGB9e5.
    const IEnlighten* enlighten = GetIEnlighten();
    ::GetRealtimeLightmapDecodeValues(enlighten != nullptr && enlighten->IsRealtimeLightmapFormatRGB9e5(), out);
}

// Fills out with the decode constants for the first lightmap, which stands for the whole list.
// With no lightmaps, or no texture in the first, the result stays {1, 1, 0, 0}.
void LightmapSettings::GetLightmapDecodeValues(float out[4]) const
{
    const float identity[4] = {1, 1, 0, 0};
    memcpy(out, identity, sizeof(identity));
    if (m_Lightmaps.empty())
        return;
    const Texture2D* texture = Resolve(m_Lightmaps[0].m_Lightmap);
    if (texture == nullptr)
        return;
    const int format = texture->GetUsageMode();
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    // Stays 0 unless player settings exist and their active color space is 1; then the texture's
    // stored color space decides.
    const int gamma = settings != nullptr && settings->GetActiveColorSpace() == 1 ? texture->GetStoredColorSpace() : 0;
    // Kept for usage modes that no branch below handles.
    float values[4] = {1, 1, 0, 0};
    if (format == 2 || format == 5 || format == 9)
    {
        // The bit pattern fixes the float exactly, with no rounding from a decimal literal.
        const float v[4] = {gamma == 0 ? 5.0f : std::bit_cast<float>(0x4209F915u), gamma == 0 ? 1.0f : 2.2f, 0, 1};
        memcpy(values, v, sizeof(v));
    }
    else if (format == 1 || format == 7)
    {
        const float v[4] = {gamma == 0 ? 2.0f : std::bit_cast<float>(0x4093088Du), 1, 0, 0};
        memcpy(values, v, sizeof(v));
    }
    else if (format == 4)
    {
        const float v[4] = {2, 1, -1, 0};
        memcpy(values, v, sizeof(v));
    }
    memcpy(out, values, sizeof(values));
}

// Null when the slot is empty or holds a manager of another type, so callers have to check.
LightmapSettings* FindLightmapSettings()
{
    GameManager* manager = GetGlobalManager(kLightmapSettingsSlot);
    return manager != nullptr && manager->Is<LightmapSettings>() ? static_cast<LightmapSettings*>(manager) : nullptr;
}

// For callers that know the manager exists: the pointer is dereferenced unchecked. Use
// FindLightmapSettings where it may be missing.
LightmapSettings& GetLightmapSettings()
{
    return *FindLightmapSettings();
}

namespace
{
LightmapSettings* SceneLightmapSettings(const RuntimeScene* scene)
{
    // A scene counts its level managers from zero, so the global slot number is made relative to
    // the first level slot.
    GameManager* manager = scene != nullptr ? scene->GetLevelManager(kLightmapSettingsSlot - kFirstLevelGameManagerSlot) : nullptr;
    return manager != nullptr && manager->Is<LightmapSettings>() ? static_cast<LightmapSettings*>(manager) : nullptr;
}

void SceneObjectsIntegrated(RuntimeScene* scene, const dynamic_array<int32_t>& objects, int loadMode)
{
    if (LightmapSettings* current = FindLightmapSettings())
        current->OnSceneLoaded(scene, std::vector<int32_t>(objects.begin(), objects.end()), loadMode);
}

void SceneUnloaded(int32_t handle)
{
    LightmapSettings* current = FindLightmapSettings();
    const RuntimeScene* scene = GetSceneManager().GetSceneByHandle(handle);
    if (current != nullptr && scene != nullptr)
        current->OnSceneUnloaded(scene);
}

void ActiveSceneChanged(int32_t previousHandle, int32_t newHandle)
{
    RuntimeSceneManager& scenes = GetSceneManager();
    // Handle 0 means no scene on that side. The copy needs settings on both sides, so otherwise
    // the new scene keeps its own.
    LightmapSettings* previous = previousHandle != 0 ? SceneLightmapSettings(scenes.GetSceneByHandle(previousHandle)) : nullptr;
    LightmapSettings* next = newHandle != 0 ? SceneLightmapSettings(scenes.GetSceneByHandle(newHandle)) : nullptr;
    if (previous != nullptr && next != nullptr)
        next->OnActiveSceneChanged(*previous);
}
}

void LightmapSettings::InitializeSceneCallbacks()
{
    SetSceneObjectsIntegratedCallback(&SceneObjectsIntegrated);
    RegisterSceneUnloadedCallback(&SceneUnloaded);
    RegisterActiveSceneChangedCallback(&ActiveSceneChanged);
}

// Undoes InitializeSceneCallbacks. The unregister calls have to name the same functions that were
// registered there.
void LightmapSettings::CleanupSceneCallbacks()
{
    SetSceneObjectsIntegratedCallback(nullptr);
    UnregisterSceneUnloadedCallback(&SceneUnloaded);
    UnregisterActiveSceneChangedCallback(&ActiveSceneChanged);
}

TextureID GetTextureIDOrBlack(const Texture2D* texture)
{
    if (texture != nullptr)
        return texture->GetTextureID();
    // The ID may be 0 or belong to a texture since destroyed; both resolve to null and lead to a
    // new texture.
    if (Texture2D* black = PPtr<Texture2D>::FromInstanceID(s_BlackTexture))
        return black->GetTextureID();
    Texture2D* black = CreateObjectOfType<Texture2D>();
    black->Reset();
    black->SetHideFlags(kLightmapHideFlags);
    black->InitTexture(4, 4, 4, 0, 1, -1, nullptr, 2);
    uint8_t* pixels = black->GetImageData()->pixels;
    // Sixteen pixels for a 4 by 4 texture, 4 bytes each, so 64 bytes are written.
    for (int i = 0; i < 16; ++i)
    {
        const uint8_t opaqueBlack[4] = {0, 0, 0, 255};
        memcpy(pixels + i * 4, opaqueBlack, 4);
    }
    // The pixels were written to the image data in memory, so the texture is updated from it
    // before its ID is handed out.
    black->UpdateImageDataDontTouchMipmap();
    s_BlackTexture = black->GetInstanceID();
    return black->GetTextureID();
}
