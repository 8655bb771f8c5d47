/*
 * Clips child graphics to the shape of a mask graphic by means of the stencil buffer. Mask
 * replaces its graphic's material with a variant that writes a stencil value and gives the
 * renderer a second, pop material that restores the earlier value. The variants come from
 * StencilMaterialCache, which shares and counts them, so each Acquire must be matched by a
 * Release. MaskQuery finds how deeply a mask is nested, which decides the stencil bits used, and
 * tells the children to refresh when a mask goes on or off.
 */
#include "Scripts/Engine/UI/Mask.h"

#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/layout/RectTransform.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/UI/controls/ControlHelpers.h"
#include "Scripts/Engine/UI/Events/ListEdit.h"
#include "Scripts/Engine/UI/Graphic.h"
#include "Scripts/Engine/UI/MaskTargets.h"
#include "Scripts/Engine/UI/RectMask2D.h"

#include <string>

namespace ZizavEngine::UI
{
namespace
{
using ObjectList = System::Collections::Generic::List<System::Object*>;
using Controls::Alive;

// The position in the table is the numeric value of the operation, so entries must not be
// reordered. The text is used only in the variant's name.
const char* OperationName(std::int32_t op)
{
    static const char* const kNames[] = {"Keep", "Zero", "Replace", "IncrementSaturate", "DecrementSaturate", "Invert", "IncrementWrap", "DecrementWrap"};
    return op >= 0 && op < 8 ? kNames[op] : "Unknown";
}

const char* CompareName(std::int32_t cmp)
{
    static const char* const kNames[] = {"Disabled", "Never", "Less", "Equal", "LessEqual", "Greater", "NotEqual", "GreaterEqual", "Always"};
    return cmp >= 0 && cmp < 9 ? kNames[cmp] : "Unknown";
}

// Bits are tested from red, 8, down to alpha, 1, so a mask of 9 gives "Red, Alpha". The two early
// returns give no channels and all channels their short names.
std::string ColorMaskName(std::int32_t mask)
{
    if (mask == 0)
        return "0";
    if (mask == 15)
        return "All";
    std::string text;
    for (const auto& [bit, name] : {std::pair {8, "Red"}, std::pair {4, "Green"}, std::pair {2, "Blue"}, std::pair {1, "Alpha"}})
        if ((mask & bit) != 0)
            text += text.empty() ? name : std::string(", ") + name;
    return text;
}

System::String* NewText(const std::string& text)
{
    return System::String::New(text.c_str());
}
}

ObjectList* StencilMaterialCache::s_Variants = nullptr;

ObjectList* StencilMaterialCache::Variants()
{
    if (s_Variants == nullptr)
        s_Variants = plat::do2rur::New<ObjectList>();
    return s_Variants;
}

// Compares by pointer, so a base material or a material made elsewhere yields null.
StencilVariant* StencilMaterialCache::EntryOf(Material* variant)
{
    ObjectList* variants = Variants();
    for (std::int32_t i = 0; i < variants->Count(); ++i)
    {
        auto* entry = static_cast<StencilVariant*>((*variants)[i]);
        if (entry->variantMaterial == variant)
            return entry;
    }
    return nullptr;
}

// Returns a shared variant for this exact combination of base material and settings, creating it
// on first request. When no variant is needed or possible, baseMat itself comes back uncounted.
// Callers may still pass that result to Release, which ignores materials that are not variants in
// its list.
Material* StencilMaterialCache::Acquire(Material* baseMat, std::int32_t stencilID, std::int32_t operation, std::int32_t compareFunction,
    std::int32_t colorWriteMask, std::int32_t readMask, std::int32_t writeMask)
{
    // With no stencil value and all channels written, a variant would render no differently from
    // the base.
    if ((stencilID <= 0 && colorWriteMask == kColorMaskAll) || !Alive(baseMat))
        return baseMat;
    // Checked before anything is created, so a shader without stencil support gets a warning and
    // leaves no entry behind.
    for (const char* property : kStencilProperties)
        if (!baseMat->HasProperty(System::String::New(property)))
        {
            Debug::LogWarning(NewText(std::string("Material ") + baseMat->get_name()->ToUtf8() + " doesn't have " + property +
                                      " property; it can neither mask nor be masked."),
                baseMat);
            return baseMat;
        }
    ObjectList* variants = Variants();
    for (std::int32_t i = 0; i < variants->Count(); ++i)
    {
        auto* entry = static_cast<StencilVariant*>((*variants)[i]);
        if (ZizavEngine::Object::op_Equality(entry->baseMaterial, baseMat) && entry->stencilRef == stencilID && entry->operation == operation &&
            entry->compareFunction == compareFunction && entry->readMask == readMask && entry->writeMask == writeMask && entry->colorMask == colorWriteMask)
        {
            // The caller now holds one more use and owes one more Release.
            ++entry->useCount;
            return entry->variantMaterial;
        }
    }
    auto* entry = plat::do2rur::New<StencilVariant>();
    entry->useCount = 1;
    entry->baseMaterial = baseMat;
    entry->variantMaterial = plat::do2rur::New<Material>(baseMat);
    // Hidden, never saved, not editable, kept loaded.
    entry->variantMaterial->set_hideFlags(61);
    entry->stencilRef = stencilID;
    entry->operation = operation;
    entry->compareFunction = compareFunction;
    entry->readMask = readMask;
    entry->writeMask = writeMask;
    entry->colorMask = colorWriteMask;
    // The stencil is changed wherever a fragment is drawn, so transparent pixels have to be
    // discarded for the mask to follow the image's shape. With Keep or a write mask of 0 nothing
    // is written and the clip is not needed.
    entry->alphaClip = operation != kOpKeep && writeMask > 0;
    entry->variantMaterial->set_name(NewText("Stencil Id:" + std::to_string(stencilID) + ", Op:" + OperationName(operation) +
                                             ", Comp:" + CompareName(compareFunction) + ", WriteMask:" + std::to_string(writeMask) +
                                             ", ReadMask:" + std::to_string(readMask) + ", ColorMask:" + ColorMaskName(colorWriteMask) +
                                             ", AlphaClip:" + (entry->alphaClip ? "True" : "False") + " (" + baseMat->get_name()->ToUtf8() + ")"));
    // The order must match the first six names in kStencilProperties, because the loop pairs the
    // two by index.
    const std::int32_t values[6] = {stencilID, operation, compareFunction, readMask, writeMask, colorWriteMask};
    for (int i = 0; i < 6; ++i)
        entry->variantMaterial->SetInt(System::String::New(kStencilProperties[i]), values[i]);
    // The toggle is set only where the material has such a property; the keyword below is switched
    // either way.
    if (entry->variantMaterial->HasProperty(System::String::New(kAlphaClipToggleProperty)))
        entry->variantMaterial->SetInt(System::String::New(kAlphaClipToggleProperty), entry->alphaClip ? 1 : 0);
    if (entry->alphaClip)
        entry->variantMaterial->EnableKeyword(System::String::New(kAlphaClipKeyword));
    else
        entry->variantMaterial->DisableKeyword(System::String::New(kAlphaClipKeyword));
    variants->Add(entry);
    return entry->variantMaterial;
}

// Gives back one use and destroys the variant when the last one is gone. A null or destroyed
// material, or one not in the list, is ignored.
void StencilMaterialCache::Release(Material* customMat)
{
    if (!Alive(customMat))
        return;
    ObjectList* variants = Variants();
    for (std::int32_t i = 0; i < variants->Count(); ++i)
    {
        auto* entry = static_cast<StencilVariant*>((*variants)[i]);
        if (entry->variantMaterial != customMat)
            continue;
        if (--entry->useCount == 0)
        {
            UIObjectUtility::DestroySafely(entry->variantMaterial);
            entry->baseMaterial = nullptr;
            // Removing during the loop is harmless only because the method returns right after,
            // before the shifted indices are used.
            EventSystems::ListRemoveAt(variants, i);
        }
        return;
    }
}

// Destroy waits until the end of the frame and is not meant for edit mode, so the editor takes the
// immediate path, in play mode too.
void UIObjectUtility::DestroySafely(ZizavEngine::Object* obj)
{
    if (!Alive(obj))
        return;
    if (Application::get_isEditor())
        ZizavEngine::Object::DestroyImmediate(obj);
    else
        ZizavEngine::Object::Destroy(obj);
}

RectTransform* Mask::get_rectTransform()
{
    if (m_CachedRectTransform == nullptr)
        m_CachedRectTransform = GetComponent<RectTransform>();
    return m_CachedRectTransform;
}

// Looked up on first use and kept. A failed lookup is not remembered, so a graphic added later is
// still found.
Graphic* Mask::get_graphic()
{
    if (m_CachedGraphic == nullptr)
        m_CachedGraphic = GetComponent<Graphic>();
    return m_CachedGraphic;
}

void Mask::set_drawMaskGraphic(bool value)
{
    if (m_DrawMaskGraphic == value)
        return;
    m_DrawMaskGraphic = value;
    // The flag only takes effect when ModifyRenderMaterial picks its colour mask, so the material
    // has to be rebuilt.
    if (Alive(get_graphic()))
        get_graphic()->SetMaterialDirty();
}

bool Mask::IsMaskingActive()
{
    return IsActive() && Alive(get_graphic());
}

// Tests the rectangle, not the visible shape of the graphic, and applies even when the mask has no
// graphic. A disabled mask blocks nothing.
bool Mask::IsRaycastAllowed(Vector2 sp, Camera* eventCamera)
{
    if (!get_isActiveAndEnabled())
        return true;
    return RectTransformUtility::RectangleContainsScreenPoint(get_rectTransform(), sp, eventCamera);
}

// Acquires both variants anew on each call and releases the previous pair, so the fields hold
// exactly one use of each. Both early returns leave the fields as they are.
Material* Mask::ModifyRenderMaterial(Material* baseMaterial)
{
    if (!IsMaskingActive())
        return baseMaterial;
    Transform* own = get_transform();
    const std::int32_t depth = MaskQuery::StencilDepth(own, MaskQuery::FindSortingRoot(own));
    if (depth >= kMaxStencilDepth)
    {
        Debug::LogError(System::String::New("Attempting to use a stencil mask with depth > 8"), get_gameObject());
        return baseMaterial;
    }
    using Cache = StencilMaterialCache;
    // A hidden mask graphic still has to be drawn to write the stencil; it just writes no colour.
    const std::int32_t colorMask = m_DrawMaskGraphic ? Cache::kColorMaskAll : Cache::kColorMaskNone;
    CanvasRenderer* renderer = get_graphic()->get_canvasRenderer();
    Material* masking = nullptr;
    Material* restore = nullptr;
    if (depth == 0)
    {
        // An outermost mask has nothing to test against, so it writes 1 wherever it draws, and its
        // pop material sets those pixels back to 0.
        masking = Cache::Acquire(baseMaterial, 1, Cache::kOpReplace, Cache::kCompareAlways, colorMask);
        // The new variant is acquired before the old one is released. If they are the same, its
        // count goes from 1 to 2 and back, instead of reaching 0 and destroying a material still
        // in use.
        Cache::Release(m_MaskingMaterial);
        m_MaskingMaterial = masking;
        restore = Cache::Acquire(baseMaterial, 1, Cache::kOpZero, Cache::kCompareAlways, Cache::kColorMaskNone);
    }
    else
    {
        // Each nesting level owns one bit. At depth 2, bit is 4 and bit - 1 is 3: the mask draws
        // only where the low two bits equal 3, meaning inside both outer masks, and writes 7
        // there. The pop material tests the same bits and writes 3 through a write mask of 7,
        // which clears the 4 again.
        const std::int32_t bit = 1 << depth;
        masking = Cache::Acquire(baseMaterial, bit | (bit - 1), Cache::kOpReplace, Cache::kCompareEqual, colorMask, bit - 1, bit | (bit - 1));
        Cache::Release(m_MaskingMaterial);
        m_MaskingMaterial = masking;
        plat::do2rur::Ref<CanvasRenderer>(renderer)->set_hasPopInstruction(true);
        restore = Cache::Acquire(baseMaterial, bit - 1, Cache::kOpReplace, Cache::kCompareEqual, Cache::kColorMaskNone, bit - 1, bit | (bit - 1));
    }
    Cache::Release(m_RestoreMaterial);
    m_RestoreMaterial = restore;
    // The count is set first so that slot 0 exists when the material is assigned to it.
    plat::do2rur::Ref<CanvasRenderer>(renderer)->set_popMaterialCount(1);
    plat::do2rur::Ref<CanvasRenderer>(renderer)->SetPopMaterial(m_RestoreMaterial, 0);
    return m_MaskingMaterial;
}

void Mask::OnEnable()
{
    UIComponentBase::OnEnable();
    if (Graphic* g = get_graphic(); Alive(g))
    {
        plat::do2rur::Ref<CanvasRenderer>(g->get_canvasRenderer())->set_hasPopInstruction(true);
        g->SetMaterialDirty();
    }
    // Turning a mask on changes the nesting depth of everything below it, so the children have to
    // recompute their stencil settings.
    MaskQuery::NotifyMaskTargets(this);
}

void Mask::OnDisable()
{
    // First, so that the children notified below already see the mask off.
    UIComponentBase::OnDisable();
    if (Graphic* g = get_graphic(); Alive(g))
    {
        g->SetMaterialDirty();
        plat::do2rur::Ref<CanvasRenderer> renderer = g->get_canvasRenderer();
        renderer->set_hasPopInstruction(false);
        renderer->set_popMaterialCount(0);
    }
    // Releases the uses held since the last ModifyRenderMaterial. The fields are cleared so that a
    // later call does not release them a second time.
    StencilMaterialCache::Release(m_MaskingMaterial);
    m_MaskingMaterial = nullptr;
    StencilMaterialCache::Release(m_RestoreMaterial);
    m_RestoreMaterial = nullptr;
    MaskQuery::NotifyMaskTargets(this);
}

void MaskQuery::NotifyMaskTargets(Component* c)
{
    GameObject* own = c->get_gameObject();
    auto* components = plat::do2rur::Ref<GameObject>(own)->GetComponentsInChildren(SystemTypeOfClass(Component::StaticClass()), false);
    for (std::int32_t i = 0; components != nullptr && i < components->Length(); ++i)
    {
        Component* entry = (*components)[i];
        // Components on the mask's own object are skipped; OnEnable and OnDisable refresh its
        // graphic through SetMaterialDirty.
        if (!Alive(entry) || entry->get_gameObject() == own)
            continue;
        if (auto* target = dynamic_cast<IMaskTarget*>(static_cast<System::Object*>(entry)))
            target->RefreshMasking();
    }
}

// Picks the nearest canvas, going upward, that overrides sorting. If none does, the loop runs out
// and leaves the outermost active canvas. Returns null when there is no canvas at all, and
// StencilDepth then walks to the top of the hierarchy.
Transform* MaskQuery::FindSortingRoot(Transform* t)
{
    auto* canvases = plat::do2rur::Ref<GameObject>(t->get_gameObject())->GetComponentsInParent(SystemTypeOfClass(Canvas::StaticClass()), false);
    Canvas* kept = nullptr;
    for (std::int32_t i = 0; canvases != nullptr && i < canvases->Length(); ++i)
    {
        kept = static_cast<Canvas*>((*canvases)[i]);
        if (Alive(kept) && kept->get_overrideSorting())
            break;
    }
    return Alive(kept) ? kept->get_transform() : nullptr;
}

// Counts the ancestors of t that mask, not t itself, so an outermost mask gets 0.
std::int32_t MaskQuery::StencilDepth(Transform* t, Transform* stop)
{
    if (ZizavEngine::Object::op_Equality(t, stop))
        return 0;
    std::int32_t depth = 0;
    for (Transform* p = t->get_parent(); Alive(p); p = p->get_parent())
    {
        auto* masks = p->GetComponents(SystemTypeOfClass(Mask::StaticClass()));
        for (std::int32_t i = 0; masks != nullptr && i < masks->Length(); ++i)
        {
            auto* mask = static_cast<Mask*>((*masks)[i]);
            // A mask counts only if its graphic is active too, since an undrawn graphic writes no
            // stencil.
            if (Alive(mask) && mask->IsMaskingActive() && mask->get_graphic()->IsActive())
            {
                ++depth;
                // Several masks on one object still count as one level.
                break;
            }
        }
        // Tested after counting, so a mask on the stop object itself is included.
        if (ZizavEngine::Object::op_Equality(p, stop))
            break;
    }
    return depth;
}
}
