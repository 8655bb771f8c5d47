/*
 * Declares the contract of a canvas element: state changes only mark layout, geometry or material
 * dirty, and Rebuild is the entry through which the canvas update acts on the marks. The drawing
 * steps are virtual, so a subclass such as Image replaces OnPopulateMesh, ApplyMaterial or
 * get_mainTexture and leaves the bookkeeping here. The canvas, renderer and dirty flags sit in
 * fields marked NotSerialized, while material, colour and raycast flag are not so marked. The work
 * mesh and vertex helper are static, so one graphic's mesh has to be finished before the next is
 * begun.
 */
#pragma once

#include <cstdint>

#include "Scripts/Engine/layout/CoroutineTween.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/layout/TweenRunner.h"
#include "Scripts/Engine/UI/CanvasRebuildRegistry.h"
#include "Scripts/Engine/UI/UIComponentBase.h"
#include "Scripts/Engine/layout/UIVertex.h"

namespace ZizavEngine::Events
{
template<class... A>
class ZizavAction;
} // namespace ZizavEngine::Events

namespace ZizavEngine
{
// These types appear below only as pointers, so forward declarations are enough; a source file
// that calls their members has to include the full definitions itself.
class Camera;
class Canvas;
class CanvasRenderer;
class Material;
class Mesh;
class RectTransform;
class Texture;
class Texture2D;
}

// The base of every visual element of a canvas: a colour, a material and a raycast flag; changes
// become rebuild requests, and in the graphic pass the element builds its mesh into the shared
// vertex helper, lets the mesh modifiers on its object change it, and hands mesh, material and
// texture to its canvas renderer.
namespace ZizavEngine::UI
{
class VertexHelper;

class Graphic : public EventSystems::UIComponentBase, public ICanvasRebuildTarget
{
    DO2RUR_CLASS(Graphic, EventSystems::UIComponentBase)
public:
    using DirtyListener = Events::ZizavAction<>;

    // A subclass calls its base's Ctor before setting its own fields, as Image::Ctor does, so that
    // the subclass's values are the ones that stand.
    void Ctor();
    DO2RUR_METHOD(Ctor)

    virtual Color get_color() { return m_Color; }
    DO2RUR_METHOD(get_color)
    virtual void set_color(Color value);
    DO2RUR_METHOD(set_color)
    virtual bool get_raycastTarget() { return m_RaycastTarget; }
    DO2RUR_METHOD(get_raycastTarget)
    virtual void set_raycastTarget(bool value) { m_RaycastTarget = value; }
    // The setter marks nothing dirty, because the flag changes no mesh or material; the hit test
    // reads it afresh for each candidate, so a change counts from the next raycast.
    DO2RUR_METHOD(set_raycastTarget)
    std::int32_t get_depth();
    // GraphicRaycaster leaves out a graphic at depth -1 and orders the others by this value,
    // highest first.
    DO2RUR_METHOD(get_depth)
    RectTransform* get_rectTransform();
    DO2RUR_METHOD(get_rectTransform)
    CanvasRenderer* get_canvasRenderer();
    DO2RUR_METHOD(get_canvasRenderer)
    Canvas* get_canvas();
    DO2RUR_METHOD(get_canvas)
    bool get_legacyMeshGeneration() { return m_LegacyMeshGeneration; }
    DO2RUR_METHOD(get_legacyMeshGeneration)

