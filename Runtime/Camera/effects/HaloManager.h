#pragma once

#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"

#include <cstdint>
#include <vector>

class Camera;
class GfxDevice;
class Material;
class ShaderKeywordSet;
class Transform;
struct CullingResults;
struct GUITextureVertex;
struct TransformRef;

// One light's halo: a soft glow billboard of `size` world units around its transform.
struct HaloEntry
{
    Transform* transform = nullptr;
    // The transform's instance ID: a destroyed transform is not read.
    int32_t transformID = 0;
    // Refreshed at every draw.
    Vector3f worldPosition {0, 0, 0};
    Vector3f viewPosition {0, 0, 0};
    // Already scaled by the halo strength.
    ColorRGBA32 colour {0, 0, 0, 255};
    float size = 1.0f;
    // Never 0.
    int32_t handle = 0;
    // The owner's layer bit, tested against the camera's culling mask.
    uint32_t layer = 1;
    // Which hierarchy registration watches the transform.
    int32_t system = 0;
};

// The halos of the lights that draw one, in handle order; a camera's scene draws those it sees
// in one strip with the light-halo shader of the graphics settings.
class HaloManager
{
public:
    static constexpr int kHalosPerJob = 64;
    static constexpr int kVerticesPerHalo = 21;

    HaloManager();
    ~HaloManager();
    HaloManager(const HaloManager&) = delete;
    HaloManager& operator=(const HaloManager&) = delete;

    // Appends a default entry; its handle is the last entry's plus 1, or 1.
    int32_t AddHalo(int32_t system);
    // Erases the entry with the handle (later entries move down and keep their handles).
    void RemoveHalo(int32_t handle);
    HaloEntry* FindHalo(int32_t handle);
    // Moves the hierarchy interest from the entry's old transform to the new one.
    void SetHaloTransform(HaloEntry& entry, Transform* transform);
    // Entries exist and the render is no replacement-shader render.
    bool HasHalos(const CullingResults* visible) const;
    void RenderHalos(const CullingResults* visible, const ShaderKeywordSet& keywords, const Matrix4x4f& worldToCamera);

    const std::vector<HaloEntry>& GetEntries() const { return m_Entries; }
    // Vertices of the last draw (0 when nothing was drawn).
    int GetLastDrawnVertexCount() const { return m_LastDrawnVertices; }
    int GetLastJobCount() const { return m_LastJobs; }

    // The 21 strip vertices of a halo at view position c with radius s and colour.
    static void BuildHaloVertices(const Vector3f& c, float s, ColorRGBA32 colour, bool linear, GUITextureVertex* out);

private:
    static void OnTransformReplaced(const TransformRef* transforms, int count);

    std::vector<HaloEntry> m_Entries;
    // The light-halo material's instance ID: the material may be destroyed between draws.
    int32_t m_MaterialID = 0;
    int m_LastDrawnVertices = 0;
    int m_LastJobs = 0;
    // Both registrations share the name; lights use index 1.
    static int s_HierarchySystems[2];
};

// Tells the hierarchy dispatch whether a halo or flare registration follows the transform's
// replacement; nothing for a null transform or registration.
void SetHierarchyInterest(Transform* transform, int system, bool interested);
// The entry's transform while it still exists, else null.
Transform* LiveTransform(Transform* transform, int32_t instanceID);
// The material of the instance ID while it still exists, else null.
Material* LiveMaterial(int32_t instanceID);

// Made and dropped with the render manager.
void CreateHaloManager();
void DestroyHaloManager();
// Null before the render manager exists.
HaloManager* GetHaloManager();

// The halos of a camera's render (none with a replacement shader), with the camera's view; on a
// single-pass stereo device once per eye, each eye masked alone with its own view, and the
// device's eye mask restored after. Returns the vertices drawn.
int RenderCameraHalos(GfxDevice& device, const Camera& camera, const CullingResults* visible);
