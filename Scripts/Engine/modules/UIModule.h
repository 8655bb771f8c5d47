#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/layout/UIVertex.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/layout/RectTransform.h"

namespace ZizavEngine::Events
{
template<class... A>
class ZizavAction;
} // namespace ZizavEngine::Events

// The script side of the canvas module: ZizavEngine.Canvas, ZizavEngine.CanvasGroup,
// ZizavEngine.CanvasRenderer and ZizavEngine.RectTransformUtility over their internal calls.
namespace ZizavEngine
{
class Texture;
class Material;
class Mesh;
class Camera;
class Transform;

enum class RenderMode : std::int32_t
{
    ScreenSpaceOverlay = 0,
    ScreenSpaceCamera = 1,
    WorldSpace = 2,
};

// A component that may refuse raycasts at a screen point (the canvas group, the image's alpha
// test).
class IRaycastFilter
{
    DO2RUR_INTERFACE(IRaycastFilter)
public:
    virtual bool IsRaycastAllowed(Vector2 sp, Camera* eventCamera) = 0;
    DO2RUR_METHOD(IsRaycastAllowed)
    DO2RUR_END
};

class Canvas : public Behaviour
{
    DO2RUR_CLASS(Canvas, Behaviour)
public:
    RenderMode get_renderMode();
    DO2RUR_METHOD(get_renderMode)
    void set_renderMode(RenderMode value);
    DO2RUR_METHOD(set_renderMode)
    bool get_isRootCanvas();
    DO2RUR_METHOD(get_isRootCanvas)
    Canvas* get_rootCanvas();
    DO2RUR_METHOD(get_rootCanvas)
    Camera* get_worldCamera();
    DO2RUR_METHOD(get_worldCamera)
    void set_worldCamera(Camera* value);
    DO2RUR_METHOD(set_worldCamera)
    float get_planeDistance();
    DO2RUR_METHOD(get_planeDistance)
    void set_planeDistance(float value);
    DO2RUR_METHOD(set_planeDistance)
    float get_scaleFactor();
    DO2RUR_METHOD(get_scaleFactor)
    void set_scaleFactor(float value);
    DO2RUR_METHOD(set_scaleFactor)
    bool get_pixelPerfect();
    DO2RUR_METHOD(get_pixelPerfect)
    void set_pixelPerfect(bool value);
    DO2RUR_METHOD(set_pixelPerfect)
    bool get_overrideSorting();
    DO2RUR_METHOD(get_overrideSorting)
    void set_overrideSorting(bool value);
    DO2RUR_METHOD(set_overrideSorting)
    std::int32_t get_sortingOrder();
    DO2RUR_METHOD(get_sortingOrder)
    void set_sortingOrder(std::int32_t value);
    DO2RUR_METHOD(set_sortingOrder)
    std::int32_t get_renderOrder();
    DO2RUR_METHOD(get_renderOrder)
    std::int32_t get_sortingLayerID();
    DO2RUR_METHOD(get_sortingLayerID)
    void set_sortingLayerID(std::int32_t value);
    DO2RUR_METHOD(set_sortingLayerID)
    // Of the root canvas.
    std::int32_t get_targetDisplay();
    DO2RUR_METHOD(get_targetDisplay)
    float get_referencePixelsPerUnit();
    DO2RUR_METHOD(get_referencePixelsPerUnit)
    // Of the root canvas, at least 0.0001.
    void set_referencePixelsPerUnit(float value);
    DO2RUR_METHOD(set_referencePixelsPerUnit)
    // The material canvas graphics draw with when they name none.
    static Material* GetDefaultCanvasMaterial();
    DO2RUR_METHOD(GetDefaultCanvasMaterial)
    // The same for sprites whose alpha comes from a second texture.
    static Material* GetETC1SupportedCanvasMaterial();
    DO2RUR_METHOD(GetETC1SupportedCanvasMaterial)

