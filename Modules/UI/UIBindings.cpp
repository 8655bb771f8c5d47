// The native side of the canvas module's script API: each call resolves the script wrapper to
// its engine object (a null or destroyed one raises the null-reference error); other object
// arguments pass as their engine objects, or null.
#include "Modules/UI/UIBindings.h"

#include "Content/Manifest/engine/Shaders.h"
#include "Runtime/Shaders/ShaderLab/ScriptMapper.h"

#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasGroup.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Modules/UI/RectTransformUtility.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/commands/ScriptableRenderContext.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/textures/Texture.h"
#include "Runtime/Nubo/bindings/BindingSelf.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Transform/RectTransform.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/modules/UIModule.h"
#include "Scripts/Engine/layout/UIVertex.h"

#include <cstring>

using Scripting::OptionalOf;
using Scripting::ScriptingObjectToNativeOrRaise;

// EnableRectClipping and PixelAdjustRect copy this struct as four raw floats. The check covers the
// size only; the field order in the message has to be kept by hand.
static_assert(sizeof(ZizavEngine::Rect) == 4 * sizeof(float), "x, y, width, height");

namespace
{
// Canvas
int Canvas_get_renderMode(ScriptingObjectPtr self)
{
    // The mode crosses to script as a plain int, and the setter below hands its int on without a
    // range check of its own.
    return ScriptingObjectToNativeOrRaise<UI::Canvas>(self).GetRenderMode();
}
void Canvas_set_renderMode(ScriptingObjectPtr self, int value)
{
    ScriptingObjectToNativeOrRaise<UI::Canvas>(self).SetRenderMode(value);
}
bool Canvas_get_isRootCanvas(ScriptingObjectPtr self)
{
    // Being a root is not stored but derived: a canvas is one when it has no parent canvas.
    return ScriptingObjectToNativeOrRaise<UI::Canvas>(self).GetParentCanvas() == nullptr;
}
ScriptingObjectPtr Canvas_get_rootCanvas(ScriptingObjectPtr self)
{
    return Scripting::ScriptingWrapperFor(ScriptingObjectToNativeOrRaise<UI::Canvas>(self).GetRootCanvas());
}
ScriptingObjectPtr Canvas_get_worldCamera(ScriptingObjectPtr self)
{
    // Reads the root canvas's camera, while the setter writes to the canvas it is called on. On a
    // nested canvas the value read is therefore the root's, not the one last set there. The root
    // is dereferenced directly, so GetRootCanvas must give a canvas.
    return Scripting::ScriptingWrapperFor(ScriptingObjectToNativeOrRaise<UI::Canvas>(self).GetRootCanvas()->GetCamera());
}
void Canvas_set_worldCamera(ScriptingObjectPtr self, ScriptingObjectPtr camera)
{
    // A null camera is a valid argument and reaches SetCamera as null; only a null self raises.
    ScriptingObjectToNativeOrRaise<UI::Canvas>(self).SetCamera(OptionalOf<Camera>(camera));
}
float Canvas_get_planeDistance(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<UI::Canvas>(self).GetPlaneDistance();
}
void Canvas_set_planeDistance(ScriptingObjectPtr self, float value)
{
    ScriptingObjectToNativeOrRaise<UI::Canvas>(self).SetPlaneDistance(value);
}
float Canvas_get_scaleFactor(ScriptingObjectPtr self)
{
    // RectTransformUtility reads the same value: it is the number of pixels per canvas unit when
    // snapping, and 0 turns snapping off.
    return ScriptingObjectToNativeOrRaise<UI::Canvas>(self).GetScaleFactor();
}
void Canvas_set_scaleFactor(ScriptingObjectPtr self, float value)
{
    ScriptingObjectToNativeOrRaise<UI::Canvas>(self).SetScaleFactor(value);
}
bool Canvas_get_pixelPerfect(ScriptingObjectPtr self)
{
    // This is the canvas's own flag, not the outcome of a snapping check. A world space canvas can
    // report true here and still have its points left unsnapped by RectTransformUtility.
    return ScriptingObjectToNativeOrRaise<UI::Canvas>(self).GetPixelPerfect();
}
void Canvas_set_pixelPerfect(ScriptingObjectPtr self, bool value)
{
    ScriptingObjectToNativeOrRaise<UI::Canvas>(self).SetPixelPerfect(value);
}
bool Canvas_get_overrideSorting(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<UI::Canvas>(self).GetOverrideSorting();
}
void Canvas_set_overrideSorting(ScriptingObjectPtr self, bool value)
{
    ScriptingObjectToNativeOrRaise<UI::Canvas>(self).SetOverrideSorting(value);
}
int Canvas_get_sortingOrder(ScriptingObjectPtr self)
{
    // The order is taken from the sorting root, so a canvas that sorts with another one reports
    // that one's order. The setter stores on the canvas itself, and the two agree when the canvas
    // is its own sorting root.
    return ScriptingObjectToNativeOrRaise<UI::Canvas>(self).GetSortingRoot()->GetSortingOrder();
}
void Canvas_set_sortingOrder(ScriptingObjectPtr self, int value)
{
    ScriptingObjectToNativeOrRaise<UI::Canvas>(self).SetSortingOrder(value);
}
int Canvas_get_sortingLayerID(ScriptingObjectPtr self)
{
    // Unlike the sorting order, this is read from the canvas itself with no step to the sorting
    // root.
    return ScriptingObjectToNativeOrRaise<UI::Canvas>(self).GetSortingLayerID();
}
void Canvas_set_sortingLayerID(ScriptingObjectPtr self, int value)
{
    ScriptingObjectToNativeOrRaise<UI::Canvas>(self).SetSortingLayerID(value);
}
int Canvas_get_targetDisplay(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<UI::Canvas>(self).GetTargetDisplay();
}
float Canvas_get_referencePixelsPerUnit(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<UI::Canvas>(self).GetReferencePixelsPerUnit();
}
void Canvas_set_referencePixelsPerUnit(ScriptingObjectPtr self, float value)
{
    ScriptingObjectToNativeOrRaise<UI::Canvas>(self).SetReferencePixelsPerUnit(value);
}
// The pipeline asset's material of the kind when it gives one; else one material made once from
// the shader (the engine's default shader when it is missing), named, kept through scene loads
// (hidden, never saved).
ScriptingObjectPtr CanvasMaterial(PPtr<Material>& made, int pipelineKind, const char* shaderName, const char* materialName)
{
    // The pipeline is asked on every call, before the stored material is looked at, so a pipeline
    // that starts to supply a material takes over at once. The stored one stays in place for when
    // the pipeline gives none.
    if (Material* fromPipeline = GetDefaultMaterialFromRenderPipeline(pipelineKind))
        return Scripting::ScriptingWrapperFor(fromPipeline);
    // Null until a call has made the material; later calls skip the block and return the same one.
    Material* material = made;
    if (material == nullptr)
    {
        ScriptMapper* mapper = GetScriptMapper();
        // A missing script mapper is treated like a shader that was not found, and both lead to
        // the fallback shader.
        Shader* shader = mapper != nullptr ? mapper->FindShader(EngineString(shaderName)) : nullptr;
        if (shader == nullptr)
            shader = Shader::GetErrorShader();
        // With no fallback shader either, script receives null. Nothing has been stored at this
        // point, so the next call tries again from the start.
        if (shader == nullptr)
            return nullptr;
        material = Material::CreateMaterial(shader, 61);
        material->SetName(materialName);
        // The reference belongs to the caller's static, which is how the material outlives this
        // call.
        made = material;
    }
    return Scripting::ScriptingWrapperFor(material);
}
ScriptingObjectPtr Canvas_GetDefaultCanvasMaterial()
{
    // One static for each kind of material. Sharing it with the ETC1 function would make whichever
    // is called first decide the material for both.
    static PPtr<Material> s_Default;
    return CanvasMaterial(s_Default, kDefaultUIMaterial, Manifest::Shaders::kUIDefault, "Default UI Material");
}
ScriptingObjectPtr Canvas_GetETC1SupportedCanvasMaterial()
{
    // Separate from the default material's static, since the two are made from different shaders
    // and can both be in use.
    static PPtr<Material> s_ETC1;
    return CanvasMaterial(s_ETC1, kDefaultUIETC1SupportedMaterial, "UI/DefaultETC1", "ETC1 Supported UI Material");
}
void CanvasRenderer_SetAlphaTexture(ScriptingObjectPtr self, ScriptingObjectPtr texture)
{
    // A null texture is passed on as null rather than raising, as with the other texture, mesh and
    // material arguments of the renderer.
    ScriptingObjectToNativeOrRaise<UI::CanvasRenderer>(self).SetAlphaTexture(OptionalOf<Texture>(texture));
}
int Canvas_get_renderOrder(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<UI::Canvas>(self).GetRenderOrder();
}

// CanvasGroup
float CanvasGroup_get_alpha(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<UI::CanvasGroup>(self).GetAlpha();
}
void CanvasGroup_set_alpha(ScriptingObjectPtr self, float value)
{
    // The value is handed on as given; no clamping to 0 to 1 happens at this level.
    ScriptingObjectToNativeOrRaise<UI::CanvasGroup>(self).SetAlpha(value);
}
bool CanvasGroup_get_interactable(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<UI::CanvasGroup>(self).GetInteractable();
}
bool CanvasGroup_get_blocksRaycasts(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<UI::CanvasGroup>(self).GetBlocksRaycasts();
}
bool CanvasGroup_get_ignoreParentGroups(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<UI::CanvasGroup>(self).GetIgnoreParentGroups();
}

// CanvasRenderer
void CanvasRenderer_SetColor(ScriptingObjectPtr self, const ZizavEngine::Color* color)
{
    // Colors cross the boundary by pointer and are copied field by field, so the script struct and
    // the engine's color need not share a layout.
    ScriptingObjectToNativeOrRaise<UI::CanvasRenderer>(self).SetColor(ColorRGBAf(color->r, color->g, color->b, color->a));
}
void CanvasRenderer_GetColor(ScriptingObjectPtr self, ZizavEngine::Color* out)
{
    // The reference is into the renderer's color, so it is copied to the script's struct right
    // away rather than kept.
    const ColorRGBAf& c = ScriptingObjectToNativeOrRaise<UI::CanvasRenderer>(self).GetColor();
    *out = ZizavEngine::Color {c.r, c.g, c.b, c.a};
}
void CanvasRenderer_EnableRectClipping(ScriptingObjectPtr self, const ZizavEngine::Rect* rect)
{
    float r[4];
    // Copying the bytes reads the rect without going through its members. It relies on the size
    // check at the top of the file and on the order x, y, width, height.
    std::memcpy(r, rect, sizeof(r));
    ScriptingObjectToNativeOrRaise<UI::CanvasRenderer>(self).EnableRectClipping(Rectf(r[0], r[1], r[2], r[3]));
}
void CanvasRenderer_DisableRectClipping(ScriptingObjectPtr self)
{
    ScriptingObjectToNativeOrRaise<UI::CanvasRenderer>(self).DisableRectClipping();
}
int CanvasRenderer_get_materialCount(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<UI::CanvasRenderer>(self).GetMaterialCount();
}
void CanvasRenderer_set_materialCount(ScriptingObjectPtr self, int value)
{
    ScriptingObjectToNativeOrRaise<UI::CanvasRenderer>(self).SetMaterialCount(value);
}
void CanvasRenderer_SetMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material, int index)
{
    // The index is not checked against the material count here; what happens to one outside it is
    // decided in CanvasRenderer.
    ScriptingObjectToNativeOrRaise<UI::CanvasRenderer>(self).SetMaterial(OptionalOf<Material>(material), index);
}
void CanvasRenderer_set_hasPopInstruction(ScriptingObjectPtr self, bool value)
{
    ScriptingObjectToNativeOrRaise<UI::CanvasRenderer>(self).SetHasPopInstruction(value);
}
void CanvasRenderer_set_popMaterialCount(ScriptingObjectPtr self, int value)
{
    ScriptingObjectToNativeOrRaise<UI::CanvasRenderer>(self).SetPopMaterialCount(value);
}
void CanvasRenderer_SetPopMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material, int index)
{
    // The pop materials have their own count, set through set_popMaterialCount, apart from the
    // regular materials. The index is handed on unchecked here as well.
    ScriptingObjectToNativeOrRaise<UI::CanvasRenderer>(self).SetPopMaterial(OptionalOf<Material>(material), index);
}
// Vertex streams: each list is rewritten in place, its array replaced only when too small, its
// count set and its version bumped (open enumerators of it become invalid). A missing list
// raises ArgumentNullException with its parameter's name.
template<class T>
System::Collections::Generic::List<T>& StreamOf(ScriptingObjectPtr list, const char* name)
{
    // The raise must not return, because the line after it dereferences the list.
    if (list == nullptr)
        Scripting::RaiseArgumentNullException(name);
    // The cast does no type check. T has to match the element type that the script method declares
    // for this parameter, or the list's memory is read with the wrong stride.
    return *static_cast<System::Collections::Generic::List<T>*>(list);
}
// Prepares a list to be overwritten with exactly count elements. Old contents are not carried over
// to a new array, so a caller has to write every element from 0 to count - 1 before script reads
// the list.
template<class T>
System::Collections::Generic::List<T>& Stream(ScriptingObjectPtr list, std::int32_t count, const char* name)
{
    auto* l = &StreamOf<T>(list, name);
    // A list with capacity 4 asked for 6 gets a new array of 6; asked for 3 it keeps its array and
    // only its count becomes 3. Reusing the array saves an allocation when the same lists are
    // filled again and again.
    if (l->Capacity() < count)
        l->_items = plat::do2rur::NewArray<T>(count);
    // The count is set directly instead of by adding elements, which is why the array must already
    // be large enough. When a list shrinks, the old values beyond the count stay in the array but
    // are out of the list's reach.
    l->_size = count;
    ++l->_version;
    return *l;
}
// Turns one list of whole vertices into eight parallel lists, where position i in each belongs to
// vertex i. CreateUIVertexStreamInternal goes the opposite way.
void CanvasRenderer_SplitUIVertexStreamsInternal(ScriptingObjectPtr verts, ScriptingObjectPtr positions, ScriptingObjectPtr colors, ScriptingObjectPtr uv0S, ScriptingObjectPtr uv1S,
    ScriptingObjectPtr uv2S, ScriptingObjectPtr uv3S, ScriptingObjectPtr normals, ScriptingObjectPtr tangents)
{
    using ZizavEngine::Vector2;
    using ZizavEngine::Vector3;
    auto& vertices = StreamOf<ZizavEngine::UIVertex>(verts, "verts");
    // The count is read once, before any output is resized, and used for all eight lists so that
    // they end up equally long.
    const std::int32_t n = vertices.Count();
    // The lists are prepared one after the other. If a later one is null, the exception comes
    // after the earlier ones have already been given their new count.
    auto& p = Stream<Vector3>(positions, n, "positions");
    auto& c = Stream<ZizavEngine::Color32>(colors, n, "colors");
    auto& t0 = Stream<Vector2>(uv0S, n, "uv0S");
    auto& t1 = Stream<Vector2>(uv1S, n, "uv1S");
    auto& t2 = Stream<Vector2>(uv2S, n, "uv2S");
    auto& t3 = Stream<Vector2>(uv3S, n, "uv3S");
    auto& no = Stream<Vector3>(normals, n, "normals");
    auto& ta = Stream<ZizavEngine::Vector4>(tangents, n, "tangents");
    // An empty vertex list skips the loop and leaves all eight outputs with a count of 0.
    for (std::int32_t i = 0; i < n; ++i)
    {
        const ZizavEngine::UIVertex& v = vertices[i];
        p[i] = v.position;
        c[i] = v.color;
        t0[i] = v.uv0;
        t1[i] = v.uv1;
        t2[i] = v.uv2;
        t3[i] = v.uv3;
        no[i] = v.normal;
        ta[i] = v.tangent;
    }
}
// Writes the identity order: four vertices give 0, 1, 2, 3. Only the count of the vertex list
// matters, since the split streams keep the vertices in their original order and no duplicates are
// merged.
void CanvasRenderer_SplitIndicesStreamsInternal(ScriptingObjectPtr verts, ScriptingObjectPtr indices)
{
    const std::int32_t n = StreamOf<ZizavEngine::UIVertex>(verts, "verts").Count();
    auto& out = Stream<std::int32_t>(indices, n, "indices");
    for (std::int32_t i = 0; i < n; ++i)
        out[i] = i;
}
// Rebuilds whole vertices from the parallel lists, one for each index rather than one for each
// position. Indices 0, 1, 2, 2, 3, 0 over four positions give six vertices, with 0 and 2 written
// twice, so the result needs no index list of its own.
void CanvasRenderer_CreateUIVertexStreamInternal(ScriptingObjectPtr verts, ScriptingObjectPtr positions, ScriptingObjectPtr colors, ScriptingObjectPtr uv0S, ScriptingObjectPtr uv1S,
    ScriptingObjectPtr uv2S, ScriptingObjectPtr uv3S, ScriptingObjectPtr normals, ScriptingObjectPtr tangents, ScriptingObjectPtr indices)
{
    using ZizavEngine::Vector2;
    using ZizavEngine::Vector3;
    // The inputs are all resolved before the output list is touched, so a missing input raises
    // while verts still has its old contents.
    auto& order = StreamOf<std::int32_t>(indices, "indices");
    auto& p = StreamOf<Vector3>(positions, "positions");
    auto& c = StreamOf<ZizavEngine::Color32>(colors, "colors");
    auto& t0 = StreamOf<Vector2>(uv0S, "uv0S");
    auto& t1 = StreamOf<Vector2>(uv1S, "uv1S");
    auto& t2 = StreamOf<Vector2>(uv2S, "uv2S");
    auto& t3 = StreamOf<Vector2>(uv3S, "uv3S");
    auto& no = StreamOf<Vector3>(normals, "normals");
    auto& ta = StreamOf<ZizavEngine::Vector4>(tangents, "tangents");
    // The length of the result comes from the indices alone. The other lists may be longer, but
    // each must reach past the highest index used.
    const std::int32_t n = order.Count();
    // The output already has its final count when the loop starts. An index error partway
    // therefore leaves verts with n elements, of which only those before the bad index have been
    // written.
    auto& vertices = Stream<ZizavEngine::UIVertex>(verts, n, "verts");
    for (std::int32_t j = 0; j < n; ++j)
    {
        // Out-of-range positions raise the list's index error.
        const std::int32_t i = order[j];
        // Starts from zero, so any field of the vertex that has no stream here is zero instead of
        // undefined.
        ZizavEngine::UIVertex v {};
        v.position = p[i];
        v.color = c[i];
        v.uv0 = t0[i];
        v.uv1 = t1[i];
        v.uv2 = t2[i];
        v.uv3 = t3[i];
        v.normal = no[i];
        v.tangent = ta[i];
        vertices[j] = v;
    }
}
// The profiler of the UI system records nothing in this player.
void UISystemProfilerApi_BeginSample(int)
{
}
// Does nothing, like BeginSample, so an unmatched begin or end has no effect.
void UISystemProfilerApi_EndSample(int)
{
}
// The name and the object are both ignored, so null is accepted for either.
void UISystemProfilerApi_AddMarker(ScriptingStringPtr, ScriptingObjectPtr)
{
}
void CanvasRenderer_SetTexture(ScriptingObjectPtr self, ScriptingObjectPtr texture)
{
    ScriptingObjectToNativeOrRaise<UI::CanvasRenderer>(self).SetTexture(OptionalOf<Texture>(texture));
}
void CanvasRenderer_SetMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    ScriptingObjectToNativeOrRaise<UI::CanvasRenderer>(self).SetMesh(OptionalOf<Mesh>(mesh));
}
void CanvasRenderer_Clear(ScriptingObjectPtr self)
{
    ScriptingObjectToNativeOrRaise<UI::CanvasRenderer>(self).Clear();
}
bool CanvasRenderer_get_cull(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<UI::CanvasRenderer>(self).GetCull();
}
void CanvasRenderer_set_cull(ScriptingObjectPtr self, bool value)
{
    ScriptingObjectToNativeOrRaise<UI::CanvasRenderer>(self).SetCull(value);
}
int CanvasRenderer_get_absoluteDepth(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<UI::CanvasRenderer>(self).GetAbsoluteDepth();
}
bool CanvasRenderer_get_hasMoved(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<UI::CanvasRenderer>(self).GetHasMoved();
}

