// The registrations of the toolkit's controls and layout components, listed after the visual
// elements they build on.
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/AttributeHelperEngine.h"
#include "Scripts/Engine/layout/RectTransform.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/Serialization.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/UI/controls/Button.h"
#include "Scripts/Engine/UI/CanvasScaler.h"
#include "Scripts/Engine/UI/ClassAttributes.h"
#include "Scripts/Engine/UI/controls/Dropdown.h"
#include "Scripts/Engine/UI/Graphic.h"
#include "Scripts/Engine/UI/Image.h"
#include "Scripts/Engine/UI/LayoutGroups.h"
#include "Scripts/Engine/UI/controls/Navigation.h"
#include "Scripts/Engine/UI/controls/ScrollRect.h"
#include "Scripts/Engine/UI/controls/Scrollbar.h"
#include "Scripts/Engine/UI/controls/Selectable.h"
#include "Scripts/Engine/UI/controls/Slider.h"
#include "Scripts/Engine/UI/SizeFitters.h"
#include "Scripts/Engine/UI/Text.h"
#include "Scripts/Engine/UI/controls/Toggle.h"
#include "Scripts/Engine/UI/UIRegistration.h"
#include "Scripts/Engine/modules/UIModule.h"

using ZizavEngine::SerializeField;
using ZizavEngine::UI::ClassAttributes::Menu;
using ZizavEngine::UI::ClassAttributes::Requires;
namespace ClassAttributes = ZizavEngine::UI::ClassAttributes;
// Each definition ties a C++ type to an assembly, a namespace and the name scripts see, which can
// differ from the C++ one: LayoutGroupBase is LayoutGroup to scripts, and LinearLayoutGroup is
// HorizontalOrVerticalLayoutGroup. A slash in a name nests the type, as in
// Button/ButtonClickedEvent. Attributes are attached to fields by name in a string, so renaming a
// field in its header means changing the string here as well.
DO2RUR_DEFINE(ZizavEngine::UI::LayoutGroupBase, "ZizavEngine.UI.dll", "ZizavEngine.UI", "LayoutGroup",
    .attribute<ZizavEngine::RequiredComponentsAttribute>(&Requires<ZizavEngine::RectTransform>).field_attribute<SerializeField>("m_Padding").field_attribute<SerializeField>("m_ChildAlignment"))
DO2RUR_DEFINE(ZizavEngine::UI::LinearLayoutGroup, "ZizavEngine.UI.dll", "ZizavEngine.UI", "HorizontalOrVerticalLayoutGroup",
    .field_attribute<SerializeField>("m_Spacing").field_attribute<SerializeField>("m_ExpandChildWidth").field_attribute<SerializeField>("m_ExpandChildHeight").field_attribute<SerializeField>("m_ControlChildWidth").field_attribute<SerializeField>("m_ControlChildHeight"))
DO2RUR_DEFINE(ZizavEngine::UI::HorizontalLayoutGroup, "ZizavEngine.UI.dll", "ZizavEngine.UI", "HorizontalLayoutGroup",
    .attribute<ZizavEngine::ComponentMenuAttribute>(&Menu<ClassAttributes::kHorizontalLayoutGroupMenu, 150>))
DO2RUR_DEFINE(ZizavEngine::UI::VerticalLayoutGroup, "ZizavEngine.UI.dll", "ZizavEngine.UI", "VerticalLayoutGroup",
    .attribute<ZizavEngine::ComponentMenuAttribute>(&Menu<ClassAttributes::kVerticalLayoutGroupMenu, 151>))
DO2RUR_DEFINE(ZizavEngine::UI::GridLayoutGroup, "ZizavEngine.UI.dll", "ZizavEngine.UI", "GridLayoutGroup",
    .attribute<ZizavEngine::ComponentMenuAttribute>(&Menu<ClassAttributes::kGridLayoutGroupMenu, 152>).field_attribute<SerializeField>("m_StartCorner").field_attribute<SerializeField>("m_StartAxis").field_attribute<SerializeField>("m_CellSize").field_attribute<SerializeField>("m_Spacing").field_attribute<SerializeField>("m_Constraint").field_attribute<SerializeField>("m_ConstraintCount"))
