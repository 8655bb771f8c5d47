#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/UI/IMeshModifier.h"
#include "Scripts/Engine/UI/UIComponentBase.h"
#include "Scripts/Engine/modules/UIModule.h"

// Stencil masking: a mask's graphic writes one stencil bit per nesting level, the maskable
// graphics below it draw only where every enclosing bit is set, and the mask's pop material
// clears its bit again after its children.
namespace ZizavEngine
{
class Material;
class RectTransform;
}

namespace ZizavEngine::UI
{
class Graphic;

// One shared copy of a material with stencil settings.
class StencilVariant : public System::Object
{
    DO2RUR_CLASS(StencilVariant, System::Object)
public:
    void Ctor()
    {
        operation = 0;
        compareFunction = 8;
    }
    DO2RUR_FIELD(Public, Material*, baseMaterial)
    DO2RUR_FIELD(Public, Material*, variantMaterial)
    DO2RUR_FIELD(Public, std::int32_t, useCount)
    DO2RUR_FIELD(Public, std::int32_t, stencilRef)
    DO2RUR_FIELD(Public, std::int32_t, operation)
    DO2RUR_FIELD(Public, std::int32_t, compareFunction)
    DO2RUR_FIELD(Public, std::int32_t, readMask)
    DO2RUR_FIELD(Public, std::int32_t, writeMask)
    DO2RUR_FIELD(Public, bool, alphaClip)
    DO2RUR_FIELD(Public, std::int32_t, colorMask)
    DO2RUR_END
};

// Reference-counted stencil copies of materials, one per (base material, configuration).
class StencilMaterialCache : public System::Object
{
    DO2RUR_CLASS(StencilMaterialCache, System::Object)
public:
    // Engine codes of the stencil operation, comparison and colour mask.
    static constexpr std::int32_t kOpKeep = 0, kOpZero = 1, kOpReplace = 2;
    static constexpr std::int32_t kCompareEqual = 3, kCompareAlways = 8;
    static constexpr std::int32_t kColorMaskNone = 0, kColorMaskAll = 15;

    static Material* Acquire(Material* baseMat, std::int32_t stencilID, std::int32_t operation, std::int32_t compareFunction, std::int32_t colorWriteMask,
        std::int32_t readMask, std::int32_t writeMask);
    DO2RUR_METHOD_AS(Acquire, Material* (*)(Material*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t))
    static Material* Acquire(Material* baseMat, std::int32_t stencilID, std::int32_t operation, std::int32_t compareFunction, std::int32_t colorWriteMask)
    {
        return Acquire(baseMat, stencilID, operation, compareFunction, colorWriteMask, 255, 255);
    }
    DO2RUR_METHOD_AS(Acquire, Material* (*)(Material*, std::int32_t, std::int32_t, std::int32_t, std::int32_t))
    static void Release(Material* customMat);
    DO2RUR_METHOD(Release)

    // The live entries, in creation order.
    static System::Collections::Generic::List<System::Object*>* Variants();
    // The entry of a variant material, or null.
    static StencilVariant* EntryOf(Material* variant);
    DO2RUR_END

    static System::Collections::Generic::List<System::Object*>* s_Variants;
};

struct UIObjectUtility
{
    // Now in the editor, at the end of the frame in the player; nothing for a dead object.
    static void DestroySafely(ZizavEngine::Object* obj);
};

class Mask : public EventSystems::UIComponentBase, public IRaycastFilter, public IRenderMaterialModifier
{
    DO2RUR_CLASS(Mask, EventSystems::UIComponentBase)
public:
    static constexpr std::int32_t kMaxStencilDepth = 8;

    void Ctor() { m_DrawMaskGraphic = true; }
    DO2RUR_METHOD(Ctor)
    RectTransform* get_rectTransform();
    DO2RUR_METHOD(get_rectTransform)
    Graphic* get_graphic();
    DO2RUR_METHOD(get_graphic)
    bool get_drawMaskGraphic() { return m_DrawMaskGraphic; }
    DO2RUR_METHOD(get_drawMaskGraphic)
    void set_drawMaskGraphic(bool value);
    DO2RUR_METHOD(set_drawMaskGraphic)

    virtual bool IsMaskingActive();
    DO2RUR_METHOD(IsMaskingActive)
    // Obsolete: "Not used anymore."
    virtual void OnSiblingGraphicToggled(bool) {}
    DO2RUR_METHOD(OnSiblingGraphicToggled)
    // Blocks raycasts outside its rectangle (not outside its graphic's shape) while enabled.
    bool IsRaycastAllowed(Vector2 sp, Camera* eventCamera) override;
    Material* ModifyRenderMaterial(Material* baseMaterial) override;

    void OnEnable() override;
    void OnDisable() override;

    Material* MaskingMaterial() { return m_MaskingMaterial; }
    Material* RestoreMaterial() { return m_RestoreMaterial; }

    DO2RUR_FIELD(Private | NotSerialized, RectTransform*, m_CachedRectTransform)
    DO2RUR_FIELD(Private, bool, m_DrawMaskGraphic)
    DO2RUR_FIELD(Private | NotSerialized, Graphic*, m_CachedGraphic)
    DO2RUR_FIELD(Private | NotSerialized, Material*, m_MaskingMaterial)
    DO2RUR_FIELD(Private | NotSerialized, Material*, m_RestoreMaterial)
    DO2RUR_END
};

// The name of the shader keyword and properties the canvas shader reads the stencil from.
inline constexpr const char* kStencilProperties[6] = {"_Stencil", "_StencilOp", "_StencilComp", "_StencilReadMask", "_StencilWriteMask", "_ColorMask"};
inline constexpr const char* kAlphaClipToggleProperty = "_UseUIAlphaClip";
inline constexpr const char* kAlphaClipKeyword = "ZIZAV_UI_ALPHACLIP";
}