    using WillRenderCanvases = Events::ZizavAction<>;
    static void add_willRenderCanvases(WillRenderCanvases* value);
    DO2RUR_METHOD(add_willRenderCanvases)
    static void remove_willRenderCanvases(WillRenderCanvases* value);
    DO2RUR_METHOD(remove_willRenderCanvases)
    // The engine tells scripts, once a frame, that the canvases are about to be batched.
    static void SendWillRenderCanvases();
    DO2RUR_METHOD(SendWillRenderCanvases)
    // Runs the will-render event now, from script.
    static void ForceUpdateCanvases() { SendWillRenderCanvases(); }
    DO2RUR_METHOD(ForceUpdateCanvases)

    static WillRenderCanvases* willRenderCanvases;
    DO2RUR_END
};

class CanvasGroup : public Component, public IRaycastFilter
{
    DO2RUR_CLASS(CanvasGroup, Component)
public:
    // A group that blocks raycasts lets them through to its children; the point and camera do
    // not matter.
    bool IsRaycastLocationValid(Vector2, Camera*) { return get_blocksRaycasts(); }
    DO2RUR_METHOD(IsRaycastLocationValid)
    bool IsRaycastAllowed(Vector2 sp, Camera* eventCamera) override { return IsRaycastLocationValid(sp, eventCamera); }
    float get_alpha();
    DO2RUR_METHOD(get_alpha)
    void set_alpha(float value);
    DO2RUR_METHOD(set_alpha)
    bool get_interactable();
    DO2RUR_METHOD(get_interactable)
    bool get_blocksRaycasts();
    DO2RUR_METHOD(get_blocksRaycasts)
    bool get_ignoreParentGroups();
    DO2RUR_METHOD(get_ignoreParentGroups)
    DO2RUR_END
};

class CanvasRenderer : public Component
{
    DO2RUR_CLASS(CanvasRenderer, Component)
public:
    void SetColor(Color color);
    DO2RUR_METHOD(SetColor)
    Color GetColor();
    DO2RUR_METHOD(GetColor)
    void EnableRectClipping(Rect rect);
    DO2RUR_METHOD(EnableRectClipping)
    void DisableRectClipping();
    DO2RUR_METHOD(DisableRectClipping)
    std::int32_t get_materialCount();
    DO2RUR_METHOD(get_materialCount)
    void set_materialCount(std::int32_t value);
    DO2RUR_METHOD(set_materialCount)
    void SetMaterial(Material* material, std::int32_t index);
    DO2RUR_METHOD_AS(SetMaterial, void (CanvasRenderer::*)(Material*, std::int32_t))
    // At least one slot; the material in slot 0 with the texture.
    void SetMaterial(Material* material, Texture* texture);
    DO2RUR_METHOD_AS(SetMaterial, void (CanvasRenderer::*)(Material*, Texture*))
    // A second draw of the renderer's mesh after its children, with the pop materials.
    void set_hasPopInstruction(bool value);
    DO2RUR_METHOD(set_hasPopInstruction)
    void set_popMaterialCount(std::int32_t value);
    DO2RUR_METHOD(set_popMaterialCount)
    void SetPopMaterial(Material* material, std::int32_t index);
    DO2RUR_METHOD(SetPopMaterial)

