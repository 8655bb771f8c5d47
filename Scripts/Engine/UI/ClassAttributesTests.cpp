/*
 * Checks, through the script runtime's metadata, the attributes that the toolkit's classes and
 * fields carry: tooltips, value ranges, menu places, required components and the once-per-object
 * rule. The helpers at the top turn a class or a field into the attribute it declares, or into a
 * yes or no, and the tests run them over tables of expected values. No component is created, as
 * the static class handles are enough. Texts and orders are spelled out again here, so a changed
 * registration needs the same change in these tables.
 */
#include "Scripts/Engine/UI/ClassAttributes.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Scripts/Engine/AttributeHelperEngine.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/layout/RectTransform.h"
#include "Scripts/Engine/ToolAttributes.h"
#include "Scripts/Engine/UI/controls/Button.h"
#include "Scripts/Engine/UI/CanvasScaler.h"
#include "Scripts/Engine/UI/controls/Dropdown.h"
#include "Scripts/Engine/UI/Events/EventSystem.h"
#include "Scripts/Engine/UI/Events/EventTrigger.h"
#include "Scripts/Engine/UI/Events/PhysicsRaycaster.h"
#include "Scripts/Engine/UI/Events/StandaloneInputModule.h"
#include "Scripts/Engine/UI/Graphic.h"
#include "Scripts/Engine/UI/GraphicRaycaster.h"
#include "Scripts/Engine/UI/Image.h"
#include "Scripts/Engine/UI/inputfield/InputField.h"
#include "Scripts/Engine/UI/LayoutGroups.h"
#include "Scripts/Engine/UI/LayoutSystem.h"
#include "Scripts/Engine/UI/Mask.h"
#include "Scripts/Engine/UI/MeshEffects.h"
#include "Scripts/Engine/UI/RawImage.h"
#include "Scripts/Engine/UI/RectMask2D.h"
#include "Scripts/Engine/UI/controls/ScrollRect.h"
#include "Scripts/Engine/UI/controls/Scrollbar.h"
#include "Scripts/Engine/UI/controls/Selectable.h"
#include "Scripts/Engine/UI/SizeFitters.h"
#include "Scripts/Engine/UI/controls/Slider.h"
#include "Scripts/Engine/UI/Text.h"
#include "Scripts/Engine/UI/controls/Toggle.h"
#include "Scripts/Engine/modules/UIModule.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using ZizavEngine::AttributeHelperEngine;
using ZizavEngine::ComponentMenuAttribute;
namespace ES = ZizavEngine::EventSystems;
namespace UI = ZizavEngine::UI;

// Gives the managed type object of a class, the form in which AttributeHelperEngine takes and
// returns types. The tests compare two such results by pointer, which relies on the runtime
// handing back the same object for the same class.
System::Type* TypeOf(plat::do2rur::Class* klass)
{
    return static_cast<System::Type*>(do2rur_type_get_object(do2rur_domain_get(), &klass->type));
}

// The menu attribute the class itself declares, or null.
ComponentMenuAttribute* MenuOf(plat::do2rur::Class* klass)
{
    auto* declared = plat::do2rur::Array<ComponentMenuAttribute*>::Of(do2rur_class_get_attributes(klass, ComponentMenuAttribute::StaticClass()));
    // Exactly one attribute is accepted. None and several both give null, so a double declaration
    // fails a test just as a missing one does.
    return declared != nullptr && declared->Length() == 1 ? (*declared)[0] : nullptr;
}

// Asks the engine's helper for the list of required components instead of reading the attribute
// from the class directly. A requirement declared on a base therefore counts as well: Image is
// expected to answer yes for what Graphic needs.
bool Requires(plat::do2rur::Class* klass, plat::do2rur::Class* required)
{
    plat::do2rur::Array<System::Type*>* types = AttributeHelperEngine::GetRequiredComponents(TypeOf(klass));
    // The null test sits in the loop condition, so a type without a list of requirements falls
    // through to false.
    for (std::int32_t i = 0; types != nullptr && i < types->Length(); ++i)
        if ((*types)[i] == TypeOf(required))
            return true;
    return false;
}

// The attribute of class A the named field declares, or null.
template<class A>
A* FieldAttribute(plat::do2rur::Class* klass, const char* field)
{
    // The field is looked up by its name as text, so renaming it in its class still compiles and
    // shows up here as a null.
    Do2rurField* found = do2rur_class_get_field_from_name(klass, field);
    if (found == nullptr)
        return nullptr;
    auto* declared = plat::do2rur::Array<A*>::Of(do2rur_field_get_attributes(found, A::StaticClass()));
    return declared != nullptr && declared->Length() == 1 ? (*declared)[0] : nullptr;
}

