#include "Scripts/Engine/UI/UIRegistration.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/gui/GUI.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Engine/layout/RectTransform.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/UI/CanvasGraphicTable.h"
#include "Scripts/Engine/UI/CanvasRebuildRegistry.h"
#include "Scripts/Engine/UI/ClassAttributes.h"
#include "Scripts/Engine/UI/ClipRegionRegistry.h"
#include "Scripts/Engine/UI/ClippableGraphic.h"
#include "Scripts/Engine/UI/Mask.h"
#include "Scripts/Engine/UI/RawImage.h"
#include "Scripts/Engine/UI/RectMask2D.h"
#include "Scripts/Engine/UI/Text.h"
#include "Scripts/Engine/UI/TextFontSettings.h"
#include "Scripts/Engine/UI/controls/TransitionSettings.h"
#include "Scripts/Engine/UI/Graphic.h"
#include "Scripts/Engine/UI/GraphicRaycaster.h"
#include "Scripts/Engine/UI/IMeshModifier.h"
#include "Scripts/Engine/UI/Image.h"
#include "Scripts/Engine/UI/inputfield/InputField.h"
#include "Scripts/Engine/UI/LayoutSystem.h"
#include "Scripts/Engine/UI/MeshEffects.h"
#include "Scripts/Engine/UI/UIComponentBase.h"
#include "Scripts/Engine/UI/Events/EventsRegistration.h"
#include "Scripts/Engine/UI/VertexHelper.h"
#include "Scripts/Engine/Serialization.h"
#include "Scripts/Engine/modules/UIModule.h"

namespace ZizavEngine::UI::Collections
{
#define ZIZAV_DEFINE_INDEXED_SET(T, Name)                                                                                                      \
    template<>                                                                                                                                 \
    void IndexedSet<T>::DefineClass(::plat::do2rur::ClassBuilder& builder)                                                                     \
    {                                                                                                                                          \
        ::plat::do2rur::ClassBuilderT<IndexedSet<T>> b(builder, "ZizavEngine.UI.dll", "ZizavEngine.UI.Collections", "IndexedSet`1[" Name "]"); \
        b.Finish();                                                                                                                            \
    }
ZIZAV_DEFINE_INDEXED_SET(Graphic*, "ZizavEngine.UI.Graphic")
ZIZAV_DEFINE_INDEXED_SET(Canvas*, "ZizavEngine.Canvas")
#undef ZIZAV_DEFINE_INDEXED_SET
}

DO2RUR_DEFINE(ZizavEngine::EventSystems::UIComponentBase, "ZizavEngine.UI.dll", "ZizavEngine.EventSystems", "UIComponentBase")
DO2RUR_DEFINE(ZizavEngine::UI::ICanvasRebuildTarget, "ZizavEngine.UI.dll", "ZizavEngine.UI", "ICanvasRebuildTarget")
DO2RUR_DEFINE(ZizavEngine::UI::CanvasRebuildRegistry, "ZizavEngine.UI.dll", "ZizavEngine.UI", "CanvasRebuildRegistry")
DO2RUR_DEFINE(ZizavEngine::UI::IClipRegion, "ZizavEngine.UI.dll", "ZizavEngine.UI", "IClipRegion")
DO2RUR_DEFINE(ZizavEngine::UI::ClipRegionRegistry, "ZizavEngine.UI.dll", "ZizavEngine.UI", "ClipRegionRegistry")
DO2RUR_DEFINE(ZizavEngine::UI::CanvasGraphicTable, "ZizavEngine.UI.dll", "ZizavEngine.UI", "CanvasGraphicTable")
DO2RUR_DEFINE(ZizavEngine::UI::VertexHelper, "ZizavEngine.UI.dll", "ZizavEngine.UI", "VertexHelper")
DO2RUR_DEFINE(ZizavEngine::UI::IMeshModifier, "ZizavEngine.UI.dll", "ZizavEngine.UI", "IMeshModifier")
DO2RUR_DEFINE(ZizavEngine::UI::IRenderMaterialModifier, "ZizavEngine.UI.dll", "ZizavEngine.UI", "IRenderMaterialModifier")
using ZizavEngine::SerializeField;
namespace ClassAttributes = ZizavEngine::UI::ClassAttributes;
DO2RUR_DEFINE(ZizavEngine::UI::Graphic, "ZizavEngine.UI.dll", "ZizavEngine.UI", "Graphic",
    .attribute<ZizavEngine::RequiredComponentsAttribute>(&ClassAttributes::Requires<ZizavEngine::RectTransform, ZizavEngine::CanvasRenderer>).field_attribute<SerializeField>("m_Material").field_attribute<SerializeField>("m_Color").field_attribute<SerializeField>("m_RaycastTarget"))
