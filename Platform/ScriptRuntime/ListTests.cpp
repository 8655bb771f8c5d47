/*
 * Checks that a generic list closed over an element type behaves as a real runtime class with the
 * field layout that Layout.h promises. The tests go from metadata to live objects: first the
 * closed classes and their fields, then a script class whose fields are lists, then a list that is
 * filled, read by raw offset and cleared. The layout constants are compared both with the reported
 * field offsets and with the memory of an actual list.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/Layout.h"
#include "Platform/ScriptRuntime/ManagedException.h"

namespace lists
{
using System::Collections::Generic::List;

// The second list has Garage itself as its element type, so resolving that field's class leads
// back to the class that declares it.
class Garage : public System::Object
{
    DO2RUR_CLASS(Garage, System::Object)
public:
    DO2RUR_FIELD(Public, List<std::int32_t>*, laps)
    DO2RUR_FIELD(Public, List<Garage*>*, neighbours)
    DO2RUR_END
};

DO2RUR_ASSEMBLY(RegisterListAssembly, "Lists.dll") { a.Reg<Garage>(); }

} // namespace lists

DO2RUR_DEFINE(lists::Garage, "Lists.dll", "Lists", "Garage")

namespace
{
using plat::do2rur::Class;
using plat::do2rur::ClassOf;
using System::Collections::Generic::List;

// The name is copied into the string before the runtime's buffer is released with do2rur_free, so
// the result stays valid for the caller.
std::string TypeNameOf(Do2rurType* type)
{
    char* name = do2rur_type_get_name(type);
    std::string text = name;
    do2rur_free(name);
    return text;
}

class ScriptListTests : public testing::Test
{
protected:
    void SetUp() override { lists::RegisterListAssembly(); }
};

TEST_F(ScriptListTests, EachElementTypeHasOneClosedListClassOfTheCoreLayout)
{
    Class* ints = ClassOf<List<std::int32_t>>();
    Class* floats = ClassOf<List<float>>();
    Class* open = do2rur_class_from_name(do2rur_get_corlib(), "System.Collections.Generic", "List`1");
    ASSERT_NE(ints, nullptr);
    // Asking twice must give the same pointer, since classes are compared by address throughout
    // these tests.
    EXPECT_EQ(ClassOf<List<std::int32_t>>(), ints);
    EXPECT_NE(floats, ints);
    EXPECT_NE(ints, open) << "the class lookup by name still finds the open definition";
    // The closed class keeps the open definition's short name, so class names cannot tell the two
    // apart. The element type shows up only in the type name checked below.
    EXPECT_STREQ(do2rur_class_get_name(ints), "List`1");
    EXPECT_STREQ(do2rur_class_get_namespace(ints), "System.Collections.Generic");
    EXPECT_EQ(do2rur_class_get_image(ints), do2rur_get_corlib());
    EXPECT_FALSE(do2rur_class_is_generic(ints));
    EXPECT_FALSE(do2rur_class_is_valuetype(ints));
    EXPECT_EQ(do2rur_type_get_type(do2rur_class_get_type(ints)), 21);
    EXPECT_EQ(TypeNameOf(do2rur_class_get_type(ints)), "System.Collections.Generic.List`1<System.Int32>");

    Do2rurField* items = do2rur_class_get_field_from_name(ints, "_items");
    ASSERT_NE(items, nullptr);
    // With 8-byte pointers the header takes 24 bytes, which puts _items at 24, _size at 32 and
    // _version at 36.
    EXPECT_EQ(do2rur_field_get_offset(items), static_cast<std::int32_t>(plat::do2rur::layout::kListItemsOffset));
    EXPECT_EQ(do2rur_type_get_type(do2rur_field_get_type(items)), 29);
    EXPECT_EQ(do2rur_type_get_class_or_element_class(do2rur_field_get_type(items)), ClassOf<std::int32_t>());
    // The array's element class must follow the list's own argument, so the float list is checked
    // next to the integer one.
    EXPECT_EQ(do2rur_type_get_class_or_element_class(do2rur_field_get_type(do2rur_class_get_field_from_name(floats, "_items"))),
        ClassOf<float>());
    EXPECT_EQ(do2rur_field_get_offset(do2rur_class_get_field_from_name(ints, "_size")),
        static_cast<std::int32_t>(plat::do2rur::layout::kListSizeOffset));
    EXPECT_EQ(do2rur_field_get_offset(do2rur_class_get_field_from_name(ints, "_version")),
        static_cast<std::int32_t>(plat::do2rur::layout::kListVersionOffset));
}

TEST_F(ScriptListTests, AFieldOfListTypeNamesItsClosedClass)
{
    Class* garage = ClassOf<lists::Garage>();
    Do2rurField* laps = do2rur_class_get_field_from_name(garage, "laps");
    ASSERT_NE(laps, nullptr);
    // The same type code as the closed class's own type reports in the test above.
    EXPECT_EQ(do2rur_type_get_type(do2rur_field_get_type(laps)), 21);
    EXPECT_EQ(do2rur_class_from_type(do2rur_field_get_type(laps)), ClassOf<List<std::int32_t>>());
    Do2rurField* neighbours = do2rur_class_get_field_from_name(garage, "neighbours");
    Class* garages = do2rur_class_from_type(do2rur_field_get_type(neighbours));
    Do2rurField* items = do2rur_class_get_field_from_name(garages, "_items");
    EXPECT_EQ(do2rur_type_get_class_or_element_class(do2rur_field_get_type(items)), garage);
}

TEST_F(ScriptListTests, ObjectsOfAClosedListKeepTheirClassAndGrowOnAdd)
{
    auto* list = static_cast<List<std::int32_t>*>(do2rur_object_new(ClassOf<List<std::int32_t>>()));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(do2rur_object_get_class(list), ClassOf<List<std::int32_t>>());
    EXPECT_EQ(list->Count(), 0);
    // A new list has no items array yet, so the first Add has to allocate one.
    EXPECT_EQ(list->_items, nullptr);
    for (std::int32_t i = 0; i < 9; ++i)
        list->Add(i * 3);
    EXPECT_EQ(list->Count(), 9);
    // Only a lower bound is checked, which leaves the growth steps free to change.
    EXPECT_GE(list->Capacity(), 9);
    // Each Add raises the version by one, however often the array grows.
    EXPECT_EQ(list->_version, 9);
    // The last value added is 8 * 3 = 24.
    EXPECT_EQ((*list)[8], 24);
    auto* raw = reinterpret_cast<char*>(list);
    // Reads the object as code that knows only the offsets would, so a member moved in the C++
    // class without its constant fails here.
    EXPECT_EQ(*reinterpret_cast<std::int32_t*>(raw + plat::do2rur::layout::kListSizeOffset), 9);
    EXPECT_EQ(*reinterpret_cast<plat::do2rur::Array<std::int32_t>**>(raw + plat::do2rur::layout::kListItemsOffset), list->_items);
    // Index 9 equals the count, so it is rejected even when the capacity is larger: the bound is
    // the size, not the array length.
    EXPECT_THROW((*list)[9], plat::do2rur::ManagedException);
    list->Clear();
    EXPECT_EQ(list->Count(), 0);
    EXPECT_THROW((*list)[0], plat::do2rur::ManagedException);
}

} // namespace
