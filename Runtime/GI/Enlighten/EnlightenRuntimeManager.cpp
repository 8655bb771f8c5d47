/*
 * Keeps a realtime global illumination solver in step with the loaded scenes, and owns the memory
 * the solver writes to. A scene load fills a data cache, registers the required systems and probe
 * sets with the solver, and publishes the atlas textures as realtime lightmaps. Update then runs
 * once per player loop pass: it renders queued materials within a time budget, sends environment,
 * lights and albedo, starts the solver and uploads changed pixels. Sorted hash lists tie these
 * steps together, so a change is found by comparing sets. A single manager is created and
 * destroyed by the functions at the end.
 */
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"

#include "Platform/Core/DeviceProfile.h"
#include "Platform/GI/EnlightenData.h"
#include "Platform/Core/threads/ThreadStops.h"
#include "Runtime/Camera/lights/ForwardLights.h"
#include "Runtime/Camera/settings/GraphicsSettings.h"
#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Camera/lights/LightManager.h"
#include "Runtime/Camera/probes/ReflectionProbes.h"
#include "Runtime/Camera/settings/RenderSettings.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/GI/Enlighten/HLRTThreadGroup.h"
#include "Runtime/GI/GIMetaPass.h"
#include "Runtime/GI/GISceneInputs.h"
#include "Runtime/GI/GISystemTextures.h"
#include "Runtime/Graphics/LightProbes.h"
#include "Runtime/Graphics/drawing/LightmapSettings.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Misc/UUID.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/SceneManager/RuntimeScene.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/SpookyHash.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
constexpr int kPlayerLoopSlot = 88;
// Checked after a system has been rendered, so one slow system can overrun it, but a pass with a
// filled queue still gets through at least one.
constexpr double kMaterialBudgetMs = 8.0;
// In nanoseconds, so 8 ms, measured apart from the material budget.
constexpr int64_t kAlbedoBudgetNs = 8000000;
// At this size an atlas takes 16384 * 16384 * 4 = 1073741824 bytes, which still fits the int
// arithmetic used for the size comparison in Update. Raising the limit would need wider types
// there.
constexpr int kMaxAtlasSize = 16384;

EnlightenRuntimeManager* s_Manager = nullptr;
// Holds 22 or 4. The rest of the code pairs 22 with RGB9E5 output and anything else with RGBM in
// RGBA8 texels. The manager keeps its own copy in m_OutputTextureFormat, and a difference between
// the two makes NeedsRecreate return true.
int32_t s_IrradianceFormat = 22;

std::string HashText(const Hash128& hash)
{
    // The characters are copied into the std::string before the temporary they come from is
    // destroyed at the end of the statement.
    return Hash128ToString(hash.bytes).c_str();
}

void LogError(const std::string& message)
{
    LogString(message.c_str(), 0, __FILE__, __LINE__, 1);
}

// Keeps the list sorted and free of duplicates, so queueing the same system twice costs one
// update. Lists filled here must not be appended to directly, because the binary searches and set
// differences elsewhere rely on the order.
void InsertSorted(std::vector<Hash128>& queue, const Hash128& hash)
{
    auto it = std::lower_bound(queue.begin(), queue.end(), hash);
    if (it == queue.end() || !(*it == hash))
        queue.insert(it, hash);
}

// Does nothing when the hash is absent, so callers need not check first.
void EraseSorted(std::vector<Hash128>& queue, const Hash128& hash)
{
    auto it = std::lower_bound(queue.begin(), queue.end(), hash);
    if (it != queue.end() && *it == hash)
        queue.erase(it);
}

double NowMs()
{
    // The steady clock does not jump when the system time is changed, so time budgets stay valid.
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

LightmapSettings* CurrentLightmapSettings()
{
    return FindLightmapSettings();
}

bool RealtimeLightmapsEnabled()
{
    LightmapSettings* settings = CurrentLightmapSettings();
    // Missing lightmap settings count as disabled, which lets Update dereference the settings once
    // this has returned true.
    return settings != nullptr && settings->GetGISettings().m_EnableRealtimeLightmaps;
}

// The sorted set's content hash: each key hashed in order into the running value.
Hash128 SetHash(const std::vector<Hash128>& keys)
{
    Hash128 hash {};
    for (const Hash128& key : keys)
        SpookyHashInto(hash, key.bytes, 16);
    return hash;
}

void SortUnique(std::vector<Hash128>& keys)
{
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
}

void ChooseOutputFormat()
{
    s_IrradianceFormat = GISupportsRGB9e5() ? 22 : 4;
}

void UpdateSlot()
{
    if (s_Manager)
        s_Manager->Update();
}
} // namespace

// Uses the sRGB curve below 1 and a plain 2.2 power above it, where light colours multiplied by
// their intensity can end up. For example 0.04 gives 0.04 / 12.92 = 0.0031, 0.5 gives about 0.214,
// and 2.0 gives about 4.59. Negative input takes the linear branch, so pow does not see a negative
// base.
float GIGammaToLinear(float c)
{
    if (c <= 0.04045f)
        return c / 12.92f;
    if (c < 1.0f)
        return std::pow((c + 0.055f) / 1.055f, 2.4f);
    return c == 1.0f ? 1.0f : std::pow(c, 2.2f);
}

// Built on first use and shared by the point and spot lights sent to the solver. The manager holds
// one reference, which its destructor gives up.
SharedLightData::ZizavInputLightFalloffTable* EnlightenRuntimeManager::GetFalloffTableHandle()
{
    if (!m_FalloffTable)
    {
        // The distances fall as the index rises, so higher table entries describe points nearer
        // the light. The curve takes a squared distance: for i = 6 the distance is 0.25, and
        // table[8] receives the curve's value at 0.0625. The first two entries are fixed at 0 and
        // the last at 1.
        static const float kDistances[13] = {0.681385f, 0.534522f, 0.443203f, 0.377964f, 0.327327f, 0.285714f, 0.25f, 0.218218f, 0.188982f, 0.161165f,
            0.133631f, 0.104828f, 0.0714286f};
        float table[SharedLightData::ZizavInputLightFalloffTable::kCount];
        table[0] = table[1] = 0.0f;
        for (int i = 0; i < 13; ++i)
            table[2 + i] = LightAttenuationCurve(kDistances[i] * kDistances[i]);
        table[15] = 1.0f;
        m_FalloffTable = new SharedLightData::ZizavInputLightFalloffTable(table);
    }
    return m_FalloffTable;
}

SharedLightData::ZizavInputLightFalloffTable* GetInputLightFalloffTable()
{
    return s_Manager ? s_Manager->GetFalloffTableHandle() : nullptr;
}

// Extends the general light hash with the baking state, so a change of bake type or mixed mode
// also makes UpdateLights replace the light.
Hash128 ComputeEnlightenLightHash(const Light& light)
{
    Hash128 hash;
    ComputeLightHash(hash, light);
    const SharedLightData& state = light.GetState();
    Hash128 bake {};
    // Area lights use 2 whatever their bake state, and other lights that are not baked use 4, so a
    // leftover bakeType on an unbaked light does not alter its hash.
    const int32_t description[2] = {state.type == kLightArea ? 2 : (state.baked ? state.bakeType : 4), state.mixedLightingMode};
    SpookyHashInto(bake, description, sizeof(description));
    SpookyHashInto(hash, bake.bytes, 16);
    return hash;
}

namespace
{
// The solver's thread stops before the memory manager's tear-down.
void StopSolverThread(void* data)
{
    // The solver is looked up at the time of the call, because CreateUpdateManager may have
    // replaced it since the callback was registered.
    if (HLRTManager* solver = static_cast<EnlightenRuntimeManager*>(data)->GetUpdateManager())
        solver->Stop();
}
} // namespace

// Creates no solver yet; that waits for the first load or ApplyDataCache, and Update returns early
// until then. The stop callback receives this pointer, so the destructor has to unregister it.
EnlightenRuntimeManager::EnlightenRuntimeManager()
{
    RegisterAllocatorThreadStop(&StopSolverThread, this);
    // One fixed identifier serves for the single environment, and systems and probe sets are both
    // attached to it when they are added.
    m_EnvironmentGuid.bytes[8] = 8;
    m_ProcessorCount = std::max(1, plat::GetDeviceProfile().processorCount);
    m_OutputTextureFormat = s_IrradianceFormat;
}

