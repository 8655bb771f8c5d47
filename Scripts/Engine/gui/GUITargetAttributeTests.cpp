// Which displays a script's OnGUI receives, as its GUI target attributes name them.
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/gui/GUI.h"

#include <gtest/gtest.h>

namespace guitargettest
{
using ZizavEngine::GUITargetAttribute;

// OnGUI is present but bare, so the lookup must give -1. The same class serves the row that asks
// for the absent name OnRender.
class Plain : public System::Object
{
    DO2RUR_CLASS(Plain, System::Object)
public:
    void OnGUI() {}
    DO2RUR_METHOD(OnGUI)
    DO2RUR_END
};

// Carries two targets on OnGUI, display 1 before display 0, and display 5 on Update. It shows that
// order decides between several targets and that each method is looked up on its own.
class OnSecondAndFirst : public System::Object
{
    DO2RUR_CLASS(OnSecondAndFirst, System::Object)
public:
    void OnGUI() {}
    DO2RUR_METHOD(OnGUI)
    void Update() {}
    DO2RUR_METHOD(Update)
    DO2RUR_END
};

// A class derived from the attribute is not the attribute.
class OtherTarget : public GUITargetAttribute
{
    DO2RUR_CLASS(OtherTarget, GUITargetAttribute)
    DO2RUR_END
};

// Its OnGUI has just the derived OtherTarget, which tells an exact class match apart from an "is
// a" match.
class OnlyOthers : public System::Object
{
    DO2RUR_CLASS(OnlyOthers, System::Object)
public:
    void OnGUI() {}
    DO2RUR_METHOD(OnGUI)
    DO2RUR_END
};

// Declares no OnGUI, so a result other than -1 can come only from the method found on the base.
class Inherits : public OnSecondAndFirst
{
    DO2RUR_CLASS(Inherits, OnSecondAndFirst)
    DO2RUR_END
};

// Redeclares OnGUI with an unrelated attribute. The expected mask is still 1 << 1, so a search
// that finds no target on the hiding method must go on to the one it hides.
class Hides : public OnSecondAndFirst
{
    DO2RUR_CLASS(Hides, OnSecondAndFirst)
public:
    void OnGUI() {}
    DO2RUR_METHOD(OnGUI)
    DO2RUR_END
};

// Holds a real target, display 3, on a static OnGUI. If static methods counted, the mask would be
// 1 << 3 = 8 and not -1.
class StaticOnly : public System::Object
{
    DO2RUR_CLASS(StaticOnly, System::Object)
public:
    static void OnGUI() {}
    DO2RUR_METHOD(OnGUI)
    DO2RUR_END
};

// Returns the object type and not the attribute type, so that the captureless lambdas below deduce
// System::Object* without spelling it out. The OtherTarget lambda calls New directly and therefore
// has to state its return type.
System::Object* Target(std::int32_t display)
{
    return plat::do2rur::New<GUITargetAttribute>(display);
}

DO2RUR_ASSEMBLY(RegisterGUITargetTests, "GUITargetTests.dll")
{
    // OtherTarget is registered too, although no row asks for it, because OnlyOthers carries it as
    // an attribute.
    a.Reg<Plain>().Reg<OnSecondAndFirst>().Reg<OtherTarget>().Reg<OnlyOthers>().Reg<Inherits>().Reg<Hides>().Reg<StaticOnly>();
}
} // namespace guitargettest

// The order of the method_attribute calls matters: on OnSecondAndFirst the target for 1 stands
// before the one for 0, and the first row of the test expects 1 << 1 = 2.
DO2RUR_DEFINE(guitargettest::Plain, "GUITargetTests.dll", "GUITargetTests", "Plain")
DO2RUR_DEFINE(guitargettest::OnSecondAndFirst, "GUITargetTests.dll", "GUITargetTests", "OnSecondAndFirst",
    .method_attribute<System::SerializableAttribute>("OnGUI")
        .method_attribute<ZizavEngine::GUITargetAttribute>(
            "OnGUI", +[] { return guitargettest::Target(1); })
        .method_attribute<ZizavEngine::GUITargetAttribute>(
            "OnGUI", +[] { return guitargettest::Target(0); })
        .method_attribute<ZizavEngine::GUITargetAttribute>(
            "Update", +[] { return guitargettest::Target(5); }))
