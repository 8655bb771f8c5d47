#pragma once

#include "Platform/GI/EnlightenData.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

// The kit's runtime: systems, probe sets, lights and environments keyed by GUID, solved on the
// program's worker threads by an update manager that takes commands from one thread.
namespace Enlighten
{
// Output texture formats of the updaters.
constexpr int kGpuTextureFormatRGBA8 = 3;
constexpr int kGpuTextureFormatRGB9E5 = 11;
// Irradiance output formats of the properties and solution spaces.
constexpr int kIrradianceOutputRGB9E5 = 5;
constexpr int kIrradianceOutputRGBM = 6;
// Range of the RGBM encoding.
constexpr float kRGBMRange = 5.0f;

class IGpuTextureUpdater
{
public:
    virtual void Release() = 0;
    virtual ~IGpuTextureUpdater() {}
    // Where the texel (0, 0) of the output goes, and the bytes from one row to the next.
    virtual void* GetDestination() = 0;
    virtual int GetRowPitch() = 0;
    virtual int GetLockFlags() = 0;
    virtual int GetUpdateGranularity() = 0;
    virtual void BeginUpdate() {}
    virtual void EndUpdate() {}
    virtual void Lock() {}
    virtual void Unlock() {}
    virtual bool IsFormat(int format) = 0;
};

class IGpuTexture
{
public:
    virtual void Release() = 0;
    virtual ~IGpuTexture() {}
    virtual IGpuTextureUpdater* GetTextureUpdater() = 0;
};

class ILimiter
{
public:
    virtual ~ILimiter() {}
    // Asked between steps of a task: true ends the task early.
    virtual bool ShouldStop() = 0;
};

// One thread's share of a solve: the task context, the limiter, the thread's index.
struct TaskRecord
{
    void* context;
    ILimiter* limiter;
    void* threadIndex;
};

// Runs one step of a task; true while the task has more work.
bool ExecuteTaskStep(void* context, void* threadIndex);

// The worker threads the program supplies. RunTasks hands record i to thread i and returns
// when every thread is done.
class IThreadGroup
{
public:
    virtual void Release() = 0;
    virtual ~IThreadGroup() {}
    virtual void CreateThreads() = 0;
    virtual void DestroyThreads() = 0;
    virtual int GetNumThreads() = 0;
    virtual void RunTasks(TaskRecord* tasks) = 0;
};

struct UpdateManagerProperties
{
    int32_t m_IrradianceOutputFormat = 0;
    int32_t m_CubemapOutputFormat = 0;
    int32_t m_OutputFormatByteOrder = 0;
    int32_t m_SolveType = 0;
    int32_t m_MaxProbeSetsPerUpdate = 0;
    int32_t m_StatsProfile = 0;
    IThreadGroup* m_ThreadGroup = nullptr;
    ILimiter* m_Limiter = nullptr;
    void* m_ThreadCreationCommand = nullptr;
    int32_t m_WorkerThreadAffinity = 0;
    int32_t m_WorkerThreadAffinitySecondary = 0;
    int32_t m_InputLightingPrecisionHint = 0;
    bool m_UseEntireProbeSetSolver = false;
    bool m_UseProbeSetLod = false;
};

struct SolverSettings
{
    int32_t mode = 1;
    float indirectOutputScale = 1.0f;
    float bounceScale = 0.9f;
    float temporalCoherenceThreshold = 1.0f;
    float fourth = 0.0625f;
    float fifth = 1.0f;
    int32_t extra = 0;
    uint8_t flags = 60;
};

struct DirectionalLight
{
    Hash128 guid {};
    float colour[3] = {};
    float direction[4] = {0, 0, 1, 0};
};
struct PointLight
{
    Hash128 guid {};
    float colour[3] = {};
    float position[4] = {0, 0, 0, 1};
    float range = 10.0f;
    // 16 attenuation values from the light's position to its range; null: inverse square.
    const float* falloff = nullptr;
};
struct Spotlight
{
    Hash128 guid {};
    float colour[3] = {};
    float position[4] = {0, 0, 0, 1};
    float direction[4] = {0, 0, 1, 0};
    float range = 10.0f;
    float outerAngle = 0.0f;
    float innerAngle = 0.0f;
    const float* falloff = nullptr;
};

// Per-cluster linear albedo and emission, four floats each.
size_t CalcAlbedoBufferSize(const InputWorkspace& workspace);
size_t CalcEmissiveBufferSize(const InputWorkspace& workspace);
size_t CalcDynamicMaterialWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData& data);
size_t CalcMaterialGuidsLookupWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData& data);
void InitialiseDynamicMaterialWorkspace(void* workspace, const ClusterAlbedoWorkspaceMaterialData& data);
// Albedo texels are sRGB bytes (RGBA8), emission texels four half floats; each cluster takes the
// mean of its sampled texels. A material marked dynamic takes its colour from the workspace.
bool InitialiseAlbedoBufferFromTexture(const uint8_t* texels, int rowPitch, const ClusterAlbedoWorkspaceMaterialData& data, const void* workspace,
    float* albedoBuffer);
