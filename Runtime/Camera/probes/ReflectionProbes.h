#pragma once

#include "Runtime/Camera/probes/ProbeShaderParameters.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"

#include <cstdint>
#include <deque>
#include <vector>

class Camera;
struct CullingResults;
class GameObject;
class RenderTexture;
class Texture;
class Transform;
struct RenderNode;

// A reflection probe: the surroundings of a point as a cubemap that renderers inside its box
// reflect. This system registers no probe component class: probes are made by code and listed
// with the manager while enabled.
struct ReflectionProbe
{
    enum Mode : int
    {
        kModeBaked = 0,
        kModeRealtime = 1,
        kModeCustom = 2,
    };
    enum TimeSlicing : int
    {
        kAllFacesAtOnce = 0,
        kIndividualFaces = 1,
        kNoTimeSlicing = 2,
    };

    GameObject* gameObject = nullptr;
    // 0 cube; 1 flat, which is never a visible probe.
    int type = 0;
    int mode = kModeBaked;
    int resolution = 128;
    int16_t importance = 1;
    Vector3f boxSize = Vector3f(10, 10, 10);
    Vector3f boxOffset = Vector3f(0, 0, 0);
    float intensity = 1.0f;
    float blendDistance = 1.0f;
    bool hdr = false;
    bool boxProjection = false;
    // 0 on awake, 1 every frame, 2 by request.
    int refreshMode = 0;
    int timeSlicingMode = kNoTimeSlicing;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float shadowDistance = 100.0f;
    uint32_t cullingMask = 0xFFFFFFFFu;
    // 1 sky, 2 solid colour.
    uint32_t clearFlags = 1;
    ColorRGBAf backgroundColor = ColorRGBAf(0.192157f, 0.301961f, 0.474510f, 0.0f);
    // A flat probe's captured extents.
    Vector3f captureExtents = Vector3f(1, 1, 1);
    Texture* bakedTexture = nullptr;
    Texture* customBakedTexture = nullptr;
    // Where a realtime refresh goes when given; else the probe's own texture, made on demand.
    RenderTexture* realtimeTarget = nullptr;

    // The manager's bookkeeping; the realtime texture by instance ID.
    int32_t realtimeTexture = 0;
    bool realtimeValid = false;
    int index = -1;
    bool refreshing = false;
    int lastRenderID = 0;
    int poolEntry = -1;
};

// What the renderers blend: the visible probes' boxes and records and the default record.
struct VisibleReflectionProbeData
{
    struct Probe
    {
        TextureID texture;
        Vector4f hdr;
        Vector3f boxOffset;
        float blendDistance = 0.0f;
        Matrix4x4f localToWorld;
        int importance = 0;
        int textureInstanceID = 0;
        bool boxProjection = false;
        int probeInstanceID = 0;
    };
    std::vector<AABB> bounds;
    std::vector<Probe> probes;
    ReflectionProbeRecord defaults;
};

// The scene's reflection probes: the default reflection, realtime refreshes through a hidden
// camera, and each renderer's two probes and their blend.
class ReflectionProbes
{
public:
    ReflectionProbes();
    ~ReflectionProbes();
    ReflectionProbes(const ReflectionProbes&) = delete;
    ReflectionProbes& operator=(const ReflectionProbes&) = delete;

    void AddProbe(ReflectionProbe& probe);
    void RemoveProbe(ReflectionProbe& probe);
    const std::vector<ReflectionProbe*>& GetProbes() const { return m_Probes; }

    void SetDefaultReflection(int32_t cubemapID, float intensity);
    int32_t GetDefaultReflectionID() const { return m_DefaultReflection; }
    float GetDefaultReflectionIntensity() const { return m_DefaultIntensity; }

    // Instance ID of the probe's texture for its mode; 0 with "Unknown probe mode: %d".
    int32_t GetProbeTexture(const ReflectionProbe& probe) const;
    // The texture of the instance ID, or the built-in black cube with isDefault set.
    static TextureID GetDefaultOrProbeTexture(int32_t textureID, bool& isDefault);
    // The decode values of the probe's texture at its intensity.
    Vector4f GetProbeDecodeValues(const ReflectionProbe& probe) const;
    static Vector4f GetDecodeValues(int32_t textureID, float intensity);
    static AABB GetProbeBounds(const ReflectionProbe& probe);
    // Where a renderer with a probe anchor looks for probes: a cube probe listed on the anchor's
    // game object is its one probe (index and importance); else its bounds centred on the
    // anchor. Without an anchor its own bounds, index -1.
    void GetProbeAnchor(const Transform* anchor, const AABB& rendererBounds, AABB& bounds, int& index, int& importance) const;