// RectTransformUtility
bool RectTransformUtility_RectangleContainsScreenPoint(ScriptingObjectPtr rect, const ZizavEngine::Vector2* point, ScriptingObjectPtr camera)
{
    // There is no self here, so a null rect does not raise; it reaches the utility as null and the
    // answer is false. A null camera selects the flat test in the x/y plane.
    return UI::RectTransformUtility::RectangleContainsScreenPoint(OptionalOf<UI::RectTransform>(rect), Vector2f(point->x, point->y), OptionalOf<Camera>(camera));
}
void RectTransformUtility_PixelAdjustPoint(const ZizavEngine::Vector2* point, ScriptingObjectPtr transform, ScriptingObjectPtr canvas, ZizavEngine::Vector2* out)
{
    // With a null transform or a canvas that does not snap, the result is the input point, so the
    // output is written in every case.
    const Vector2f p = UI::RectTransformUtility::PixelAdjustPoint(Vector2f(point->x, point->y), OptionalOf<Transform>(transform), OptionalOf<UI::Canvas>(canvas));
    *out = ZizavEngine::Vector2 {p.x, p.y};
}
void RectTransformUtility_PixelAdjustRect(ScriptingObjectPtr rect, ScriptingObjectPtr canvas, ZizavEngine::Rect* out)
{
    // A null rect gives a default Rectf instead of an exception; a null canvas gives the
    // transform's own rect unsnapped.
    const Rectf r = UI::RectTransformUtility::PixelAdjustRect(OptionalOf<UI::RectTransform>(rect), OptionalOf<UI::Canvas>(canvas));
    const float fields[4] = {r.x, r.y, r.width, r.height};
    // The array order has to match the script struct's fields, the reverse of the copy in
    // EnableRectClipping.
    std::memcpy(out, fields, sizeof(fields));
}
}

