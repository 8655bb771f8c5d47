/*
 * Connects the script classes of the canvas module to the engine's native code and does the
 * screen-to-rectangle geometry itself. Most methods bind a local `icall` by full method name and
 * hand their arguments straight on, so the C++ signature has to agree with what the native
 * expects. The will-render event lives in one static delegate that scripts add to and remove from,
 * and that runs whenever SendWillRenderCanvases is called. Screen points become a ray, then a
 * point on the rectangle's plane, then a local point, each step built on the one before. The
 * registration at the end makes the classes known to the script runtime, after the core module.
 */
#include "Scripts/Engine/modules/UIModule.h"

#include <algorithm>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/math/VectorMath.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Engine/math/Plane.h"
#include "Scripts/Engine/PropertyCalls.h"
#include "Scripts/Engine/layout/RectTransform.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/ZizavAction.h"

void RegisterZizavEngineCoreModule();

namespace ZizavEngine
{
// The native takes and gives the mode as its integer.
RenderMode Canvas::get_renderMode()
{
    DO2RUR_ICALL(std::int32_t(*)(Canvas*), "ZizavEngine.Canvas::get_renderMode");
    // The cast does not check the number: an integer outside 0 to 2 would give a RenderMode that
    // has no name.
    return static_cast<RenderMode>(icall(this));
}
void Canvas::set_renderMode(RenderMode value)
{
    DO2RUR_ICALL(void (*)(Canvas*, std::int32_t), "ZizavEngine.Canvas::set_renderMode");
    icall(this, static_cast<std::int32_t>(value));
}
// Each line supplies the body of one get_ or set_ method declared in the header, with the type and
// name given here. A property with a getter alone, such as isRootCanvas or renderOrder, is
// read-only for scripts; hasPopInstruction and popMaterialCount can only be written.
ZIZAV_PROPERTY_GETTER(Canvas, bool, isRootCanvas)
ZIZAV_PROPERTY_GETTER(Canvas, Canvas*, rootCanvas)
ZIZAV_PROPERTY_GETTER(Canvas, Camera*, worldCamera)
ZIZAV_PROPERTY_SETTER(Canvas, Camera*, worldCamera)
ZIZAV_PROPERTY_GETTER(Canvas, float, planeDistance)
ZIZAV_PROPERTY_SETTER(Canvas, float, planeDistance)
ZIZAV_PROPERTY_GETTER(Canvas, float, scaleFactor)
ZIZAV_PROPERTY_SETTER(Canvas, float, scaleFactor)
ZIZAV_PROPERTY_GETTER(Canvas, bool, pixelPerfect)
ZIZAV_PROPERTY_SETTER(Canvas, bool, pixelPerfect)
ZIZAV_PROPERTY_GETTER(Canvas, bool, overrideSorting)
ZIZAV_PROPERTY_SETTER(Canvas, bool, overrideSorting)
ZIZAV_PROPERTY_GETTER(Canvas, std::int32_t, sortingOrder)
ZIZAV_PROPERTY_SETTER(Canvas, std::int32_t, sortingOrder)
ZIZAV_PROPERTY_GETTER(Canvas, std::int32_t, renderOrder)
ZIZAV_PROPERTY_GETTER(Canvas, std::int32_t, sortingLayerID)
ZIZAV_PROPERTY_SETTER(Canvas, std::int32_t, sortingLayerID)
ZIZAV_PROPERTY_GETTER(Canvas, std::int32_t, targetDisplay)
ZIZAV_PROPERTY_GETTER(Canvas, float, referencePixelsPerUnit)
ZIZAV_PROPERTY_SETTER(Canvas, float, referencePixelsPerUnit)
ZIZAV_PROPERTY_SETTER(CanvasRenderer, bool, hasPopInstruction)
ZIZAV_PROPERTY_SETTER(CanvasRenderer, std::int32_t, popMaterialCount)

void CanvasRenderer::SetPopMaterial(Material* material, std::int32_t index)
{
    DO2RUR_ICALL(void (*)(CanvasRenderer*, Material*, std::int32_t), "ZizavEngine.CanvasRenderer::SetPopMaterial");
    icall(this, material, index);
}

// Fills the channel lists and the index list from verts in two native calls, the nine vertex lists
// first and the indices second.
void CanvasRenderer::SplitUIVertexStreams(System::Collections::Generic::List<UIVertex>* verts, Vector3List* positions, System::Collections::Generic::List<Color32>* colors, Vector2List* uv0S,
    Vector2List* uv1S, Vector2List* uv2S, Vector2List* uv3S, Vector3List* normals, System::Collections::Generic::List<Vector4>* tangents, System::Collections::Generic::List<std::int32_t>* indices)
{
    {
        // The inner braces keep this `icall` apart from the second one below, since both
        // declarations use the same name. The lists travel as plain objects, so the compiler
        // cannot notice two swapped channels; their order alone tells the native which is which.
        DO2RUR_ICALL(void (*)(System::Object*, System::Object*, System::Object*, System::Object*, System::Object*, System::Object*, System::Object*, System::Object*, System::Object*),
            "ZizavEngine.CanvasRenderer::SplitUIVertexStreamsInternal(System.Object,System.Object,System.Object,System.Object,System.Object,System.Object,System.Object,System.Object,System.Object)");
        icall(verts, positions, colors, uv0S, uv1S, uv2S, uv3S, normals, tangents);
    }
    DO2RUR_ICALL(void (*)(System::Object*, System::Object*), "ZizavEngine.CanvasRenderer::SplitIndicesStreamsInternal(System.Object,System.Object)");
    icall(verts, indices);
}

// The reverse of SplitUIVertexStreams, in a single call that takes the indices along: four
// positions with indices 0, 1, 2, 2, 3, 0 give six vertices in verts. The order of the ten
// arguments matters here too.
void CanvasRenderer::CreateUIVertexStream(System::Collections::Generic::List<UIVertex>* verts, Vector3List* positions, System::Collections::Generic::List<Color32>* colors, Vector2List* uv0S,
    Vector2List* uv1S, Vector2List* uv2S, Vector2List* uv3S, Vector3List* normals, System::Collections::Generic::List<Vector4>* tangents, System::Collections::Generic::List<std::int32_t>* indices)
{
    DO2RUR_ICALL(void (*)(System::Object*, System::Object*, System::Object*, System::Object*, System::Object*, System::Object*, System::Object*, System::Object*, System::Object*, System::Object*),
        "ZizavEngine.CanvasRenderer::CreateUIVertexStreamInternal(System.Object,System.Object,System.Object,System.Object,System.Object,System.Object,System.Object,System.Object,System.Object,System.Object)");
    icall(verts, positions, colors, uv0S, uv1S, uv2S, uv3S, normals, tangents, indices);
}

void UISystemProfilerApi::BeginSample(SampleType type)
{
    // The sample type crosses as its integer, Layout as 0 and Render as 1, so renumbering the enum
    // would change what the native receives.
    DO2RUR_ICALL(void (*)(std::int32_t), "ZizavEngine.UISystemProfilerApi::BeginSample");
    icall(static_cast<std::int32_t>(type));
}

void UISystemProfilerApi::EndSample(SampleType type)
{
    DO2RUR_ICALL(void (*)(std::int32_t), "ZizavEngine.UISystemProfilerApi::EndSample");
    icall(static_cast<std::int32_t>(type));
}

void UISystemProfilerApi::AddMarker(System::String* name, Object* obj)
{
    DO2RUR_ICALL(void (*)(System::String*, Object*), "ZizavEngine.UISystemProfilerApi::AddMarker");
    icall(name, obj);
}

Material* Canvas::GetDefaultCanvasMaterial()
{
    DO2RUR_ICALL(Material * (*)(), "ZizavEngine.Canvas::GetDefaultCanvasMaterial");
    return icall();
}

Material* Canvas::GetETC1SupportedCanvasMaterial()
{
    DO2RUR_ICALL(Material * (*)(), "ZizavEngine.Canvas::GetETC1SupportedCanvasMaterial");
    return icall();
}

// Null while no handler is attached. It is static, so one list of handlers serves all canvases.
Canvas::WillRenderCanvases* Canvas::willRenderCanvases = nullptr;

void Canvas::add_willRenderCanvases(WillRenderCanvases* value)
{
    Events::CombineInto(willRenderCanvases, value);
}

void Canvas::remove_willRenderCanvases(WillRenderCanvases* value)
{
    Events::RemoveFrom(willRenderCanvases, value);
}

// Reached from the engine and from ForceUpdateCanvases, so handlers may run more than once in a
// frame.
void Canvas::SendWillRenderCanvases()
{
    // The field is read once into a local, so the null test and the Invoke see the same delegate
    // even if a handler adds or removes handlers while it runs.
    if (WillRenderCanvases* handlers = willRenderCanvases)
        handlers->Invoke();
}

// Only alpha can be set through this class. The blocksRaycasts getter also decides the group's
// answer as a raycast filter.
ZIZAV_PROPERTY_GETTER(CanvasGroup, float, alpha)
ZIZAV_PROPERTY_SETTER(CanvasGroup, float, alpha)
ZIZAV_PROPERTY_GETTER(CanvasGroup, bool, interactable)
ZIZAV_PROPERTY_GETTER(CanvasGroup, bool, blocksRaycasts)
ZIZAV_PROPERTY_GETTER(CanvasGroup, bool, ignoreParentGroups)

void CanvasRenderer::SetColor(Color color)
{
    // Structs cross to the native by address. The parameter is this method's own copy, so the
    // pointer holds only for the length of the call.
    DO2RUR_ICALL(void (*)(CanvasRenderer*, const Color*), "ZizavEngine.CanvasRenderer::INTERNAL_CALL_SetColor");
    icall(this, &color);
}
Color CanvasRenderer::GetColor()
{
    DO2RUR_ICALL(void (*)(CanvasRenderer*, Color*), "ZizavEngine.CanvasRenderer::INTERNAL_CALL_GetColor");
    // Results that are structs come back through a pointer to a local. It starts at zero, so its
    // value is defined even if the native leaves it alone.
    Color color {};
    icall(this, &color);
    return color;
}
void CanvasRenderer::EnableRectClipping(Rect rect)
{
    DO2RUR_ICALL(void (*)(CanvasRenderer*, const Rect*), "ZizavEngine.CanvasRenderer::INTERNAL_CALL_EnableRectClipping");
    icall(this, &rect);
}
void CanvasRenderer::DisableRectClipping()
{
    DO2RUR_ICALL(void (*)(CanvasRenderer*), "ZizavEngine.CanvasRenderer::DisableRectClipping");
    icall(this);
}
ZIZAV_PROPERTY_GETTER(CanvasRenderer, std::int32_t, materialCount)
ZIZAV_PROPERTY_SETTER(CanvasRenderer, std::int32_t, materialCount)
void CanvasRenderer::SetMaterial(Material* material, std::int32_t index)
{
    DO2RUR_ICALL(void (*)(CanvasRenderer*, Material*, std::int32_t), "ZizavEngine.CanvasRenderer::SetMaterial");
    icall(this, material, index);
}
void CanvasRenderer::SetTexture(Texture* texture)
{
    DO2RUR_ICALL(void (*)(CanvasRenderer*, Texture*), "ZizavEngine.CanvasRenderer::SetTexture");
    icall(this, texture);
}
void CanvasRenderer::SetAlphaTexture(Texture* texture)
{
    DO2RUR_ICALL(void (*)(CanvasRenderer*, Texture*), "ZizavEngine.CanvasRenderer::SetAlphaTexture");
    icall(this, texture);
}
void CanvasRenderer::SetMesh(Mesh* mesh)
{
    DO2RUR_ICALL(void (*)(CanvasRenderer*, Mesh*), "ZizavEngine.CanvasRenderer::SetMesh");
    icall(this, mesh);
}
void CanvasRenderer::Clear()
{
    DO2RUR_ICALL(void (*)(CanvasRenderer*), "ZizavEngine.CanvasRenderer::Clear");
    icall(this);
}
ZIZAV_PROPERTY_GETTER(CanvasRenderer, bool, cull)
ZIZAV_PROPERTY_SETTER(CanvasRenderer, bool, cull)
ZIZAV_PROPERTY_GETTER(CanvasRenderer, std::int32_t, absoluteDepth)
ZIZAV_PROPERTY_GETTER(CanvasRenderer, bool, hasMoved)

void CanvasRenderer::SetMaterial(Material* material, Texture* texture)
{
    // Slot 0 has to exist before it is filled. A count of 0 becomes 1, while a count of 3 stays 3
    // and slots 1 and 2 keep their materials.
    set_materialCount(std::max<std::int32_t>(1, get_materialCount()));
    // The literal 0 is an exact match for the index overload, which beats its conversion to a null
    // Texture pointer; otherwise this method would call itself.
    SetMaterial(material, 0);
    SetTexture(texture);
}

bool RectTransformUtility::RectangleContainsScreenPoint(RectTransform* rect, Vector2 screenPoint, Camera* camera)
{
    DO2RUR_ICALL(bool (*)(RectTransform*, const Vector2*, Camera*), "ZizavEngine.RectTransformUtility::INTERNAL_CALL_RectangleContainsScreenPoint");
    return icall(rect, &screenPoint, camera);
}
Vector2 RectTransformUtility::PixelAdjustPoint(Vector2 point, Transform* elementTransform, Canvas* canvas)
{
    // The native returns nothing itself: the adjusted point arrives through the last argument, as
    // the rectangle does in PixelAdjustRect.
    DO2RUR_ICALL(void (*)(const Vector2*, Transform*, Canvas*, Vector2*), "ZizavEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustPoint");
    Vector2 out {};
    icall(&point, elementTransform, canvas, &out);
    return out;
}
Rect RectTransformUtility::PixelAdjustRect(RectTransform* rectTransform, Canvas* canvas)
{
    DO2RUR_ICALL(void (*)(RectTransform*, Canvas*, Rect*), "ZizavEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustRect");
    Rect out {};
    icall(rectTransform, canvas, &out);
    return out;
}

Ray RectTransformUtility::ScreenPointToRay(Camera* cam, Vector2 screenPos)
{
    // Asks the engine object's own conversion to bool rather than comparing the pointer with null.
    if (ZizavEngine::Object::op_Implicit(cam))
        return cam->ScreenPointToRay(Vector3 {screenPos.x, screenPos.y, 0});
    // Without a camera, pixels count as world units: the screen point (200, 150) gives a ray from
    // (200, 150, -100) in direction (0, 0, 1).
    Ray ray {};
    ray.Ctor(Vector3 {screenPos.x, screenPos.y, -100}, Vector3 {0, 0, 1});
    return ray;
}

// Zeroes worldPoint first, so a miss leaves (0, 0, 0) there. The plane has no edges, so true does
// not mean that the point lies within the rectangle; RectangleContainsScreenPoint answers that.
bool RectTransformUtility::ScreenPointToWorldPointInRectangle(RectTransform* rect, Vector2 screenPoint, Camera* cam, Vector3* worldPoint)
{
    *worldPoint = Vector3 {0, 0, 0};
    const Ray ray = ScreenPointToRay(cam, screenPoint);
    plat::do2rur::Ref<RectTransform> r = rect;
    Plane plane {};
    // The plane passes through the rectangle's position and faces its local -z. For an unrotated
    // rectangle at z = 0 and no camera, the ray from z = -100 enters at distance 100, so the
    // screen point (200, 150) gives (200, 150, 0).
    plane.Ctor(r->get_rotation() * Vector3 {0, 0, -1}, r->get_position());
    float enter = 0;
    if (!plane.Raycast(ray, &enter))
        return false;
    *worldPoint = Vector3 {ray.m_Origin.x + ray.m_Direction.x * enter, ray.m_Origin.y + ray.m_Direction.y * enter, ray.m_Origin.z + ray.m_Direction.z * enter};
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(RectTransform* rect, Vector2 screenPoint, Camera* cam, Vector2* localPoint)
{
    *localPoint = Vector2 {0, 0};
    // The world point goes to a local first, and localPoint stays (0, 0) when the ray misses.
    Vector3 world {};
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, cam, &world))
        return false;
    // The hit lies in the rectangle's own plane, so the local z carries nothing and is dropped.
    const Vector3 local = rect->InverseTransformPoint(world);
    *localPoint = Vector2 {local.x, local.y};
    return true;
}
}