DO2RUR_DEFINE(ZizavEngine::UI::AspectRatioFitter, "ZizavEngine.UI.dll", "ZizavEngine.UI", "AspectRatioFitter",
    .attribute<ZizavEngine::ComponentMenuAttribute>(&Menu<ClassAttributes::kAspectRatioFitterMenu, 142>).field_attribute<SerializeField>("m_AspectMode").field_attribute<SerializeField>("m_AspectRatio"))
DO2RUR_DEFINE(ZizavEngine::UI::ContentSizeFitter, "ZizavEngine.UI.dll", "ZizavEngine.UI", "ContentSizeFitter",
    .attribute<ZizavEngine::ComponentMenuAttribute>(&Menu<ClassAttributes::kContentSizeFitterMenu, 141>).field_attribute<SerializeField>("m_HorizontalFit").field_attribute<SerializeField>("m_VerticalFit"))
namespace
{
// The hints a tool shows over the scaler's fields.
constexpr char kScaleModeTip[] = "Determines how UI elements in the Canvas are scaled.";
// The hints are named arrays because they are passed to Tooltip as template arguments, and C++
// does not accept a string literal there. Each one yields its own function, whose address goes
// into the definition.
constexpr char kReferencePixelsPerUnitTip[] = "If a sprite has this 'Pixels Per Unit' setting, then one pixel in the sprite will cover one unit in the UI.";
constexpr char kScaleFactorTip[] = "Scales all UI elements in the Canvas by this factor.";
// This text refers to another field by its displayed name, Screen Match Mode, so the wording has
// to follow if that field is renamed.
constexpr char kReferenceResolutionTip[] =
    "The resolution the UI layout is designed for. If the screen resolution is larger, the UI will be scaled up, and if it's smaller, the UI will be scaled down. This is done in accordance with the Screen Match Mode.";
// The modes meant here are the three names registered for ScreenMatchMode below.
constexpr char kScreenMatchModeTip[] = "A mode used to scale the canvas area if the aspect ratio of the current resolution doesn't fit the reference resolution.";
// Its field is the one scaler field that also carries a range attribute, besides its hint.
constexpr char kMatchWidthOrHeightTip[] = "Determines if the scaling is using the width or height as reference, or a mix in between.";
// The choices are the five names registered for PhysicalUnit below.
constexpr char kPhysicalUnitTip[] = "The physical unit to specify positions and sizes in.";
constexpr char kFallbackScreenDPITip[] = "The DPI to assume if the screen DPI is not known.";
// Quotes two settings by displayed name: the sprite's own Pixels Per Unit and the scaler's
// Reference Pixels Per Unit. The second is the m_ReferencePixelsPerUnit field, so the two texts
// belong together.
constexpr char kDefaultSpriteDPITip[] = "The pixels per inch to use for sprites that have a 'Pixels Per Unit' setting that matches the 'Reference Pixels Per Unit' setting.";
constexpr char kDynamicPixelsPerUnitTip[] = "The amount of pixels per unit to use for dynamically created bitmaps in the UI, such as Text.";
// And over the controls' own.
constexpr char kInteractableTip[] = "Can the Selectable be interacted with?";
// Goes on m_IsOn, which is private in Toggle and so is marked SerializeField as well, as is
// m_Group. Toggle's three public fields have no such mark.
constexpr char kIsOnTip[] = "Is the toggle currently on or off?";
}
using ClassAttributes::Tooltip;
using ZizavEngine::TooltipAttribute;
// A scaler field is named twice, once to serialize it and once for its hint, so both strings have
// to change together. The class also requires a Canvas on its object.
DO2RUR_DEFINE(ZizavEngine::UI::CanvasScaler, "ZizavEngine.UI.dll", "ZizavEngine.UI", "CanvasScaler",
    .attribute<ZizavEngine::ComponentMenuAttribute>(&Menu<ClassAttributes::kCanvasScalerMenu, 101>).attribute<ZizavEngine::RequiredComponentsAttribute>(&Requires<ZizavEngine::Canvas>).field_attribute<SerializeField>("m_ScaleMode").field_attribute<TooltipAttribute>("m_ScaleMode", &Tooltip<kScaleModeTip>).field_attribute<SerializeField>("m_ReferencePixelsPerUnit").field_attribute<TooltipAttribute>("m_ReferencePixelsPerUnit", &Tooltip<kReferencePixelsPerUnitTip>).field_attribute<SerializeField>("m_ScaleFactor").field_attribute<TooltipAttribute>("m_ScaleFactor", &Tooltip<kScaleFactorTip>).field_attribute<SerializeField>("m_ReferenceResolution").field_attribute<TooltipAttribute>("m_ReferenceResolution", &Tooltip<kReferenceResolutionTip>).field_attribute<SerializeField>("m_ScreenMatchMode").field_attribute<TooltipAttribute>("m_ScreenMatchMode", &Tooltip<kScreenMatchModeTip>).field_attribute<SerializeField>("m_MatchWidthOrHeight").field_attribute<TooltipAttribute>("m_MatchWidthOrHeight", &Tooltip<kMatchWidthOrHeightTip>).field_attribute<ZizavEngine::ValueRangeAttribute>("m_MatchWidthOrHeight", &ClassAttributes::UnitRange).field_attribute<SerializeField>("m_PhysicalUnit").field_attribute<TooltipAttribute>("m_PhysicalUnit", &Tooltip<kPhysicalUnitTip>).field_attribute<SerializeField>("m_FallbackScreenDPI").field_attribute<TooltipAttribute>("m_FallbackScreenDPI", &Tooltip<kFallbackScreenDPITip>).field_attribute<SerializeField>("m_DefaultSpriteDPI").field_attribute<TooltipAttribute>("m_DefaultSpriteDPI", &Tooltip<kDefaultSpriteDPITip>).field_attribute<SerializeField>("m_DynamicPixelsPerUnit").field_attribute<TooltipAttribute>("m_DynamicPixelsPerUnit", &Tooltip<kDynamicPixelsPerUnitTip>))