    virtual void SetAllDirty();
    DO2RUR_METHOD(SetAllDirty)
    virtual void SetLayoutDirty();
    DO2RUR_METHOD(SetLayoutDirty)
    virtual void SetGeometryDirty();
    DO2RUR_METHOD(SetGeometryDirty)
    virtual void SetMaterialDirty();
    DO2RUR_METHOD(SetMaterialDirty)
    void AddLayoutDirtyListener(DirtyListener* action) { Events::CombineInto(m_OnLayoutDirty, action); }
    DO2RUR_METHOD(AddLayoutDirtyListener)
    void RemoveLayoutDirtyListener(DirtyListener* action) { Events::RemoveFrom(m_OnLayoutDirty, action); }
    DO2RUR_METHOD(RemoveLayoutDirtyListener)
    void AddGeometryDirtyListener(DirtyListener* action) { Events::CombineInto(m_OnGeometryDirty, action); }
    DO2RUR_METHOD(AddGeometryDirtyListener)
    void RemoveGeometryDirtyListener(DirtyListener* action) { Events::RemoveFrom(m_OnGeometryDirty, action); }
    DO2RUR_METHOD(RemoveGeometryDirtyListener)
    void AddMaterialDirtyListener(DirtyListener* action) { Events::CombineInto(m_OnMaterialDirty, action); }
    DO2RUR_METHOD(AddMaterialDirtyListener)
    void RemoveMaterialDirtyListener(DirtyListener* action) { Events::RemoveFrom(m_OnMaterialDirty, action); }
    DO2RUR_METHOD(RemoveMaterialDirtyListener)

    // The engine's default canvas material, fetched once.
    static Material* get_defaultCanvasMaterial();
    DO2RUR_METHOD(get_defaultCanvasMaterial)
    virtual Material* get_defaultMaterial() { return get_defaultCanvasMaterial(); }
    DO2RUR_METHOD(get_defaultMaterial)
    virtual Material* get_material();
    DO2RUR_METHOD(get_material)
    virtual void set_material(Material* value);
    DO2RUR_METHOD(set_material)
    virtual Material* get_materialForRendering();
    DO2RUR_METHOD(get_materialForRendering)
    virtual Texture* get_mainTexture();
    DO2RUR_METHOD(get_mainTexture)

    // After a clipper changed the renderer's cull flag.
    virtual void OnCullStateChanged();
    DO2RUR_METHOD(OnCullStateChanged)
    // ICanvasRebuildTarget
    void Rebuild(CanvasUpdateStage update) override;
    // The qualified call names the component's version directly; an unqualified call would
    // dispatch back to this override and recurse without end. IsDestroyed below is written the
    // same way for the same reason.
    Transform* get_transform() override { return Component::get_transform(); }
    // The interface demands both completion callbacks, but a plain graphic has nothing left to do
    // after either pass.
    void LayoutPassComplete() override {}
    void GraphicPassComplete() override {}
    bool IsDestroyed() override { return UIComponentBase::IsDestroyed(); }

    virtual void ApplyMaterial();
    DO2RUR_METHOD(ApplyMaterial)
    virtual void ApplyGeometry();
    DO2RUR_METHOD(ApplyGeometry)
    // Obsolete: "Use OnPopulateMesh instead."
    virtual void OnFillVertexBuffer(System::Collections::Generic::List<UIVertex>*) {}
    DO2RUR_METHOD(OnFillVertexBuffer)
    // The default: one quad over the pixel-adjusted rect in the graphic's colour.
    virtual void OnPopulateMesh(VertexHelper* vh);
    // OnPopulateMesh is overloaded, so its plain name would be ambiguous as a member pointer; the
    // cast type picks the overload being registered. The FadeColor pair needs the same form.
    DO2RUR_METHOD_AS(OnPopulateMesh, void (Graphic::*)(VertexHelper*))
    // Obsolete: "Use OnPopulateMesh(VertexHelper vh) instead."
    virtual void OnPopulateMesh(Mesh* m);
    DO2RUR_METHOD_AS(OnPopulateMesh, void (Graphic::*)(Mesh*))
    virtual void SetNativeSize() {}
    DO2RUR_METHOD(SetNativeSize)
    // False when the graphic is off or a raycast filter on the object or above refuses the point.
    virtual bool Raycast(Vector2 sp, Camera* eventCamera);
    DO2RUR_METHOD(Raycast)
    Vector2 PixelAdjustPoint(Vector2 point);
    DO2RUR_METHOD(PixelAdjustPoint)
    Rect PixelAdjustedRect();
    DO2RUR_METHOD(PixelAdjustedRect)