EnlightenRuntimeManager::~EnlightenRuntimeManager()
{
    UnregisterAllocatorThreadStop(&StopSolverThread, this);
    // LightProbes was given a pointer into m_RealtimeProbeData, which is about to go away with
    // this object.
    if (LightProbes* probes = GetLightProbes())
        probes->SetRealtimeProbeData(nullptr, 0);
    if (m_UpdateManager)
    {
        // Removing with eviction empties the cache of everything the solver held.
        RemoveEverything(true);
        // Wait, update once and wait again, so that the removals issued above are worked through
        // before the manager is released.
        m_UpdateManager->FinishPendingWork();
        m_UpdateManager->Update();
        m_UpdateManager->FinishPendingWork();
    }
    m_MaterialQueue.clear();
    m_AlbedoApplyQueue.clear();
    m_Lights.clear();
    m_EnvironmentHash = Hash128 {};
    if (m_UpdateManager)
    {
        // The solver goes before the thread group it was constructed with, and before the atlas
        // pixels it was given addresses into.
        m_UpdateManager->Release();
        m_UpdateManager = nullptr;
    }
    if (m_ThreadGroup)
    {
        m_ThreadGroup->Release();
        m_ThreadGroup = nullptr;
    }
    ReleaseAtlasOutputs(false);
    // Lights still holding the table keep it until they go.
    ReleaseRefcountedData(m_FalloffTable);
}

// Turns the CPU usage setting of the active graphics tier into a worker count. Tier 0 reads the
// first settings, tier 1 the second and other values the third; without graphics settings the
// usage counts as 0.
int EnlightenRuntimeManager::ComputeThreadCount() const
{
    const GraphicsSettings* graphics = FindGraphicsSettings();
    if (!graphics)
        return ComputeEnlightenThreadCount(m_ProcessorCount, 0);
    const int tier = GetGraphicsCaps().activeTier;
    const TierGraphicsSettings& tiers = tier == 0 ? graphics->m_TierSettings_Tier1 : tier == 1 ? graphics->m_TierSettings_Tier2
                                                                                               : graphics->m_TierSettings_Tier3;
    return ComputeEnlightenThreadCount(m_ProcessorCount, tiers.realtimeGICPUUsage);
}

bool EnlightenRuntimeManager::NeedsRecreate() const
{
    LightmapSettings* settings = CurrentLightmapSettings();
    // Without lightmap settings the mode counts as unchanged, so a moment with no settings does
    // not by itself force the solver to be rebuilt.
    const int mode = settings ? settings->GetLightmapsMode() : m_LightmapsMode;
    return ComputeThreadCount() != m_WorkerThreadCount || s_IrradianceFormat != m_OutputTextureFormat || mode != m_LightmapsMode;
}

// Replaces the solver and its thread group, then registers the cached data again. Thread count,
// output format and lightmaps mode are fixed at construction, which is why a change in one of them
// comes through here.
void EnlightenRuntimeManager::CreateUpdateManager()
{
    // Without eviction: the cached data must survive, because ApplyDataCache at the end feeds it
    // to the new solver. With nothing registered this returns before touching m_UpdateManager, so
    // it also works on the first call, when that is null.
    RemoveEverything(false);
    if (m_UpdateManager)
    {
        m_UpdateManager->FinishPendingWork();
        m_UpdateManager->Stop();
        m_UpdateManager->Release();
        m_UpdateManager = nullptr;
    }
    if (m_ThreadGroup)
    {
        m_ThreadGroup->Release();
        m_ThreadGroup = nullptr;
    }
    // Forgetting the sent lights makes the next UpdateLights see them as new and send them to the
    // new solver. The zeroed environment hash does the same for an environment whose hash is not
    // zero.
    m_Lights.clear();
    m_EnvironmentHash = Hash128 {};

    Enlighten::UpdateManagerProperties properties;
    m_OutputTextureFormat = s_IrradianceFormat;
    LightmapSettings* settings = CurrentLightmapSettings();
    m_LightmapsMode = settings ? settings->GetLightmapsMode() : 1;
    properties.m_IrradianceOutputFormat = m_OutputTextureFormat == 22 ? Enlighten::kIrradianceOutputRGB9E5 : Enlighten::kIrradianceOutputRGBM;
    properties.m_CubemapOutputFormat = 0;
    properties.m_OutputFormatByteOrder = 1;
    properties.m_SolveType = m_LightmapsMode == 0 ? 0 : 1;
    properties.m_MaxProbeSetsPerUpdate = 4;
    properties.m_WorkerThreadAffinity = -1;
    properties.m_WorkerThreadAffinitySecondary = -1;
    m_WorkerThreadCount = ComputeThreadCount();
    m_ThreadGroup = new HLRTThreadGroup(m_WorkerThreadCount);
    properties.m_ThreadGroup = m_ThreadGroup;
    m_UpdateManager = new HLRTManager(properties);
    // Forced, because m_Settings still matches what the previous solver received and a comparison
    // would find nothing to send.
    SendSolverSettings(true);
    // This calls back into ApplyDataCache, which creates a solver when there is none.
    // m_UpdateManager has to be set by now, or the two would call each other without end.
    ApplyDataCache();
}

// Sends the solver settings when they differ from the last ones sent, or when forced. The scales
// and the threshold fall back to 1.0 without lightmap settings. m_UpdateManager must not be null.
void EnlightenRuntimeManager::SendSolverSettings(bool force)
{
    LightmapSettings* settings = CurrentLightmapSettings();
    const float bounce = settings ? settings->GetGISettings().m_BounceScale : 1.0f;
    const float indirect = settings ? settings->GetGISettings().m_IndirectOutputScale : 1.0f;
    const float coherence = settings ? settings->GetGISettings().m_TemporalCoherenceThreshold : 1.0f;
    if (!force && bounce == m_Settings.bounceScale && indirect == m_Settings.indirectOutputScale && coherence == m_Settings.temporalCoherenceThreshold &&
        m_Settings.mode == 2 && (m_Settings.flags & 0x40) == 0)
        return;
    m_Settings.bounceScale = bounce;
    m_Settings.indirectOutputScale = indirect;
    m_Settings.temporalCoherenceThreshold = coherence;
    m_Settings.fourth = 0.2f;
    m_Settings.flags &= uint8_t(~0x40);
    m_Settings.mode = 2;
    Enlighten::SolverSettings solver;
    solver.mode = m_Settings.mode;
    solver.indirectOutputScale = m_Settings.indirectOutputScale;
    solver.bounceScale = m_Settings.bounceScale;
    solver.temporalCoherenceThreshold = m_Settings.temporalCoherenceThreshold;
    solver.fourth = m_Settings.fourth;
    solver.fifth = m_Settings.fifth;
    solver.extra = m_Settings.extra;
    solver.flags = m_Settings.flags;
    m_UpdateManager->SetSolverSettings(solver);
    m_UpdateManager->FlushCommands(-1);
}

// Translates the hash that names a system in the solver into the one that names its data in the
// cache. An unregistered input gives the zero hash.
Hash128 EnlightenRuntimeManager::RadiosityHashOf(const Hash128& inputHash) const
{
    auto it = m_InputToRadiosity.find(inputHash);
    return it == m_InputToRadiosity.end() ? Hash128 {} : it->second;
}

// Queues the system the renderer belongs to, so a change to one renderer renders the materials of
// its whole system again. Returns false when there are no settings or the renderer maps to the
// zero hash, which is taken as having no system.
bool EnlightenRuntimeManager::QueueMaterialUpdate(int32_t instanceID)
{
    LightmapSettings* settings = CurrentLightmapSettings();
    if (!settings)
        return false;
    const Hash128 input = settings->GetEnlightenSceneMapping().GetRendererInputSystemHash(instanceID);
    if (input == Hash128 {})
        return false;
    InsertSorted(m_MaterialQueue, input);
    return true;
}