DO2RUR_DEFINE(ZizavEngine::UI::Navigation, "ZizavEngine.UI.dll", "ZizavEngine.UI", "Navigation",
    .serializable().field_attribute<SerializeField>("m_Mode").field_attribute<SerializeField>("m_SelectOnUp").field_attribute<SerializeField>("m_SelectOnDown").field_attribute<SerializeField>("m_SelectOnLeft").field_attribute<SerializeField>("m_SelectOnRight"))
DO2RUR_DEFINE(ZizavEngine::UI::SpriteState, "ZizavEngine.UI.dll", "ZizavEngine.UI", "SpriteState",
    .serializable().field_attribute<SerializeField>("m_HighlightedSprite").field_attribute<SerializeField>("m_PressedSprite").field_attribute<SerializeField>("m_DisabledSprite"))
DO2RUR_DEFINE(ZizavEngine::UI::Selectable, "ZizavEngine.UI.dll", "ZizavEngine.UI", "Selectable",
    .attribute<ZizavEngine::ComponentMenuAttribute>(&Menu<ClassAttributes::kSelectableMenu, 70>).attribute<ZizavEngine::DisallowMultipleInclusionAttribute>().field_attribute<SerializeField>("m_Navigation").field_attribute<SerializeField>("m_Transition").field_attribute<SerializeField>("m_TransitionColors").field_attribute<SerializeField>("m_SpriteState").field_attribute<SerializeField>("m_TransitionTriggers").field_attribute<SerializeField>("m_Interactable").field_attribute<TooltipAttribute>("m_Interactable", &Tooltip<kInteractableTip>).field_attribute<SerializeField>("m_TargetGraphic"))
