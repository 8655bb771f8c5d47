#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Utilities/RefcountedData.h"

#include <atomic>
#include <cstdint>
#include <memory>

class RenderingCommandBuffer;
class RenderingEvents;
class Texture;
class Transform;
struct Flare;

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

// The points of a light's shadow rendering where its command buffers run.
enum LightEvent
{
    kLightEventBeforeShadowMap = 0,
    kLightEventAfterShadowMap = 1,
    kLightEventBeforeScreenspaceMask = 2,
    kLightEventAfterScreenspaceMask = 3,
    kLightEventBeforeShadowMapPass = 4,
    kLightEventAfterShadowMapPass = 5,
    kLightEventCount = 6,
};

// The passes of a shadow map a light command buffer runs for: cube face f bit f, directional
// cascade k bit 6 + k, a spot light's one view bit 10.
enum ShadowMapPassMask : uint32_t
{
    kShadowMapPassPointAll = 0x3F,
    kShadowMapPassDirectionalAll = 0x3C0,
    kShadowMapPassSpot = 0x400,
    kShadowMapPassAll = 0x7FF,
};
inline uint32_t DirectionalCascadePass(int cascade) { return 1u << (6 + cascade); }

// A light's render data, shared by reference with the culling results and render jobs, so it is
// copied before a light changes it.
struct SharedLightData
{
    // A light falloff table of 16 floats (GI memory), shared by reference: realtime GI makes one
    // and its lights hold references to it.
    class ZizavInputLightFalloffTable : public RefcountedData
    {
    public:
        static constexpr int kCount = 16;
        explicit ZizavInputLightFalloffTable(const float values[kCount]);
        const float* GetTable() const { return m_Table; }
        // Frees the table, then the holder.
        void DestroyData() override;

    private:
        ~ZizavInputLightFalloffTable() override;
        float* m_Table = nullptr;
    };
    // What realtime GI takes of the light beyond its settings: a reference to the falloff table.
    struct GIInputRecord
    {
        ZizavInputLightFalloffTable* falloffTable = nullptr;
    };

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
    // The light's own cookie (a 2D texture for spot and directional lights, a cube for point
    // lights) and, for a directional light, the world size one repeat of it covers.
    TextureID cookie;
    int cookieDimension = 0;
    float cookieSize = 10.0f;
    // 0 none, 1 hard, 2 soft.
    int shadowType = 0;
    float shadowStrength = 1.0f;
    // Where a spot or point light's shadow map starts, and its depth bias.
    float shadowNearPlane = 0.2f;
    float shadowBias = 0.05f;
    // Bake type 4 means not baked.
    int bakeType = 4;
    int mixedLightingMode = 0;
    bool baked = false;
    int renderMode = kLightRenderAuto;
    bool excludeFromMainLight = false;
    // Draws a halo around the light.
    bool drawHalo = false;
    // An area light's rectangle.
    float areaWidth = 1.0f;
    float areaHeight = 1.0f;
    int instanceID = 0;
    // -1 takes the quality level's shadow resolution.
    int shadowResolution = -1;
    // The shadow-mask channel of a mixed light; -1 for none.
    int occlusionMaskChannel = -1;
    // Colour temperature in kelvin, used when the light and the graphics settings ask for it.
    float colorTemperature = 6570.0f;
    bool useColorTemperature = false;
    // A spot light's cos(a) / sin(a) and 1 / cos(a), a its half angle.
    float spotCotangent = 0.0f;
    float spotInverseCosine = 1.0f;
    ColorRGBAf color {1.0f, 1.0f, 1.0f, 1.0f};
    // Colour times intensity, as the shaders get it.
    ColorRGBAf finalColor {1.0f, 1.0f, 1.0f, 1.0f};
    Vector3f position {0.0f, 0.0f, 0.0f};
    // The light's +z axis in the world.
    Vector3f forward {0.0f, 0.0f, 1.0f};
    Matrix4x4f worldToLight {Matrix4x4f::identity};
    Matrix4x4f lightToWorld {Matrix4x4f::identity};
    // The light's command buffers per light event (null without any); copies share them.
    std::shared_ptr<RenderingEvents> commandBuffers;
    GIInputRecord giInput;

    SharedLightData() = default;
    // A copy holds references of its own.
    SharedLightData(const SharedLightData& other);
    ~SharedLightData();
    SharedLightData& operator=(const SharedLightData&) = delete;