DO2RUR_DEFINE(ZizavEngine::UI::IMaskTarget, "ZizavEngine.UI.dll", "ZizavEngine.UI", "IMaskTarget")
DO2RUR_DEFINE(ZizavEngine::UI::IClipTarget, "ZizavEngine.UI.dll", "ZizavEngine.UI", "IClipTarget")
DO2RUR_DEFINE(ZizavEngine::UI::ClippableGraphic, "ZizavEngine.UI.dll", "ZizavEngine.UI", "ClippableGraphic", .field_attribute<SerializeField>("m_MaskingEnabled").field_attribute<SerializeField>("m_OnCullChanged"))
DO2RUR_DEFINE(ZizavEngine::UI::RectCornerClipper, "ZizavEngine.UI.dll", "ZizavEngine.UI", "RectCornerClipper")
DO2RUR_DEFINE(ZizavEngine::UI::RectMask2D, "ZizavEngine.UI.dll", "ZizavEngine.UI", "RectMask2D", .attribute<ZizavEngine::ComponentMenuAttribute>(&ClassAttributes::Menu<ClassAttributes::kRectMask2DMenu, 13>))
DO2RUR_DEFINE(ZizavEngine::UI::StencilVariant, "ZizavEngine.UI.dll", "ZizavEngine.UI", "StencilVariant")
DO2RUR_DEFINE(ZizavEngine::UI::StencilMaterialCache, "ZizavEngine.UI.dll", "ZizavEngine.UI", "StencilMaterialCache")
DO2RUR_DEFINE(ZizavEngine::UI::Mask, "ZizavEngine.UI.dll", "ZizavEngine.UI", "Mask", .attribute<ZizavEngine::ComponentMenuAttribute>(&ClassAttributes::Menu<ClassAttributes::kMaskMenu, 13>).field_attribute<SerializeField>("m_DrawMaskGraphic"))
DO2RUR_DEFINE(ZizavEngine::UI::Image, "ZizavEngine.UI.dll", "ZizavEngine.UI", "Image",
    .attribute<ZizavEngine::ComponentMenuAttribute>(&ClassAttributes::Menu<ClassAttributes::kImageMenu, 11>).field_attribute<SerializeField>("m_Sprite").field_attribute<SerializeField>("m_DrawMode").field_attribute<SerializeField>("m_PreserveAspect").field_attribute<SerializeField>("m_FillCenter").field_attribute<SerializeField>("m_FillMethod").field_attribute<SerializeField>("m_FillAmount").field_attribute<ZizavEngine::ValueRangeAttribute>("m_FillAmount", &ClassAttributes::UnitRange).field_attribute<SerializeField>("m_FillClockwise").field_attribute<SerializeField>("m_FillOrigin"))
DO2RUR_DEFINE(ZizavEngine::UI::TextFontSettings, "ZizavEngine.UI.dll", "ZizavEngine.UI", "TextFontSettings", .serializable().field_attribute<SerializeField>("m_Font").field_attribute<SerializeField>("m_FontSize").field_attribute<SerializeField>("m_FontStyle").field_attribute<SerializeField>("m_BestFit").field_attribute<SerializeField>("m_MinSize").field_attribute<SerializeField>("m_MaxSize").field_attribute<SerializeField>("m_Alignment").field_attribute<SerializeField>("m_AlignByGeometry").field_attribute<SerializeField>("m_RichText").field_attribute<SerializeField>("m_HorizontalOverflow").field_attribute<SerializeField>("m_VerticalOverflow").field_attribute<SerializeField>("m_LineSpacing"))
DO2RUR_DEFINE(ZizavEngine::UI::Text, "ZizavEngine.UI.dll", "ZizavEngine.UI", "Text",
    .attribute<ZizavEngine::ComponentMenuAttribute>(&ClassAttributes::Menu<ClassAttributes::kTextMenu, 10>).field_attribute<SerializeField>("m_FontSettings").field_attribute<SerializeField>("m_Text"))