// Reads the hints and ranges back field by field. Each kind of attribute is also checked on a
// field that must not have it, so a registration that put it on the wrong field would be noticed.
TEST(UIClassAttributes, TheScalersAndControlsFieldsCarryTheirToolHintsAndTheWeightsAndAmountsTheirRange)
{
    // One row for each protected field of CanvasScaler, which are its settings. A new setting with
    // a hint needs a row here to be covered.
    const struct
    {
        const char* field;
        const char* tooltip;
    } tips[] = {
        {"m_ScaleMode", "Determines how UI elements in the Canvas are scaled."},
        {"m_ReferencePixelsPerUnit", "If a sprite has this 'Pixels Per Unit' setting, then one pixel in the sprite will cover one unit in the UI."},
        {"m_ScaleFactor", "Scales all UI elements in the Canvas by this factor."},
        {"m_ReferenceResolution",
            "The resolution the UI layout is designed for. If the screen resolution is larger, the UI will be scaled up, and if it's smaller, the UI will be scaled down. This is done in accordance with the Screen Match Mode."},
        {"m_ScreenMatchMode", "A mode used to scale the canvas area if the aspect ratio of the current resolution doesn't fit the reference resolution."},
        {"m_MatchWidthOrHeight", "Determines if the scaling is using the width or height as reference, or a mix in between."},
        {"m_PhysicalUnit", "The physical unit to specify positions and sizes in."},
        {"m_FallbackScreenDPI", "The DPI to assume if the screen DPI is not known."},
        {"m_DefaultSpriteDPI", "The pixels per inch to use for sprites that have a 'Pixels Per Unit' setting that matches the 'Reference Pixels Per Unit' setting."},
        {"m_DynamicPixelsPerUnit", "The amount of pixels per unit to use for dynamically created bitmaps in the UI, such as Text."},
    };
    for (const auto& tip : tips)
    {
        auto* attribute = FieldAttribute<ZizavEngine::TooltipAttribute>(UI::CanvasScaler::StaticClass(), tip.field);
        // An ASSERT, because the lines below read through the pointer. It ends the whole test, so
        // the rows after a failing one are not checked; the streamed field name tells which row it
        // was.
        ASSERT_NE(nullptr, attribute) << tip.field;
        ASSERT_NE(nullptr, attribute->tooltip) << tip.field;
        EXPECT_EQ(tip.tooltip, attribute->tooltip->ToUtf8()) << tip.field;
    }
    // A private field that is not serialized carries no hint. FieldAttribute also gives null for a
    // name it can't find, so this string has to follow the field if it is renamed.
    EXPECT_EQ(nullptr, FieldAttribute<ZizavEngine::TooltipAttribute>(UI::CanvasScaler::StaticClass(), "m_PrevScaleFactor"));
    // The controls' own hints, on the fields the classes themselves declare.
    const struct
    {
        plat::do2rur::Class* klass;
        const char* field;
        const char* tooltip;
    } controlTips[] = {
        {UI::Selectable::StaticClass(), "m_Interactable", "Can the Selectable be interacted with?"},
        {UI::Toggle::StaticClass(), "m_IsOn", "Is the toggle currently on or off?"},
    };
    for (const auto& tip : controlTips)
    {
        auto* attribute = FieldAttribute<ZizavEngine::TooltipAttribute>(tip.klass, tip.field);
        ASSERT_NE(nullptr, attribute) << tip.field;
        ASSERT_NE(nullptr, attribute->tooltip) << tip.field;
        EXPECT_EQ(tip.tooltip, attribute->tooltip->ToUtf8()) << tip.field;
    }
    // The same class has a hint on m_IsOn, so this shows that a hint belongs to one field and not
    // to its whole class.
    EXPECT_EQ(nullptr, FieldAttribute<ZizavEngine::TooltipAttribute>(UI::Toggle::StaticClass(), "m_Group"));
    // Both are fractions from 0 to 1. For the match weight the attribute is separate from the
    // code's own limit: its setter stores any value, and ApplyScaleWithScreenSize clamps it when
    // it is used.
    const struct
    {
        plat::do2rur::Class* klass;
        const char* field;
    } ranged[] = {
        {UI::CanvasScaler::StaticClass(), "m_MatchWidthOrHeight"},
        {UI::Image::StaticClass(), "m_FillAmount"},
    };
    for (const auto& r : ranged)
    {
        auto* range = FieldAttribute<ZizavEngine::ValueRangeAttribute>(r.klass, r.field);
        ASSERT_NE(nullptr, range) << r.field;
        EXPECT_EQ(0.0f, range->min) << r.field;
        EXPECT_EQ(1.0f, range->max) << r.field;
    }
    // The scale factor has a minimum of 0.01 in its setter but no upper limit, and the test above
    // stores 3, so a range of 0 to 1 would not suit it.
    EXPECT_EQ(nullptr, FieldAttribute<ZizavEngine::ValueRangeAttribute>(UI::CanvasScaler::StaticClass(), "m_ScaleFactor"));
}

