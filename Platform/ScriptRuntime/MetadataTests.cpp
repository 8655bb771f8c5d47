/*
 * Checks the script runtime's metadata calls against small classes compiled into the test itself.
 * The bodies of the game classes come first, then their descriptions and the function that
 * registers them as Game.dll; the tests find those classes by name and compare what the runtime
 * reports with the C++ side: addresses, sizes, StaticClass pointers and layout constants. Game.dll
 * therefore has to be registered before a test body runs. The seeded assemblies are meant to be
 * refused, which ends the process, so they are registered only inside death tests.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Layout.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Platform/ScriptRuntime/TestClasses.h"

namespace game
{

// The starting value is set here and not in a C++ constructor, because registration refuses a
// class whose constructor sets a registered field.
void Part::Ctor() { radius = 1.5f; }
// Only x of the offset counts: with the radius of 1.5 from Ctor, a factor of 2 and an offset of
// {1, 9, 9} the result is 1.5 * 2 + 1 = 4. The parameters pair a primitive with a value type, and
// the signature test reads both back.
float Part::Scale(float factor, Vec3 offset) { return radius * factor + offset.x; }
Vec3 Part::GetCentre() { return centre; }
// Takes the caller's value by address and only reads it. The metadata reports such a parameter as
// Game.Vec3&, with its byref flag set.
void Part::MoveCentre(Vec3* by)
{
    centre.x += by->x;
    centre.y += by->y;
    centre.z += by->z;
}
// Registered as a static method, so it has no object to use. The sum must fit in 32 signed bits,
// since C++ leaves signed overflow undefined.
std::int32_t Part::Add(std::int32_t a, std::int32_t b) { return a + b; }
void Part::Fail(System::String* message)
{
    plat::do2rur::Throw(plat::do2rur::New<System::InvalidOperationException>(message));
}
// Stores the reference itself in the caller's variable, with no copy of the text; a label that was
// never set comes out as null.
void Part::TakeLabel(System::String** out) { *out = label; }
std::int32_t Part::Twice(std::int32_t value)
{
    // The signature given to the macro is the one icall is called with, so the object appears in
    // it as an explicit first parameter, while the name in the string lists only the script
    // parameters. Change both together when the method's parameters change.
    DO2RUR_ICALL(std::int32_t(*)(Part*, std::int32_t), "Game.Part::Twice(System.Int32)");
    return icall(this, value);
}
std::int32_t Part::Thrice(std::int32_t value)
{
    DO2RUR_ICALL(std::int32_t(*)(Part*, std::int32_t), "Game.Part::Thrice(System.Int32)");
    return icall(this, value);
}
std::int32_t Part::Missing(std::int32_t value)
{
    DO2RUR_ICALL(std::int32_t(*)(Part*, std::int32_t), "Game.Part::Missing(System.Int32)");
    return icall(this, value);
}
// The implementation of IDisposable, which Part's definition below declares. It leaves a visible
// mark in the object, and a second call changes nothing.
void Part::Dispose() { broken = true; }
System::String* Part::Describe() { return System::String::New("part"); }
// Returns another text than Part's version, so the result alone tells which of the two ran.
System::String* WheelPart::Describe() { return System::String::New("wheel"); }

} // namespace game

// The calls in the last argument add to the class description. serializable() only sets the 0x2000
// bit in the class flags, while attribute<SerializableAttribute>() on WheelPart records an
// attribute class; FlagsAndKinds relies on that difference. WheelPart doesn't name IDisposable, as
// it gets it through Part. field_attribute finds its field by the text "grip", so renaming the
// field means changing the text too.
DO2RUR_DEFINE(game::Vec3, "Game.dll", "Game", "Vec3", .serializable())
DO2RUR_DEFINE(game::Part, "Game.dll", "Game", "Part", .implements<System::IDisposable>().serializable())
DO2RUR_DEFINE(game::WheelPart, "Game.dll", "Game", "WheelPart",
    .attribute<System::SerializableAttribute>().field_attribute<System::NonSerializedAttribute>("grip"))
DO2RUR_DEFINE(game::Behaviour, "Game.dll", "Game", "Behaviour")
DO2RUR_DEFINE(game::Mover, "Game.dll", "Game", "Mover")

namespace game
{
DO2RUR_ASSEMBLY(RegisterGameAssembly, "Game.dll")
{
    // The image keeps its classes in the order given here.
    a.Reg<Vec3>().Reg<Part>().Reg<WheelPart>().Reg<Behaviour>().Reg<Mover>();
    // Broken is 7 although it stands third, so a test can tell the declared value from the
    // position in the list.
    a.Enum<Mode>("Game", "Mode", {{"Idle", 0}, {"Rolling", 1}, {"Broken", 7}});
}
} // namespace game

// Classes whose constructor sets a registered field, one of them marked abstract although the
// C++ class can be built: each is refused when its assembly registers.
namespace seeded
{
class Seeded : public System::Object
{
    DO2RUR_CLASS(Seeded, System::Object)
public:
    // This assignment is what gets the class refused; the message names the class and the field.
    Seeded() { count = 3; }
    DO2RUR_FIELD(Public, std::int32_t, count)
    DO2RUR_END
};
class SeededMarkedAbstract : public System::Object
{
    DO2RUR_CLASS(SeededMarkedAbstract, System::Object)
public:
    SeededMarkedAbstract() { count = 3; }
    DO2RUR_FIELD(Public, std::int32_t, count)
    DO2RUR_END
};
} // namespace seeded

// Each class has an assembly of its own because the first refusal ends the process: in a shared
// assembly the second class would never be reached.
DO2RUR_DEFINE(seeded::Seeded, "Seeded.dll", "Seeded", "Seeded")
DO2RUR_DEFINE(seeded::SeededMarkedAbstract, "SeededAbstract.dll", "Seeded", "SeededMarkedAbstract", .abstract_class())

namespace seeded
{
DO2RUR_ASSEMBLY(RegisterSeededAssembly, "Seeded.dll")
{
    a.Reg<Seeded>();
}
DO2RUR_ASSEMBLY(RegisterSeededAbstractAssembly, "SeededAbstract.dll")
{
    a.Reg<SeededMarkedAbstract>();
}
} // namespace seeded

namespace
{

using plat::do2rur::Class;

// Looks a class up the way a host would, by file name, namespace and name. An unknown name gives
// null and no test failure here, so a misspelt name shows up only where the result is used.
Class* MetadataGameClass(const char* name)
{
    Do2rurAssembly* assembly = do2rur_domain_assembly_open(do2rur_domain_get(), "Game.dll");
    return do2rur_class_from_name(do2rur_assembly_get_image(assembly), "Game", name);
}

// Drains one of the runtime's cursor-style calls into a vector, keeping its order. T follows from
// the function passed, so the same code serves fields and methods. Only members the class itself
// declares come back, not inherited ones.
template<class T>
std::vector<T*> Collect(Class* klass, T* (*next)(Class*, void**))
{
    std::vector<T*> items;
    // The cursor starts as null and the callee keeps its position in it, so every walk needs a
    // fresh one.
    void* iterator = nullptr;
    while (T* item = next(klass, &iterator))
        items.push_back(item);
    return items;
}

std::vector<std::string> MethodNames(Class* klass)
{
    std::vector<std::string> names;
    for (auto* method : Collect(klass, &do2rur_class_get_methods))
        names.push_back(do2rur_method_get_name(method));
    return names;
}

std::string TypeName(Do2rurType* type)
{
    char* name = do2rur_type_get_name(type);
    // The name arrives in a buffer the caller owns and has to release with do2rur_free, so it is
    // copied before the release.
    std::string result = name;
    do2rur_free(name);
    return result;
}

TEST(ScriptClassLookup, FindsAClassByAssemblyNamespaceAndName)
{
    Do2rurAssembly* assembly = do2rur_domain_assembly_open(do2rur_domain_get(), "Game.dll");
    ASSERT_NE(assembly, nullptr);
    Do2rurImage* image = do2rur_assembly_get_image(assembly);
    Class* part = do2rur_class_from_name(image, "Game", "Part");
    ASSERT_NE(part, nullptr);
    // There is one record per class, so the lookup and StaticClass must give the same pointer; the
    // tests compare classes by address throughout.
    EXPECT_EQ(part, game::Part::StaticClass());
    EXPECT_STREQ(do2rur_class_get_name(part), "Part");
    EXPECT_STREQ(do2rur_class_get_namespace(part), "Game");
    EXPECT_EQ(do2rur_class_get_image(part), image);
    // Assembly and image names drop the extension, but opening an assembly needs the full file
    // name: "Game.dll" is found below and "Game" is not.
    EXPECT_STREQ(do2rur_class_get_assemblyname(part), "Game");
    EXPECT_STREQ(do2rur_image_get_name(image), "Game");
    EXPECT_EQ(do2rur_class_get_parent(part), System::Object::StaticClass());
    EXPECT_EQ(do2rur_class_get_parent(MetadataGameClass("WheelPart")), part);

    // Both parts must match exactly, including case.
    EXPECT_EQ(do2rur_class_from_name(image, "", "Part"), nullptr);
    EXPECT_EQ(do2rur_class_from_name(image, "Game", "part"), nullptr);
    // Joined without a separator, "GameP" + "art" and "Gam" + "ePart" would both read "GamePart",
    // the same as the real class. The zero byte between namespace and name in the lookup key keeps
    // the three apart.
    EXPECT_EQ(do2rur_class_from_name(image, "GameP", "art"), nullptr);
    EXPECT_EQ(do2rur_class_from_name(image, "Gam", "ePart"), nullptr);
    // Keys longer than the lookup's own buffer take the long road, with the same answers.
    const std::string longName(300, 'P');
    EXPECT_EQ(do2rur_class_from_name(image, "Game", longName.c_str()), nullptr);
    EXPECT_EQ(do2rur_class_from_name(image, longName.c_str(), "Part"), nullptr);
    // The lookup stays within the image it is given, so a class of Game.dll isn't found through
    // the core library.
    EXPECT_EQ(do2rur_class_from_name(do2rur_get_corlib(), "Game", "Part"), nullptr);
    EXPECT_EQ(do2rur_domain_assembly_open(do2rur_domain_get(), "Game"), nullptr);
    EXPECT_EQ(do2rur_domain_assembly_open(do2rur_domain_get(), "Missing.dll"), nullptr);
}

TEST(ScriptClassLookup, CoreLibraryHoldsTheCommonClasses)
{
    Do2rurImage* corlib = do2rur_get_corlib();
    ASSERT_NE(corlib, nullptr);
    EXPECT_STREQ(do2rur_image_get_name(corlib), "mscorlib");
    EXPECT_EQ(do2rur_assembly_get_image(do2rur_domain_assembly_open(do2rur_domain_get(), "mscorlib.dll")), corlib);
    // Generic classes are registered under their metadata names, where the number at the end
    // counts the type parameters: one for the list, two for the dictionary.
    const char* classes[][2] = {
        {"System", "Object"}, {"System", "ValueType"}, {"System", "Enum"}, {"System", "String"},
        {"System", "Array"}, {"System", "Type"}, {"System", "IntPtr"}, {"System", "Boolean"},
        {"System", "Char"}, {"System", "SByte"}, {"System", "Byte"}, {"System", "Int16"},
        {"System", "UInt16"}, {"System", "Int32"}, {"System", "UInt32"}, {"System", "Int64"},
        {"System", "UInt64"}, {"System", "Single"}, {"System", "Double"}, {"System", "Attribute"},
        {"System", "AttributeUsageAttribute"}, {"System.Runtime.CompilerServices", "FixedBufferAttribute"},
        {"System", "Exception"}, {"System", "NullReferenceException"}, {"System", "MissingMethodException"},
        {"System.Collections", "IEnumerator"}, {"System.Collections", "IEnumerable"}, {"System", "IDisposable"},
        {"System", "Delegate"}, {"System", "MulticastDelegate"}, {"System.Collections.Generic", "List`1"},
        {"System.Collections.Generic", "Dictionary`2"}, {"System.Collections", "Hashtable"},
        {"System.Collections", "ArrayList"}, {"System.Collections", "IDictionary"}, {"System.Collections", "IList"},
        {"System", "DateTime"}};
    for (auto& name : classes)
        EXPECT_NE(do2rur_class_from_name(corlib, name[0], name[1]), nullptr) << name[1];

    Class* enumerator = do2rur_class_from_name(corlib, "System.Collections", "IEnumerator");
    EXPECT_TRUE(do2rur_class_is_interface(enumerator));
    // The comparison covers order as well as names. The Current property appears as its getter,
    // get_Current.
    EXPECT_EQ(MethodNames(enumerator), (std::vector<std::string> {"MoveNext", "get_Current", "Reset"}));
    Class* list = do2rur_class_from_name(corlib, "System.Collections.Generic", "List`1");
    EXPECT_TRUE(do2rur_class_is_generic(list));
    // Even the open list definition carries field offsets, and these must agree with the layout
    // constants. Moving a list member means changing the constant with it.
    EXPECT_EQ(do2rur_field_get_offset(do2rur_class_get_field_from_name(list, "_items")),
        static_cast<std::int32_t>(plat::do2rur::layout::kListItemsOffset));
    EXPECT_EQ(do2rur_field_get_offset(do2rur_class_get_field_from_name(list, "_size")),
        static_cast<std::int32_t>(plat::do2rur::layout::kListSizeOffset));
    EXPECT_EQ(do2rur_field_get_offset(do2rur_class_get_field_from_name(list, "_version")),
        static_cast<std::int32_t>(plat::do2rur::layout::kListVersionOffset));
}

// What the metadata should say about one field. The type code is a TypeCode value, and the flags
// are compared whole, not by single bits.
struct FieldCase
{
    const char* name;
    int typeCode;
    std::uint32_t flags;
    const char* typeName;
};

TEST(ScriptClassFields, OffsetsTypeCodesAndFlagsInDeclarationOrder)
{
    Class* part = MetadataGameClass("Part");
    // The rows follow the declaration order of Part, since they are matched to the fields by
    // index. An enum field such as mode has code 17 like the struct centre, not the code of its
    // underlying integer. By the metadata standard the low flag bits give the access, 6 for public
    // and 1 for private, and 0x80 on cached marks it as not serialized.
    const FieldCase cases[] = {
        {"radius", 12, 0x6, "System.Single"},
        {"centre", 17, 0x1, "Game.Vec3"},
        {"label", 14, 0x6, "System.String"},
        {"counts", 29, 0x6, "System.Int32[]"},
        {"next", 18, 0x6, "Game.Part"},
        {"broken", 2, 0x6, "System.Boolean"},
        {"cached", 8, 0x86, "System.Int32"},
        {"mode", 17, 0x6, "Game.Mode"},
        {"ticks", 10, 0x6, "System.Int64"},
        {"payload", 28, 0x6, "System.Object"},
    };
    std::vector<Do2rurField*> fields = Collect(part, &do2rur_class_get_fields);
    // Fatal on a mismatch, because the loop and the checks after it index the fields by position.
    ASSERT_EQ(fields.size(), std::size(cases));
    auto* object = static_cast<game::Part*>(do2rur_object_new(part));
    auto* base = reinterpret_cast<char*>(object);
    // The expected offsets are measured on a live object, so they follow the compiler's layout on
    // each platform and need no fixed numbers. centre isn't public, hence the accessor for its
    // address.
    const std::int32_t offsets[] = {
        static_cast<std::int32_t>(reinterpret_cast<char*>(&object->radius) - base),
        static_cast<std::int32_t>(reinterpret_cast<char*>(object->CentreAddress()) - base),
        static_cast<std::int32_t>(reinterpret_cast<char*>(&object->label) - base),
        static_cast<std::int32_t>(reinterpret_cast<char*>(&object->counts) - base),
        static_cast<std::int32_t>(reinterpret_cast<char*>(&object->next) - base),
        static_cast<std::int32_t>(reinterpret_cast<char*>(&object->broken) - base),
        static_cast<std::int32_t>(reinterpret_cast<char*>(&object->cached) - base),
        static_cast<std::int32_t>(reinterpret_cast<char*>(&object->mode) - base),
        static_cast<std::int32_t>(reinterpret_cast<char*>(&object->ticks) - base),
        static_cast<std::int32_t>(reinterpret_cast<char*>(&object->payload) - base),
    };
    for (std::size_t i = 0; i < fields.size(); ++i)
    {
        SCOPED_TRACE(cases[i].name);
        EXPECT_STREQ(do2rur_field_get_name(fields[i]), cases[i].name);
        EXPECT_EQ(do2rur_type_get_type(do2rur_field_get_type(fields[i])), cases[i].typeCode);
        EXPECT_EQ(do2rur_field_get_flags(fields[i]), cases[i].flags);
        EXPECT_EQ(do2rur_field_get_offset(fields[i]), offsets[i]);
        EXPECT_EQ(do2rur_field_get_parent(fields[i]), part);
        EXPECT_EQ(TypeName(do2rur_field_get_type(fields[i])), cases[i].typeName);
    }
    // fields[3] is counts, an Int32[]. The type record of an array holds the element class, so
    // this call answers Int32, while do2rur_class_from_type answers the array class itself.
    EXPECT_EQ(do2rur_type_get_class_or_element_class(do2rur_field_get_type(fields[3])),
        plat::do2rur::ClassOf<std::int32_t>());
    EXPECT_EQ(do2rur_class_from_type(do2rur_field_get_type(fields[3])),
        do2rur_array_class_get(plat::do2rur::ClassOf<std::int32_t>(), 1));
    // Inherited fields are found by name through the parent, in their own class.
    Class* wheel = MetadataGameClass("WheelPart");
    // The inherited field is the very record owned by Part, not a copy made for WheelPart.
    EXPECT_EQ(do2rur_class_get_field_from_name(wheel, "radius"), fields[0]);
    // Just grip: enumeration stops at the class's own fields, although the lookup by name goes on
    // to the parent.
    EXPECT_EQ(Collect(wheel, &do2rur_class_get_fields).size(), 1u);
    EXPECT_EQ(do2rur_class_get_field_from_name(wheel, "nothing"), nullptr);
}

TEST(ScriptClassFields, ValueTypeFieldsCountFromTheBoxStart)
{
    Class* vec = MetadataGameClass("Vec3");
    EXPECT_TRUE(do2rur_class_is_valuetype(vec));
    EXPECT_EQ(do2rur_class_get_parent(vec), System::ValueType::StaticClass());
    EXPECT_EQ(do2rur_type_get_type(do2rur_class_get_type(vec)), 17);
    EXPECT_EQ(do2rur_class_value_size(vec), 12);
    EXPECT_EQ(do2rur_class_array_element_size(vec), 12);
    // Vec3 is three 4-byte floats, so the bare value takes 12 bytes and the boxed one 12 more than
    // the header. Field offsets include that header: y is at h + 4 in the box but at 4 in the bare
    // value, so subtract kBoxDataOffset before using an offset on an unboxed value.
    EXPECT_EQ(do2rur_class_instance_size(vec), static_cast<std::int32_t>(plat::do2rur::layout::kBoxDataOffset + 12));
    const std::int32_t h = static_cast<std::int32_t>(plat::do2rur::layout::kBoxDataOffset);
    EXPECT_EQ(do2rur_field_get_offset(do2rur_class_get_field_from_name(vec, "x")), h);
    EXPECT_EQ(do2rur_field_get_offset(do2rur_class_get_field_from_name(vec, "y")), h + 4);
    EXPECT_EQ(do2rur_field_get_offset(do2rur_class_get_field_from_name(vec, "z")), h + 8);
    // Arrays of a reference class store references, so the element size doesn't depend on how
    // large Part is.
    EXPECT_EQ(do2rur_class_array_element_size(MetadataGameClass("Part")),
        static_cast<std::int32_t>(plat::do2rur::layout::kReferenceSize));
}

TEST(ScriptClassFields, EnumsReportTheirUnderlyingType)
{
    Class* mode = MetadataGameClass("Mode");
    ASSERT_NE(mode, nullptr);
    EXPECT_TRUE(do2rur_class_is_enum(mode));
    EXPECT_TRUE(do2rur_class_is_valuetype(mode));
    EXPECT_EQ(do2rur_class_get_parent(mode), System::Enum::StaticClass());
    // 5 is kTypeU1: Mode is stored in one byte.
    EXPECT_EQ(do2rur_type_get_type(do2rur_class_enum_basetype(mode)), 5);
    Do2rurField* value = do2rur_class_get_field_from_name(mode, "value__");
    // value__ is the instance field that holds the number. The mask keeps the access bits (0x7)
    // and the static bit (0x10), so a result of 0x6 means public and not static.
    EXPECT_EQ(do2rur_field_get_flags(value) & 0x17, 0x6u);
    Do2rurField* broken = do2rur_class_get_field_from_name(mode, "Broken");
    // The named values are static fields; their number is in the field record and takes no room in
    // an object.
    EXPECT_EQ(do2rur_field_get_flags(broken) & 0x10, 0x10u);
    EXPECT_EQ(broken->constant, 7);
}

TEST(ScriptClassQueries, SubclassTestsWithAndWithoutInterfaces)
{
    Class* part = MetadataGameClass("Part");
    Class* wheel = MetadataGameClass("WheelPart");
    Class* disposable = System::IDisposable::StaticClass();
    // The last argument says whether interfaces count. With 1 WheelPart passes for IDisposable
    // through its parent, with 0 only the chain of parent classes is searched.
    EXPECT_TRUE(do2rur_class_is_subclass_of(wheel, part, 1));
    // A class counts as a subclass of itself.
    EXPECT_TRUE(do2rur_class_is_subclass_of(part, part, 1));
    EXPECT_FALSE(do2rur_class_is_subclass_of(part, wheel, 1));
    EXPECT_TRUE(do2rur_class_is_subclass_of(wheel, disposable, 1));
    EXPECT_FALSE(do2rur_class_is_subclass_of(wheel, disposable, 0));
    EXPECT_FALSE(do2rur_class_has_parent(wheel, disposable));
    EXPECT_TRUE(do2rur_class_has_parent(wheel, System::Object::StaticClass()));
}

TEST(ScriptClassQueries, FlagsAndKinds)
{
    EXPECT_EQ(do2rur_class_get_flags(MetadataGameClass("Part")) & 0x2000, 0x2000u);
    EXPECT_EQ(do2rur_class_get_flags(MetadataGameClass("Behaviour")) & 0x2000, 0u);
    // Interfaces report themselves as abstract too.
    EXPECT_TRUE(do2rur_class_is_abstract(System::IDisposable::StaticClass()));
    EXPECT_TRUE(do2rur_class_is_abstract(System::Attribute::StaticClass()));
    EXPECT_FALSE(do2rur_class_is_abstract(MetadataGameClass("Part")));
    EXPECT_FALSE(do2rur_class_is_generic(MetadataGameClass("Part")));
    // The search accepts derived attributes: WheelPart carries SerializableAttribute, and asking
    // for its base System.Attribute finds it.
    EXPECT_TRUE(do2rur_class_has_attribute(MetadataGameClass("WheelPart"), System::Attribute::StaticClass()));
    EXPECT_FALSE(do2rur_class_has_attribute(MetadataGameClass("Part"), System::SerializableAttribute::StaticClass()));
    Do2rurField* grip = do2rur_class_get_field_from_name(MetadataGameClass("WheelPart"), "grip");
    EXPECT_TRUE(do2rur_field_has_attribute(grip, System::NonSerializedAttribute::StaticClass()));
    // The script object is the C++ object, header included, so the instance size must equal
    // sizeof.
    EXPECT_EQ(do2rur_class_instance_size(MetadataGameClass("Part")), static_cast<std::int32_t>(sizeof(game::Part)));
}

TEST(ScriptClassMethods, RegisteredInDeclarationOrderWithSignatures)
{
    Class* part = MetadataGameClass("Part");
    // Ctor is registered as ".ctor". Registration order is kept, so adding a method to Part means
    // adding its name here at the same place.
    EXPECT_EQ(MethodNames(part),
        (std::vector<std::string> {".ctor", "Scale", "GetCentre", "MoveCentre", "Add", "Fail", "TakeLabel",
            "IsBroken", "Twice", "Thrice", "Missing", "Dispose", "Describe"}));
    // -1 accepts any number of parameters. A count of zero or more must match exactly, which is
    // why asking for Scale with 1 finds nothing at the end of this test.
    Do2rurMethod* scale = do2rur_class_get_method_from_name(part, "Scale", -1);
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(do2rur_method_get_class(scale), part);
    EXPECT_TRUE(do2rur_method_is_instance(scale));
    EXPECT_EQ(do2rur_method_get_param_count(scale), 2u);
    EXPECT_EQ(TypeName(do2rur_method_get_param(scale, 0)), "System.Single");
    EXPECT_EQ(TypeName(do2rur_method_get_param(scale, 1)), "Game.Vec3");
    // An index past the last parameter gives null, so callers can probe for the end.
    EXPECT_EQ(do2rur_method_get_param(scale, 2), nullptr);
    EXPECT_EQ(TypeName(do2rur_method_get_return_type(scale)), "System.Single");

    Do2rurMethod* add = do2rur_class_get_method_from_name(part, "Add", 2);
    EXPECT_FALSE(do2rur_method_is_instance(add));
    Do2rurMethod* move = do2rur_class_get_method_from_name(part, "MoveCentre", 1);
    EXPECT_EQ(TypeName(do2rur_method_get_param(move, 0)), "Game.Vec3&");
    EXPECT_TRUE(do2rur_type_is_byref(do2rur_method_get_param(move, 0)));
    Do2rurMethod* take = do2rur_class_get_method_from_name(part, "TakeLabel", 1);
    EXPECT_EQ(TypeName(do2rur_method_get_param(take, 0)), "System.String&");
    // The type code is that of the referenced type, 14 for a string, and says nothing about the
    // reference. Only the byref flag and the & in the name tell String& from String.
    EXPECT_EQ(do2rur_type_get_type(do2rur_method_get_param(take, 0)), 14);
    EXPECT_EQ(TypeName(do2rur_method_get_return_type(take)), "System.Void");
    EXPECT_EQ(do2rur_class_get_method_from_name(part, "Scale", 1), nullptr);
}

TEST(ScriptClassMethods, EngineMessagesAreDetectedWithoutMacros)
{
    EXPECT_EQ(MethodNames(MetadataGameClass("Behaviour")), (std::vector<std::string> {"Update"}));
    // Own members only, private ones included; the overloaded name stays unseen.
    EXPECT_EQ(MethodNames(MetadataGameClass("Mover")),
        (std::vector<std::string> {"Update", "LateUpdate", "Start", "OnCollisionStay"}));
    Class* mover = MetadataGameClass("Mover");
    auto* object = static_cast<game::Mover*>(do2rur_object_new(mover));
    Do2rurObject* exception = nullptr;
    // The arguments may be null because the method has no parameters. Invoking, and not just
    // listing, shows that the detected entries can be called.
    do2rur_runtime_invoke(do2rur_class_get_method_from_name(mover, "Update", 0), object, nullptr, &exception);
    do2rur_runtime_invoke(do2rur_class_get_method_from_name(mover, "Start", 0), object, nullptr, &exception);
    EXPECT_EQ(exception, nullptr);
    // Separate counters show that each name leads to its own method.
    EXPECT_EQ(object->updated, 1);
    EXPECT_EQ(object->started, 1);
}

TEST(ScriptClassRegistration, AFieldSetWhenConstructedIsRefused)
{
    // In this style the child starts the test program afresh and runs up to the death statement,
    // instead of going on from a fork, which is unreliable once other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case
    {
        void (*registerAssembly)();
        const char* message;
    };
    const Case cases[] = {
        {&seeded::RegisterSeededAssembly, "Seeded\\.Seeded sets field count when constructed"},
        {&seeded::RegisterSeededAbstractAssembly, "Seeded\\.SeededMarkedAbstract sets field count when constructed"},
    };
    // The registration runs in the child process only, so this process never holds a
    // half-registered assembly.
    for (const Case& c : cases)
        EXPECT_DEATH(c.registerAssembly(), c.message);
}

TEST(ScriptTypes, ArrayClassesAndTypeObjects)
{
    Class* single = plat::do2rur::ClassOf<float>();
    Class* singles = do2rur_array_class_get(single, 1);
    // Array classes are made on demand and then kept, so a second request has to return the same
    // pointer.
    EXPECT_EQ(singles, do2rur_array_class_get(single, 1));
    EXPECT_STREQ(do2rur_class_get_name(singles), "Single[]");
    EXPECT_EQ(do2rur_array_element_size(singles), 4);
    EXPECT_EQ(do2rur_type_get_type(do2rur_class_get_type(singles)), 29);
    EXPECT_EQ(do2rur_class_get_parent(singles), System::Array::StaticClass());
    EXPECT_EQ(do2rur_array_element_size(do2rur_array_class_get(MetadataGameClass("Part"), 1)),
        static_cast<std::int32_t>(plat::do2rur::layout::kReferenceSize));

    Class* part = MetadataGameClass("Part");
    Do2rurObject* type = do2rur_type_get_object(do2rur_domain_get(), do2rur_class_get_type(part));
    ASSERT_NE(type, nullptr);
    // The type object is made once per type, which lets script code compare types by reference.
    EXPECT_EQ(do2rur_type_get_object(do2rur_domain_get(), do2rur_class_get_type(part)), type);
    EXPECT_EQ(do2rur_object_get_class(type), System::Type::StaticClass());
    EXPECT_EQ(do2rur_class_from_system_type(type), part);
    // Null and objects that aren't a System.Type both answer null, so the caller needs no check of
    // its own beforehand.
    EXPECT_EQ(do2rur_class_from_system_type(nullptr), nullptr);
    EXPECT_EQ(do2rur_class_from_system_type(do2rur_object_new(part)), nullptr);
}

TEST(ScriptLayout, HeaderStringAndArrayOffsetsMatchTheConstants)
{
    namespace layout = plat::do2rur::layout;
    auto* object = static_cast<System::Object*>(do2rur_object_new(MetadataGameClass("Part")));
    auto* base = reinterpret_cast<char*>(object);
    // Measures where the members really are and compares that with the constants, so a change to
    // the object header can't leave them behind unnoticed.
    EXPECT_EQ(reinterpret_cast<char*>(&object->do2rurClass) - base, static_cast<std::ptrdiff_t>(layout::kClassPointerOffset));
    EXPECT_EQ(reinterpret_cast<char*>(&object->do2rurMonitor) - base, static_cast<std::ptrdiff_t>(layout::kMonitorOffset));
    // Reads the class through the raw offset, which also shows that a new object has its class
    // pointer filled in.
    EXPECT_EQ(*reinterpret_cast<Class**>(base + layout::kClassPointerOffset), MetadataGameClass("Part"));

    System::String* text = do2rur_string_new_wrapper("abc");
    auto* textBase = reinterpret_cast<char*>(text);
    // A string's length is a 32-bit count of characters, while the array length read below is as
    // wide as a pointer. Reading either with the other's width would take in neighbouring bytes or
    // miss some.
    EXPECT_EQ(*reinterpret_cast<std::int32_t*>(textBase + layout::kStringLengthOffset), 3);
    EXPECT_EQ(reinterpret_cast<char*>(do2rur_string_chars(text)) - textBase,
        static_cast<std::ptrdiff_t>(layout::kStringCharsOffset));

    System::Array* array = do2rur_array_new(plat::do2rur::ClassOf<std::int32_t>(), 3);
    auto* arrayBase = reinterpret_cast<char*>(array);
    EXPECT_EQ(*reinterpret_cast<std::uintptr_t*>(arrayBase + layout::kArrayLengthOffset), 3u);
    auto* typed = plat::do2rur::Array<std::int32_t>::Of(array);
    EXPECT_EQ(reinterpret_cast<char*>(typed->Data()) - arrayBase, static_cast<std::ptrdiff_t>(layout::kArrayDataOffset));
}

} // namespace

// Closes a class over another and asks for it again; only the runtime keeps the pointer.
[[gnu::noinline]] bool CloseAClass()
{
    // Asking twice with the same class and argument must give the same pointer, so the runtime has
    // to remember what it closed. The work stays in a function that isn't inlined, so that the
    // pointer doesn't linger in the caller's frame, where a leak checker would count it as a
    // reference.
    Class* closed = plat::do2rur::GenericClassOf(MetadataGameClass("Part"), System::Object::StaticClass(), nullptr);
    return closed != nullptr && closed == plat::do2rur::GenericClassOf(MetadataGameClass("Part"), System::Object::StaticClass(), nullptr);
}

// The closed classes stay until the process is gone: the leak checker runs after the static
// destructors, and must still find each closed class held.
TEST(ScriptGenericClasses, AClosedClassIsStillHeldAfterTheStaticDestructors)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // std::exit runs the static destructors and then the exit-time checks, as an ordinary end of
    // the process does. The child ends with 1 if the two pointers differ, and a leak checker that
    // finds a closed class no longer held turns the code non-zero as well, so 0 covers both.
    EXPECT_EXIT(std::exit(CloseAClass() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}