DO2RUR_DEFINE(ZizavEngine::UI::RawImage, "ZizavEngine.UI.dll", "ZizavEngine.UI", "RawImage",
    .attribute<ZizavEngine::ComponentMenuAttribute>(&ClassAttributes::Menu<ClassAttributes::kRawImageMenu, 12>).field_attribute<SerializeField>("m_SourceTexture").field_attribute<SerializeField>("m_UvRect"))
DO2RUR_DEFINE(ZizavEngine::UI::GraphicRaycaster, "ZizavEngine.UI.dll", "ZizavEngine.UI", "GraphicRaycaster",
    .attribute<ZizavEngine::ComponentMenuAttribute>(&ClassAttributes::Menu<ClassAttributes::kGraphicRaycasterMenu, 0>).attribute<ZizavEngine::RequiredComponentsAttribute>(&ClassAttributes::Requires<ZizavEngine::Canvas>).field_attribute<SerializeField>("m_IgnoreReversedGraphics").field_attribute<SerializeField>("m_BlockingObjects").field_attribute<SerializeField>("m_BlockingMask"))
DO2RUR_DEFINE(ZizavEngine::UI::TransitionColors, "ZizavEngine.UI.dll", "ZizavEngine.UI", "TransitionColors", .serializable().field_attribute<SerializeField>("m_NormalColor").field_attribute<SerializeField>("m_HighlightedColor").field_attribute<SerializeField>("m_PressedColor").field_attribute<SerializeField>("m_DisabledColor").field_attribute<SerializeField>("m_ColorMultiplier").field_attribute<SerializeField>("m_FadeDuration"))
DO2RUR_DEFINE(ZizavEngine::UI::TransitionTriggers, "ZizavEngine.UI.dll", "ZizavEngine.UI", "TransitionTriggers", .serializable().field_attribute<SerializeField>("m_NormalTrigger").field_attribute<SerializeField>("m_HighlightedTrigger").field_attribute<SerializeField>("m_PressedTrigger").field_attribute<SerializeField>("m_DisabledTrigger"))
DO2RUR_DEFINE(ZizavEngine::UI::ILayoutProperties, "ZizavEngine.UI.dll", "ZizavEngine.UI", "ILayoutProperties")
DO2RUR_DEFINE(ZizavEngine::UI::ILayoutDriver, "ZizavEngine.UI.dll", "ZizavEngine.UI", "ILayoutDriver")
DO2RUR_DEFINE(ZizavEngine::UI::ILayoutSelfDriver, "ZizavEngine.UI.dll", "ZizavEngine.UI", "ILayoutSelfDriver")
DO2RUR_DEFINE(ZizavEngine::UI::ILayoutGroupDriver, "ZizavEngine.UI.dll", "ZizavEngine.UI", "ILayoutGroupDriver")
DO2RUR_DEFINE(ZizavEngine::UI::ILayoutExclusion, "ZizavEngine.UI.dll", "ZizavEngine.UI", "ILayoutExclusion")
DO2RUR_DEFINE(ZizavEngine::UI::LayoutRebuildPass, "ZizavEngine.UI.dll", "ZizavEngine.UI", "LayoutRebuildPass")
DO2RUR_DEFINE(ZizavEngine::UI::LayoutElement, "ZizavEngine.UI.dll", "ZizavEngine.UI", "LayoutElement",
    .attribute<ZizavEngine::ComponentMenuAttribute>(&ClassAttributes::Menu<ClassAttributes::kLayoutElementMenu, 140>).attribute<ZizavEngine::RequiredComponentsAttribute>(&ClassAttributes::Requires<ZizavEngine::RectTransform>).field_attribute<SerializeField>("m_ExcludeFromLayout").field_attribute<SerializeField>("m_MinWidth").field_attribute<SerializeField>("m_MinHeight").field_attribute<SerializeField>("m_PreferredWidth").field_attribute<SerializeField>("m_PreferredHeight").field_attribute<SerializeField>("m_FlexibleWidth").field_attribute<SerializeField>("m_FlexibleHeight").field_attribute<SerializeField>("m_LayoutPriority"))