bool InitialiseEmissiveBufferFromTexture(const uint16_t* texels, int rowPitch, const ClusterAlbedoWorkspaceMaterialData& data, const void* workspace,
    float* emissiveBuffer);
bool UpdateAlbedoBuffer(const ClusterAlbedoWorkspaceMaterialData& data, const void* workspace, float* albedoBuffer);
bool UpdateEmissiveBuffer(const ClusterAlbedoWorkspaceMaterialData& data, const void* workspace, float* emissiveBuffer);
bool SetMaterialEmissiveDynamic(void* lookup, void* workspace, const ClusterAlbedoWorkspaceMaterialData& data, const Hash128& materialGuid);
bool SetMaterialEmissiveColour(void* lookup, void* workspace, const ClusterAlbedoWorkspaceMaterialData& data, const Hash128& materialGuid, const float colour[3]);

class MultithreadCpuUpdateManager;

// The output of one system: the two textures the solver writes through, and the solve's result
// kept until the main thread commits it.
class SolutionSpace
{
public:
    SolutionSpace(const RadSystemCore& core, IGpuTexture* irradiance, IGpuTexture* directionality, int irradianceFormat);
    ~SolutionSpace();
    SolutionSpace(const SolutionSpace&) = delete;
    SolutionSpace& operator=(const SolutionSpace&) = delete;

    bool HasNewResult() const { return m_NewResult; }
    bool IsComplete() const { return m_Complete; }
    bool HasValidOutput(int index) const { return m_Valid[index]; }
    // Writes the result into the textures' pixel memory.
    void Commit();
    // Linear irradiance of an output texel, as the solve left it.
    const float* GetIrradiance(int x, int y) const { return &m_Irradiance[(size_t(y) * m_Width + x) * 4]; }

private:
    friend class CpuSystem;
    int m_Width;
    int m_Height;
    IGpuTexture* m_Textures[2];
    int m_IrradianceFormat;
    std::vector<float> m_Irradiance;
    std::vector<float> m_Direction;
    bool m_NewResult = false;
    bool m_Complete = false;
    bool m_Valid[2] = {false, false};
};

class BaseSystem
{
public:
    virtual ~BaseSystem() {}
    const Hash128& GetGuid() const { return m_Guid; }
    SolutionSpace* GetSolutionSpace() const { return m_SolutionSpace; }

protected:
    friend class MultithreadCpuUpdateManager;
    Hash128 m_Guid {};
    const RadSystemCore* m_Core = nullptr;
    const InputWorkspace* m_Workspace = nullptr;
    SolutionSpace* m_SolutionSpace = nullptr;
    Hash128 m_Environment {};
};

// A system solved on the CPU: the radiosity of its clusters, gathered from lights, the
// environment and each other, then gathered again by the output texels.
class CpuSystem : public BaseSystem
{
public:
    CpuSystem() = default;
    ~CpuSystem() override = default;
    // Runs on the updating thread after a solve: commits a new result.
    virtual void OnUpdateComplete();

    bool Initialise(const RadSystemCore& core, const InputWorkspace& workspace);
    void SetAlbedo(const float* albedo, const float* emissive);
    // One gather of the clusters and the output texels; true when anything moved.
    bool Solve(const MultithreadCpuUpdateManager& manager);
    const float* GetClusterRadiosity(uint32_t cluster) const { return &m_Radiosity[size_t(cluster) * 4]; }
    int GetSettleFrames() const { return m_Settle; }

private:
    friend class MultithreadCpuUpdateManager;
    std::vector<float> m_Albedo;
    std::vector<float> m_Emissive;
    std::vector<float> m_Radiosity;
    std::vector<float> m_Scratch;
    std::vector<float> m_SkyVisibility;
    // Unit direction from each output texel to the cluster of each of its links.
    std::vector<float> m_TexelLinkDirections;
    int m_Settle = 0;
};

class ProbeSet
{
public:
    ProbeSet(const RadProbeSetCore& core, float* output, int probeCount, int coefficients);
    const Hash128& GetGuid() const { return m_Core.m_Guid; }
    int32_t GetOutputCounter() const { return m_OutputCounter; }

private:
    friend class MultithreadCpuUpdateManager;
    const RadProbeSetCore& m_Core;
    float* m_Output;
    int m_ProbeCount;
    int m_Coefficients;
    Hash128 m_Environment {};
    std::vector<float> m_Result;
    bool m_NewResult = false;
    int32_t m_OutputCounter = 0;
};

