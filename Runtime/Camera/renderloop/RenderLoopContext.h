#pragma once

#include "Runtime/Camera/effects/ImageEffects.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <atomic>
#include <cstdint>

class Camera;
class GfxDevice;
class LightProbes;
class RenderSettings;
class Shader;
struct ObjectLightingContext;
struct CullingResults;
struct RenderLoopContext;
struct RenderNodeQueue;
struct ShaderReplacement;
struct SharedRenderData;

// One drawn material slot of a visible render node: what the render loops sort and draw.
struct RenderObjectEntry
{
    // The replacement shader when one is in use, else the slot material's.
    Shader* shader = nullptr;
    // Material instance ID in the upper bits, the node's geometry in the low 20.
    uint32_t materialWord = 0;
    int32_t node = 0;
    int16_t renderQueue = 0;
    int16_t subMeshIndex = 0;
    // The replacement sub-shader; -1 without a replacement.
    int16_t subShaderIndex = -1;
    uint16_t materialSlot = 0;
    // Smaller is farther: back to front is ascending.
    float sortDistance = 0.0f;
    float negatedViewDepth = 0.0f;
    // Submesh index in bits 0-15, the node's mesh sort value above.
    uint32_t meshAndSubMesh = 0;
    int32_t sortingValue = 0;
    uint32_t sortingGroupWord = 0;
};

// What a camera keeps for its render loops: the context of the render in progress and its
// image effects (list 0 after the opaque geometry, list 1 at the end).
struct RenderLoopHolder
{
    RenderLoopHolder() = default;
    ~RenderLoopHolder();
    RenderLoopHolder(const RenderLoopHolder&) = delete;
    RenderLoopHolder& operator=(const RenderLoopHolder&) = delete;

    // Null between renders.
    RenderLoopContext* context = nullptr;
    ImageEffectLists imageEffects;
};

// The shared input of every render loop of one camera render. Counted: the holder keeps one
// reference and every job that reads the context after the main thread keeps one.
struct RenderLoopContext
{
    explicit RenderLoopContext(SharedRenderData& shared);
    ~RenderLoopContext();
    RenderLoopContext(const RenderLoopContext&) = delete;
    RenderLoopContext& operator=(const RenderLoopContext&) = delete;

    std::atomic<int> refCount {1};
    Camera* camera = nullptr;
    Matrix4x4f worldToCamera = Matrix4x4f::identity;
    Rectf cameraPixelRect;
    Vector3f cameraPosition = Vector3f(0, 0, 0);
    Vector3f sortAxis = Vector3f(0, 0, 0);
    int cameraKind = 0;
    // 1 by distance to the camera, 2 by view depth, 3 along the sort axis.
    int transparencySortMode = 0;
    uint8_t callerFlag = 0;
    uint8_t replacementInUse = 0;
    // The camera stack's target type; 2 until set.
    int stackTargetType = 2;
    // Counted.
    SharedRenderData* shared = nullptr;
    const RenderNodeQueue* renderNodes = nullptr;
    // Handed to the camera events' command buffers; this player gives them no node queue.
    const RenderNodeQueue* commandBufferNodes = nullptr;
    dynamic_array<RenderObjectEntry> opaqueList {kMemTempJobAlloc};
    dynamic_array<RenderObjectEntry> transparentList {kMemTempJobAlloc};
    RenderLoopHolder* holder = nullptr;

    void AddRef() { refCount.fetch_add(1, std::memory_order_relaxed); }
    // Destroys the context at 0.
    void Release();
};

// A new context in the holder, with a reference on the shared data; the stack target type comes
// from the current camera stack.
RenderLoopContext& CreateRenderLoopContext(Camera& camera, SharedRenderData& shared, RenderLoopHolder& holder);
// Drops the holder's reference (destroying the context when it was the last) and clears it.
void ReleaseRenderLoopContext(RenderLoopHolder& holder);
// The camera fields of the holder's context: matrices, position, rect, kind and the
// transparency sort (the graphics settings' while the camera's is implicit; mode 0 is view depth
// for an orthographic camera and distance otherwise).
void PrepareCameraRenderParameters(RenderLoopHolder& holder, uint8_t callerFlag, bool replacementInUse);
// The sort distance of bounds centred at `centre` pushed back by `offset`, and the centre's
// view-space z.
void ComputeSortDistance(const RenderLoopContext& context, const Vector3f& centre, float offset, float& sortDistance, float& viewZ);
// Fills the context's opaque and transparent lists from its render nodes: every drawn material
// slot of every node that is not shadows-only, queues up to 2500 opaque. With a replacement,
// only slots whose shader has a matching replacement sub-shader.
void BuildRenderObjectLists(RenderLoopContext& context, const ShaderReplacement& replacement);

// The loop's lighting context: the render settings' ambient harmonics, the lighting record's
// value, and the probe set's arrays when one is loaded with cells (else none); flag bit 0 when
// the set holds probes, bit 1 when it also has cells. The other flag bits are kept.
void FillObjectLightingContext(ObjectLightingContext& context, const LightProbes* probes, const RenderSettings* settings);
// The same from the scene's probes and render settings.
void FillObjectLightingContext(ObjectLightingContext& context);

// The device's projection (the camera's, or its non-jittered one) and then its view.
void SetCameraMatricesForPass(GfxDevice& device, const Camera& camera, bool jittered);

// One render's context in the holder: created for the results' shared data, its camera fields
// prepared and its lists filled.
RenderLoopContext& BeginRenderLoopContext(Camera& camera, const CullingResults& visible, RenderLoopHolder& holder, uint8_t callerFlag);

// Scopes one render's context: begun on construction, released at the end.
class ScopedRenderLoopContext
{
public:
    ScopedRenderLoopContext(Camera& camera, const CullingResults& visible, RenderLoopHolder& holder, uint8_t callerFlag)
        : m_Holder(holder)
    {
        BeginRenderLoopContext(camera, visible, holder, callerFlag);
    }
    ~ScopedRenderLoopContext() { ReleaseRenderLoopContext(m_Holder); }
    ScopedRenderLoopContext(const ScopedRenderLoopContext&) = delete;
    ScopedRenderLoopContext& operator=(const ScopedRenderLoopContext&) = delete;
    RenderLoopContext& Get() const { return *m_Holder.context; }

private:
    RenderLoopHolder& m_Holder;
};
