#pragma once

#include "Modules/UI/CanvasBatching.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/drawing/CanvasBatchIntermediateRenderer.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"

#include <vector>

class Camera;
class Transform;
class GfxDevice;
class ShaderPropertySheet;
class VertexDeclaration;

class MessageIdentifier;
// Sent to a canvas's object and the objects below it when the canvas above them changes.
extern MessageIdentifier kOnCanvasHierarchyChanged;

namespace UI
{
class CanvasRenderer;

enum CanvasRenderMode
{
    kRenderModeScreenSpaceOverlay = 0,
    kRenderModeScreenSpaceCamera = 1,
    kRenderModeWorldSpace = 2,
};

// The root of a tree of canvas UI elements. A root canvas has no canvas on an active game object
// above it; nested canvases draw inside their root's batches unless they override sorting.
class Canvas : public Behaviour
{
    DECLARE_OBJECT_CLASS(Canvas, Behaviour)
    DECLARE_OBJECT_SERIALIZE()
public:
    Canvas(MemLabelId label, ObjectCreationMode mode);
    ~Canvas() override;

    void OnLoaded(int mode) override;
    // The scale factor raised to at least 0.001; the canvas rebuilds.
    void CheckConsistency() override;
    void PreDestroyCleanup() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    Canvas* GetParentCanvas() const { return m_ParentCanvas; }
    Canvas* GetRootCanvas();
    // The root's mode; a camera-mode root whose camera does not resolve counts as an overlay.
    int GetRenderMode();
    void SetRenderMode(int mode) { m_RenderMode = mode; }
    Camera* GetCamera() const;
    void SetCamera(Camera* camera);
    float GetPlaneDistance() const { return m_PlaneDistance; }
    void SetPlaneDistance(float distance) { m_PlaneDistance = distance; }
    // Followed up while nested without override sorting.
    Canvas* GetSortingRoot();
    bool GetPixelPerfect();
    void SetPixelPerfect(bool value) { m_PixelPerfect = value; }
    bool GetOverridePixelPerfect() const { return m_OverridePixelPerfect; }
    void SetOverridePixelPerfect(bool value) { m_OverridePixelPerfect = value; }
    int GetTargetDisplay();
    void SetTargetDisplay(int display) { m_TargetDisplay = int8_t(display); }
    bool GetReceivesEvents() const { return m_ReceivesEvents; }
    bool GetOverrideSorting() const { return m_OverrideSorting; }
    // Only on a nested canvas: moves it between its parent's list and the manager's.
    void SetOverrideSorting(bool value);
    // Moves a nested canvas between its parent's list and the manager's; the canvases rebuild.
    void ApplyOverrideSorting(bool value);
    int GetSortingOrder() const { return m_SortingOrder; }
    // Only on a root or an overriding canvas.
    void SetSortingOrder(int order);
    // Read at the sorting root.
    int GetSortingLayerID() { return GetSortingRoot()->m_SortingLayerID; }
    // Ignored on overlay canvases and on nested canvases without override sorting; an ID the
    // tag manager does not know becomes 0.
    void SetSortingLayerID(int id);
    // The place of its sorting layer among the project's layers.
    int GetSortingLayerValue() const;
    float GetScaleFactor() { return GetRootCanvas()->m_ScaleFactor; }
    // Applies to the root: at least 0.0001, NaN ignored.
    void SetScaleFactor(float value);
    float GetReferencePixelsPerUnit() { return GetRootCanvas()->m_ReferencePixelsPerUnit; }
    void SetReferencePixelsPerUnit(float value);
    float GetSortingBucketNormalizedSize() const { return m_SortingBucketNormalizedSize; }
    int GetAdditionalShaderChannels() const { return m_AdditionalShaderChannelsFlag; }
    void SetAdditionalShaderChannels(int flags) { m_AdditionalShaderChannelsFlag = flags; }
    // Index in the manager's list, or the list's length when absent.
    int GetRenderOrder() const;
    const std::vector<Canvas*>& GetNestedCanvases() const { return m_NestedCanvases; }

    // Walks up for the nearest live canvas and moves the canvas to its new place.
    void UpdateParentCanvas();
    // Drives the rect transform of a screen-space root canvas to cover its screen or camera.
    void UpdateCanvasRectTransform(bool recursive);
    // Ortho projection of the target display times the root's local-to-world matrix.
    Matrix4x4f GetOverlayProjection();