void EnlightenRuntimeManager::QueueAllMaterialUpdates()
{
    for (const auto& entry : m_SystemsByInputHash)
        InsertSorted(m_MaterialQueue, entry.first);
}

// Writes a value that is neither the zero hash for no environment nor one a computed hash is
// expected to take. The next UpdateEnvironment therefore finds a difference and sends the
// environment again.
void EnlightenRuntimeManager::InvalidateEnvironment()
{
    std::memset(m_EnvironmentHash.bytes, 0xFF, 16);
}

bool UpdateEmissiveColor(const Hash128& materialGuid, RadiosityData& data, const float colour[4])
{
    // Only a system whose materials were rendered has the buffers this changes.
    if (!data.dynamicMaterialWorkspace || !data.emissiveTextureData || !data.emissiveBuffer || !data.materialData)
        return false;
    // The first three channels are converted and passed on; colour[3] is not used.
    float linear[3];
    for (int k = 0; k < 3; ++k)
        linear[k] = GIGammaToLinear(colour[k]);
    // The size comes in bytes and the division rounds down, so one more element covers the
    // remainder: 10 bytes give 10 / 4 + 1 = 3 integers, which is 12 bytes.
    std::vector<int32_t> lookup(Enlighten::CalcMaterialGuidsLookupWorkspaceSize(*data.materialData) / sizeof(int32_t) + 1);
    if (!Enlighten::SetMaterialEmissiveDynamic(lookup.data(), data.dynamicMaterialWorkspace, *data.materialData, materialGuid) ||
        !Enlighten::SetMaterialEmissiveColour(lookup.data(), data.dynamicMaterialWorkspace, *data.materialData, materialGuid, linear))
        return false;
    int width = 0, height = 0;
    GetAlbedoTextureSize(data, width, height);
    // The pitch is 8 bytes per texel, matching the four 16-bit channels that RenderSystemAlbedo
    // writes to this texture.
    return Enlighten::InitialiseEmissiveBufferFromTexture(data.emissiveTextureData, width * 8, *data.materialData, data.dynamicMaterialWorkspace,
        data.emissiveBuffer);
}

// Changes the emission without rendering the materials again. The new values sit in the system's
// buffers until Update applies the queued entry, so success here does not mean the solver has them
// yet.
bool EnlightenRuntimeManager::SetRendererEmissiveColor(int32_t rendererInstanceID, const float colour[4])
{
    LightmapSettings* settings = CurrentLightmapSettings();
    if (!settings)
        return false;
    const EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
    const EnlightenRendererInformation* renderer = mapping.FindRenderer(rendererInstanceID);
    const Hash128 input = mapping.GetRendererInputSystemHash(rendererInstanceID);
    RadiosityData* data = renderer ? m_DataCache.FindSystemData(RadiosityHashOf(input)) : nullptr;
    if (!data || !UpdateEmissiveColor(renderer->instanceHash, *data, colour))
        return false;
    InsertSorted(m_AlbedoApplyQueue, input);
    return true;
}

// Puts a GI folder beside the scene and names the subfolder after it: "Levels/Cave.unity" becomes
// "Levels/GI/Cave", and a bare "Cave.unity" becomes "GI/Cave". Loading ahead and the completed
// load both call this, so they agree on where the data lies.
EngineString SceneGIFolder(const RuntimeScene& scene)
{
    std::string path = scene.GetPath().c_str();
    // A scene in the build list uses its listed path, unless that path is empty.
    if (scene.GetBuildIndex() >= 0)
        if (const BuildSettings* build = GetBuildSettingsPtr())
        {
            const EngineString listed = build->GetScenePathAt(scene.GetBuildIndex());
            if (!listed.empty())
                path = listed.c_str();
        }
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Cuts at the last dot, so "Cave.v2.unity" keeps the name "Cave.v2".
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos)
        name = name.substr(0, dot);
    std::string giFolder = (folder.empty() ? std::string() : folder + "/") + "GI/" + name;
    // Scene paths are asset paths: their GI folders lie under the player's data folder.
    const std::string data = GetSceneManager().GetDataFolder().c_str();
    // Paths that start with "/" or contain ":/" are taken as complete and are not put under the
    // data folder.
    if (!data.empty() && !giFolder.empty() && giFolder[0] != '/' && giFolder.find(":/") == std::string::npos)
        giFolder = data + "/" + giFolder;
    return EngineString(giFolder.c_str());
}

void EnlightenRuntimeManager::OnSceneLoaded(const RuntimeScene* scene, int loadMode)
{
    if (!scene)
        return;
    // Modes 1 and 5 add to what is loaded; other modes replace it, which removes and evicts the
    // systems the new mapping does not need.
    LoadScene(scene, loadMode == 1 || loadMode == 5, SceneGIFolder(*scene));
}

namespace
{
// The required systems: those of the scene's range when additive, else every system.
std::vector<Hash128> RequiredSystems(const EnlightenSceneMapping& mapping, const RuntimeScene* scene, bool additive)
{
    std::vector<Hash128> required;
    if (additive)
    {
        // A scene without a range yields an empty list, so an additive load of it adds no systems.
        const int range = mapping.FindSceneRange(scene);
        if (range >= 0)
        {
            const SceneRange& r = mapping.m_SceneRanges[size_t(range)];
            // The second bound stops a range that reaches past the system list: with firstStart 8,
            // firstCount 5 and 10 systems, entries 8 and 9 are taken.
            for (int i = r.firstStart; i < r.firstStart + r.firstCount && i < int(mapping.m_Systems.size()); ++i)
                required.push_back(mapping.m_Systems[size_t(i)].radiositySystemHash);
        }
    }
    else
        for (const EnlightenSystemInformation& system : mapping.m_Systems)
            required.push_back(system.radiositySystemHash);
    SortUnique(required);
    return required;
}

std::vector<Hash128> RequiredProbeSets(const EnlightenSceneMapping& mapping)
{
    std::vector<Hash128> required(mapping.m_Probesets.begin(), mapping.m_Probesets.end());
    SortUnique(required);
    return required;
}
} // namespace

// Loads the systems that are not cached yet and returns the milliseconds left, or -1 once the
// budget is used up. A negative budget means no limit and returns 1. With a budget of 5 and loads
// ending at 2, 4 and 6 ms, the third ends the call with -1; the next call finds those three in the
// cache and goes on from there.
double EnlightenRuntimeManager::LoadSystemsData(const EngineString& folder, std::vector<Hash128> required, double budgetMs)
{
    SortUnique(required);
    const double start = NowMs();
    for (const Hash128& hash : required)
    {
        if (m_DataCache.FindSystemData(hash))
            continue;
        const bool loaded = m_DataCache.LoadSystemData(folder, hash);
        const double elapsed = NowMs() - start;
        if (budgetMs >= 0.0 && elapsed >= budgetMs)
            return -1.0;
        if (!loaded)
            LogError("Failed loading Enlighten system data for hash: 0x" + HashText(hash));
    }
    return budgetMs < 0.0 ? 1.0 : budgetMs - (NowMs() - start);
}

// Follows the budget rules of LoadSystemsData. A failed load is not logged here, but AddProbeSet
// reports the missing data when the set is registered.
double EnlightenRuntimeManager::LoadProbeSetsData(const EngineString& folder, std::vector<Hash128> required, double budgetMs)
{
    SortUnique(required);
    const double start = NowMs();
    for (const Hash128& hash : required)
    {
        if (m_DataCache.FindProbeSetData(hash))
            continue;
        m_DataCache.LoadProbeSetData(folder, hash);
        if (budgetMs >= 0.0 && NowMs() - start >= budgetMs)
            return -1.0;
    }
    return budgetMs < 0.0 ? 1.0 : budgetMs - (NowMs() - start);
}