DO2RUR_DEFINE(ZizavEngine::UI::ButtonClickedEvent, "ZizavEngine.UI.dll", "ZizavEngine.UI", "Button/ButtonClickedEvent", .serializable())
DO2RUR_DEFINE(ZizavEngine::UI::Button, "ZizavEngine.UI.dll", "ZizavEngine.UI", "Button", .attribute<ZizavEngine::ComponentMenuAttribute>(&Menu<ClassAttributes::kButtonMenu, 30>).field_attribute<SerializeField>("m_OnClick"))
DO2RUR_DEFINE(ZizavEngine::UI::ToggleEvent, "ZizavEngine.UI.dll", "ZizavEngine.UI", "Toggle/ToggleEvent", .serializable())
DO2RUR_DEFINE(ZizavEngine::UI::Toggle, "ZizavEngine.UI.dll", "ZizavEngine.UI", "Toggle", .attribute<ZizavEngine::ComponentMenuAttribute>(&Menu<ClassAttributes::kToggleMenu, 31>).field_attribute<SerializeField>("m_Group").field_attribute<SerializeField>("m_IsOn").field_attribute<TooltipAttribute>("m_IsOn", &Tooltip<kIsOnTip>))
DO2RUR_DEFINE(ZizavEngine::UI::ToggleGroup, "ZizavEngine.UI.dll", "ZizavEngine.UI", "ToggleGroup", .attribute<ZizavEngine::ComponentMenuAttribute>(&Menu<ClassAttributes::kToggleGroupMenu, 32>).field_attribute<SerializeField>("m_AllowSwitchOff"))
DO2RUR_DEFINE(ZizavEngine::UI::SliderEvent, "ZizavEngine.UI.dll", "ZizavEngine.UI", "Slider/SliderEvent", .serializable())
DO2RUR_DEFINE(ZizavEngine::UI::Slider, "ZizavEngine.UI.dll", "ZizavEngine.UI", "Slider",
    .attribute<ZizavEngine::ComponentMenuAttribute>(&Menu<ClassAttributes::kSliderMenu, 33>).attribute<ZizavEngine::RequiredComponentsAttribute>(&Requires<ZizavEngine::RectTransform>).field_attribute<SerializeField>("m_FillRect").field_attribute<SerializeField>("m_HandleRect").field_attribute<SerializeField>("m_Direction").field_attribute<SerializeField>("m_MinValue").field_attribute<SerializeField>("m_MaxValue").field_attribute<SerializeField>("m_WholeNumbers").field_attribute<SerializeField>("m_Value").field_attribute<SerializeField>("m_OnValueChanged"))
DO2RUR_DEFINE(ZizavEngine::UI::ScrollbarValueEvent, "ZizavEngine.UI.dll", "ZizavEngine.UI", "Scrollbar/ScrollEvent", .serializable())
DO2RUR_DEFINE(ZizavEngine::UI::Scrollbar, "ZizavEngine.UI.dll", "ZizavEngine.UI", "Scrollbar",
    .attribute<ZizavEngine::ComponentMenuAttribute>(&Menu<ClassAttributes::kScrollbarMenu, 34>).field_attribute<SerializeField>("m_Handle").field_attribute<SerializeField>("m_Direction").field_attribute<SerializeField>("m_Value").field_attribute<SerializeField>("m_HandleSize").field_attribute<SerializeField>("m_StepCount").field_attribute<SerializeField>("m_OnValueChanged"))
