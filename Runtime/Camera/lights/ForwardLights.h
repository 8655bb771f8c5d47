#pragma once

#include "Runtime/Camera/culling/RenderNode.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"

#include <cstdint>
#include <vector>

class ActiveLightList;
class Matrix4x4f;
struct AABB;
struct ActiveLightRecord;
struct BuiltinShaderParamValues;
struct SharedLightData;
class ShaderPropertySheet;
class Texture;
struct ShaderKeywordSet;

// What an object takes of the lights, one byte per object built while the loop prepares it.
enum ObjectLightingFlags : uint8_t
{
    // The node's static lightmap index is below 0xFFFE.
    kObjectLightsLightmapped = 1 << 0,
    // Legacy vertex-lit: up to 8 vertex lights, nothing else.
    kObjectLightsVertexLit = 1 << 1,
    // Bits 2-4: the object's light-probe mode (0, 1, 4 or 6).
    kObjectLightsProbeModeShift = 2,
    kObjectLightsProbeModeMask = 7 << kObjectLightsProbeModeShift,
    kObjectLightsNoPixelLights = 1 << 5,
    kObjectLightsUnlit = 1 << 6,
};

// The input of one object's light assignment; the loop reuses one record for all its objects.
struct ObjectLightRequest
{
    uint8_t flags = 0;
    // The quality level's pixel light count; 0 on the vertex-lit path.
    int32_t pixelLightLimit = 0;
    ObjectLightingContext lightingContext;
};

// A light that may light an object: its index in the active-light list and how much it matters.
struct LightCandidate
{
    int index;
    float importance;
};

// How one object is lit in the forward loop.
struct ForwardObjectLights
{
    SphericalHarmonicsL2 sh;
    const ActiveLightRecord* mainLight = nullptr;
    float mainLightOcclusion = 1.0f;
    std::vector<const ActiveLightRecord*> pixelLights;
    std::vector<const ActiveLightRecord*> vertexLights;
    float pixelFade = 1.0f;
    float vertexFade = 1.0f;
    // Lit by the scene's light probes too: their coefficients are in sh.
    bool lightProbe = false;
    // The object's light-probe mode (0, 1, 4 or 6, as its node's lightmap mode): mode 4, a
    // lightmapped object that takes probes too, samples a proxy volume's realtime texture.
    int probeMode = 0;
    Vector4f probeOcclusion = Vector4f(1, 1, 1, 1);
};

// The term added to a light's importance by its render mode: important lights first, lights
// never drawn per pixel last.
float GetLightImportanceBias(int renderMode);

// The lights of the list that reach the node (on its layer, within its bounds), most important
// first; the list's main light is not among them, nor, for a lightmapped node (lightmap index
// below 0xFFFE), the lights its lightmap already holds (bake class 1).
void GatherLightCandidates(const ActiveLightList& lights, const RenderNode& node, std::vector<LightCandidate>& out);
// Every render node's candidate lights, most important first, built in jobs once the camera's
// nodes are extracted. Node i's candidates are [offsets[i], offsets[i + 1]) with bit 31 masked
// off; bit 31 marks a block that off-screen lights added to. A node left out has an empty block.
struct RendererLightLists
{
    static constexpr uint32_t kOffscreenBit = 0x80000000u;
    std::vector<LightCandidate> candidates;
    std::vector<uint32_t> offsets;
    // One byte per node: its block was built.
    std::vector<uint8_t> listed;

    // Whether the node's block was built; its candidates then go into `out`.
    bool Copy(int node, std::vector<LightCandidate>& out) const;
};
// Builds the lists of the nodes that take per-object lights (all of them below rendering path
// 2) in jobs of about 500 node-light pairs; nothing with no nodes or no lights.
void ScheduleRendererLightLists(int renderingPath, const RenderNodeQueue& nodes, const ActiveLightList& lights, RendererLightLists& out, JobFence& fence);