// Loads a scene's data ahead of its activation, a slice per call: false means time ran out and the
// call should be repeated. Nothing is registered with the solver here; LoadScene does that and
// finds the files already in the cache.
bool EnlightenRuntimeManager::IntegrateScene(float budgetMs, const RuntimeScene* scene, LightmapSettings* settings, void*)
{
    if (!settings)
    {
        m_SceneLoadPending = false;
        return true;
    }
    const EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
    // The data lies where the scene's completed load will look for it.
    const EngineString folder = scene ? SceneGIFolder(*scene) : EngineString();
    const double left = LoadSystemsData(folder, RequiredSystems(mapping, scene, true), budgetMs);
    if (left <= 0.0)
        return false;
    if (LoadProbeSetsData(folder, RequiredProbeSets(mapping), left) <= 0.0)
        return false;
    // Update returns before touching the queues or the solver while this flag is set.
    m_SceneLoadPending = false;
    return true;
}

// Makes the solver match a newly loaded scene. Both loads run without a time limit, so whatever
// IntegrateScene has not cached yet is read here at once.
void EnlightenRuntimeManager::LoadScene(const RuntimeScene* scene, bool additive, const EngineString& giFolder)
{
    // The steps below move the probe array and evict cached data that a running solve may still be
    // using.
    if (m_UpdateManager)
        m_UpdateManager->FinishPendingWork();
    LightmapSettings* settings = CurrentLightmapSettings();
    EnlightenSceneMapping empty;
    EnlightenSceneMapping& mapping = settings ? settings->GetEnlightenSceneMapping() : empty;
    const std::vector<Hash128> systems = RequiredSystems(mapping, scene, additive);
    const std::vector<Hash128> probeSets = RequiredProbeSets(mapping);
    LoadSystemsData(giFolder, systems, -1.0);
    LoadProbeSetsData(giFolder, probeSets, -1.0);
    // Must come before the probe sets are added, because AddProbeSet hands the solver addresses
    // inside the array that is sized here.
    SyncLightProbes();
    if (!m_UpdateManager)
        CreateUpdateManager();
    UpdateSystems(systems, !additive, additive);
    UpdateProbeSets(probeSets, !additive);
    m_DataCache.MergeLoaded();
    if (!additive)
    {
        // Eviction follows the update of the solver, so the data of systems no longer needed is
        // dropped after they have been unregistered.
        m_DataCache.EvictSystemsExcept(systems);
        m_DataCache.EvictProbeSetsExcept(probeSets);
    }
    // Brings the registered sets into line with what the cache now holds. When they already agree,
    // the set hashes match and this costs little.
    ApplyDataCache();
    if (LightProbes* probes = GetLightProbes())
        probes->SetRealtimeProbeData(m_RealtimeProbeData.data(), m_RealtimeProbeData.size() / kProbeFloats);
    PublishRealtimeLightmaps();
    m_SceneLoadPending = false;
}

// Treats the cache as the wanted state: what it holds gets registered, and what is registered but
// no longer cached is removed.
void EnlightenRuntimeManager::ApplyDataCache()
{
    if (!m_UpdateManager)
        CreateUpdateManager();
    UpdateSystems(m_DataCache.GetLoadedSystems(), true, false);
    UpdateProbeSets(m_DataCache.GetLoadedProbeSets(), true);
}

void EnlightenRuntimeManager::RemoveEverything(bool evict)
{
    UpdateSystems({}, evict, false);
    UpdateProbeSets({}, evict);
}

// Moves the registry to the required set by adding and removing the differences. With 1 and 2
// registered and 2 and 3 required, 3 is added and 1 removed; with additiveOnly, 1 stays. A system
// that fails to be added is left out of the registry, so a later call tries it again.
void EnlightenRuntimeManager::UpdateSystems(std::vector<Hash128> required, bool evictRemoved, bool additiveOnly)
{
    SortUnique(required);
    std::vector<Hash128> registered;
    for (const SystemEntry& entry : m_SystemsRegistry)
        registered.push_back(entry.radiosityHash);
    // Also the way out when nothing is registered and nothing required, which is the one case
    // where m_UpdateManager may still be null.
    if (SetHash(registered) == SetHash(required))
        return;
    std::vector<Hash128> toAdd;
    std::set_difference(required.begin(), required.end(), registered.begin(), registered.end(), std::back_inserter(toAdd));
    // Holds copies, because RemoveSystem erases from m_SystemsRegistry while it is still reading
    // the entry passed to it.
    std::vector<SystemEntry> toRemove;
    if (!additiveOnly)
        for (const SystemEntry& entry : m_SystemsRegistry)
            if (!std::binary_search(required.begin(), required.end(), entry.radiosityHash))
                toRemove.push_back(entry);
    if (toAdd.empty() && toRemove.empty())
        return;
    for (const SystemEntry& entry : toRemove)
        RemoveSystem(entry);
    LightmapSettings* settings = CurrentLightmapSettings();
    for (const Hash128& hash : toAdd)
        AddSystem(hash, settings ? &settings->GetEnlightenSceneMapping() : nullptr);
    if (evictRemoved && !toRemove.empty())
    {
        // The solver was given pointers into the cached data, so running work must end before that
        // data is evicted.
        m_UpdateManager->FinishPendingWork();
        for (const SystemEntry& entry : toRemove)
            m_DataCache.EvictSystem(entry.radiosityHash);
    }
    m_UpdateManager->FlushCommands(-1);
}

// Undoes AddSystem: the solution space goes first, while the system that refers to it still
// exists, then the system and its bookkeeping.
void EnlightenRuntimeManager::RemoveSystem(const SystemEntry& entry)
{
    auto it = m_SystemsByInputHash.find(entry.inputHash);
    if (it != m_SystemsByInputHash.end())
    {
        Enlighten::SolutionSpace* space = it->second->GetSolutionSpace();
        if (space)
            m_UpdateManager->ReleaseSolutionSpaces(&space, 1);
        m_SystemsByInputHash.erase(it);
    }
    m_UpdateManager->RemoveSystem(entry.inputHash);
    m_InputToRadiosity.erase(entry.inputHash);
    m_SystemsRegistry.erase(std::remove_if(m_SystemsRegistry.begin(), m_SystemsRegistry.end(),
                                [&](const SystemEntry& e) { return e.radiosityHash == entry.radiosityHash; }),
        m_SystemsRegistry.end());
    // A leftover here would fail in ApplySystemAlbedo, stay queued and keep Update from calling
    // InputsChanged, which waits for an empty queue. m_MaterialQueue needs no such care, since
    // Update drops an entry after one try.
    EraseSorted(m_AlbedoApplyQueue, entry.inputHash);
}

