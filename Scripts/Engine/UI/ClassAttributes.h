#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/Metadata.h"
#include "Scripts/Engine/AttributeHelperEngine.h"
#include "Scripts/Engine/ToolAttributes.h"

// Makers of the class attributes the toolkit's components declare with arguments, for the
// registrations' attribute<A>(make): a menu place, the components the class needs beside it, and
// for field_attribute<A>(name, make) a field's tool hint and range.
namespace ZizavEngine::UI::ClassAttributes
{
template<const char* Path, std::int32_t Order = 0>
System::Object* Menu()
{
    return plat::do2rur::New<ComponentMenuAttribute>(System::String::New(Path), Order);
}

template<class T>
System::Type* TypeOf()
{
    plat::do2rur::Class* klass = T::StaticClass();
    return static_cast<System::Type*>(do2rur_type_get_object(do2rur_domain_get(), &klass->type));
}

template<class... T>
System::Object* Requires()
{
    static_assert(sizeof...(T) == 1 || sizeof...(T) == 2);
    return plat::do2rur::New<RequiredComponentsAttribute>(TypeOf<T>()...);
}

// A field's hint for tools, and its allowed range.
template<const char* Text>
System::Object* Tooltip()
{
    return plat::do2rur::New<TooltipAttribute>(System::String::New(Text));
}

// The range of a weight or an amount, 0 to 1 (floating-point template arguments need a newer
// compiler than the tree's second one).
inline System::Object* UnitRange()
{
    return plat::do2rur::New<ValueRangeAttribute>(0.0f, 1.0f);
}

// The menu places.
inline constexpr char kEventSystemMenu[] = "Event/Event System";
inline constexpr char kEventTriggerMenu[] = "Event/Event Trigger";
inline constexpr char kStandaloneInputModuleMenu[] = "Event/Standalone Input Module";
inline constexpr char kTouchInputModuleMenu[] = "Event/Touch Input Module";
inline constexpr char kPhysicsRaycasterMenu[] = "Event/Physics Raycaster";
inline constexpr char kPhysics2DRaycasterMenu[] = "Event/Physics 2D Raycaster";
inline constexpr char kHorizontalLayoutGroupMenu[] = "Layout/Horizontal Layout Group";
inline constexpr char kVerticalLayoutGroupMenu[] = "Layout/Vertical Layout Group";
inline constexpr char kGridLayoutGroupMenu[] = "Layout/Grid Layout Group";
inline constexpr char kInputFieldMenu[] = "UI/Input Field";
inline constexpr char kSelectableMenu[] = "UI/Selectable";
inline constexpr char kScrollRectMenu[] = "UI/Scroll Rect";
inline constexpr char kCanvasScalerMenu[] = "Layout/Canvas Scaler";
inline constexpr char kImageMenu[] = "UI/Image";
inline constexpr char kSliderMenu[] = "UI/Slider";
inline constexpr char kDropdownMenu[] = "UI/Dropdown";
inline constexpr char kButtonMenu[] = "UI/Button";
inline constexpr char kToggleMenu[] = "UI/Toggle";
inline constexpr char kToggleGroupMenu[] = "UI/Toggle Group";
inline constexpr char kScrollbarMenu[] = "UI/Scrollbar";
inline constexpr char kTextMenu[] = "UI/Text";
inline constexpr char kRawImageMenu[] = "UI/Raw Image";
inline constexpr char kMaskMenu[] = "UI/Mask";
inline constexpr char kRectMask2DMenu[] = "UI/Rect Mask 2D";
inline constexpr char kShadowMenu[] = "UI/Effects/Shadow";
inline constexpr char kOutlineMenu[] = "UI/Effects/Outline";
inline constexpr char kPositionAsUV1Menu[] = "UI/Effects/Position As UV1";
inline constexpr char kGraphicRaycasterMenu[] = "Event/Graphic Raycaster";
inline constexpr char kLayoutElementMenu[] = "Layout/Layout Element";
inline constexpr char kContentSizeFitterMenu[] = "Layout/Content Size Fitter";
inline constexpr char kAspectRatioFitterMenu[] = "Layout/Aspect Ratio Fitter";
}
