/*
 * Builds a small script assembly of attribute and carrier classes, then asks the runtime's C
 * interface which attribute objects a class, a method and a field declare. The definitions attach
 * attributes in a fixed order, some with a factory that gives the object a distinct number. The
 * tests read those numbers back from the returned arrays, so they check order, filtering by
 * attribute class and the pairing of factory and attribute at once. Registration has to come
 * before the first lookup, which the fixture sees to.
 */
#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/Layout.h"

namespace attributes
{
// Has no fields and is attached without a factory, so the tests recognise it by its class alone.
class Marker : public System::Attribute
{
    DO2RUR_CLASS(Marker, System::Attribute)
    DO2RUR_END
};

class Weighted : public System::Attribute
{
    DO2RUR_CLASS(Weighted, System::Attribute)
public:
    void Ctor(std::int32_t value) { weight = value; }
    // The number tells apart two objects of this class on one target. It has no member initializer
    // because finishing a class checks that registered fields are zero in a newly built object.
    DO2RUR_FIELD(Public, std::int32_t, weight)
    DO2RUR_END
};

class Carrier : public System::Object
{
    DO2RUR_CLASS(Carrier, System::Object)
public:
    void Draw() {}
    // Registers the method under the name that method_attribute later looks up, so the two
    // spellings must agree.
    DO2RUR_METHOD(Draw)
    void Plain() {}
    DO2RUR_METHOD(Plain)
    DO2RUR_FIELD(Public, std::int32_t, size)
    DO2RUR_FIELD(Public, std::int32_t, bare)
    DO2RUR_END
};

// Declares no attribute of its own, while its base has three; this shows whether a query strays
// into the base.
class SubCarrier : public Carrier
{
    DO2RUR_CLASS(SubCarrier, Carrier)
    DO2RUR_END
};

DO2RUR_ASSEMBLY(RegisterAttributeAssembly, "Attributes.dll")
{
    a.Reg<Marker>().Reg<Weighted>().Reg<Carrier>().Reg<SubCarrier>();
}
} // namespace attributes

// The builder appends attributes in chain order and stores each factory with the index its
// attribute is about to take. For Carrier that gives Weighted at 0 with the factory for 5, Marker
// at 1 without one, and Weighted at 2 with the factory for 9. Reordering the chain changes what
// the tests must expect.
DO2RUR_DEFINE(attributes::Marker, "Attributes.dll", "Attributes", "Marker")
DO2RUR_DEFINE(attributes::Weighted, "Attributes.dll", "Attributes", "Weighted")
DO2RUR_DEFINE(attributes::Carrier, "Attributes.dll", "Attributes", "Carrier",
    .attribute<attributes::Weighted>(+[]() -> System::Object* { return plat::do2rur::New<attributes::Weighted>(5); })
        .attribute<attributes::Marker>()
        .attribute<attributes::Weighted>(+[]() -> System::Object* { return plat::do2rur::New<attributes::Weighted>(9); })
        .method_attribute<attributes::Marker>("Draw")
        .method_attribute<attributes::Weighted>(
            "Draw", +[]() -> System::Object* { return plat::do2rur::New<attributes::Weighted>(3); })
        .field_attribute<attributes::Weighted>(
            "size", +[]() -> System::Object* { return plat::do2rur::New<attributes::Weighted>(7); })
        .field_attribute<attributes::Marker>("size"))
DO2RUR_DEFINE(attributes::SubCarrier, "Attributes.dll", "Attributes", "SubCarrier")