// Finds where in its atlas a system's output goes and returns the address of the first texel, with
// the bytes per row in rowPitch. For an atlas of 256 and an offset of (64, 32), the pitch is 1024
// and the address lies 32 * 1024 + 64 * 4 = 33024 bytes in. Null means there is no usable region,
// and rowPitch is then left as it was.
uint8_t* EnlightenRuntimeManager::GetAtlasTextureRegion(AtlasedSystem& system, const RadiosityData& data, int output, EnlightenSceneMapping* mapping,
    int& rowPitch)
{
    const Hash128 inputHash = data.systemCore->m_SystemGuid;
    const EnlightenSystemInformation* info = mapping ? mapping->FindSystem(inputHash) : nullptr;
    const EnlightenSystemAtlasInformation* atlasInfo = info ? mapping->GetAtlasOfSystem(info) : nullptr;
    // An atlas larger than any texture is damaged data, not pixels to allocate.
    if (!atlasInfo || atlasInfo->atlasSize <= 0 || atlasInfo->atlasSize > kMaxAtlasSize)
        return nullptr;
    // Systems with the same atlas hash share one record. The reference to the map's pointer lets a
    // new record be stored in place without a second lookup.
    AtlasOutputRecord*& record = m_AtlasOutputs[atlasInfo->atlasHash];
    if (!record)
        record = new AtlasOutputRecord();
    else
        record->useCount.fetch_add(1, std::memory_order_acq_rel);
    system.atlas = record;
    const int size = atlasInfo->atlasSize;
    const int kind = output == 0 ? 3 : 4;
    auto makeTexture = [&](int index, int textureKind) {
        Texture2D* texture = BuildSystemTexture(size, size, textureKind);
        record->textures[index] = texture ? texture->GetInstanceID() : 0;
        record->pixels[index].assign(size_t(size) * size * 4, 0);
    };
    if (record->pixels[output].empty())
    {
        makeTexture(output, kind);
        // Set at once so that the zeroed pixels reach the texture. hasContent stays false, which
        // keeps AreRealtimeOutputsReady from counting the blank image as a result.
        record->needsUpload[output] = true;
        record->hasContent[output] = false;
    }
    const int offsetX = info->atlasOffsetX, offsetY = info->atlasOffsetY;
    // The third texture is filled along with the second. Its pixels come from the loaded data and
    // not from the solver, so it counts as having content straight away.
    if (output == 1)
    {
        if (record->pixels[2].empty())
            makeTexture(2, 4);
        // Each system of the atlas puts its own image at its offset; what lies outside is cut.
        if (const Enlighten::RgbxTexture* image = data.rgbImage)
        {
            uint8_t* pixels = record->pixels[2].data();
            // Clips the row to the atlas. With size 256, an image 100 wide and offset 200, columns
            // 0 to 55 are copied; with offset -10, columns 10 to 99 land at atlas column 0
            // onwards. If nothing is left, first is not below last and the loop does not run.
            const int first = std::max(0, -offsetX);
            const int last = int(std::min<int64_t>(image->m_Width, int64_t(size) - offsetX));
            for (int y = 0; y < image->m_Height && first < last; ++y)
            {
                const int64_t row = int64_t(offsetY) + y;
                if (row >= 0 && row < size)
                    std::memcpy(pixels + (size_t(row) * size + size_t(offsetX + first)) * 4,
                        image->m_Pixels + (size_t(y) * image->m_Width + size_t(first)) * 4, size_t(last - first) * 4);
            }
        }
        record->needsUpload[2] = record->hasContent[2] = true;
    }
    // The solver writes the system's whole output rectangle from this texel on: it must lie
    // inside the atlas.
    const int64_t width = data.systemCore->m_OutputWidth, height = data.systemCore->m_OutputHeight;
    if (!record->textures[output] || offsetX < 0 || offsetY < 0 || offsetX + width > size || offsetY + height > size)
        return nullptr;
    uint8_t* pixels = record->pixels[output].data();
    rowPitch = size * 4;
    return pixels + size_t(offsetY) * rowPitch + size_t(offsetX) * 4;
}

// Registers one cached system with the solver and gives it textures to write to. The registry and
// m_SystemsByInputHash are filled after the last step that can fail, so they list complete
// systems. m_UpdateManager must exist.
void EnlightenRuntimeManager::AddSystem(const Hash128& radiosityHash, EnlightenSceneMapping* mapping)
{
    RadiosityData* data = m_DataCache.FindSystemData(radiosityHash);
    if (!data || !data->systemCore)
    {
        LogError("Error adding Enlighten system data: " + HashText(radiosityHash) + ". RadiosityData is missing.");
        return;
    }
    // The cache is keyed by the radiosity hash, but the solver knows a system by the identifier
    // inside its data, so both are kept from here on.
    const Hash128 inputHash = data->systemCore->m_SystemGuid;
    // The cast relies on the solver handing out AtlasedSystem objects, whose atlas member
    // GetAtlasTextureRegion fills in.
    auto* system = static_cast<AtlasedSystem*>(m_UpdateManager->AllocateSystem(data->systemCore, data->inputWorkspace, 1));
    if (!system)
    {
        LogError("Error adding Enlighten system " + HashText(radiosityHash) + ": Failed to allocate system.");
        return;
    }
    if (!m_UpdateManager->AddSystem(system))
    {
        m_UpdateManager->RemoveSystem(inputHash);
        delete system;
        LogError("Error adding Enlighten system " + HashText(radiosityHash) + ": Failed to add system to manager.");
        return;
    }
    m_InputToRadiosity[inputHash] = radiosityHash;
    Enlighten::IGpuTexture* textures[2] = {nullptr, nullptr};
    for (int output = 0; output < 2; ++output)
    {
        int pitch = 0;
        // A null destination leaves this output without an updater, but the system itself is still
        // added.
        uint8_t* destination = GetAtlasTextureRegion(*system, *data, output, mapping, pitch);
        const int format = output == 0 ? (m_OutputTextureFormat == 22 ? Enlighten::kGpuTextureFormatRGB9E5 : Enlighten::kGpuTextureFormatRGBA8)
                                       : Enlighten::kGpuTextureFormatRGBA8;
        ZizavGPUTextureUpdater* updater = destination ? CreateZizavGPUTextureUpdater(format, pitch, data->systemCore->m_OutputWidth,
                                                            data->systemCore->m_OutputHeight, destination, 1, output)
                                                      : nullptr;
        textures[output] = CreateZizavGPUTexture(updater);
    }
    Enlighten::SolutionSpace* space = m_UpdateManager->AllocateSystemSolutionSpace(data->systemCore, textures[0], textures[1],
        m_OutputTextureFormat == 22 ? Enlighten::kIrradianceOutputRGB9E5 : Enlighten::kIrradianceOutputRGBM);
    if (!space)
    {
        // At this point the textures have not been taken over by a solution space, so they are
        // released here.
        for (Enlighten::IGpuTexture* texture : textures)
            if (texture)
                texture->Release();
        m_UpdateManager->RemoveSystem(inputHash);
        m_InputToRadiosity.erase(inputHash);
        LogError("Error adding Enlighten system " + HashText(radiosityHash) + ": Failed to allocate system solution space.");
        return;
    }
    m_UpdateManager->SetSystemSolutionSpaces(system, &space, 1);
    m_UpdateManager->SetSystemEnvironment(inputHash, m_EnvironmentGuid);
    m_SystemsRegistry.push_back({radiosityHash, inputHash});
    // UpdateSystems feeds the registry to set differences, which need sorted input.
    std::sort(m_SystemsRegistry.begin(), m_SystemsRegistry.end());
    m_SystemsByInputHash[inputHash] = system;
    // A new system has no albedo in the solver yet; queueing it makes Update render its materials.
    InsertSorted(m_MaterialQueue, inputHash);
}

// Decides whether the probe array must be laid out again for the current LightProbes. An
// unchanged, non-empty group of sets keeps the array. When sets are only added, it is rebuilt if
// it is empty or no set is registered, and when a set has gone it is rebuilt in any case.
void EnlightenRuntimeManager::SyncLightProbes()
{
    LightProbes* probes = GetLightProbes();
    std::vector<Hash128> required;
    int probeCount = 0;
    if (probes)
    {
        for (const ProbeSetIndex& index : probes->GetData().m_ProbeSets)
            required.push_back(index.m_Hash);
        probeCount = probes->GetData().GetNumProbes();
    }
    SortUnique(required);
    auto resize = [&] {
        // Probe sets write through addresses into the array fixed when they were added: they all
        // leave the solver before it moves (keeping their data), and the load adds the required
        // ones back into the new array.
        if (!m_ProbeSetRegistry.empty())
            UpdateProbeSets({}, false);
        if (m_UpdateManager)
            m_UpdateManager->FinishPendingWork();
        m_RealtimeProbeData.assign(size_t(probeCount) * kProbeFloats, 0.0f);
    };
    std::vector<Hash128> removed;
    std::set_difference(m_ProbeSetRegistry.begin(), m_ProbeSetRegistry.end(), required.begin(), required.end(), std::back_inserter(removed));
    if (SetHash(required) == SetHash(m_ProbeSetRegistry))
    {
        if (required.empty())
            resize();
    }
    else if (removed.empty())
    {
        if (m_RealtimeProbeData.empty() || m_ProbeSetRegistry.empty())
            resize();
    }
    else
        resize();
}