// Appends the light at the index with its importance for an object centred there: brightness
// (16 times for a directional light with shadows, attenuated by distance for local lights)
// plus the render mode's bias.
void AddLightCandidate(const ActiveLightList& lights, const Vector3f& nodeCenter, int lightIndex, std::vector<LightCandidate>& out);
// Whether a spot light misses a node: baked into the lightmapped node's lightmap, not on its
// layer, outside the light's bounds, or its own box (local bounds through its local-to-world
// matrix) outside the cone's frustum.
bool IsSpotLightCulledForNode(const ActiveLightRecord& light, int layer, bool nodeLightmapped, const AABB& nodeWorldBounds, const AABB& nodeLocalBounds,
    const Matrix4x4f& nodeLocalToWorld);
// 1 / (1 + d^2 * 25 / r^2) for four lights at once.
void ComputeQuadraticAttenuation4(float out[4], const float distancesSquared[4], const float rangesSquared[4]);

// Chooses the object's main light, pixel lights (up to the limit; important ones always), up to
// four vertex lights, and folds the rest into its spherical harmonics.
void BuildForwardLightBlock(const ActiveLightList& lights, const LightCandidate* candidates, int count, int layer, const AABB& bounds,
    const ObjectLightRequest& request, ForwardObjectLights& out);

// Adds a light to spherical harmonics, attenuated by its distance from the bounds for local lights.
void AddLightToSH(SphericalHarmonicsL2& sh, const SharedLightData& light, const AABB& bounds, float weight);

// A light as the light passes read it: type, two four-float slots (position and direction),
// the attenuation and spot values, the colour in the colour space's form and the range.
struct LightShaderData
{
    int type = 0;
    Vector4f position;
    Vector4f direction;
    float attenuation = 0.0f;
    float spot = 0.0f;
    Vector4f color;
    float range = 0.0f;
};
// Unsupported types are logged and keep their geometric fields.
void FillLightShaderData(const SharedLightData& light, bool linearColorSpace, LightShaderData& out);

// Clears the light-type keywords and sets the one of the light.
void SetupLightKeywords(const SharedLightData& light, ShaderKeywordSet& keywords);
// The light's world-to-light matrix for cookies and falloff; false when the light has none.
bool GetLightMatrix(const SharedLightData& light, Matrix4x4f& out);
// Binds the light's cookie as "_LightTexture0": its own, else the default for its type (spot and
// point lights; a directional light without a cookie binds nothing).
void BindForwardLightCookie(const SharedLightData& light, ShaderPropertySheet& properties, const Texture* defaultSpot, const Texture* defaultPoint);
// "_LightColor0" = the light's final colour times the intensity scale, and its cookie bound as
// BindForwardLightCookie does.
void SetupLightColorAndCookie(const SharedLightData& light, float intensityScale, BuiltinShaderParamValues& values, ShaderPropertySheet& properties,
    const Texture* defaultSpot, const Texture* defaultPoint);

// The forward base pass's light values: main light and four vertex lights (the spherical
// harmonics and probe occlusion go with the per-object probe values). True when the main light
// draws with the shadow mask (the node's mask texture is then bound by SetupShadowMaskTexture).
bool SetupForwardBaseLights(const ForwardObjectLights& block, BuiltinShaderParamValues& values, ShaderKeywordSet& keywords);
// One additional pixel light for a forward add pass; true when it draws with the shadow mask.
bool SetupForwardAddLight(const ActiveLightRecord& light, float colourScale, BuiltinShaderParamValues& values, ShaderKeywordSet& keywords);
// Legacy vertex lighting: up to eight lights in view space.
void SetupVertexLitLights(const ForwardObjectLights& block, const Matrix4x4f& view, BuiltinShaderParamValues& values, ShaderKeywordSet& keywords);
// One light as legacy vertex lighting reads it.
struct VertexLitLight
{
    int type;
    Vector3f position;
    Vector3f forward;
    ColorRGBAf color;
    float range;
    float spotAngle;
};
// The first `count` lights (at most 8) in view space into the vertex-lit constants, the other
// slots dark; the light keywords follow the kinds written.
void WriteVertexLitLightConstants(const VertexLitLight* lights, int count, const Matrix4x4f& view, BuiltinShaderParamValues& values,
    ShaderKeywordSet& keywords);
// Clears every keyword the light set-ups switch.
void ClearLightKeywords(ShaderKeywordSet& keywords);

// The engine's falloff over the squared normalized distance: 1 / (1 + 25 d), faded linearly to 0
// between 0.64 and 1.
float LightAttenuationCurve(float dSquared);
