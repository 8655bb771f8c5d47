#pragma once

#include "Runtime/Camera/probes/LightProbeSampling.h"
#include "Runtime/Camera/probes/ProxyVolumeParameters.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"

#include <cstdint>
#include <limits>
#include <vector>

class GameObject;
class Texture3D;

// A box over which the light probes are resampled on a grid into 3D textures, so that large
// renderers are lit per texel. This system registers no volume component class: volumes are
// made by code and join the manager while they are listed there.
struct LightProbeProxyVolume
{
    enum BoundingBoxMode : int
    {
        kBoundsAutomaticLocal = 0,
        kBoundsAutomaticWorld = 1,
        kBoundsCustom = 2,
    };
    enum RefreshMode : int
    {
        kRefreshAutomatic = 0,
        kRefreshEveryFrame = 1,
        kRefreshViaScripting = 2,
    };

    GameObject* gameObject = nullptr;
    int boundingBoxMode = kBoundsAutomaticLocal;
    // 0 from the probe density, else the three custom resolutions.
    int resolutionMode = 0;
    int refreshMode = kRefreshAutomatic;
    int32_t customResolution[3] = {1, 1, 1};
    float probeDensity = 1.0f;
    // +infinity in all three: not set yet, taken from the hierarchy's bounds once.
    Vector3f customSize = Vector3f(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity());
    Vector3f customOrigin = Vector3f(0, 0, 0);
    // 0 probes on the cell corners, else at the cell centres.
    int probePositionMode = 0;

    // What the update keeps: the box (local for modes 0 and 2, world for 1), its world bounds,
    // the resolution in use, the index in the manager's list.
    Vector3f boxCenter = Vector3f(0, 0, 0);
    Vector3f boxExtents = Vector3f(0, 0, 0);
    Vector3f worldMin = Vector3f(0, 0, 0);
    Vector3f worldMax = Vector3f(0, 0, 0);
    int32_t resolution[3] = {1, 1, 1};
    int16_t index = -1;
    bool dirty = true;
    // Two buffers of the combined (baked) and realtime textures, by instance ID.
    int32_t combined[2] = {0, 0};
    int32_t realtime[2] = {0, 0};
    int buffer = 0;

    // Box space to world: identity in world mode, else the transform's, moved to the custom
    // origin in custom mode.
    Matrix4x4f boxToWorld = Matrix4x4f::identity;
};

// What the renderers get of one volume each frame.
struct ProxyVolumeRenderData
{
    TextureID combined;
    TextureID realtime;
    // The combined texture's texel width.
    float texelSize = 0.0f;
    Vector3f boxCenter = Vector3f(0, 0, 0);
    Vector3f boxExtents = Vector3f(0, 0, 0);
    bool localSpace = false;
    Matrix4x4f worldToLocal = Matrix4x4f::identity;
};

// The volumes of the scene, updated once a frame before the cameras render.
class LightProbeProxyVolumeManager final : public ProxyVolumeRegistry
{
public:
    void AddVolume(LightProbeProxyVolume& volume);
    void RemoveVolume(LightProbeProxyVolume& volume);
    const std::vector<LightProbeProxyVolume*>& GetVolumes() const { return m_Volumes; }
    const std::vector<ProxyVolumeRenderData>& GetRenderData() const { return m_RenderData; }
    bool IsEnabled() const { return m_Enabled; }

    // When there are volumes: the render data refilled, each volume brought up to date (and
    // resampled when needed) in list order.
    void Update();
    // The same with the enabled flag given: without it volumes keep their textures.
    void UpdateVolumes(bool enabled);
    void UpdateVolume(LightProbeProxyVolume& volume, int index);
    // Marks every automatically refreshed volume dirty.
    void MarkAutomaticVolumesDirty();

    int FindVolumeIndex(const GameObject& gameObject) const override;
    // The render data as the render loops bind it.
    void GetRecords(std::vector<ProxyVolumeRecord>& out) const;

private:
    std::vector<LightProbeProxyVolume*> m_Volumes;
    std::vector<ProxyVolumeRenderData> m_RenderData;
    bool m_Enabled = false;
};

// Made at lighting start-up after the light manager; listens for light-probe changes.
void InitializeLightProbeProxyVolumeManager();
void CleanupLightProbeProxyVolumeManager();
// Null before start-up and after clean-up.
LightProbeProxyVolumeManager* GetLightProbeProxyVolumeManager();

// The power of two nearest to m (a tie takes the larger), at least 1.
int NearestProxyVolumeResolution(unsigned m);
// Per axis: the custom value (at least 1), or from the size and the density (clamped to 0.01..1).
void ComputeProxyVolumeResolution(const LightProbeProxyVolume& volume, const Vector3f& size, int32_t out[3]);
// Corner positioning stretches each extent by n / (n - 1), so that the outer probes land on the box.
Vector3f ProxyVolumeSamplingExtents(const LightProbeProxyVolume& volume);
