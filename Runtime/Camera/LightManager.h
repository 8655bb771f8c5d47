#pragma once

#include "Runtime/Math/Vector4f.h"

#include <cstdint>
#include <vector>

class Light;
struct SharedLightData;

// The lights a camera may see: directional ones apart from the local (spot and point) ones,
// whose bounding spheres go alongside.
struct VisibleLightInput
{
    std::vector<SharedLightData*> directional;
    std::vector<SharedLightData*> local;
    // Centre and radius of each local light.
    std::vector<Vector4f> spheres;
};

// The registry of enabled scene lights, in the order they were enabled.
class LightManager
{
public:
    void AddLight(Light& light);
    void RemoveLight(Light& light);
    const std::vector<Light*>& GetLights() const { return m_Lights; }

    // The renderable lights for a camera's culling mask. Area lights (baked only) never pass;
    // unknown types are logged and left out.
    void CollectVisibleLights(uint32_t cullingMask, VisibleLightInput& out) const;
    // Lights that are no scene lights (those particles carry) join the visible lights of each
    // type through the hook their module registers.
    using ExtraLightsHook = void (*)(uint32_t cullingMask, int type, VisibleLightInput& out);
    void SetExtraLightsHook(ExtraLightsHook hook) { m_ExtraLights = hook; }

private:
    std::vector<Light*> m_Lights;
    ExtraLightsHook m_ExtraLights = nullptr;
};

LightManager& GetLightManager();