    using Vector2List = System::Collections::Generic::List<Vector2>;
    using Vector3List = System::Collections::Generic::List<Vector3>;
    // One entry per vertex in every channel list, and indices 0 .. n - 1.
    static void SplitUIVertexStreams(System::Collections::Generic::List<UIVertex>* verts, Vector3List* positions, System::Collections::Generic::List<Color32>* colors, Vector2List* uv0S,
        Vector2List* uv1S, Vector2List* uv2S, Vector2List* uv3S, Vector3List* normals, System::Collections::Generic::List<Vector4>* tangents, System::Collections::Generic::List<std::int32_t>* indices);
    DO2RUR_METHOD(SplitUIVertexStreams)
    // One vertex per index, assembled from the channel lists.
    static void CreateUIVertexStream(System::Collections::Generic::List<UIVertex>* verts, Vector3List* positions, System::Collections::Generic::List<Color32>* colors, Vector2List* uv0S,
        Vector2List* uv1S, Vector2List* uv2S, Vector2List* uv3S, Vector3List* normals, System::Collections::Generic::List<Vector4>* tangents, System::Collections::Generic::List<std::int32_t>* indices);
    DO2RUR_METHOD(CreateUIVertexStream)
    void SetTexture(Texture* texture);
    DO2RUR_METHOD(SetTexture)
    void SetMesh(Mesh* mesh);
    DO2RUR_METHOD(SetMesh)
    void Clear();
    DO2RUR_METHOD(Clear)
    void SetAlphaTexture(Texture* texture);
    DO2RUR_METHOD(SetAlphaTexture)
    bool get_cull();
    DO2RUR_METHOD(get_cull)
    void set_cull(bool value);
    DO2RUR_METHOD(set_cull)
    std::int32_t get_absoluteDepth();
    DO2RUR_METHOD(get_absoluteDepth)
    bool get_hasMoved();
    DO2RUR_METHOD(get_hasMoved)
    DO2RUR_END
};

class RectTransformUtility : public System::Object
{
    DO2RUR_CLASS(RectTransformUtility, System::Object)
public:
    static bool RectangleContainsScreenPoint(RectTransform* rect, Vector2 screenPoint, Camera* camera);
    DO2RUR_METHOD(RectangleContainsScreenPoint)
    static Vector2 PixelAdjustPoint(Vector2 point, Transform* elementTransform, Canvas* canvas);
    DO2RUR_METHOD(PixelAdjustPoint)
    static Rect PixelAdjustRect(RectTransform* rectTransform, Canvas* canvas);
    DO2RUR_METHOD(PixelAdjustRect)
    // Through the camera; without one, from z = -100 straight along +z.
    static Ray ScreenPointToRay(Camera* cam, Vector2 screenPos);
    DO2RUR_METHOD(ScreenPointToRay)
    // Where the screen point's ray meets the rectangle's plane; false when it misses it.
    static bool ScreenPointToWorldPointInRectangle(RectTransform* rect, Vector2 screenPoint, Camera* cam, Vector3* worldPoint);
    DO2RUR_METHOD(ScreenPointToWorldPointInRectangle)
    // The same point in the rectangle's own space (x and y).
    static bool ScreenPointToLocalPointInRectangle(RectTransform* rect, Vector2 screenPoint, Camera* cam, Vector2* localPoint);
    DO2RUR_METHOD(ScreenPointToLocalPointInRectangle)
    // Mirrors the layout on one axis (0 or 1) or swaps the axes: pivots always, anchors and the
    // anchored position unless keepPositioning; children are flipped (not kept) when recursive.
    static void FlipLayoutOnAxis(RectTransform* rect, std::int32_t axis, bool keepPositioning, bool recursive);
    DO2RUR_METHOD(FlipLayoutOnAxis)
    static void FlipLayoutAxes(RectTransform* rect, bool keepPositioning, bool recursive);
    DO2RUR_METHOD(FlipLayoutAxes)
    static Vector2 GetTransposed(Vector2 input) { return Vector2 {input.y, input.x}; }
    DO2RUR_METHOD(GetTransposed)
    DO2RUR_END
};

// Samples and markers of the UI system's profiler; they record nothing in this player.
class UISystemProfilerApi : public System::Object
{
    DO2RUR_CLASS(UISystemProfilerApi, System::Object)
public:
    enum class SampleType : std::int32_t
    {
        Layout = 0,
        Render = 1,
    };
    static void BeginSample(SampleType type);
    DO2RUR_METHOD(BeginSample)
    static void EndSample(SampleType type);
    DO2RUR_METHOD(EndSample)
    static void AddMarker(System::String* name, Object* obj);
    DO2RUR_METHOD(AddMarker)
    DO2RUR_END
};
}

// Registers the module's assembly (and the core module it builds on).
void RegisterZizavEngineUIModule();