// Works like UpdateSystems for probe sets, except that without a solver it returns instead of
// creating one, and it flushes only when something changed.
void EnlightenRuntimeManager::UpdateProbeSets(std::vector<Hash128> required, bool evictRemoved)
{
    SortUnique(required);
    if (SetHash(m_ProbeSetRegistry) == SetHash(required) || !m_UpdateManager)
        return;
    std::vector<Hash128> toAdd, toRemove;
    std::set_difference(required.begin(), required.end(), m_ProbeSetRegistry.begin(), m_ProbeSetRegistry.end(), std::back_inserter(toAdd));
    std::set_difference(m_ProbeSetRegistry.begin(), m_ProbeSetRegistry.end(), required.begin(), required.end(), std::back_inserter(toRemove));
    for (const Hash128& hash : toRemove)
        RemoveProbeSet(hash);
    bool changed = !toRemove.empty();
    // The call stands on the left of the "or" on purpose: the other way round, the first change
    // would short-circuit it and the remaining sets would not be added.
    for (const Hash128& hash : toAdd)
        changed = AddProbeSet(hash) || changed;
    if (evictRemoved && !toRemove.empty())
    {
        m_UpdateManager->FinishPendingWork();
        for (const Hash128& hash : toRemove)
            m_DataCache.EvictProbeSet(hash);
    }
    if (changed)
        m_UpdateManager->FlushCommands(-1);
}

void EnlightenRuntimeManager::RemoveProbeSet(const Hash128& hash)
{
    m_UpdateManager->RemoveProbeSet(hash);
    m_InputToRadiosity.erase(hash);
    m_ProbeSets.erase(hash);
    EraseSorted(m_ProbeSetRegistry, hash);
}

// Registers a probe set so that the solver writes its results straight into m_RealtimeProbeData.
// The address is fixed here, so the array must not be resized while the set is registered.
bool EnlightenRuntimeManager::AddProbeSet(const Hash128& hash)
{
    ProbeSetData* data = m_DataCache.FindProbeSetData(hash);
    if (!data || !data->core || !data->positions)
    {
        LogError("Error adding Enlighten probeset " + HashText(hash) + ": Data not available.");
        return false;
    }
    LightProbes* probes = GetLightProbes();
    if (!probes)
        return false;
    int offset = -1;
    int count = 0;
    for (const ProbeSetIndex& index : probes->GetData().m_ProbeSets)
        if (index.m_Hash == hash)
        {
            offset = index.m_Offset;
            count = index.m_Size;
        }
    // An offset of -1 means LightProbes does not list this set. The size test keeps the solver
    // inside the array: offset 10 with 4 probes needs room for 14 probes.
    if (offset < 0 || size_t(offset + count) * kProbeFloats > m_RealtimeProbeData.size())
        return false;
    Enlighten::ProbeSet* set = m_UpdateManager->AllocateProbeSet(data->core, 0, data->positions, &m_RealtimeProbeData[size_t(offset) * kProbeFloats], count, 9);
    if (!set)
    {
        LogError("Error adding Enlighten probe set: Failed to allocate probe set " + HashText(hash) + ".");
        return false;
    }
    if (!m_UpdateManager->AddProbeSet(set))
    {
        m_UpdateManager->ReleaseProbeSet(set);
        LogError("Error adding Enlighten probe set: Failed to add probe set " + HashText(hash) + " to update manager.");
        return false;
    }
    m_UpdateManager->SetProbeSetEnvironment(hash, m_EnvironmentGuid);
    // Starts the last seen counter at 0, so the first different value from the solver makes Update
    // publish the probes.
    m_ProbeSets[hash] = {set, 0};
    // A probe set has a single hash, so it maps to itself.
    m_InputToRadiosity[hash] = hash;
    InsertSorted(m_ProbeSetRegistry, hash);
    return true;
}

Texture2D* EnlightenRuntimeManager::GetSystemOutputTexture(const Hash128& radiosityHash, int index) const
{
    for (const SystemEntry& entry : m_SystemsRegistry)
        if (entry.radiosityHash == radiosityHash)
        {
            auto it = m_SystemsByInputHash.find(entry.inputHash);
            if (it == m_SystemsByInputHash.end() || !it->second->atlas || index < 0 || index > 2)
                return nullptr;
            return ResolveAtlasTexture(it->second->atlas->textures[index]);
        }
    return nullptr;
}

// Hands over one entry per atlas, in the mapping's order. Atlases without textures get black ones
// and are not skipped, so later entries keep their index.
void EnlightenRuntimeManager::PublishRealtimeLightmaps()
{
    LightmapSettings* settings = CurrentLightmapSettings();
    if (!settings)
        return;
    const EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
    std::vector<LightmapTextureIDs> textures;
    for (const EnlightenSystemAtlasInformation& atlas : mapping.m_SystemAtlases)
    {
        // The first system can speak for the whole atlas because its systems share one record. If
        // it is not registered, its textures are reported missing.
        const EnlightenSystemInformation* first =
            atlas.firstSystemId >= 0 && size_t(atlas.firstSystemId) < mapping.m_Systems.size() ? &mapping.m_Systems[size_t(atlas.firstSystemId)] : nullptr;
        Texture2D* out[3] = {nullptr, nullptr, nullptr};
        if (first)
            for (int i = 0; i < 3; ++i)
                out[i] = GetSystemOutputTexture(first->radiositySystemHash, i);
        if (first && !out[0])
        {
            const std::string message = "GI output for inputsystem: " + HashText(first->inputSystemHash) + " (" + HashText(first->radiositySystemHash) + ") is missing.";
            LogString(message.c_str(), 0, __FILE__, __LINE__, 512);
        }
        textures.push_back({GetTextureIDOrBlack(out[0]), GetTextureIDOrBlack(out[1]), GetTextureIDOrBlack(out[2])});
    }
    settings->SetRealtimeLightmapTextures(textures.data(), textures.size());
}

// Deletes records and destroys their textures. With onlyUnused set, records in use are passed
// over, so the error below can occur only when the destructor releases everything.
void EnlightenRuntimeManager::ReleaseAtlasOutputs(bool onlyUnused)
{
    for (auto it = m_AtlasOutputs.begin(); it != m_AtlasOutputs.end();)
    {
        AtlasOutputRecord* record = it->second;
        const int uses = record->useCount.load(std::memory_order_acquire);
        if (onlyUnused && (uses != 0 || record->secondCount != 0))
        {
            ++it;
            continue;
        }
        // A record still counted as used keeps its textures: something may still draw with them.
        if (uses > 0)
            LogError("Attempting to release atlas texture that is in use. Cannot release texture.");
        else
            for (int32_t& texture : record->textures)
            {
                if (Texture2D* alive = ResolveAtlasTexture(texture))
                    DestroySingleObject(alive);
                texture = 0;
            }
        delete record;
        it = m_AtlasOutputs.erase(it);
    }
}

// Renders the materials of a system's renderers into its albedo and emissive textures and rebuilds
// the solver's material buffers from them. The result reaches the solver later, through
// ApplySystemAlbedo. On failure Update does not queue the system again.
bool EnlightenRuntimeManager::RenderSystemAlbedo(const Hash128& inputHash, const EnlightenSceneMapping& mapping, bool withEmission)
{
    RadiosityData* data = m_DataCache.FindSystemData(RadiosityHashOf(inputHash));
    if (!data || !EnsureMaterialBuffers(*data))
        return false;
    int w = 0, h = 0;
    GetAlbedoTextureSize(*data, w, h);
    const int systemIndex = mapping.FindSystemIndex(inputHash);
    if (systemIndex < 0 || w <= 0 || h <= 0)
        return false;
    std::vector<MetaPassObject> objects;
    // A system's renderers lie next to each other in the mapping, so the first one and a count
    // describe them.
    const EnlightenRendererInformation* first = mapping.GetFirstRendererOfSystem(systemIndex);
    const uint32_t count = mapping.GetRendererCountOfSystem(systemIndex);
    for (uint32_t i = 0; first && i < count; ++i)
    {
        const EnlightenRendererInformation& renderer = first[i];
        MetaPassObject object {};
        object.object = uint32_t(renderer.renderer.GetInstanceID());
        std::memcpy(object.lightmapScaleOffset, &renderer.dynamicLightmapSTInSystem, 16);
        const float identity[4] = {1, 1, 0, 0};
        std::memcpy(object.moduleData, identity, 16);
        objects.push_back(object);
    }
    // Images are requested at twice the size, while the buffers hold w by h texels: a 16 by 8
    // system asks for 32 by 16 and gets 16 * 8 * 4 = 512 bytes. Going through a temporary keeps
    // the previous albedo intact if rendering fails.
    std::vector<uint8_t> albedo(size_t(w) * h * 4);
    if (!RenderAlbedoImage(w * 2, h * 2, objects.data(), objects.size(), albedo.data(), 1, 1, kMetaPassAlbedo, true, nullptr))
        return false;
    std::memcpy(data->albedoTextureData, albedo.data(), albedo.size());
    if (withEmission)
    {
        std::vector<uint16_t> emission(size_t(w) * h * 4);
        if (!RenderEmissionImage(w * 2, h * 2, objects.data(), objects.size(), emission.data(), 1, 1, kMetaPassRealtimeEmission, true, nullptr))
            return false;
        std::memcpy(data->emissiveTextureData, emission.data(), emission.size() * 2);
    }
    else
        std::memset(data->emissiveTextureData, 0, size_t(w) * h * 8);
    if (!Enlighten::InitialiseAlbedoBufferFromTexture(data->albedoTextureData, w * 4, *data->materialData, data->dynamicMaterialWorkspace, data->albedoBuffer))
        return false;
    return Enlighten::InitialiseEmissiveBufferFromTexture(data->emissiveTextureData, w * 8, *data->materialData, data->dynamicMaterialWorkspace,
        data->emissiveBuffer);
}