// Ties the script methods to the functions above by name, and has to run before script first calls
// one of them. A function that is defined but not listed here cannot be reached from script by
// this route.
void RegisterUIInternalCalls()
{
// The cast drops the function's type, so the compiler cannot notice a parameter list that differs
// from the script declaration. When a signature changes, both sides have to change together. The
// name is matched as text, so a misspelling is not caught at build time either.
#define UI_ICALL(Name, Function) scripting_add_internal_call(Name, reinterpret_cast<const void*>(&Function))
    UI_ICALL("ZizavEngine.Canvas::get_renderMode", Canvas_get_renderMode);
    UI_ICALL("ZizavEngine.Canvas::set_renderMode", Canvas_set_renderMode);
    UI_ICALL("ZizavEngine.Canvas::get_isRootCanvas", Canvas_get_isRootCanvas);
    UI_ICALL("ZizavEngine.Canvas::get_rootCanvas", Canvas_get_rootCanvas);
    UI_ICALL("ZizavEngine.Canvas::get_worldCamera", Canvas_get_worldCamera);
    UI_ICALL("ZizavEngine.Canvas::set_worldCamera", Canvas_set_worldCamera);
    UI_ICALL("ZizavEngine.Canvas::get_planeDistance", Canvas_get_planeDistance);
    UI_ICALL("ZizavEngine.Canvas::set_planeDistance", Canvas_set_planeDistance);
    UI_ICALL("ZizavEngine.Canvas::get_scaleFactor", Canvas_get_scaleFactor);
    UI_ICALL("ZizavEngine.Canvas::set_scaleFactor", Canvas_set_scaleFactor);
    UI_ICALL("ZizavEngine.Canvas::get_pixelPerfect", Canvas_get_pixelPerfect);
    UI_ICALL("ZizavEngine.Canvas::set_pixelPerfect", Canvas_set_pixelPerfect);
    UI_ICALL("ZizavEngine.Canvas::get_overrideSorting", Canvas_get_overrideSorting);
    UI_ICALL("ZizavEngine.Canvas::set_overrideSorting", Canvas_set_overrideSorting);
    UI_ICALL("ZizavEngine.Canvas::get_sortingOrder", Canvas_get_sortingOrder);
    UI_ICALL("ZizavEngine.Canvas::set_sortingOrder", Canvas_set_sortingOrder);
    UI_ICALL("ZizavEngine.Canvas::get_renderOrder", Canvas_get_renderOrder);
    UI_ICALL("ZizavEngine.Canvas::get_sortingLayerID", Canvas_get_sortingLayerID);
    UI_ICALL("ZizavEngine.Canvas::set_sortingLayerID", Canvas_set_sortingLayerID);
    UI_ICALL("ZizavEngine.Canvas::get_targetDisplay", Canvas_get_targetDisplay);
    UI_ICALL("ZizavEngine.Canvas::get_referencePixelsPerUnit", Canvas_get_referencePixelsPerUnit);
    UI_ICALL("ZizavEngine.Canvas::GetDefaultCanvasMaterial", Canvas_GetDefaultCanvasMaterial);
    UI_ICALL("ZizavEngine.Canvas::GetETC1SupportedCanvasMaterial", Canvas_GetETC1SupportedCanvasMaterial);
    UI_ICALL("ZizavEngine.Canvas::set_referencePixelsPerUnit", Canvas_set_referencePixelsPerUnit);
    UI_ICALL("ZizavEngine.CanvasRenderer::set_hasPopInstruction", CanvasRenderer_set_hasPopInstruction);
    UI_ICALL("ZizavEngine.CanvasRenderer::set_popMaterialCount", CanvasRenderer_set_popMaterialCount);
    UI_ICALL("ZizavEngine.CanvasRenderer::SetPopMaterial", CanvasRenderer_SetPopMaterial);
    UI_ICALL("ZizavEngine.CanvasRenderer::SplitUIVertexStreamsInternal", CanvasRenderer_SplitUIVertexStreamsInternal);
    UI_ICALL("ZizavEngine.CanvasRenderer::SplitIndicesStreamsInternal", CanvasRenderer_SplitIndicesStreamsInternal);
    UI_ICALL("ZizavEngine.CanvasRenderer::CreateUIVertexStreamInternal", CanvasRenderer_CreateUIVertexStreamInternal);
    // The empty profiler functions are registered like the rest, so script code that calls them
    // finds a target and simply carries on.
    UI_ICALL("ZizavEngine.UISystemProfilerApi::BeginSample", UISystemProfilerApi_BeginSample);
    UI_ICALL("ZizavEngine.UISystemProfilerApi::EndSample", UISystemProfilerApi_EndSample);
    UI_ICALL("ZizavEngine.UISystemProfilerApi::AddMarker", UISystemProfilerApi_AddMarker);
    UI_ICALL("ZizavEngine.CanvasRenderer::SetAlphaTexture", CanvasRenderer_SetAlphaTexture);
    UI_ICALL("ZizavEngine.CanvasGroup::get_alpha", CanvasGroup_get_alpha);
    UI_ICALL("ZizavEngine.CanvasGroup::set_alpha", CanvasGroup_set_alpha);
    UI_ICALL("ZizavEngine.CanvasGroup::get_interactable", CanvasGroup_get_interactable);
    UI_ICALL("ZizavEngine.CanvasGroup::get_blocksRaycasts", CanvasGroup_get_blocksRaycasts);
    UI_ICALL("ZizavEngine.CanvasGroup::get_ignoreParentGroups", CanvasGroup_get_ignoreParentGroups);
    // The names with INTERNAL_CALL_ are those whose functions take or return structs through
    // pointers, such as colors, rects and points. The plain names pass numbers, flags, strings and
    // object references directly.
    UI_ICALL("ZizavEngine.CanvasRenderer::INTERNAL_CALL_SetColor", CanvasRenderer_SetColor);
    UI_ICALL("ZizavEngine.CanvasRenderer::INTERNAL_CALL_GetColor", CanvasRenderer_GetColor);
    UI_ICALL("ZizavEngine.CanvasRenderer::INTERNAL_CALL_EnableRectClipping", CanvasRenderer_EnableRectClipping);
    UI_ICALL("ZizavEngine.CanvasRenderer::DisableRectClipping", CanvasRenderer_DisableRectClipping);
    UI_ICALL("ZizavEngine.CanvasRenderer::get_materialCount", CanvasRenderer_get_materialCount);
    UI_ICALL("ZizavEngine.CanvasRenderer::set_materialCount", CanvasRenderer_set_materialCount);
    UI_ICALL("ZizavEngine.CanvasRenderer::SetMaterial", CanvasRenderer_SetMaterial);
    UI_ICALL("ZizavEngine.CanvasRenderer::SetTexture", CanvasRenderer_SetTexture);
    UI_ICALL("ZizavEngine.CanvasRenderer::SetMesh", CanvasRenderer_SetMesh);
    UI_ICALL("ZizavEngine.CanvasRenderer::Clear", CanvasRenderer_Clear);
    UI_ICALL("ZizavEngine.CanvasRenderer::get_cull", CanvasRenderer_get_cull);
    UI_ICALL("ZizavEngine.CanvasRenderer::set_cull", CanvasRenderer_set_cull);
    UI_ICALL("ZizavEngine.CanvasRenderer::get_absoluteDepth", CanvasRenderer_get_absoluteDepth);
    UI_ICALL("ZizavEngine.CanvasRenderer::get_hasMoved", CanvasRenderer_get_hasMoved);
    // These three are static on the script side, which is why their first parameter is an ordinary
    // argument instead of a self that must exist.
    UI_ICALL("ZizavEngine.RectTransformUtility::INTERNAL_CALL_RectangleContainsScreenPoint", RectTransformUtility_RectangleContainsScreenPoint);
    UI_ICALL("ZizavEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustPoint", RectTransformUtility_PixelAdjustPoint);
    UI_ICALL("ZizavEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustRect", RectTransformUtility_PixelAdjustRect);
#undef UI_ICALL
}