    // Fade the canvas renderer's colour, not the graphic's own.
    virtual void FadeColor(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha) { FadeColor(targetColor, duration, ignoreTimeScale, useAlpha, true); }
    // The shorter overload only adds useRGB as true and dispatches virtually, so a subclass that
    // overrides the five-argument form changes the behaviour of both.
    DO2RUR_METHOD_AS(FadeColor, void (Graphic::*)(Color, float, bool, bool))
    virtual void FadeColor(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB);
    DO2RUR_METHOD_AS(FadeColor, void (Graphic::*)(Color, float, bool, bool, bool))
    virtual void FadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    DO2RUR_METHOD(FadeAlpha)
    static Color BlackWithAlpha(float alpha) { return Color {0, 0, 0, alpha}; }

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    void OnBeforeTransformParentChanged() override;
    void OnTransformParentChanged() override;
    void OnCanvasHierarchyChanged() override;
    // The hook does not say which property an animation changed, so layout, geometry and material
    // are all marked.
    void OnDidApplyAnimationProperties() override { SetAllDirty(); }

    bool GeometryDirty() const { return m_GeometryDirty; }
    bool MaterialDirty() const { return m_MaterialDirty; }
    // Shared by every graphic: the canvas renderer copies it in SetMesh.
    static Mesh* get_workMesh();
    // The helper still holds whatever the last graphic built, so a mesh builder has to clear it
    // before adding vertices, as each of Image's generators does.
    static VertexHelper* SharedVertexHelper();

protected:
    // Protected, so the choice of mesh path belongs to the subclass; Image turns the legacy path
    // off in its Ctor.
    void set_legacyMeshGeneration(bool value) { m_LegacyMeshGeneration = value; }
    void FindCanvas();

public:
    // The section is public to C++, and the access word in each macro is only an argument to it.
    // An unset material is a normal state: Image::get_material then picks a default one.
    DO2RUR_FIELD(Protected, Material*, m_Material)
    DO2RUR_FIELD(Private, Color, m_Color)
    DO2RUR_FIELD(Private, bool, m_RaycastTarget)
    DO2RUR_FIELD(Private | NotSerialized, RectTransform*, m_RectTransform)
    DO2RUR_FIELD(Private | NotSerialized, CanvasRenderer*, m_CanvasRenderer)
    DO2RUR_FIELD(Private | NotSerialized, Canvas*, m_Canvas)
    DO2RUR_FIELD(Private | NotSerialized, bool, m_GeometryDirty)
    DO2RUR_FIELD(Private | NotSerialized, bool, m_MaterialDirty)
    DO2RUR_FIELD(Protected | NotSerialized, DirtyListener*, m_OnLayoutDirty)
    DO2RUR_FIELD(Protected | NotSerialized, DirtyListener*, m_OnGeometryDirty)
    DO2RUR_FIELD(Protected | NotSerialized, DirtyListener*, m_OnMaterialDirty)
    DO2RUR_FIELD(Private | NotSerialized, TweenRunner<CoroutineTween::ColorTween>*, m_ColorTweenRunner)
    DO2RUR_FIELD(Private | NotSerialized, bool, m_LegacyMeshGeneration)
    DO2RUR_END

    static Material* s_DefaultMaterial;
    // Stands in as the main texture where there is no other: Image::get_mainTexture returns it
    // when neither a sprite nor the material supplies one.
    static Texture2D* s_WhiteTexture;
    // Because renderers copy this mesh, it may be overwritten for the next graphic; a pointer to
    // it must not be kept as if it were one graphic's own mesh.
    static Mesh* s_WorkMesh;
    static VertexHelper* s_VertexHelper;

private:
    void GenerateMesh();
    void GenerateMeshLegacy();
    void ApplyTweenColor(Color value);
};

}