// Passes a system's material buffers on to the solver. Update calls this after checking that no
// solve is running. False leaves the entry in the queue for another try.
bool EnlightenRuntimeManager::ApplySystemAlbedo(const Hash128& inputHash)
{
    const Hash128 radiosity = RadiosityHashOf(inputHash);
    RadiosityData* data = m_DataCache.FindSystemData(radiosity);
    if (!data)
    {
        LogError("Failed to apply albedo. SystemCoreData " + HashText(radiosity) + " not found.");
        return false;
    }
    if (!data->albedoBuffer || !data->emissiveBuffer || !data->dynamicMaterialWorkspace || !data->materialData)
    {
        char message[256];
        std::snprintf(message, sizeof(message), "ApplyAlbedo: missing buffer... albedo:%p emissive:%p materialWS:%p materialData:%p.", (void*)data->albedoBuffer,
            (void*)data->emissiveBuffer, data->dynamicMaterialWorkspace, (void*)data->materialData);
        LogError(message);
        return false;
    }
    Enlighten::UpdateAlbedoBuffer(*data->materialData, data->dynamicMaterialWorkspace, data->albedoBuffer);
    Enlighten::UpdateEmissiveBuffer(*data->materialData, data->dynamicMaterialWorkspace, data->emissiveBuffer);
    m_UpdateManager->SetSystemAlbedo(inputHash, data->albedoBuffer, data->emissiveBuffer);
    return true;
}

// Compares the lights' hashes with those sent last time and sends the differences. The hash is
// also the light's identifier in the solver, so an edited light appears twice: its old hash is
// removed and its new one added.
void EnlightenRuntimeManager::UpdateLights()
{
    std::vector<LightRecord> current;
    const GraphicsSettings* graphicsSettings = FindGraphicsSettings();
    const bool linearIntensity = graphicsSettings && graphicsSettings->m_LightsUseLinearIntensity;
    std::vector<Light*> lights;
    if (RealtimeLightmapsEnabled())
        CollectRealtimeGILights(lights);
    for (const Light* light : lights)
        current.push_back({ComputeEnlightenLightHash(*light), light->GetState().instanceID});
    std::sort(current.begin(), current.end());
    std::vector<LightRecord> toAdd, toRemove;
    std::set_difference(current.begin(), current.end(), m_Lights.begin(), m_Lights.end(), std::back_inserter(toAdd));
    std::set_difference(m_Lights.begin(), m_Lights.end(), current.begin(), current.end(), std::back_inserter(toRemove));
    if (toAdd.empty() && toRemove.empty())
        return;
    for (const LightRecord& record : toRemove)
        m_UpdateManager->RemoveLight(record.hash);
    std::vector<LightRecord> kept;
    std::set_difference(m_Lights.begin(), m_Lights.end(), toRemove.begin(), toRemove.end(), std::back_inserter(kept));
    m_Lights.swap(kept);
    for (const LightRecord& record : toAdd)
    {
        // Recorded before the checks below, so a light that is skipped, such as an area light or
        // one without bounce, is not taken for new again on the next pass.
        m_Lights.push_back(record);
        const Light* light = nullptr;
        for (Light* candidate : GetLightManager().GetLights())
            if (candidate->GetState().instanceID == record.instanceID)
                light = candidate;
        if (!light)
            continue;
        SharedLightData& state = *light->GetSharedState();
        if (state.bounceIntensity == 0.0f || state.type == kLightArea)
            continue;
        float colour[3];
        // With linear intensity the final colour is scaled directly. Otherwise the product is
        // formed in gamma space and then converted: a channel of 0.5 at intensity 4 and bounce 1
        // gives 2.0, which becomes about 4.59.
        for (int k = 0; k < 3; ++k)
            colour[k] = linearIntensity ? state.finalColor.GetPtr()[k] * state.bounceIntensity
                                        : GIGammaToLinear(state.color.GetPtr()[k] * state.intensity * state.bounceIntensity);
        if (state.type == kLightDirectional)
        {
            Enlighten::DirectionalLight out;
            out.guid = record.hash;
            std::memcpy(out.colour, colour, 12);
            out.direction[0] = state.forward.x;
            out.direction[1] = state.forward.y;
            out.direction[2] = state.forward.z;
            out.direction[3] = 0.0f;
            m_UpdateManager->UpdateLight(out);
        }
        else if (state.type == kLightPoint)
        {
            Enlighten::PointLight out;
            out.guid = record.hash;
            std::memcpy(out.colour, colour, 12);
            out.position[0] = state.position.x;
            out.position[1] = state.position.y;
            out.position[2] = state.position.z;
            out.range = state.range;
            // The light takes its own reference to the shared table, so the pointer given to the
            // solver below comes from the light's state.
            AssignFalloffTableRef(state.giInput.falloffTable, GetFalloffTableHandle());
            out.falloff = GetLightFalloffTable(state.giInput);
            m_UpdateManager->UpdateLight(out);
        }
        else
        {
            Enlighten::Spotlight out;
            out.guid = record.hash;
            std::memcpy(out.colour, colour, 12);
            out.position[0] = state.position.x;
            out.position[1] = state.position.y;
            out.position[2] = state.position.z;
            out.direction[0] = state.forward.x;
            out.direction[1] = state.forward.y;
            out.direction[2] = state.forward.z;
            out.range = state.range;
            out.outerAngle = state.spotAngle * float(M_PI) / 180.0f;
            // The inner cone narrows the tangent of the half angle and not the angle itself. For a
            // spot angle of 60 degrees, tan(30) * 0.71875 is 0.415, which gives an inner angle of
            // about 45 degrees, or 0.787 radians.
            out.innerAngle = 2.0f * std::atan(0.71875f * std::tan(state.spotAngle * float(M_PI) / 360.0f));
            AssignFalloffTableRef(state.giInput.falloffTable, GetFalloffTableHandle());
            out.falloff = GetLightFalloffTable(state.giInput);
            m_UpdateManager->UpdateLight(out);
        }
    }
    // The new records were appended at the end, and the next comparison needs the list sorted.
    std::sort(m_Lights.begin(), m_Lights.end());
}

// Captures the surroundings again only when their hash changes. The zero hash stands for no
// realtime environment and makes the solver drop its values.
void EnlightenRuntimeManager::UpdateEnvironment()
{
    LightmapSettings* settings = CurrentLightmapSettings();
    RenderSettings* render = GetRenderSettingsPtr();
    Hash128 hash {};
    if (settings && render && settings->GetGISettings().IsRealtimeEnvironment())
        hash = ComputeAmbientHash(*render);
    if (hash == m_EnvironmentHash)
        return;
    if (hash == Hash128 {})
        m_UpdateManager->SetEnvironmentNoValues(m_EnvironmentGuid);
    else
    {
        m_EnvironmentBuffer.assign(size_t(kEnvironmentResolution) * kEnvironmentResolution * 24, 0.0f);
        if (CaptureEnvironmentCube(*render, kEnvironmentResolution, m_EnvironmentBuffer.data()))
            m_UpdateManager->SetEnvironmentValues(m_EnvironmentGuid, kEnvironmentResolution, m_EnvironmentBuffer.data());
        else
            m_UpdateManager->SetEnvironmentNoValues(m_EnvironmentGuid);
    }
    m_UpdateManager->InputsChanged();
    // Stored even when the capture failed, so a failure is not repeated on every pass but waits
    // for a changed hash or InvalidateEnvironment.
    m_EnvironmentHash = hash;
}

