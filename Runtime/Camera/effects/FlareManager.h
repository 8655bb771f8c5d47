#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"

#include <cstdint>
#include <map>
#include <vector>

class Camera;
class Material;
class Texture;
class Transform;
struct GUITextureVertex;
struct TransformRef;

// One textured quad of a flare, laid along the line from the light through the screen centre.
struct FlareElement
{
    int32_t imageIndex = 0;
    // 0 at the light, 1 at the screen centre.
    float position = 0.0f;
    float size = 10.0f;
    ColorRGBAf color {1, 1, 1, 1};
    bool useLightColor = false;
    bool rotate = false;
    bool zoom = false;
    bool fade = false;
};

// What a light's flare draws: its elements, cut from one texture by a layout.
struct Flare
{
    std::vector<FlareElement> elements;
    PPtr<Texture> texture;
    // 0 one large and eight small images, 1 one large, two medium and eight small, n >= 2 an
    // (n - 1) by (n - 1) grid.
    int32_t textureLayout = 0;
    bool useFog = false;
};

struct FlareEntry
{
    ColorRGBAf color {1, 1, 1, 1};
    // World position, or world forward direction of a directional flare; refreshed before every
    // occlusion test.
    Vector3f position {0, 0, 0};
    const Flare* flare = nullptr;
    Transform* transform = nullptr;
    // The transform's instance ID: a destroyed transform is not read.
    int32_t transformID = 0;
    int32_t layer = -1;
    // Layers that never occlude the flare.
    uint32_t ignoreLayers = 0xFFFFFFFFu;
    float brightness = 0.0f;
    // Brightness change per second.
    float fadeSpeed = 3.0f;
    // Which hierarchy registration watches the transform.
    int32_t system = 0;
    // At infinity, opposite to the transform's forward axis.
    bool directional = false;
    bool inUse = true;
};

// The flares of the lights, indexed by handle (slots are reused, handles stay stable), and a
// brightness per flare for every camera with an enabled flare layer. Each camera's flare draw
// tests its flares against the colliders, fades them and draws the visible ones in one batch
// with the lens-flare shader of the graphics settings.
class FlareManager
{
public:
    static constexpr int kFlaresPerBatch = 10;
    static constexpr float kDirectionalRayLength = 10000.0f;

    FlareManager();
    ~FlareManager();
    FlareManager(const FlareManager&) = delete;
    FlareManager& operator=(const FlareManager&) = delete;

    // Reuses the first free entry or appends one; every camera's brightness for it starts at 0.
    int AddFlare(int32_t system);
    void UpdateFlare(int handle, const Flare* flare, Transform* transform, bool directional, float brightness, const ColorRGBAf& color, float fadeSpeed,
        int32_t layer, uint32_t ignoreLayers);
    void SetFlareTransform(FlareEntry& entry, Transform* transform);
    // Frees the entry (a light dropping its flare): no transform, not in use.
    void ReleaseFlare(int handle);
    void AddFlareCamera(const Camera& camera);
    void RemoveFlareCamera(const Camera& camera);
    // Tests, fades and draws the current camera's flares.
    void RenderFlares(const Matrix4x4f& worldToCamera);

    // One flare's quads in the view space of the matrix; returns the vertices written (4 per
    // element).
    static int BuildFlareVertices(const FlareEntry& entry, const Flare& flare, const Texture& texture, float intensity, float fogDensity, float nearClip,
        const Matrix4x4f& worldToCamera, bool linear, GUITextureVertex* out);

    std::vector<FlareEntry>& GetEntries() { return m_Entries; }
    // The camera's brightness values, or null without a flare layer.
    const std::vector<float>* GetBrightness(const Camera& camera) const;
    // Draw calls and flares of the last RenderFlares.
    int GetLastDrawCalls() const { return m_LastDrawCalls; }
    int GetLastDrawnFlares() const { return m_LastDrawnFlares; }
    // Occlusion jobs (one per batch of flares) of the last occlusion test.
    int GetLastOcclusionJobs() const { return m_LastOcclusionJobs; }

private:
    void UpdateFlareOcclusion(Camera& camera);
    static void OnTransformReplaced(const TransformRef* transforms, int count);

    // By camera instance ID.
    std::map<int32_t, std::vector<float>> m_Brightness;
    std::vector<FlareEntry> m_Entries;
    // The lens-flare material's instance ID: the material may be destroyed between draws.
    int32_t m_MaterialID = 0;
    int m_LastDrawCalls = 0;
    int m_LastDrawnFlares = 0;
    int m_LastOcclusionJobs = 0;
    // Both registrations share the name; lights use index 1.
    static int s_HierarchySystems[2];
};

// Made and dropped with the render manager.
void CreateFlareManager();
void DestroyFlareManager();
// Null before the render manager exists.
FlareManager* GetFlareManager();