DO2RUR_DEFINE(guitargettest::OtherTarget, "GUITargetTests.dll", "GUITargetTests", "OtherTarget")
DO2RUR_DEFINE(guitargettest::OnlyOthers, "GUITargetTests.dll", "GUITargetTests", "OnlyOthers",
    .method_attribute<guitargettest::OtherTarget>(
        "OnGUI", +[]() -> System::Object* { return plat::do2rur::New<guitargettest::OtherTarget>(); }))
DO2RUR_DEFINE(guitargettest::Inherits, "GUITargetTests.dll", "GUITargetTests", "Inherits")
DO2RUR_DEFINE(guitargettest::Hides, "GUITargetTests.dll", "GUITargetTests", "Hides",
    .method_attribute<System::SerializableAttribute>("OnGUI"))
DO2RUR_DEFINE(guitargettest::StaticOnly, "GUITargetTests.dll", "GUITargetTests", "StaticOnly",
    .method_attribute<ZizavEngine::GUITargetAttribute>(
        "OnGUI", +[] { return guitargettest::Target(3); }))

void RegisterZizavEngineCoreModule();

namespace
{
using namespace ZizavEngine;

// The lookup takes a reflection type, while the table holds runtime class pointers.
System::Type* TypeOf(Do2rurClass* klass)
{
    return static_cast<System::Type*>(do2rur_type_get_object(do2rur_domain_get(), do2rur_class_get_type(klass)));
}

TEST(GUITargetAttribute, TheFirstExactAttributeOfTheMethodGivesTheDisplayMask)
{
    // Both registrations come before the table, since its initialisers already ask ClassOf for the
    // classes.
    RegisterZizavEngineIMGUIModule();
    guitargettest::RegisterGUITargetTests();
    using plat::do2rur::ClassOf;
    // A mask has one bit for each display; -1 has all bits set and so stands for every display.
    const struct
    {
        Do2rurClass* klass;
        const char* method;
        std::int32_t mask;
    } cases[] = {
        {ClassOf<guitargettest::OnSecondAndFirst>(), "OnGUI", 1 << 1},  // the first of two, after another attribute
        {ClassOf<guitargettest::OnSecondAndFirst>(), "Update", 1 << 5}, // any method name
        {ClassOf<guitargettest::Plain>(), "OnGUI", -1},                 // no attributes
        {ClassOf<guitargettest::OnlyOthers>(), "OnGUI", -1},            // a derived attribute class does not count
        {ClassOf<guitargettest::Inherits>(), "OnGUI", 1 << 1},          // the base's method
        {ClassOf<guitargettest::Hides>(), "OnGUI", 1 << 1},             // its own attributes, then the base method's
        {ClassOf<guitargettest::StaticOnly>(), "OnGUI", -1},            // an instance method only
        {ClassOf<guitargettest::Plain>(), "OnRender", -1},              // no such method
    };
    // EXPECT_EQ doesn't stop the test, so one run reports every failing row, each with its class
    // and method name.
    for (const auto& c : cases)
        EXPECT_EQ(c.mask, GUITargetAttribute::GetGUITargetAttrValue(TypeOf(c.klass), System::String::New(c.method)))
            << do2rur_class_get_name(c.klass) << "." << c.method;
    // A null type gives the same answer as a method without a target.
    EXPECT_EQ(-1, GUITargetAttribute::GetGUITargetAttrValue(nullptr, System::String::New("OnGUI")));
}

TEST(GUITargetAttribute, ADisplayOutsideTheMaskNamesNone)
{
    // In C++ a 32-bit shift by -1, 32 or 40 is undefined, so the expected 0 needs a range check
    // ahead of the shift.
    for (std::int32_t display : {-1, 32, 40})
        EXPECT_EQ(0, plat::do2rur::New<GUITargetAttribute>(display)->displayMask) << display;
    EXPECT_EQ(1 << 7, plat::do2rur::New<GUITargetAttribute>(7)->displayMask);
}
} // namespace