DO2RUR_DEFINE(ZizavEngine::UI::MeshEffectBase, "ZizavEngine.UI.dll", "ZizavEngine.UI", "MeshEffectBase")
DO2RUR_DEFINE(ZizavEngine::UI::Shadow, "ZizavEngine.UI.dll", "ZizavEngine.UI", "Shadow",
    .attribute<ZizavEngine::ComponentMenuAttribute>(&ClassAttributes::Menu<ClassAttributes::kShadowMenu, 14>).field_attribute<SerializeField>("m_EffectColor").field_attribute<SerializeField>("m_EffectDistance").field_attribute<SerializeField>("m_UseGraphicAlpha"))
DO2RUR_DEFINE(ZizavEngine::UI::Outline, "ZizavEngine.UI.dll", "ZizavEngine.UI", "Outline", .attribute<ZizavEngine::ComponentMenuAttribute>(&ClassAttributes::Menu<ClassAttributes::kOutlineMenu, 15>))
DO2RUR_DEFINE(ZizavEngine::UI::PositionAsUV1, "ZizavEngine.UI.dll", "ZizavEngine.UI", "PositionAsUV1", .attribute<ZizavEngine::ComponentMenuAttribute>(&ClassAttributes::Menu<ClassAttributes::kPositionAsUV1Menu, 16>))

namespace
{
DO2RUR_ASSEMBLY(RegisterUIClasses, "ZizavEngine.UI.dll")
{
    using namespace ZizavEngine::UI;
    a.Enum<CanvasUpdateStage>("ZizavEngine.UI", "CanvasUpdateStage", {{"Prelayout", 0}, {"Layout", 1}, {"PostLayout", 2}, {"PreRender", 3}, {"LatePreRender", 4}});
    a.Enum<ImageDrawMode>("ZizavEngine.UI", "ImageDrawMode", {{"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}, {"Filled", 3}});
    a.Enum<ImageFillMethod>("ZizavEngine.UI", "ImageFillMethod", {{"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2}, {"Radial180", 3}, {"Radial360", 4}});
    a.Reg<ZizavEngine::EventSystems::UIComponentBase>();
    ZizavEngine::EventSystems::RegisterEventSystemClasses(a);
    a.Reg<ICanvasRebuildTarget>().Reg<CanvasRebuildRegistry>().Reg<IClipRegion>().Reg<ClipRegionRegistry>();
    a.Reg<IMeshModifier>().Reg<IRenderMaterialModifier>().Reg<VertexHelper>();
    a.Reg<ILayoutProperties>().Reg<ILayoutDriver>().Reg<ILayoutSelfDriver>().Reg<ILayoutGroupDriver>().Reg<ILayoutExclusion>().Reg<LayoutRebuildPass>().Reg<LayoutElement>();
    a.Reg<Graphic>().Reg<Collections::IndexedSet<Graphic*>>().Reg<Collections::IndexedSet<ZizavEngine::Canvas*>>().Reg<CanvasGraphicTable>();
    a.Reg<IMaskTarget>().Reg<IClipTarget>().Reg<ClippableGraphic>().Reg<RectCornerClipper>().Reg<RectMask2D>();
    a.Reg<StencilVariant>().Reg<StencilMaterialCache>().Reg<Mask>();
    a.Reg<TextFontSettings>().Reg<Text>().Reg<RawImage>();
    a.Enum<BlockerKind>("ZizavEngine.UI", "BlockerKind", {{"None", 0}, {"TwoD", 1}, {"ThreeD", 2}, {"All", 3}});
    a.Reg<GraphicRaycaster>().Reg<TransitionColors>().Reg<TransitionTriggers>();
    a.Reg<Image>().Reg<MeshEffectBase>().Reg<Shadow>().Reg<Outline>().Reg<PositionAsUV1>();
    RegisterUIControlClasses(a);
    a.Reg<CharacterValidator>().Reg<TextSubmittedEvent>().Reg<TextChangedEvent>().Reg<InputField>();
}
}

void RegisterZizavEngineUI()
{
    RegisterZizavEngineUIModule();
    // The input field reads the immediate-mode GUI's events and copy buffer.
    RegisterZizavEngineIMGUIModule();
    RegisterUIClasses();
}