// Compares the path and the order of each listed component's menu attribute with the table, then
// makes sure that the shared base classes have no menu attribute at all.
TEST(UIClassAttributes, EachComponentNamesItsMenuPlaceAndOrder)
{
    // Orders need not be unique: Mask and Rect Mask 2D share 13, Input Field and Toggle share 31,
    // and the entries under Event all have 0, which is also the default of the Menu maker's Order
    // argument.
    const struct
    {
        plat::do2rur::Class* klass;
        const char* path;
        std::int32_t order;
    } cases[] = {
        {ES::EventSystem::StaticClass(), "Event/Event System", 0},
        {ES::EventTrigger::StaticClass(), "Event/Event Trigger", 0},
        {ES::StandaloneInputModule::StaticClass(), "Event/Standalone Input Module", 0},
        {ES::TouchInputModule::StaticClass(), "Event/Touch Input Module", 0},
        {ES::PhysicsRaycaster::StaticClass(), "Event/Physics Raycaster", 0},
        {ES::Physics2DRaycaster::StaticClass(), "Event/Physics 2D Raycaster", 0},
        {UI::HorizontalLayoutGroup::StaticClass(), "Layout/Horizontal Layout Group", 150},
        {UI::VerticalLayoutGroup::StaticClass(), "Layout/Vertical Layout Group", 151},
        {UI::GridLayoutGroup::StaticClass(), "Layout/Grid Layout Group", 152},
        {UI::InputField::StaticClass(), "UI/Input Field", 31},
        {UI::Selectable::StaticClass(), "UI/Selectable", 70},
        {UI::ScrollRect::StaticClass(), "UI/Scroll Rect", 37},
        {UI::CanvasScaler::StaticClass(), "Layout/Canvas Scaler", 101},
        {UI::Image::StaticClass(), "UI/Image", 11},
        {UI::Slider::StaticClass(), "UI/Slider", 33},
        {UI::Dropdown::StaticClass(), "UI/Dropdown", 35},
        {UI::Button::StaticClass(), "UI/Button", 30},
        {UI::Toggle::StaticClass(), "UI/Toggle", 31},
        {UI::ToggleGroup::StaticClass(), "UI/Toggle Group", 32},
        {UI::Scrollbar::StaticClass(), "UI/Scrollbar", 34},
        {UI::Text::StaticClass(), "UI/Text", 10},
        {UI::RawImage::StaticClass(), "UI/Raw Image", 12},
        {UI::Mask::StaticClass(), "UI/Mask", 13},
        {UI::RectMask2D::StaticClass(), "UI/Rect Mask 2D", 13},
        {UI::Shadow::StaticClass(), "UI/Effects/Shadow", 14},
        {UI::Outline::StaticClass(), "UI/Effects/Outline", 15},
        {UI::PositionAsUV1::StaticClass(), "UI/Effects/Position As UV1", 16},
        {UI::GraphicRaycaster::StaticClass(), "Event/Graphic Raycaster", 0},
        {UI::LayoutElement::StaticClass(), "Layout/Layout Element", 140},
        {UI::ContentSizeFitter::StaticClass(), "Layout/Content Size Fitter", 141},
        {UI::AspectRatioFitter::StaticClass(), "Layout/Aspect Ratio Fitter", 142},
    };
    for (const auto& c : cases)
    {
        ComponentMenuAttribute* menu = MenuOf(c.klass);
        // MenuOf may give null, and the next two lines read through the result, so the test has to
        // stop here in that case.
        ASSERT_NE(nullptr, menu) << c.path;
        EXPECT_EQ(c.path, menu->path->ToUtf8());
        EXPECT_EQ(c.order, menu->order) << c.path;
    }
    // The abstract bases are not offered.
    EXPECT_EQ(nullptr, MenuOf(ES::InputModuleBase::StaticClass()));
    EXPECT_EQ(nullptr, MenuOf(UI::LayoutGroupBase::StaticClass()));
    // Image, Text and Raw Image each name a place of their own in the table above, so nothing is
    // lost by the base having none.
    EXPECT_EQ(nullptr, MenuOf(UI::Graphic::StaticClass()));
    EXPECT_EQ(nullptr, MenuOf(UI::MeshEffectBase::StaticClass()));
}