// True once the solution spaces are complete and their textures are filled and uploaded. In
// lightmaps mode 0 the second texture is not waited for. With no systems registered there is
// nothing to wait for, and the answer is true.
bool EnlightenRuntimeManager::AreRealtimeOutputsReady() const
{
    const bool directional = m_LightmapsMode != 0;
    for (const auto& entry : m_SystemsByInputHash)
    {
        const AtlasedSystem* system = entry.second;
        const Enlighten::SolutionSpace* space = system->GetSolutionSpace();
        if (space && !space->IsComplete())
            return false;
        if (!system->atlas)
            continue;
        for (int i = 0; i < 3; ++i)
        {
            if (i == 1 && !directional)
                continue;
            if (system->atlas->textures[i] && (system->atlas->needsUpload[i] || !system->atlas->hasContent[i]))
                return false;
        }
    }
    return true;
}

// The order matters: materials are rendered first, then inputs are sent, then the solver runs, and
// results are collected last. The early returns leave the queues as they are, so the work carries
// on at a later pass.
void EnlightenRuntimeManager::Update()
{
    if (!RealtimeLightmapsEnabled() || !m_UpdateManager)
        return;
    if (NeedsRecreate())
        CreateUpdateManager();
    m_OutputsReady = AreRealtimeOutputsReady();
    if (m_SceneLoadPending)
        return;
    // A solve still running: its commands and results change hands at a later frame.
    if (m_UpdateManager->IsWorkerBusy())
        return;

    const int32_t length = int32_t(m_MaterialQueue.size());
    const int32_t previous = m_QueueLengthLastFrame;
    m_QueueLengthLastFrame = length;
    const double start = NowMs();
    LightmapSettings& settings = *CurrentLightmapSettings();
    while (!m_MaterialQueue.empty())
    {
        const Hash128 input = m_MaterialQueue.front();
        if (RenderSystemAlbedo(input, settings.GetEnlightenSceneMapping(), settings.GetGISettings().m_EnableRealtimeLightmaps))
            InsertSorted(m_AlbedoApplyQueue, input);
        // Removed whether or not the render succeeded, so one broken system cannot block the
        // queue.
        m_MaterialQueue.erase(m_MaterialQueue.begin());
        if (NowMs() - start >= kMaterialBudgetMs)
            break;
    }
    if (!m_MaterialQueue.empty())
    {
        ++m_SkippedFrames;
        // While materials are still waiting, the solver is held back so that it works on a fuller
        // set of inputs. A queue shorter than on the previous pass counts as progress and waits
        // on. If it stays at 10 on entry, the first four passes return and the fifth goes ahead
        // with what is there.
        if (length < previous || m_SkippedFrames < 5)
            return;
        m_SkippedFrames = 0;
    }

    UpdateEnvironment();
    UpdateLights();
    SendSolverSettings(false);

    const auto albedoStart = std::chrono::steady_clock::now();
    // The index moves on only past failures, since a success erases the entry at i and brings the
    // next one into its place.
    for (size_t i = 0; i < m_AlbedoApplyQueue.size();)
    {
        if (ApplySystemAlbedo(m_AlbedoApplyQueue[i]))
            m_AlbedoApplyQueue.erase(m_AlbedoApplyQueue.begin() + long(i));
        else
        {
            LogError("Failed to issue albedo update.");
            ++i;
        }
        if (std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - albedoStart).count() >= kAlbedoBudgetNs)
            break;
    }
    // Signalled once the whole batch is in; if the budget cut it short, the remaining systems are
    // applied on a later pass first.
    if (m_AlbedoApplyQueue.empty())
        m_UpdateManager->InputsChanged();
    ++m_AlbedoUpdateCounter;

    m_UpdateManager->Update();

    bool texturesChanged = false;
    // Copies the pixels kept on the CPU into their textures. The solver writes to the record's own
    // memory and not to the texture, so a texture that was destroyed in the meantime is skipped
    // here without harm to the solver's target.
    for (auto& entry : m_AtlasOutputs)
        for (int i = 0; i < 3; ++i)
            if (entry.second->needsUpload[i])
            {
                entry.second->needsUpload[i] = false;
                texturesChanged = true;
                Texture2D* texture = ResolveAtlasTexture(entry.second->textures[i]);
                uint8_t* pixels = texture ? texture->GetWritablePixels() : nullptr;
                const std::vector<uint8_t>& own = entry.second->pixels[i];
                if (pixels && texture->GetDataWidth() * texture->GetDataHeight() * 4 == int(own.size()))
                {
                    std::memcpy(pixels, own.data(), own.size());
                    texture->UploadTexture();
                }
            }
    bool probesChanged = false;
    // The probe values are already in place, because the solver writes into the shared array; the
    // counters only tell whether LightProbes must be given them again.
    for (auto& entry : m_ProbeSets)
    {
        const int32_t counter = m_UpdateManager->GetProbeSetOutputCounter(entry.first);
        probesChanged = probesChanged || counter != entry.second.lastOutputCounter;
        entry.second.lastOutputCounter = counter;
    }
    if (texturesChanged)
        ++m_OutputCounter;
    ReleaseAtlasOutputs(true);
    if (probesChanged)
        if (LightProbes* probes = GetLightProbes())
            probes->SetRealtimeProbeData(m_RealtimeProbeData.data(), m_RealtimeProbeData.size() / kProbeFloats);
}

void InitializeEnlightenRuntimeManager()
{
    if (s_Manager)
        return;
    // The constructor copies the format, so it has to be chosen first.
    ChooseOutputFormat();
    s_Manager = new EnlightenRuntimeManager();
    SetIEnlighten(s_Manager);
    gPlayerLoopCallbacks.entries[kPlayerLoopSlot] = &UpdateSlot;
    // The device's formats are known once graphics start; the next update recreates the solver
    // when the choice changed.
    CallbackArray& graphics = GlobalCallbacks::Get().graphicsInitialized;
    // Guards against registering the same callback twice.
    if (!graphics.Contains(reinterpret_cast<void*>(&ChooseOutputFormat), nullptr))
        graphics.Register(&ChooseOutputFormat, nullptr, nullptr);
    // Probes rendered on awake wait until the realtime outputs are there to be reflected.
    SetReflectionProbeGIReadinessTest(&AreRealtimeOutputsReady);
}

// Detaches the hooks before deleting, so that neither the player loop nor the graphics callbacks
// can reach a manager that is going away. Does nothing when there is no manager.
void CleanupEnlightenRuntimeManager()
{
    if (!s_Manager)
        return;
    gPlayerLoopCallbacks.entries[kPlayerLoopSlot] = nullptr;
    GlobalCallbacks::Get().graphicsInitialized.Unregister(reinterpret_cast<void*>(&ChooseOutputFormat), nullptr);
    // Clears the test only if it is still the one installed here, so a replacement set by other
    // code stays in place.
    if (GetReflectionProbeGIReadinessTest() == &AreRealtimeOutputsReady)
        SetReflectionProbeGIReadinessTest(nullptr);
    SetIEnlighten(nullptr);
    delete s_Manager;
    s_Manager = nullptr;
}

EnlightenRuntimeManager* GetEnlightenRuntimeManager()
{
    return s_Manager;
}

bool HasEnlightenRuntimeManager()
{
    return s_Manager != nullptr;
}

bool IsRealtimeLightmapFormatRGB9e5()
{
    return s_IrradianceFormat == 22;
}

// Without a manager the answer is false, so a caller that waits for realtime outputs keeps
// waiting.
bool AreRealtimeOutputsReady()
{
    return s_Manager != nullptr && s_Manager->AreRealtimeOutputsReady();
}