    // Schedules the probe's refresh (into `target` when given); its render id, the frame count.
    int RenderProbe(ReflectionProbe& probe, int timeSlicing, RenderTexture* target, bool force);
    // Every enabled realtime probe refreshed every frame.
    void UpdateRealtimeProbes();
    void RefreshAllProbes();
    // Runs the queued requests the quality level allows; whether a probe finished.
    bool ProcessRequests();
    void RebuildVisibleProbes();
    const VisibleReflectionProbeData& GetVisibleProbes() const { return m_Visible; }
    static void CopyVisibleProbeData(VisibleReflectionProbeData& destination, const VisibleReflectionProbeData& source);

    // The hidden capture camera, made on first use.
    Camera* GetProbeCamera();
    // Requests waiting, for tests of the scheduling.
    size_t GetPendingRequestCount() const { return m_AllAtOnce.size() + m_TimeSliced.size(); }
    // The cube a refreshing probe's faces are rendered into before the filter; null when the probe
    // is not being refreshed.
    RenderTexture* GetCaptureTexture(const ReflectionProbe& probe) const;

    // Destroys the free pool entries' textures (the active scene changed).
    void DestroyFreePoolEntries();

private:
    struct Request
    {
        ReflectionProbe* probe = nullptr;
        int faceMask = 63;
        int kind = 0;
    };
    struct PoolEntry
    {
        uint64_t key[2] = {0, 0};
        bool free = true;
        // Instance IDs: the textures may be gone when the manager is.
        int32_t target = 0;
        int32_t filtered = 0;
        bool owned = false;
    };
    enum RequestKind : int
    {
        kRenderFaces = 0,
        kFilter = 1,
        kFinish = 2,
        kAllAtOnce = 3,
    };

    bool IsEnabled(const ReflectionProbe& probe) const;
    void ScheduleRequest(int kind, ReflectionProbe& probe, int faceMask);
    // Whether a request of the probe's waits.
    bool HasPendingRequest(const ReflectionProbe& probe) const;
    void ExecuteRequest(const Request& request);
    int FindOrCreatePoolEntry(ReflectionProbe& probe);
    void CreateProbeTexture(const ReflectionProbe& probe, bool useMips, PoolEntry& entry);
    int ResolutionOf(const ReflectionProbe& probe) const;
    void RefreshProbeData(const ReflectionProbe& probe);

    int32_t m_DefaultReflection = 0;
    float m_DefaultIntensity = 1.0f;
    int32_t m_ProbeCamera = 0;
    std::vector<ReflectionProbe*> m_Probes;
    std::vector<PoolEntry> m_Pool;
    std::vector<Request> m_AllAtOnce;
    std::deque<Request> m_TimeSliced;
    int m_QualitySwitch = -1;
    bool m_NotRendering = true;
    VisibleReflectionProbeData m_Visible;
};

// The realtime GI's readiness test, which refreshes of probes rendered on awake wait for; the GI
// module installs it. Without one nothing holds them back.
using RealtimeGIReadinessTest = bool (*)();
void SetReflectionProbeGIReadinessTest(RealtimeGIReadinessTest test);
RealtimeGIReadinessTest GetReflectionProbeGIReadinessTest();

// Made at start-up, with its scene-change and refresh-all callbacks; the manager or null.
void InitializeReflectionProbes();
void CleanupReflectionProbes();
ReflectionProbes* GetReflectionProbesPtr();
ReflectionProbes& GetReflectionProbes();

// The renderer's two probes and their blend from the visible data: its bounds, an explicit
// anchor probe (index -1 for none) and the usage (0 off, 1 blend probes, 2 blend probes and
// skybox, 3 simple).
void GetProbeBlendInfo(const VisibleReflectionProbeData& data, const AABB& rendererBounds, int anchorIndex, int anchorImportance, int usage,
    ReflectionProbeRecord& out);
// The node's record by its reflection-probe usage and probe volume.
void GetRendererBlendInfo(const VisibleReflectionProbeData& data, const RenderNode& node, ReflectionProbeRecord& out);

// One capture of a probe: the probe, whether it is still to render, where it goes, the faces and
// the capture's flags.
struct ReflectionProbeJobState
{
    ReflectionProbe* probe = nullptr;
    bool pending = true;
    RenderTexture* target = nullptr;
    int faceMask = 0;
    int flags = 0;
};
// A fresh job: nothing to capture yet, still to render.
void InitReflectionProbeJobState(ReflectionProbeJobState& state);
// Capture of a probe through the probe camera into the job's target: a cube probe (or none: the
// sky alone) into the faces of the mask, a flat one orthographically. Other types render nothing.
void RenderProbe(ReflectionProbeJobState& state, ReflectionProbe* probe, int faceMask, int flags);
// The job's faces rendered by the probe camera into its cube target, a face a frame when the
// refresh is time-sliced; false, rendering nothing, for a target that is not a cube.
bool RenderProbeTimeSliced(ReflectionProbeJobState& state);
// A culling callback that keeps no renderer visible: the capture of the sky alone.
void CullNothingCallback(CullingResults& results);
// Whether a probe's faces are being rendered (the sky then sees no sun colour).
bool IsRenderingReflectionProbe();
