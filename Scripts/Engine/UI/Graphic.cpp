/*
 * Base for things drawn on a canvas: it tracks what has changed, rebuilds mesh and material when
 * asked, and answers whether a point may hit it. Setters and hierarchy callbacks mark layout,
 * geometry or material dirty and queue the graphic with CanvasRebuildRegistry, whose later call to
 * Rebuild pushes the result to the CanvasRenderer. The graphic also enters itself in
 * CanvasGraphicTable under its current canvas, so each change of canvas has to remove the old
 * entry and add a new one. Work mesh and vertex helper are shared by all graphics.
 */
#include "Scripts/Engine/UI/Graphic.h"

#include "Scripts/Engine/math/ColorMath.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Engine/layout/RectTransform.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/UI/CanvasGraphicTable.h"
#include "Scripts/Engine/UI/IMeshModifier.h"
#include "Scripts/Engine/UI/LayoutSystem.h"
#include "Scripts/Engine/UI/PropertySetter.h"
#include "Scripts/Engine/UI/VertexHelper.h"
#include "Scripts/Engine/layout/UIGenerics.h"
#include "Scripts/Engine/modules/UIModule.h"

#include <algorithm>

namespace ZizavEngine::UI
{
// These are created on first use and serve every graphic. The mesh and the helper are scratch
// space: each generation clears or refills them, so nothing may be kept there between graphics.
Material* Graphic::s_DefaultMaterial = nullptr;
Texture2D* Graphic::s_WhiteTexture = nullptr;
Mesh* Graphic::s_WorkMesh = nullptr;
VertexHelper* Graphic::s_VertexHelper = nullptr;

namespace
{
// Hidden in the hierarchy, never saved, not editable, kept loaded.
constexpr std::int32_t kWorkMeshHideFlags = 61;

using ComponentPool = ListRecyclePool<System::Object*>;

System::Type* ComponentType()
{
    return SystemTypeOfClass(Component::StaticClass());
}

// The components of the object into a list borrowed from the pool, which the caller returns.
ComponentPool::ListType* BorrowComponents(GameObject* object, System::Type* type = ComponentType())
{
    // Each Get must be paired with a Release on every way out, or the list is lost to the pool.
    ComponentPool::ListType* components = ComponentPool::Get();
    plat::do2rur::Ref<GameObject>(object)->GetComponentsInternal(type, false, false, true, false, components);
    return components;
}

bool CanSnap(Canvas* canvas)
{
    // The existence test has to come first, as the others call into the canvas. World-space
    // canvases and those with a zero scale factor are excluded from snapping.
    return ZizavEngine::Object::op_Implicit(canvas) && canvas->get_renderMode() != RenderMode::WorldSpace && canvas->get_scaleFactor() != 0.0f && canvas->get_pixelPerfect();
}
}

void Graphic::Ctor()
{
    m_Color = Color {1, 1, 1, 1};
    m_RaycastTarget = true;
    m_ColorTweenRunner = plat::do2rur::New<TweenRunner<CoroutineTween::ColorTween>>();
    m_ColorTweenRunner->SetHost(this);
    // Selects the mesh-based path in ApplyGeometry. Its default OnPopulateMesh fills the mesh
    // through the vertex helper version, so both paths draw the same rectangle.
    m_LegacyMeshGeneration = true;
}

void Graphic::set_color(Color value)
{
    // The color is written into the vertices, so a change needs new geometry and not a new
    // material. Setting the same color again costs no rebuild.
    if (PropertySetter::SetColor(m_Color, value))
        SetGeometryDirty();
}

std::int32_t Graphic::get_depth()
{
    return plat::do2rur::Ref<CanvasRenderer>(get_canvasRenderer())->get_absoluteDepth();
}

RectTransform* Graphic::get_rectTransform()
{
    if (m_RectTransform == nullptr)
        m_RectTransform = GetComponent<RectTransform>();
    return m_RectTransform;
}

CanvasRenderer* Graphic::get_canvasRenderer()
{
    if (m_CanvasRenderer == nullptr)
        m_CanvasRenderer = GetComponent<CanvasRenderer>();
    return m_CanvasRenderer;
}

Canvas* Graphic::get_canvas()
{
    // The canvas is tested through op_Implicit, not against null, so one that has been destroyed
    // is searched for again.
    if (!ZizavEngine::Object::op_Implicit(m_Canvas))
        FindCanvas();
    return m_Canvas;
}

// The nearest canvas on an active object that is itself enabled; none found keeps the last.
void Graphic::FindCanvas()
{
    ComponentPool::ListType* canvases = ComponentPool::Get();
    plat::do2rur::Ref<GameObject>(get_gameObject())->GetComponentsInternal(SystemTypeOfClass(Canvas::StaticClass()), false, true, false, true, canvases);
    // Canvases that exist but are all inactive leave m_Canvas untouched. The parent and hierarchy
    // callbacks therefore clear it before they search, so an outdated canvas does not survive
    // there.
    if (canvases->Count() == 0)
        m_Canvas = nullptr;
    for (std::int32_t i = 0; i < canvases->Count(); ++i)
    {
        auto* canvas = static_cast<Canvas*>((*canvases)[i]);
        if (canvas->get_isActiveAndEnabled())
        {
            m_Canvas = canvas;
            break;
        }
    }
    ComponentPool::Release(canvases);
}

void Graphic::SetAllDirty()
{
    SetLayoutDirty();
    SetGeometryDirty();
    SetMaterialDirty();
}

void Graphic::SetLayoutDirty()
{
    // Requests from an inactive graphic are dropped; OnEnable marks everything dirty, which makes
    // up for them.
    if (!IsActive())
        return;
    LayoutRebuildPass::MarkLayoutForRebuild(get_rectTransform());
    if (m_OnLayoutDirty != nullptr)
        m_OnLayoutDirty->Invoke();
}

void Graphic::SetGeometryDirty()
{
    if (!IsActive())
        return;
    // The flag records what to rebuild and the registry only records who. Geometry and material
    // share one queue entry point, and Rebuild sorts them out by flag.
    m_GeometryDirty = true;
    CanvasRebuildRegistry::RequestGraphicRebuild(this);
    if (m_OnGeometryDirty != nullptr)
        m_OnGeometryDirty->Invoke();
}

void Graphic::SetMaterialDirty()
{
    if (!IsActive())
        return;
    m_MaterialDirty = true;
    CanvasRebuildRegistry::RequestGraphicRebuild(this);
    if (m_OnMaterialDirty != nullptr)
        m_OnMaterialDirty->Invoke();
}

Material* Graphic::get_defaultCanvasMaterial()
{
    if (s_DefaultMaterial == nullptr)
        s_DefaultMaterial = Canvas::GetDefaultCanvasMaterial();
    return s_DefaultMaterial;
}

Material* Graphic::get_material()
{
    return ZizavEngine::Object::op_Implicit(m_Material) ? m_Material : get_defaultMaterial();
}

void Graphic::set_material(Material* value)
{
    // Assigning the same material again does not trigger a rebuild.
    if (ZizavEngine::Object::CompareEngineObjects(m_Material, value))
        return;
    m_Material = value;
    SetMaterialDirty();
}

Material* Graphic::get_materialForRendering()
{
    Material* current = get_material();
    ComponentPool::ListType* components = BorrowComponents(get_gameObject());
    // Modifiers form a chain in component order: each receives the material the previous one
    // returned, and the last result is what gets drawn.
    for (std::int32_t i = 0; i < components->Count(); ++i)
        if (auto* modifier = dynamic_cast<IRenderMaterialModifier*>((*components)[i]))
            current = modifier->ModifyRenderMaterial(current);
    ComponentPool::Release(components);
    return current;
}

Texture* Graphic::get_mainTexture()
{
    // Null until the first graphic has been enabled, since OnEnable fetches the white texture.
    return s_WhiteTexture;
}

void Graphic::OnCullStateChanged()
{
    // Rebuild skips culled graphics and leaves their flags set. When the graphic becomes visible
    // again, this queues it so that the postponed work is done.
    if (!plat::do2rur::Ref<CanvasRenderer>(get_canvasRenderer())->get_cull() && (m_GeometryDirty || m_MaterialDirty))
        CanvasRebuildRegistry::RequestGraphicRebuild(this);
}

void Graphic::Rebuild(CanvasUpdateStage update)
{
    // Returning before the flags are cleared is what keeps the work pending for
    // OnCullStateChanged.
    if (plat::do2rur::Ref<CanvasRenderer>(get_canvasRenderer())->get_cull())
        return;
    // The registry runs several stages; meshes and materials are made only in PreRender, and other
    // stages leave the flags alone.
    if (update != CanvasUpdateStage::PreRender)
        return;
    if (m_GeometryDirty)
    {
        ApplyGeometry();
        m_GeometryDirty = false;
    }
    if (m_MaterialDirty)
    {
        ApplyMaterial();
        m_MaterialDirty = false;
    }
}

void Graphic::ApplyMaterial()
{
    if (!IsActive())
        return;
    plat::do2rur::Ref<CanvasRenderer> renderer = get_canvasRenderer();
    // One material is used, in slot 0, so the count is set before that slot is filled.
    renderer->set_materialCount(1);
    renderer->SetMaterial(get_materialForRendering(), 0);
    renderer->SetTexture(get_mainTexture());
}

void Graphic::ApplyGeometry()
{
    if (m_LegacyMeshGeneration)
        GenerateMeshLegacy();
    else
        GenerateMesh();
}

void Graphic::GenerateMesh()
{
    VertexHelper* vh = SharedVertexHelper();
    RectTransform* rect = get_rectTransform();
    // A size of -1 stands for a missing rect transform and fails the test below. A zero size
    // passes it, so an empty rectangle is still populated.
    const Rect r = ZizavEngine::Object::op_Implicit(rect) ? rect->get_rect() : Rect {0, 0, -1, -1};
    if (ZizavEngine::Object::op_Implicit(rect) && r.m_Width >= 0 && r.m_Height >= 0)
        OnPopulateMesh(vh);
    else
        vh->Clear();
    // Mesh modifiers run even after a Clear, so they must cope with a helper that holds no
    // vertices.
    ComponentPool::ListType* components = BorrowComponents(get_gameObject());
    for (std::int32_t i = 0; i < components->Count(); ++i)
        if (auto* modifier = dynamic_cast<IMeshModifier*>((*components)[i]))
            modifier->ModifyMesh(vh);
    ComponentPool::Release(components);
    // The mesh is written only after all modifiers have run, so their changes are included.
    vh->WriteToMesh(get_workMesh());
    plat::do2rur::Ref<CanvasRenderer>(get_canvasRenderer())->SetMesh(get_workMesh());
}

void Graphic::GenerateMeshLegacy()
{
    RectTransform* rect = get_rectTransform();
    const Rect r = ZizavEngine::Object::op_Implicit(rect) ? rect->get_rect() : Rect {0, 0, -1, -1};
    if (ZizavEngine::Object::op_Implicit(rect) && r.m_Width >= 0 && r.m_Height >= 0)
        OnPopulateMesh(get_workMesh());
    else
        get_workMesh()->Clear();
    // Here the modifiers change the mesh directly, where GenerateMesh lets them work on the vertex
    // helper.
    ComponentPool::ListType* components = BorrowComponents(get_gameObject());
    for (std::int32_t i = 0; i < components->Count(); ++i)
        if (auto* modifier = dynamic_cast<IMeshModifier*>((*components)[i]))
            modifier->ModifyMesh(get_workMesh());
    ComponentPool::Release(components);
    plat::do2rur::Ref<CanvasRenderer>(get_canvasRenderer())->SetMesh(get_workMesh());
}

Mesh* Graphic::get_workMesh()
{
    // Testing with op_Implicit means a destroyed mesh is replaced and not handed out again.
    if (!ZizavEngine::Object::op_Implicit(s_WorkMesh))
    {
        s_WorkMesh = plat::do2rur::New<Mesh>();
        s_WorkMesh->set_name(System::String::New("Shared UI Mesh"));
        s_WorkMesh->set_hideFlags(kWorkMeshHideFlags);
    }
    return s_WorkMesh;
}

VertexHelper* Graphic::SharedVertexHelper()
{
    if (s_VertexHelper == nullptr)
        s_VertexHelper = plat::do2rur::New<VertexHelper>();
    return s_VertexHelper;
}

void Graphic::OnPopulateMesh(VertexHelper* vh)
{
    // A rectangle at (10, 20) of 100 by 50 gives the corners (10, 20), (10, 70), (110, 70) and
    // (110, 20), in that order. The triangles refer to them by index and go around the same way,
    // so the order of the AddVertex calls matters.
    const Rect r = PixelAdjustedRect();
    const float x0 = r.m_XMin, y0 = r.m_YMin, x1 = r.m_XMin + r.m_Width, y1 = r.m_YMin + r.m_Height;
    const Color32 c = ColorMath::ToColor32(get_color());
    // The helper is shared, so the vertices of the graphic before must be cleared first; otherwise
    // indices 0 to 3 would point at those.
    vh->Clear();
    vh->AddVertex(Vector3 {x0, y0, 0}, c, Vector2 {0, 0});
    vh->AddVertex(Vector3 {x0, y1, 0}, c, Vector2 {0, 1});
    vh->AddVertex(Vector3 {x1, y1, 0}, c, Vector2 {1, 1});
    vh->AddVertex(Vector3 {x1, y0, 0}, c, Vector2 {1, 0});
    vh->AddTriangle(0, 1, 2);
    vh->AddTriangle(2, 3, 0);
}

void Graphic::OnPopulateMesh(Mesh* m)
{
    OnPopulateMesh(SharedVertexHelper());
    SharedVertexHelper()->WriteToMesh(m);
}

Vector2 Graphic::PixelAdjustPoint(Vector2 point)
{
    Canvas* c = get_canvas();
    if (!CanSnap(c))
        return point;
    return RectTransformUtility::PixelAdjustPoint(point, get_transform(), c);
}

Rect Graphic::PixelAdjustedRect()
{
    Canvas* c = get_canvas();
    // Without snapping the plain rectangle is used, so fractional positions are kept.
    if (!CanSnap(c))
        return plat::do2rur::Ref<RectTransform>(get_rectTransform())->get_rect();
    return RectTransformUtility::PixelAdjustRect(get_rectTransform(), c);
}

bool Graphic::Raycast(Vector2 sp, Camera* eventCamera)
{
    if (!get_isActiveAndEnabled())
        return false;
    ComponentPool::ListType* components = ComponentPool::Get();
    Transform* t = get_transform();
    bool continueUpward = true;
    bool ignoreParentGroups = false;
    // Climbs from this object towards the root and asks each raycast filter on the way; a single
    // refusal ends the walk with false.
    while (ZizavEngine::Object::op_Implicit(t))
    {
        // One borrowed list is reused for every level, so it is emptied before each search and
        // released on both ways out.
        components->Clear();
        plat::do2rur::Ref<GameObject>(t->get_gameObject())->GetComponentsInternal(ComponentType(), false, false, true, false, components);
        for (std::int32_t i = 0; i < components->Count(); ++i)
        {
            System::Object* component = (*components)[i];
            // A canvas with its own sorting stops the climb, but only after the remaining
            // components of its own object have been checked.
            if (auto* canvas = plat::do2rur::As<Canvas>(component); ZizavEngine::Object::op_Implicit(canvas) && canvas->get_overrideSorting())
                continueUpward = false;
            auto* filter = dynamic_cast<IRaycastFilter*>(component);
            if (filter == nullptr)
                continue;
            if (auto* group = plat::do2rur::As<CanvasGroup>(component))
            {
                // A group that ignores its parents is still asked itself, and only groups met
                // after it are skipped. If a button's group has the setting and its panel's group
                // refuses, the button can still be hit. Filters that are not groups are asked
                // regardless.
                if (ignoreParentGroups)
                    continue;
                ignoreParentGroups = group->get_ignoreParentGroups();
            }
            if (!filter->IsRaycastAllowed(sp, eventCamera))
            {
                ComponentPool::Release(components);
                return false;
            }
        }
        t = continueUpward ? t->get_parent() : nullptr;
    }
    ComponentPool::Release(components);
    return true;
}

void Graphic::FadeColor(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB)
{
    CanvasRenderer* renderer = get_canvasRenderer();
    if (!ZizavEngine::Object::op_Implicit(renderer) || (!useRGB && !useAlpha))
        return;
    const Color current = renderer->GetColor();
    // Nothing is left to fade, but a tween from an earlier call may still be running and would
    // carry the color away from the target, so it is stopped.
    if (current.r == targetColor.r && current.g == targetColor.g && current.b == targetColor.b && current.a == targetColor.a)
    {
        m_ColorTweenRunner->StopTween();
        return;
    }
    // Both flags false was ruled out above, so the last choice means alpha alone.
    const auto channels = useRGB && useAlpha ? CoroutineTween::ColorTweenChannels::All : useRGB ? CoroutineTween::ColorTweenChannels::RGB
                                                                                                : CoroutineTween::ColorTweenChannels::Alpha;
    CoroutineTween::ColorTween tween {};
    tween.set_duration(duration);
    // The fade starts from the color the renderer shows now, so interrupting an earlier fade
    // causes no jump. m_Color and the vertices are not touched.
    tween.set_startColor(renderer->GetColor());
    tween.set_targetColor(targetColor);
    tween.AddTargetListener(Events::ZizavAction<Color>::Bind<&Graphic::ApplyTweenColor, Graphic>(this));
    tween.set_ignoreTimeScale(ignoreTimeScale);
    tween.set_channels(channels);
    m_ColorTweenRunner->StartTween(tween);
}

void Graphic::ApplyTweenColor(Color value)
{
    // The renderer is checked on each step because it may be destroyed while a tween is running.
    if (CanvasRenderer* renderer = get_canvasRenderer(); ZizavEngine::Object::op_Implicit(renderer))
        renderer->SetColor(value);
}

void Graphic::FadeAlpha(float alpha, float duration, bool ignoreTimeScale)
{
    // Only the alpha channel is faded, so the red, green and blue of this target serve merely to
    // fill the argument.
    FadeColor(BlackWithAlpha(alpha), duration, ignoreTimeScale, true, false);
}

void Graphic::OnEnable()
{
    // The canvas is found before registering under it, and the texture is set before SetAllDirty
    // queues the rebuild that will use it.
    FindCanvas();
    CanvasGraphicTable::AddGraphicToCanvas(get_canvas(), this);
    if (s_WhiteTexture == nullptr)
        s_WhiteTexture = Texture2D::get_whiteTexture();
    SetAllDirty();
}

void Graphic::OnDisable()
{
    CanvasGraphicTable::RemoveGraphicFromCanvas(get_canvas(), this);
    // The queued rebuild is cancelled so that the registry does not call a disabled graphic.
    CanvasRebuildRegistry::CancelRebuild(this);
    if (CanvasRenderer* renderer = get_canvasRenderer(); ZizavEngine::Object::op_Implicit(renderer))
        renderer->Clear();
    // Marked directly because SetLayoutDirty does nothing for an inactive graphic, yet the
    // surrounding layout has to close the gap.
    LayoutRebuildPass::MarkLayoutForRebuild(get_rectTransform());
}

void Graphic::OnRectTransformDimensionsChange()
{
    if (!plat::do2rur::Ref<GameObject>(get_gameObject())->get_activeInHierarchy())
        return;
    // A resize during the layout pass is a result of that pass, so only the geometry is marked;
    // marking layout too would ask for another pass from within the running one.
    if (CanvasRebuildRegistry::IsLayoutPassRunning())
        SetGeometryDirty();
    else
    {
        SetGeometryDirty();
        SetLayoutDirty();
    }
}

void Graphic::OnBeforeTransformParentChanged()
{
    // The parent is still the old one here, so get_canvas gives the canvas under which the graphic
    // is registered.
    CanvasGraphicTable::RemoveGraphicFromCanvas(get_canvas(), this);
    LayoutRebuildPass::MarkLayoutForRebuild(get_rectTransform());
}

void Graphic::OnTransformParentChanged()
{
    // Cleared before the activity test, so an inactive graphic does not keep the canvas of its
    // former parent; OnEnable searches again.
    m_Canvas = nullptr;
    if (!IsActive())
        return;
    FindCanvas();
    CanvasGraphicTable::AddGraphicToCanvas(get_canvas(), this);
    SetAllDirty();
}

void Graphic::OnCanvasHierarchyChanged()
{
    // The old canvas is remembered because its table entry must be removed under it, after
    // m_Canvas has already been replaced.
    Canvas* remembered = m_Canvas;
    m_Canvas = nullptr;
    if (!IsActive())
        return;
    FindCanvas();
    // If the search finds the same canvas, the registration is still right and is left alone.
    if (!ZizavEngine::Object::CompareEngineObjects(remembered, m_Canvas))
    {
        CanvasGraphicTable::RemoveGraphicFromCanvas(remembered, this);
        if (IsActive())
            CanvasGraphicTable::AddGraphicToCanvas(get_canvas(), this);
    }
}
}