    void AddRef() { refCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();
    bool HasShadows() const { return shadowType != 0; }
    // The range culling and shading use: area lights keep theirs apart.
    float GetRange() const { return type == kLightArea ? areaRange : range; }
};

// Runs, in order, the command buffers of the light's event whose pass mask shares a bit with
// `passes`; nothing for a light without any. They run in the given pass context with its
// light-event byte 1, its earlier value back afterwards; without one, in a context over the
// global properties and keywords.
void ExecuteLightCommandBuffers(const SharedLightData& light, int event, uint32_t passes);
struct CommandBufferPassContext;
void ExecuteLightCommandBuffers(const SharedLightData& light, int event, uint32_t passes, CommandBufferPassContext& context);
// Returns the temporaries the light's command buffers made during a render.
void CleanupLightCommandBuffers(const SharedLightData& light);
// The falloff values the record's reference holds; null without one.
const float* GetLightFalloffTable(const SharedLightData::GIInputRecord& record);
// Takes a reference to the table (when set), drops the one the slot held, stores the table.
void AssignFalloffTableRef(SharedLightData::ZizavInputLightFalloffTable*& slot, SharedLightData::ZizavInputLightFalloffTable* table);
// Drops the record's own reference; the light's state runs it as it goes.
void DestroyLightGIInputRecord(SharedLightData::GIInputRecord& record);

// 2 for a light that reaches the scene only through baked data (area lights, bake type 2), 1 for
// a mixed light with mixed-lighting mode 1, else 0.
int GetLightBakeClass(const SharedLightData& light);
// Whether the light lights anything for a layer mask: not baked-only, on a shared layer, bright
// enough and with a usable shape.
bool IsLightRenderable(const SharedLightData& light, uint32_t cullingMask);
// A point light needs a range, a spot light a range and an angle.
bool IsLightShapeValid(const SharedLightData& light);
// Intensity times the colour's brightness.
float GetLightBrightness(const SharedLightData& light);

// A scene light. This system registers no light component class, so lights are made by code and
// enter the light manager's list while they are enabled. A light carried by a transform keeps
// its halo and flare there; its game object's activity and layer count as the light's.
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
    // The light's cookie; null for none.
    void SetCookie(const Texture* cookie);
    void SetCookieSize(float size);
    // Runs the buffer (one reference held) at the event for the shadow-map passes of the mask.
    void AddCommandBuffer(int event, RenderingCommandBuffer& buffer, uint32_t shadowPassMask = kShadowMapPassAll);
    void RemoveCommandBuffers(int event);
    void RemoveAllCommandBuffers();
    int GetCommandBufferCount() const;
    // Position and orientation from the light's local-to-world matrix.
    void SetMatricesFromTransform(const Matrix4x4f& localToWorld);

    const SharedLightData& GetState() const { return *m_State; }
    SharedLightData* GetSharedState() const { return m_State; }
    // Gives the light a private copy of its state when others hold references to it.
    void MakeStateUnique();

    // Held by instance ID: a destroyed transform reads back as none.
    void SetTransform(Transform* transform);
    Transform* GetTransform() const;
    void SetDrawHalo(bool drawHalo);
    void SetAreaSize(float width, float height);
    // The flare the light draws (it must outlive its use here); null for none.
    void SetFlare(const Flare* flare) { m_Flare = flare; }
    const Flare* GetFlare() const { return m_Flare; }
    // 0 without a halo; -1 without a flare.
    int GetHaloHandle() const { return m_HaloHandle; }
    int GetFlareHandle() const { return m_FlareHandle; }
    // Adds, updates or removes the light's entry in the halo and the flare manager.
    void UpdateHalo();
    void UpdateFlare();
    // The state's matrices and position from the transform (a private state first).
    void SyncWithTransform();

private:
    bool IsShownInScene() const;
    void DropHaloAndFlare();

    void UpdateDerived();

    SharedLightData* m_State;
    int32_t m_TransformID = 0;
    const Flare* m_Flare = nullptr;
    int m_HaloHandle = 0;
    int m_FlareHandle = -1;
    bool m_Enabled = false;
};

// For every listed light: selector 0 updates the halo then the flare, 1 only the halo, 2 only
// the flare; any other selector does nothing.
void UpdateLightHalosAndFlares(int selector);
// Brings the light's state up to date with its transform.
void SyncChangedLightTransforms(Light& light);
// Each channel clamped to 0..1, times 255, plus 0.5, truncated.
ColorRGBA32 PackColorBytes(const ColorRGBAf& color);