namespace
{
using plat::do2rur::ClassOf;

// Skips the array header to reach the first element. This fits arrays of references, and there is
// no bounds check, so callers assert the length before indexing.
System::Object** Elements(System::Array* array)
{
    return reinterpret_cast<System::Object**>(reinterpret_cast<char*>(array) + plat::do2rur::layout::kArrayDataOffset);
}

class ScriptAttributeTests : public testing::Test
{
protected:
    // Runs before each test, so registration is repeated within one process and must tolerate
    // that.
    void SetUp() override { attributes::RegisterAttributeAssembly(); }
};

TEST_F(ScriptAttributeTests, AClassGivesTheAttributeObjectsItDeclaresInOrder)
{
    Do2rurClass* carrier = ClassOf<attributes::Carrier>();
    System::Array* all = do2rur_class_get_attributes(carrier, ClassOf<System::Attribute>());
    ASSERT_NE(all, nullptr);
    // ASSERT rather than EXPECT: a shorter array must end the test before the indexing below.
    ASSERT_EQ(do2rur_array_length(all), 3u);
    auto** objects = Elements(all);
    EXPECT_EQ(do2rur_object_get_class(objects[0]), ClassOf<attributes::Weighted>());
    EXPECT_EQ(do2rur_object_get_class(objects[1]), ClassOf<attributes::Marker>());
    EXPECT_EQ(static_cast<attributes::Weighted*>(objects[0])->weight, 5);
    EXPECT_EQ(static_cast<attributes::Weighted*>(objects[2])->weight, 9);

    // Filtering drops Marker and closes the gap: the objects numbered 5 and 9 move from indexes 0
    // and 2 to 0 and 1.
    System::Array* weighted = do2rur_class_get_attributes(carrier, ClassOf<attributes::Weighted>());
    ASSERT_EQ(do2rur_array_length(weighted), 2u);
    auto** pair = Elements(weighted);
    EXPECT_EQ(static_cast<attributes::Weighted*>(pair[1])->weight, 9);
    EXPECT_TRUE(do2rur_class_has_attribute(carrier, ClassOf<attributes::Weighted>()));
    EXPECT_TRUE(do2rur_class_has_attribute(carrier, ClassOf<attributes::Marker>()));
}

TEST_F(ScriptAttributeTests, AttributesOfABaseClassAreNotTheDerivedClasss)
{
    // No match gives an empty array, not null, so a caller can take its length directly.
    System::Array* none = do2rur_class_get_attributes(ClassOf<attributes::SubCarrier>(), ClassOf<System::Attribute>());
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(do2rur_array_length(none), 0u);
    EXPECT_FALSE(do2rur_class_has_attribute(ClassOf<attributes::SubCarrier>(), ClassOf<attributes::Marker>()));
}

TEST_F(ScriptAttributeTests, AMethodGivesTheAttributeObjectsItDeclaresWithTheirValues)
{
    // The 0 is the parameter count, part of the lookup along with the name.
    Do2rurMethod* draw = do2rur_class_get_method_from_name(ClassOf<attributes::Carrier>(), "Draw", 0);
    ASSERT_NE(draw, nullptr);
    System::Array* all = do2rur_method_get_attributes(draw, ClassOf<System::Attribute>());
    ASSERT_EQ(do2rur_array_length(all), 2u);
    EXPECT_EQ(do2rur_object_get_class(Elements(all)[0]), ClassOf<attributes::Marker>());
    System::Array* weighted = do2rur_method_get_attributes(draw, ClassOf<attributes::Weighted>());
    ASSERT_EQ(do2rur_array_length(weighted), 1u);
    EXPECT_EQ(static_cast<attributes::Weighted*>(Elements(weighted)[0])->weight, 3);
    // Each query builds new objects: a caller may change them freely.
    EXPECT_NE(Elements(weighted)[0], Elements(do2rur_method_get_attributes(draw, ClassOf<attributes::Weighted>()))[0]);

    Do2rurMethod* plain = do2rur_class_get_method_from_name(ClassOf<attributes::Carrier>(), "Plain", 0);
    EXPECT_EQ(do2rur_array_length(do2rur_method_get_attributes(plain, ClassOf<System::Attribute>())), 0u);
}

TEST_F(ScriptAttributeTests, AFieldGivesTheAttributeObjectsItDeclaresWithTheirValues)
{
    Do2rurField* size = do2rur_class_get_field_from_name(ClassOf<attributes::Carrier>(), "size");
    ASSERT_NE(size, nullptr);
    System::Array* all = do2rur_field_get_attributes(size, ClassOf<System::Attribute>());
    ASSERT_EQ(do2rur_array_length(all), 2u);
    // The order is the reverse of Draw's, Weighted before Marker, so a result in some fixed class
    // order would fail one of the two tests.
    EXPECT_EQ(do2rur_object_get_class(Elements(all)[0]), ClassOf<attributes::Weighted>());
    EXPECT_EQ(do2rur_object_get_class(Elements(all)[1]), ClassOf<attributes::Marker>());
    System::Array* weighted = do2rur_field_get_attributes(size, ClassOf<attributes::Weighted>());
    ASSERT_EQ(do2rur_array_length(weighted), 1u);
    EXPECT_EQ(static_cast<attributes::Weighted*>(Elements(weighted)[0])->weight, 7);
    EXPECT_NE(Elements(weighted)[0], Elements(do2rur_field_get_attributes(size, ClassOf<attributes::Weighted>()))[0]);

    Do2rurField* bare = do2rur_class_get_field_from_name(ClassOf<attributes::Carrier>(), "bare");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(do2rur_array_length(do2rur_field_get_attributes(bare, ClassOf<System::Attribute>())), 0u);
}
} // namespace