// Checks the components that must sit beside a class on the same object. The rows mix classes that
// declare the need themselves with ones that get it from a base.
TEST(UIClassAttributes, GraphicsScalersAndValueControlsBringTheComponentsTheyWorkThrough)
{
    // Each row holds one pair, so a class with two needs, such as Graphic, takes two rows.
    // Requires stops at the first match and doesn't notice extra requirements.
    const struct
    {
        plat::do2rur::Class* klass;
        plat::do2rur::Class* required;
    } cases[] = {
        // Every graphic, through its base: the rect it fills and the renderer it draws through.
        {UI::Graphic::StaticClass(), ZizavEngine::RectTransform::StaticClass()},
        {UI::Graphic::StaticClass(), ZizavEngine::CanvasRenderer::StaticClass()},
        {UI::Image::StaticClass(), ZizavEngine::RectTransform::StaticClass()},
        {UI::Image::StaticClass(), ZizavEngine::CanvasRenderer::StaticClass()},
        {UI::CanvasScaler::StaticClass(), ZizavEngine::Canvas::StaticClass()},
        {UI::Slider::StaticClass(), ZizavEngine::RectTransform::StaticClass()},
        {UI::Dropdown::StaticClass(), ZizavEngine::RectTransform::StaticClass()},
        {UI::GraphicRaycaster::StaticClass(), ZizavEngine::Canvas::StaticClass()},
        {UI::LayoutElement::StaticClass(), ZizavEngine::RectTransform::StaticClass()},
    };
    // An EXPECT is enough, as nothing is read through the result. The remaining rows still run
    // after a failure, and the message names both classes.
    for (const auto& c : cases)
        EXPECT_TRUE(Requires(c.klass, c.required)) << c.klass->name << " needs " << c.required->name;
    // The scaler is in the table with Canvas, so it has a list of requirements; this shows that
    // Requires compares the entries and doesn't say yes to just any class.
    EXPECT_FALSE(Requires(UI::CanvasScaler::StaticClass(), ZizavEngine::CanvasRenderer::StaticClass()));
}

// Covers two rules: which class in a component's ancestry limits it to one per object, and which
// companions the input modules, raycasters and layout groups need. For the first, the answer is
// the type that sets the limit, so Button and Toggle both lead to Selectable and count as the same
// kind on one object.
TEST(UIClassAttributes, SelectablesAreOnePerObjectAndModulesAndGroupsNeedTheirSystemAndRect)
{
    // Every control is a selectable, and the selectable is the class allowed once.
    for (plat::do2rur::Class* control : {UI::Selectable::StaticClass(), UI::Button::StaticClass(), UI::Toggle::StaticClass(), UI::InputField::StaticClass()})
        EXPECT_EQ(TypeOf(UI::Selectable::StaticClass()), AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(TypeOf(control))) << control->name;
    // Here the type that sets the limit is the queried class itself.
    EXPECT_EQ(TypeOf(UI::ScrollRect::StaticClass()), AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(TypeOf(UI::ScrollRect::StaticClass())));
    // Null means that neither the class nor a base of it sets such a limit.
    EXPECT_EQ(nullptr, AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(TypeOf(UI::GridLayoutGroup::StaticClass())));
    // Modules report to the event system of their own object.
    EXPECT_TRUE(Requires(ES::StandaloneInputModule::StaticClass(), ES::EventSystem::StaticClass()));
    EXPECT_TRUE(Requires(ES::TouchInputModule::StaticClass(), ES::EventSystem::StaticClass()));
    // Physics raycasters cast through the camera of their own object, the 2D one through its base.
    for (plat::do2rur::Class* raycaster : {ES::PhysicsRaycaster::StaticClass(), ES::Physics2DRaycaster::StaticClass()})
        EXPECT_TRUE(Requires(raycaster, ZizavEngine::Camera::StaticClass())) << raycaster->name;
    // The three concrete groups are asked, not their base LayoutGroupBase, so the check holds
    // whether the need is declared on each group or inherited.
    for (plat::do2rur::Class* group : {UI::HorizontalLayoutGroup::StaticClass(), UI::VerticalLayoutGroup::StaticClass(), UI::GridLayoutGroup::StaticClass()})
        EXPECT_TRUE(Requires(group, ZizavEngine::RectTransform::StaticClass())) << group->name;
    // Scroll Rect is not in the list of layout groups above, so its need for a rect is checked on
    // its own.
    EXPECT_TRUE(Requires(UI::ScrollRect::StaticClass(), ZizavEngine::RectTransform::StaticClass()));
}
}
