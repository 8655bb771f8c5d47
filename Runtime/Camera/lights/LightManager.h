#pragma once

#include "Runtime/Camera/lights/ActiveLights.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"

#include <cstdint>
#include <vector>

class Light;
class Transform;
struct Plane;
struct SharedLightData;

// The lights of one camera before culling: directional ones apart from the local (spot and point)
// ones, whose bounding spheres and shadow flags go alongside. Holds one reference on each local
// light's state.
struct VisibleLightInput
{
    VisibleLightInput() = default;
    VisibleLightInput(const VisibleLightInput&) = delete;
    VisibleLightInput& operator=(const VisibleLightInput&) = delete;
    ~VisibleLightInput();

    std::vector<Light*> directional;
    std::vector<SharedLightData*> local;
    // Centre and radius of each local light.
    std::vector<Vector4f> spheres;
    // 1 for a local light that casts shadows.
    std::vector<uint8_t> shadowFlags;
};

// What producers of extra lights need to cull and fill their lights for one camera.
struct LightCullingContext
{
    const Plane* planes = nullptr;
    int planeCount = 0;
    Matrix4x4f worldToClip {Matrix4x4f::identity};
    LocalLightCameraData camera;
    uint32_t cullingMask = 0xFFFFFFFFu;
};

// The registry of enabled scene lights, in the order they were enabled.
class LightManager
{
public:
    void AddLight(Light& light);
    void RemoveLight(Light& light);
    const std::vector<Light*>& GetLights() const { return m_Lights; }

    // The lights of one camera: those in a scene it sees (a light without a game object is seen
    // by all) and active for its layers, with one reference taken on each local light. Unknown
    // types are logged and left out. A light whose transform moved since the frame's update first
    // brings every moved light up to date.
    void PrepareLightsForCulling(uint64_t sceneMask, uint32_t cullingMask, VisibleLightInput& out);
    // The frame's main directional light among the listed ones, or null. Mode 1 takes only the
    // directional lights active for every layer (each brought up to date first); any other mode
    // every directional light.
    Light* FindMainDirectionalLight(int mode);

    // Has the light's transform tracked: its moves reach the light at the next
    // ApplyTransformChanges.
    void WatchTransform(Transform& transform);
    // Every listed light whose transform moved since the last call takes its world-space data
    // again; the render manager calls it once a frame.
    void ApplyTransformChanges();
    // Whether the light's transform carries no move this manager has not yet applied.
    bool TransformUnchanged(const Light& light) const;
    // Before a light is read: when its transform moved, every moved light takes its world-space
    // data again (ApplyTransformChanges).
    void RefreshLight(const Light& light);

private:
    std::vector<Light*> m_Lights;
    // The transform-change system "LightManager::kSystemTRS"; -1 until a light is carried by a
    // transform.
    int m_TransformSystem = -1;
};

// Creates the manager; the lighting module's start-up calls it. Cleanup drops it.
void InitializeLightManager();
void CleanupLightManager();
// The manager, made on first use when start-up has not run.
LightManager& GetLightManager();

// Lets the producers registered in the global light-culling callbacks add their lights of each
// local kind (spot, then point) to the extras, and keeps the counts in the extras' list.
void InvokeCullLightsCallbacks(const LightCullingContext& context, ActiveLightList& extras);

// Assembles a camera's local visible lights behind what the list already holds: on-screen spot
// lights (culled, then extra), on-screen point lights (culled, then extra), off-screen spot
// lights, off-screen point lights.
void BuildVisibleLights(const LightCullingContext& context, const VisibleLightInput& input, const LightCullingOutput& culled,
    const ActiveLightList& extras, ActiveLightList& out);
