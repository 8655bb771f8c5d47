#pragma once

#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"

#include <atomic>
#include <cstdint>

enum LightType
{
    kLightSpot = 0,
    kLightDirectional = 1,
    kLightPoint = 2,
    kLightArea = 3,
};

enum LightRenderMode
{
    kLightRenderAuto = 0,
    kLightRenderImportant = 1,
    kLightRenderNotImportant = 2,
};

// A light's render data, shared by reference with the culling results and render jobs, so it is
// copied before a light changes it.
struct SharedLightData
{
    std::atomic<int> refCount {1};
    int type = kLightDirectional;
    uint32_t cullingMask = 0xFFFFFFFFu;
    float intensity = 1.0f;
    float range = 10.0f;
    float areaRange = 0.0f;
    float spotAngle = 30.0f;
    // How much of the light realtime GI bounces; 0 leaves the light out of the bounce.
    float bounceIntensity = 1.0f;
    // Range times this is a spot light's bounding radius: the cone's far corners lie that far.
    float spotBoundingSphereFactor = 1.0f;
    bool hasCookie = false;
    // 0 none, 1 hard, 2 soft.
    int shadowType = 0;
    float shadowStrength = 1.0f;
    // Bake type 4 means not baked.
    int bakeType = 4;
    int mixedLightingMode = 0;
    bool baked = false;
    int renderMode = kLightRenderAuto;
    bool excludeFromMainLight = false;
    int instanceID = 0;
    ColorRGBAf color {1.0f, 1.0f, 1.0f, 1.0f};
    // Colour times intensity, as the shaders get it.
    ColorRGBAf finalColor {1.0f, 1.0f, 1.0f, 1.0f};
    Vector3f position {0.0f, 0.0f, 0.0f};
    // The light's +z axis in the world.
    Vector3f forward {0.0f, 0.0f, 1.0f};
    Matrix4x4f worldToLight {Matrix4x4f::identity};
    Matrix4x4f lightToWorld {Matrix4x4f::identity};

    SharedLightData() = default;
    SharedLightData(const SharedLightData& other);
    SharedLightData& operator=(const SharedLightData&) = delete;

    void AddRef() { refCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();
    bool HasShadows() const { return shadowType != 0; }
    // The range culling and shading use: area lights keep theirs apart.
    float GetRange() const { return type == kLightArea ? areaRange : range; }
};

// 2 for a light that reaches the scene only through baked data (area lights, bake type 2), 1 for
// a mixed light with mixed-lighting mode 1, else 0.
int GetLightBakeClass(const SharedLightData& light);
// Whether the light lights anything for a layer mask: not baked-only, on a shared layer, bright
// enough and with a usable shape.
bool IsLightActiveForLayers(const SharedLightData& light, uint32_t cullingMask);
// A point light needs a range, a spot light a range and an angle.
bool IsLightShapeValid(const SharedLightData& light);
// Intensity times the colour's brightness.
float GetLightBrightness(const SharedLightData& light);

// A scene light. This system registers no light component class, so lights are made by code and
// enter the light manager's list while they are enabled.
class Light
{
public:
    Light();
    ~Light();
    Light(const Light&) = delete;
    Light& operator=(const Light&) = delete;

    void SetEnabled(bool enabled);
    bool GetEnabled() const { return m_Enabled; }
    void SetType(int type);
    void SetColor(const ColorRGBAf& color);
    void SetIntensity(float intensity);
    void SetRange(float range);
    void SetSpotAngle(float degrees);
    void SetBounceIntensity(float intensity);
    void SetRenderMode(int mode);
    void SetCullingMask(uint32_t mask);
    void SetShadowType(int type);
    // Position and orientation from the light's local-to-world matrix.
    void SetMatricesFromTransform(const Matrix4x4f& localToWorld);

    const SharedLightData& GetState() const { return *m_State; }
    SharedLightData* GetSharedState() const { return m_State; }
    // Gives the light a private copy of its state when others hold references to it.
    void MakeStateUnique();

private:
    void UpdateDerived();

    SharedLightData* m_State;
    bool m_Enabled = false;
};