DO2RUR_DEFINE(ZizavEngine::UI::ScrollRectEvent, "ZizavEngine.UI.dll", "ZizavEngine.UI", "ScrollRect/ScrollRectEvent", .serializable())
DO2RUR_DEFINE(ZizavEngine::UI::ScrollRect, "ZizavEngine.UI.dll", "ZizavEngine.UI", "ScrollRect",
    .attribute<ZizavEngine::ComponentMenuAttribute>(&Menu<ClassAttributes::kScrollRectMenu, 37>).attribute<ZizavEngine::RequiredComponentsAttribute>(&Requires<ZizavEngine::RectTransform>).attribute<ZizavEngine::DisallowMultipleInclusionAttribute>().field_attribute<SerializeField>("m_Content").field_attribute<SerializeField>("m_Horizontal").field_attribute<SerializeField>("m_Vertical").field_attribute<SerializeField>("m_MovementType").field_attribute<SerializeField>("m_Elasticity").field_attribute<SerializeField>("m_Inertia").field_attribute<SerializeField>("m_DecelerationRate").field_attribute<SerializeField>("m_ScrollSensitivity").field_attribute<SerializeField>("m_Viewport").field_attribute<SerializeField>("m_HorizontalScrollbar").field_attribute<SerializeField>("m_VerticalScrollbar").field_attribute<SerializeField>("m_HorizontalScrollbarVisibility").field_attribute<SerializeField>("m_VerticalScrollbarVisibility").field_attribute<SerializeField>("m_HorizontalScrollbarSpacing").field_attribute<SerializeField>("m_VerticalScrollbarSpacing").field_attribute<SerializeField>("m_OnValueChanged"))
DO2RUR_DEFINE(ZizavEngine::UI::DropdownOption, "ZizavEngine.UI.dll", "ZizavEngine.UI", "Dropdown/OptionData", .serializable().field_attribute<SerializeField>("m_Text").field_attribute<SerializeField>("m_Image"))
DO2RUR_DEFINE(ZizavEngine::UI::DropdownOptionList, "ZizavEngine.UI.dll", "ZizavEngine.UI", "Dropdown/OptionDataList", .serializable().field_attribute<SerializeField>("m_Options"))
DO2RUR_DEFINE(ZizavEngine::UI::DropdownValueEvent, "ZizavEngine.UI.dll", "ZizavEngine.UI", "Dropdown/DropdownEvent", .serializable())
DO2RUR_DEFINE(ZizavEngine::UI::DropdownListItem, "ZizavEngine.UI.dll", "ZizavEngine.UI", "Dropdown/DropdownItem",
    .field_attribute<SerializeField>("m_Text").field_attribute<SerializeField>("m_Image").field_attribute<SerializeField>("m_RectTransform").field_attribute<SerializeField>("m_Toggle"))
DO2RUR_DEFINE(ZizavEngine::UI::DropdownItemListener, "ZizavEngine.UI.dll", "ZizavEngine.UI", "Dropdown/ItemListener")
DO2RUR_DEFINE(ZizavEngine::UI::Dropdown, "ZizavEngine.UI.dll", "ZizavEngine.UI", "Dropdown",
    .attribute<ZizavEngine::ComponentMenuAttribute>(&Menu<ClassAttributes::kDropdownMenu, 35>).attribute<ZizavEngine::RequiredComponentsAttribute>(&Requires<ZizavEngine::RectTransform>).field_attribute<SerializeField>("m_Template").field_attribute<SerializeField>("m_CaptionText").field_attribute<SerializeField>("m_CaptionImage").field_attribute<SerializeField>("m_ItemText").field_attribute<SerializeField>("m_ItemImage").field_attribute<SerializeField>("m_Value").field_attribute<SerializeField>("m_Options").field_attribute<SerializeField>("m_OnValueChanged"))

