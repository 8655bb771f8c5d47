#pragma once

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/VectorInt.h"
#include "Runtime/Misc/Hash128.h"

#include <cstdint>

class GfxDevice;
class Object;
class Renderer;
class Texture;
class Texture2D;
struct Vector4f;

// What a camera's realtime GI overlay shows: one renderer's GI texture of one kind (1 albedo,
// 2 emission, 3 irradiance, 4 directionality, 7 input-lighting points). Nothing in this engine
// selects a renderer, so the overlay draws nothing unless one is set.
struct GIDebugViewSettings
{
    int32_t renderer = 0;
    int32_t textureKind = 3;
    Hash128 systemHash {};
    Hash128 shownKey {};
    // By instance ID (0 none): the texture may be destroyed without the record.
    int32_t shownTexture = 0;
    int32_t filterMode = 0;
    uint8_t cycling = 0;
    uint8_t cyclingBlocked = 0;
    int32_t selectedRenderer = 0;
    float cycleInterval = 2.0f;
    double nextCycleTime = 0.0;
};

bool HasGIDebugView();
GIDebugViewSettings& GetGIDebugView();
// The camera hook: only while playing, with the realtime GI manager and a renderer selected;
// then the renderer's GI texture of the settings' kind is made again when its data changed and
// shown. Answers whether it got as far as a renderer to draw over.
bool DrawGIDebugView(GIDebugViewSettings& settings, bool playing, double now);
// The size of a system's texture of a kind; false for kinds without one or missing data.
bool GetRuntimeTextureSize(const Hash128& systemHash, int kind, int& width, int& height);
// A new texture of a system's data of a kind (1 albedo, 2 emission, 3 irradiance and
// 4 directionality as the solver last wrote them), the caller's; null when anything is missing.
Texture2D* CreateRuntimeTexture(const Hash128& systemHash, int kind);

// The debug views' drawing. The materials are made on first use from their shaders; a missing
// shader makes its routine answer -1 and draw nothing.
//
// The texture view of a GI texture of a kind (the types of BuildSystemTexture), its decode values
// by kind, then pass 0; the pass's channels or -1.
int SetupGITextureMaterial(Texture* texture, int type, const Vector4f& lightmapScaleOffset, const float bakedDecode[4]);
int SetupSolidColorMaterial(const float colour[4]);
// realtime 1 takes the realtime lightmap UVs, 0 the baked ones, -1 nothing.
int SetupUVLayoutMaterial(const float colour[4], const Vector4f& lightmapScaleOffset, int realtime);
// "zizav_LightmapST" and "zizav_DynamicLightmapST" := the same four values.
void SetLightmapScaleOffsetBuiltins(const Vector4f& scaleOffset);
// The texture in the lower-left corner of the screen in a frame: at its own size when scale is 0
// or less (orange frame), else fitted to that share of the screen (white frame), then with the
// object's lightmap UVs over it.
void DrawGITextureOverlay(Texture* texture, int type, Object* object, float scale);
void DrawRendererUVLayout(int realtime, Renderer& renderer);
// The bounds grown by 1 percent as twelve edges.
void DrawGISystemBounds(const Vector3f& centre, const Vector3f& extents);
// The overlay's size in pixels on a screen of that size.
int2_storage GITextureOverlaySize(int textureWidth, int textureHeight, int screenWidth, int screenHeight, float scale);

// Keeps the device's viewport and view, world and projection matrices; puts back the viewport,
// projection, view and world in that order.
class MatricesAndViewportScope
{
public:
    explicit MatricesAndViewportScope(GfxDevice& device);
    ~MatricesAndViewportScope();
    MatricesAndViewportScope(const MatricesAndViewportScope&) = delete;
    MatricesAndViewportScope& operator=(const MatricesAndViewportScope&) = delete;

private:
    GfxDevice& m_Device;
    RectInt m_Viewport;
    Matrix4x4f m_View, m_World, m_Projection;
};