// Ties the C++ classes to the assembly, namespace and name under which the script runtime knows
// them.
DO2RUR_DEFINE(ZizavEngine::IRaycastFilter, "ZizavEngine.UIModule.dll", "ZizavEngine", "IRaycastFilter")
DO2RUR_DEFINE(ZizavEngine::Canvas, "ZizavEngine.UIModule.dll", "ZizavEngine", "Canvas")
DO2RUR_DEFINE(ZizavEngine::CanvasGroup, "ZizavEngine.UIModule.dll", "ZizavEngine", "CanvasGroup")
DO2RUR_DEFINE(ZizavEngine::CanvasRenderer, "ZizavEngine.UIModule.dll", "ZizavEngine", "CanvasRenderer")
DO2RUR_DEFINE(ZizavEngine::UISystemProfilerApi, "ZizavEngine.UIModule.dll", "ZizavEngine", "UISystemProfilerApi")
DO2RUR_DEFINE(ZizavEngine::RectTransformUtility, "ZizavEngine.UIModule.dll", "ZizavEngine", "RectTransformUtility")

namespace
{
DO2RUR_ASSEMBLY(RegisterUIModuleClasses, "ZizavEngine.UIModule.dll")
{
    using namespace ZizavEngine;
    // The names and numbers are written out by hand and have to be kept in step with the enums in
    // the header.
    a.Enum<RenderMode>("ZizavEngine", "RenderMode", {{"ScreenSpaceOverlay", 0}, {"ScreenSpaceCamera", 1}, {"WorldSpace", 2}});
    a.Reg<IRaycastFilter>().Reg<Canvas>().Reg<CanvasGroup>().Reg<CanvasRenderer>().Reg<RectTransformUtility>();
    // A nested enum is named with its outer class and a slash.
    a.Enum<UISystemProfilerApi::SampleType>("ZizavEngine", "UISystemProfilerApi/SampleType", {{"Layout", 0}, {"Render", 1}});
    a.Reg<UISystemProfilerApi>();
}
}

void RegisterZizavEngineUIModule()
{
    // The core module goes first because classes here derive from its types, as Canvas does from
    // Behaviour.
    RegisterZizavEngineCoreModule();
    RegisterUIModuleClasses();
}