void RegisterUIControlClasses(plat::do2rur::AssemblyBuilder& a)
{
    using namespace ZizavEngine::UI;
    // Reg takes the names and attributes from the type's definition above, so a class added to
    // this function needs a definition too. The two shared layout classes come before the
    // horizontal and vertical ones.
    a.Reg<LayoutGroupBase>().Reg<LinearLayoutGroup>().Reg<HorizontalLayoutGroup>().Reg<VerticalLayoutGroup>();
    // Enums have no definition above; their script names and numbers are written out in the call
    // and have to agree with the C++ enumerators. These corners split into two bits, 1 for right
    // and 2 for lower, so LowerRight is 1 + 2 = 3.
    a.Enum<GridCorner>("ZizavEngine.UI", "GridCorner", {{"UpperLeft", 0}, {"UpperRight", 1}, {"LowerLeft", 2}, {"LowerRight", 3}});
    // Horizontal is zero, so a zeroed start axis reads as Horizontal.
    a.Enum<GridAxis>("ZizavEngine.UI", "GridAxis", {{"Horizontal", 0}, {"Vertical", 1}});
    // The two fixed modes go with the grid's separate m_ConstraintCount field; the enum says which
    // way to count and the field says how many.
    a.Enum<GridConstraint>("ZizavEngine.UI", "GridConstraint", {{"Flexible", 0}, {"FixedColumnCount", 1}, {"FixedRowCount", 2}});
    // Comes after the three enums its definition's m_StartCorner, m_StartAxis and m_Constraint
    // fields are named for. The other controls follow the same pattern, with their enums just
    // ahead of the class.
    a.Reg<GridLayoutGroup>();
    // The mode goes with the fitter's m_AspectRatio field, and both are serialized, so the ratio
    // is saved even under None.
    a.Enum<AspectMode>("ZizavEngine.UI", "AspectMode", {{"None", 0}, {"WidthControlsHeight", 1}, {"HeightControlsWidth", 2}, {"FitInParent", 3}, {"EnvelopeParent", 4}});
    // One enum serves both axes: the fitter has separate m_HorizontalFit and m_VerticalFit fields,
    // so a width can be left Unconstrained while the height takes PreferredSize.
    a.Enum<FitMode>("ZizavEngine.UI", "FitMode", {{"Unconstrained", 0}, {"MinSize", 1}, {"PreferredSize", 2}});
    // The two fitters share a line but no enum: AspectMode belongs to the first and FitMode to the
    // second.
    a.Reg<AspectRatioFitter>().Reg<ContentSizeFitter>();
    // The scaler's fields for all three modes are serialized side by side, so the settings of a
    // mode not in use are saved too.
    a.Enum<CanvasScaleMode>("ZizavEngine.UI", "CanvasScaleMode", {{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}, {"ConstantPhysicalSize", 2}});
    // MatchWidthOrHeight is the name of a mode here and also of the scaler's numeric field
    // m_MatchWidthOrHeight; the first picks the method and the second is a value.
    a.Enum<ScreenMatchMode>("ZizavEngine.UI", "ScreenMatchMode", {{"MatchWidthOrHeight", 0}, {"Expand", 1}, {"Shrink", 2}});
    // The numbers are only positions in the list, not conversion factors. One inch is 2.54
    // centimeters, 25.4 millimeters, 72 points or 6 picas.
    a.Enum<PhysicalUnit>("ZizavEngine.UI", "PhysicalUnit", {{"Centimeters", 0}, {"Millimeters", 1}, {"Inches", 2}, {"Points", 3}, {"Picas", 4}});
    a.Reg<CanvasScaler>();
    // The numbers also work as bits: Automatic is 3, which is Horizontal 1 plus Vertical 2, and
    // Explicit has 4 to itself. Renumbering them would break any test that relies on this.
    a.Enum<NavigationMode>("ZizavEngine.UI", "NavigationMode", {{"None", 0}, {"Horizontal", 1}, {"Vertical", 2}, {"Automatic", 3}, {"Explicit", 4}});
    // ColorTint, SpriteSwap and Animation have their data in Selectable's m_TransitionColors,
    // m_SpriteState and m_TransitionTriggers. All three fields are serialized whichever transition
    // is chosen, so switching back finds the old data.
    a.Enum<SelectableTransition>("ZizavEngine.UI", "SelectableTransition", {{"None", 0}, {"ColorTint", 1}, {"SpriteSwap", 2}, {"Animation", 3}});
    // These are the same four states, in the same order, as the default tints and trigger names of
    // the transition settings.
    a.Enum<SelectionState>("ZizavEngine.UI", "SelectionState", {{"Normal", 0}, {"Highlighted", 1}, {"Pressed", 2}, {"Disabled", 3}});
    // Navigation and SpriteState are marked serializable because Selectable keeps them in its own
    // serialized fields, m_Navigation and m_SpriteState. They are registered ahead of it.
    a.Reg<Navigation>().Reg<SpriteState>().Reg<Selectable>();
    // The event type comes before its control, and the same holds for the toggle, slider,
    // scrollbar, scroll view and dropdown below.
    a.Reg<ButtonClickedEvent>().Reg<Button>();
    // Agrees with the ToggleEffect enum in Toggle.h, where None is 0 and Fade is 1. A new effect
    // has to be added in both places.
    a.Enum<ToggleEffect>("ZizavEngine.UI", "ToggleEffect", {{"None", 0}, {"Fade", 1}});
    // ToggleGroup serializes just m_AllowSwitchOff. Its list of toggles is marked NotSerialized,
    // so a loaded group knows its members only through RegisterToggle, while each toggle saves its
    // link to the group in m_Group.
    a.Reg<ToggleEvent>().Reg<Toggle>().Reg<ToggleGroup>();
    // Values 0 and 1 are horizontal, 2 and 3 vertical, and the odd one of each pair runs the
    // opposite way. TopToBottom, for example, is 3: 3 / 2 = 1 for vertical, with remainder 1 for
    // reversed.
    a.Enum<SliderDirection>("ZizavEngine.UI", "SliderDirection", {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}});
    // The slider's range, whole-number switch and value are all serialized, so a saved slider
    // carries its limits along with its value.
    a.Reg<SliderEvent>().Reg<Slider>();
    // Repeats the slider's four names and numbers as a type of its own, so a change to one list
    // does not reach the other.
    a.Enum<ScrollbarDirection>("ZizavEngine.UI", "ScrollbarDirection", {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}});
    // The event's script name is Scrollbar/ScrollEvent, not its C++ name, so script code has to
    // use the former.
    a.Reg<ScrollbarValueEvent>().Reg<Scrollbar>();
    // Zero is Unrestricted, so a zeroed movement field does not mean Clamped.
    a.Enum<ScrollMovement>("ZizavEngine.UI", "ScrollMovement", {{"Unrestricted", 0}, {"Elastic", 1}, {"Clamped", 2}});
    // Used for both bars: the scroll view has separate visibility fields for the horizontal and
    // the vertical one, and a spacing field for each.
    a.Enum<ScrollbarVisibilityMode>("ZizavEngine.UI", "ScrollbarVisibilityMode", {{"Permanent", 0}, {"AutoHide", 1}, {"AutoHideAndExpandViewport", 2}});
    // The scroll view's event is exposed as ScrollRect/ScrollRectEvent and stored in the
    // serialized m_OnValueChanged field.
    a.Reg<ScrollRectEvent>().Reg<ScrollRect>();
    // The dropdown's parts go first and the control last. The data nests: Dropdown's m_Options
    // goes with the option list, whose own m_Options goes with the options, each with a text and
    // an image. Scripts see these as OptionData and OptionDataList inside Dropdown. The list item
    // is not marked serializable, though its four fields are serialized, and the item listener has
    // no attributes at all.
    a.Reg<DropdownOption>().Reg<DropdownOptionList>().Reg<DropdownValueEvent>().Reg<DropdownListItem>().Reg<DropdownItemListener>().Reg<Dropdown>();
}