// The update manager: the calling thread queues commands and asks for updates; one kit thread
// solves, spreading each solve over the program's thread group. Commands and results change
// hands only while that thread is idle.
class MultithreadCpuUpdateManager
{
public:
    explicit MultithreadCpuUpdateManager(const UpdateManagerProperties& properties);
    virtual void Release();
    virtual ~MultithreadCpuUpdateManager();
    // Commits the last solve's results, applies the queued commands and starts the next solve
    // when anything needs one. Nothing while a solve runs.
    virtual void Update();
    // The factory of system objects.
    virtual CpuSystem* CreateSystemObject();

    void FinishPendingWork();
    void Stop();
    // True while a solve runs.
    bool IsWorkerBusy() const;
    bool IsStopRequested() const { return m_Quit.load(std::memory_order_acquire); }

    BaseSystem* AllocateSystem(const RadSystemCore* core, const InputWorkspace* workspace, int count);
    bool AddSystem(BaseSystem* system);
    void RemoveSystem(const Hash128& guid);
    bool HasSystem(const Hash128& guid) const;
    SolutionSpace* AllocateSystemSolutionSpace(const RadSystemCore* core, IGpuTexture* irradiance, IGpuTexture* directionality, int irradianceFormat);
    void ReleaseSolutionSpaces(SolutionSpace** spaces, int count);
    void SetSystemSolutionSpaces(BaseSystem* system, SolutionSpace** spaces, int count);

    ProbeSet* AllocateProbeSet(const RadProbeSetCore* core, int flags, const void* positions, float* output, int probeCount, int coefficients);
    bool AddProbeSet(ProbeSet* probeSet);
    void RemoveProbeSet(const Hash128& guid);
    void ReleaseProbeSet(ProbeSet* probeSet);
    bool HasProbeSet(const Hash128& guid) const;
    int32_t GetProbeSetOutputCounter(const Hash128& guid) const;

    void SetSolverSettings(const SolverSettings& settings);
    void RemoveLight(const Hash128& guid);
    void UpdateLight(const DirectionalLight& light);
    void UpdateLight(const PointLight& light);
    void UpdateLight(const Spotlight& light);
    void SetEnvironmentValues(const Hash128& guid, int resolution, const float* values);
    void SetEnvironmentNoValues(const Hash128& guid);
    void InputsChanged();
    void FlushCommands(int count);
    void SetSystemEnvironment(const Hash128& system, const Hash128& environment);
    void SetProbeSetEnvironment(const Hash128& probeSet, const Hash128& environment);
    void SetSystemAlbedo(const Hash128& system, const float* albedo, const float* emissive);

    const SolverSettings& GetSolverSettings() const { return m_Settings; }
    int GetNumThreads() const { return m_ThreadGroup ? m_ThreadGroup->GetNumThreads() : 0; }
    // The light reaching a point with a normal from every light and from an environment.
    void GatherDirect(const float* position, const float* normal, float skyVisibility, const Hash128& environment, float out[3]) const;
    const CpuSystem* FindSystem(const Hash128& guid) const;

private:
    struct Light
    {
        int kind;
        DirectionalLight directional;
        PointLight point;
        Spotlight spot;
        float falloff[16];
        bool hasFalloff;
    };
    struct SolveContext;

    void Enqueue(std::function<void()> command);
    void ApplyCommands();
    void CommitResults();
    void WorkerMain();
    void RunSolve();
    void SolveProbeSet(ProbeSet& probeSet) const;
    void MarkAllUnsettled();

    UpdateManagerProperties m_Properties;
    IThreadGroup* m_ThreadGroup;
    SolverSettings m_Settings;
    std::map<Hash128, CpuSystem*> m_Systems;
    std::map<Hash128, ProbeSet*> m_ProbeSets;
    std::map<Hash128, Light> m_Lights;
    // Per environment, the mean colour of each cube face.
    std::map<Hash128, std::vector<float>> m_Environments;
    std::vector<std::function<void()>> m_Commands;
    std::vector<CpuSystem*> m_SolveSystems;
    std::vector<ProbeSet*> m_SolveProbeSets;

    mutable std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Idle;
    bool m_SolveRequested = false;
    bool m_Busy = false;
    std::atomic<bool> m_Quit {false};
    bool m_Stopped = false;
    std::thread m_Worker;
};

// Packs linear RGB into the shared-exponent RGB9e5 word.
uint32_t PackRGB9E5(const float rgb[3]);
void UnpackRGB9E5(uint32_t packed, float rgb[3]);
} // namespace Enlighten