    // The frame's update, for nested canvases too: the element list rebuilt when the hierarchy
    // below changed, the renderers' pending changes applied to their elements, and the batch
    // build scheduled only when something changed; the build is taken in (uploaded, property
    // sheets made) by WaitForBatches.
    void UpdateBatches();
    // Walks the hierarchy again for the canvas's renderers and nested canvases.
    void RebuildElementList();
    void MarkListDirty() { m_Flags |= kListDirty; }
    // This canvas and its parents up to the first one with elements rebuild their lists.
    void MarkListDirtyUpChain();
    void MarkBatchesDirty() { m_Flags |= kBatchesDirty; }
    bool IsListDirty() const { return (m_Flags & kListDirty) != 0; }
    bool AreBatchesDirty() const { return (m_Flags & kBatchesDirty) != 0; }
    // How often the list was rebuilt and the batch build scheduled.
    int GetListRebuildCount() const { return m_ListRebuilds; }
    int GetBatchBuildCount() const { return m_BatchBuilds; }
    // A renderer's element (appended in hierarchy order); returns its index.
    int AddRendererElement(CanvasRenderer* renderer, bool isPop);
    // Lets go of the element's geometry and its renderer entry.
    void ReleaseRendererElement(int index);
    CanvasRenderElement& GetElement(int index) { return m_Elements[size_t(index)]; }
    const Matrix4x4f& GetRootWorldToLocal() const { return m_RootWorldToLocal; }
    void AdjustTotals(int64_t vertices, int64_t indices);
    uint32_t GetTotalVertices() const { return m_TotalVertices; }
    uint32_t GetTotalIndices() const { return m_TotalIndices; }
    // Waits for the batch jobs still reading the elements.
    void CompleteBatchJobs();
    void WaitForBatches();
    // Drops the batches (the build completed first) and their property sheets.
    void ResetBatches();
    // Numbers the renderers of this canvas and of its nested canvases at their markers, from
    // counter on, in drawing order; returns the next number.
    int AssignAbsoluteDepths(int counter);
    // A camera canvas stands its plane distance in front of its camera, turned as it is.
    void PlaceInFrontOfCamera();
    const CanvasBatchData& GetBatchData() const { return m_Batches; }
    const std::vector<CanvasRenderElement>& GetElements() const { return m_Elements; }
    // Draws the batches (nested canvases in their place) with the device's current matrices.
    int RenderOverlay(GfxDevice& device);
    // Queues the batches as intermediate renderers for its camera, or for every camera; each
    // batch, nested canvases' included, takes the next number of the counter as its tie-break.
    void EmitForCamera(Camera* camera, uint16_t& counter);
    // One intermediate renderer for a batch, with a draw per sub-batch; false when the renderer
    // pool is exhausted.
    bool AddBatchRenderer(const CanvasBatch& batch, const Matrix4x4f& matrix, const AABB& bounds, int layer, Camera* camera, uint16_t sortTieBreak);
    // The batches' bounds united with those of the nested canvases, all the way down.
    MinMaxAABB GetBounds() const;
    float GetCanvasAlpha();

private:
    void CollectElements(Transform& transform);
    // Empties the element list; the renderers' slots are reset.
    void ReleaseElementList();
    // Makes sure the buffer pair holds the canvas's totals and maps it for the geometry job.
    void PrepareCanvasBuffers();
    // Unmaps the pair, the bytes written going to the device.
    void EndBufferWrites(size_t vertexBytes, size_t indexBytes);
    // The fallback: the build's CPU arrays copied into the pair.
    void UploadBuffers();
    void ReleaseBuffers();
    void ReleaseSheets();

    int m_RenderMode;
    PPtr<Camera> m_Camera;
    float m_PlaneDistance;
    bool m_PixelPerfect;
    bool m_ReceivesEvents;
    bool m_OverrideSorting;
    bool m_OverridePixelPerfect;
    float m_SortingBucketNormalizedSize;
    int m_AdditionalShaderChannelsFlag;
    int m_SortingLayerID;
    int16_t m_SortingOrder;
    int8_t m_TargetDisplay;

    float m_ScaleFactor;
    float m_ReferencePixelsPerUnit;
    Canvas* m_ParentCanvas;
    std::vector<Canvas*> m_NestedCanvases;
    // Nested canvases by marker, in element order.
    std::vector<Canvas*> m_Markers;
    // The renderer of each element (none for a nested canvas's marker) and whether it is its pop.
    struct ElementSlot
    {
        CanvasRenderer* renderer;
        bool pop;
    };
    std::vector<ElementSlot> m_ElementSlots;
    std::vector<CanvasRenderElement> m_Elements;
    enum : uint8_t
    {
        kBatchesDirty = 2,
        kListDirty = 4,
    };
    uint8_t m_Flags = kListDirty | kBatchesDirty;
    uint32_t m_TotalVertices = 0;
    uint32_t m_TotalIndices = 0;
    Matrix4x4f m_RootWorldToLocal = Matrix4x4f::identity;
    // What the last build was scheduled with; a change schedules a new one.
    float m_ScheduledAlpha = -1;
    CanvasBatchOptions m_ScheduledOptions;
    int m_ListRebuilds = 0;
    int m_BatchBuilds = 0;
    CanvasBatchData m_Batches;
    bool m_BuildPending = false;
    std::vector<ShaderPropertySheet*> m_Sheets;
    CanvasBufferPair* m_BufferPair;
    VertexDeclaration* m_Declaration;
    bool m_Deactivating;
    bool m_MappedBuffers = false;
    // Set once the main thread's clean-up dropped its entry from the manager: the destructor may
    // run on the batch deleter's thread and must not touch the manager's lists.
    bool m_CleanedUp = false;
};
}
