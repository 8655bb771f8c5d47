/*
 * Exercises the serialization of script fields through gtest: small script classes are declared
 * with the DO2RUR macros, registered as FieldTests.dll, filled with known values and moved through
 * the binary, checked, type tree and remap transfers. The usual path creates a NuboScript that
 * names one of the classes, attaches a NuboBehaviour using it, writes the behaviour to bytes and
 * reads those bytes into a second behaviour, whose managed instance is then compared with the
 * first. Other tests inspect the command list itself or edit the bytes between writing and
 * reading. A script class here needs its declaration, a Reg call and a DO2RUR_DEFINE line, and the
 * class name in that line is the string handed to FieldScript. Curves, styles, gradients and
 * offsets hold native memory behind a script object, so the tests that use them release it at
 * their end.
 */
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Nubo/GUIStyleRecord.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Nubo/NuboScriptCache.h"
#include "Runtime/Nubo/NuboTesting.h"
#include "Runtime/Nubo/ScriptFieldSerialization.h"
#include "Runtime/Serialize/CheckedReadTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/ObjectReading.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Scripts/Engine/AnimationCurve.h"
#include "Scripts/Engine/AudioModule.h"
#include "Scripts/Engine/Gradient.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/MathTypes.h"
#include "Scripts/Engine/Serialization.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace fieldtest
{
using plat::do2rur::Array;
// Short name for the managed generic list. Tests compare its Count with its Capacity and look at
// its _items array, because the elements in use are stored while the spare slots behind them are
// not.
template<class T>
using ScriptList = System::Collections::Generic::List<T>;

// A value type, so it lies inline in the object or array that holds it. Its two fields appear as
// kSingle, kInt32 behind the command of a field or array of Tuning.
struct Tuning
{
    DO2RUR_STRUCT(Tuning)
    DO2RUR_FIELD(Public, float, grip)
    DO2RUR_FIELD(Public, std::int32_t, gears)
    DO2RUR_END
};

// The reference-type counterpart of Tuning: the holder stores a pointer, but the stream holds the
// fields. A read therefore has to give the copy a Note of its own instead of sharing the one in
// the source.
class Note : public System::Object
{
    DO2RUR_CLASS(Note, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, text)
    DO2RUR_FIELD(Public, std::int32_t, value)
    DO2RUR_END
};

// Counts its reads through the serialization callbacks.
class Counted : public System::Object, public ZizavEngine::ISerializationCallbackReceiver
{
    DO2RUR_CLASS(Counted, System::Object)
public:
    // The two counters end up on different sides. The write raises before on the source object,
    // and since that field is marked NotSerialized the count does not travel. The stored after is
    // 0 and is read back as 0 before OnAfterDeserialize raises it, so the copy shows exactly 1; a
    // callback run ahead of the field read would have its increment overwritten.
    void OnBeforeSerialize() override { ++before; }
    void OnAfterDeserialize() override { ++after; }
    DO2RUR_FIELD(Public, std::int32_t, after)
    DO2RUR_FIELD(Public | NotSerialized, std::int32_t, before)
    DO2RUR_END
};

// Declaration order matters here: CommandsFollowDeclarationOrderWithNestedValuesFlattened spells
// out the expected operations field by field, so adding or moving a stored field means changing
// that list too. The private tuning is stored because its DO2RUR_DEFINE line gives it the
// SerializeField attribute; hidden is private without it, skipped is marked NotSerialized and
// fixed is ReadOnly, and these three produce no command.
class Fields : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(Fields, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, std::int32_t, count)
    DO2RUR_FIELD(Public, bool, flag)
    DO2RUR_FIELD(Public, float, speed)
    DO2RUR_FIELD(Public, double, precise)
    DO2RUR_FIELD(Public, std::int64_t, big)
    DO2RUR_FIELD(Public, char16_t, letter)
    DO2RUR_FIELD(Public, std::int8_t, tiny)
    DO2RUR_FIELD(Public, System::String*, title)
    DO2RUR_FIELD(Private, Tuning, tuning)
    DO2RUR_FIELD(Public, Note*, note)
    DO2RUR_FIELD(Public, Array<std::int32_t>*, numbers)
    DO2RUR_FIELD(Public, Array<System::String*>*, names)
    DO2RUR_FIELD(Public, Array<Tuning>*, tunings)
    DO2RUR_FIELD(Public, ZizavEngine::Object*, target)
    DO2RUR_FIELD(Public, Counted*, counted)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, position)
    DO2RUR_FIELD(Public, Array<ZizavEngine::Color>*, colors)
    DO2RUR_FIELD(Private, std::int32_t, hidden)
    DO2RUR_FIELD(Public | NotSerialized, std::int32_t, skipped)
    DO2RUR_FIELD(Public | ReadOnly, std::int32_t, fixed)
    DO2RUR_END
};

// The same data under another layout: fields reordered, one gone, one new.
class OldLayout : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(OldLayout, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, std::int32_t, count)
    DO2RUR_FIELD(Public, float, dropped)
    DO2RUR_FIELD(Public, System::String*, title)
    DO2RUR_END
};

// Read from bytes that were written as OldLayout. Only title and count exist under both layouts,
// and their order is swapped, so reading by position would put the count's bytes into the string.
class NewLayout : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(NewLayout, ZizavEngine::NuboBehaviour)
public:
    // The value 7 cannot come from the stored data, which has no field named added. Finding it
    // after the read shows both that the constructor ran and that a field absent from the stored
    // layout is left as constructed.
    void Ctor() { added = 7; }
    DO2RUR_METHOD(Ctor)
    DO2RUR_FIELD(Public, System::String*, title)
    DO2RUR_FIELD(Public, std::int32_t, added)
    DO2RUR_FIELD(Public, std::int32_t, count)
    DO2RUR_END
};

// Declared ahead because Link and Loop point at each other. Following the field types from Loop
// gives Link, Loop, Link and so on without end, which is the cycle the depth limit has to cut.
class Loop;
class Link : public System::Object
{
    DO2RUR_CLASS(Link, System::Object)
public:
    DO2RUR_FIELD(Public, Loop*, next)
    DO2RUR_END
};
class Loop : public System::Object
{
    DO2RUR_CLASS(Loop, System::Object)
public:
    DO2RUR_FIELD(Public, Link*, next)
    DO2RUR_FIELD(Public, std::int32_t, depthValue)
    DO2RUR_END
};

// Entry to the cycle. Its field first is depth 0 in the logged path, Loop.next is depth 1,
// Link.next is depth 2, and so on.
class Cyclic : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(Cyclic, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, Loop*, first)
    DO2RUR_END
};

// Twelve bytes: wider than a reference, so an element stride of the reference size shows.
struct Spring
{
    DO2RUR_STRUCT(Spring)
    DO2RUR_FIELD(Public, float, stiffness)
    DO2RUR_FIELD(Public, float, damping)
    DO2RUR_FIELD(Public, std::int32_t, mode)
    DO2RUR_END
};

// Covers the element kinds a list can hold: plain numbers, strings, structs, engine references and
// script objects, with an array of Spring next to the list of Spring so both containers can be
// compared. ListFieldsMakeArrayCommandsOverTheirElementClass walks these fields in this order.
class Listed : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(Listed, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ScriptList<std::int32_t>*, laps)
    DO2RUR_FIELD(Public, ScriptList<System::String*>*, tags)
    DO2RUR_FIELD(Public, ScriptList<Spring>*, springList)
    DO2RUR_FIELD(Public, Array<Spring>*, springs)
    DO2RUR_FIELD(Public, ScriptList<ZizavEngine::Object*>*, targets)
    DO2RUR_FIELD(Public, ScriptList<Note*>*, notes)
    DO2RUR_END
};

// Holds nothing of variable element size, so the bytes of its fields can be worked out by hand. It
// also serves as a component class that does not fit a reference declared as Listed.
class ListBytes : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ListBytes, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ScriptList<std::int32_t>*, laps)
    DO2RUR_FIELD(Public, Array<Spring>*, springs)
    DO2RUR_FIELD(Public, ScriptList<Spring>*, springList)
    DO2RUR_END
};

// The same component is referenced through three declared types: a Listed field, a list of Listed
// and a plain engine Object. The first two accept a Listed instance, while the last accepts a
// component of any script class.
class Partner : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(Partner, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, Listed*, listed)
    DO2RUR_FIELD(Public, ScriptList<Listed*>*, many)
    DO2RUR_FIELD(Public, ZizavEngine::Object*, anything)
    DO2RUR_END
};

// The field missing is left null on purpose, and after sits behind all the curves: if a curve
// wrote or consumed a wrong number of bytes, after would be read from the wrong place.
class Curved : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(Curved, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::AnimationCurve*, curve)
    DO2RUR_FIELD(Public, ZizavEngine::AnimationCurve*, missing)
    DO2RUR_FIELD(Public, Array<ZizavEngine::AnimationCurve*>*, curves)
    DO2RUR_FIELD(Public, std::int32_t, after)
    DO2RUR_END
};

// One list shared by all style objects, holding the name of each style at the moment it was told
// about its read. It lives for the whole run and other tests append to it too, so a test clears it
// right before the read it wants to observe.
std::vector<std::string>& StyleReads()
{
    static std::vector<std::string> reads;
    return reads;
}

// The immediate-mode GUI module's style class as the serializer sees it: a native record behind
// its first field, told after every read.
class StyleScript : public System::Object
{
    DO2RUR_CLASS(StyleScript, System::Object)
public:
    // The object owns this record through m_Ptr. Nothing in the class releases it except Free,
    // which is why the style tests finish with FreeStyles.
    void Ctor() { m_Ptr.m_value = new GUIStyleRecord(); }
    DO2RUR_METHOD(Ctor)
    void InternalOnAfterDeserialize()
    {
        ++afterDeserialize;
        // Taking the name here, not later, shows that the record was already filled when the
        // notification came. A style read from default data adds an empty string.
        StyleReads().push_back(Record().m_Name.c_str());
    }
    DO2RUR_METHOD(InternalOnAfterDeserialize)
    GUIStyleRecord& Record() { return *static_cast<GUIStyleRecord*>(m_Ptr.m_value); }
    void Free()
    {
        // The pointer goes through a cast because m_Ptr holds it untyped, and delete needs the
        // real type to run the record's destructor. Clearing it afterwards makes a second Free
        // harmless, but Record must not be used again because it would dereference null.
        delete static_cast<GUIStyleRecord*>(m_Ptr.m_value);
        m_Ptr.m_value = nullptr;
    }
    DO2RUR_FIELD(Internal, System::IntPtr, m_Ptr)
    DO2RUR_FIELD(Public, std::int32_t, afterDeserialize)
    DO2RUR_END
};

// The style class gets an assembly of its own because its DO2RUR_DEFINE line places it in the GUI
// module, as ZizavEngine.GUIStyle. Under that identity the serializer moves it as an engine style
// record and not as an ordinary nested script class.
DO2RUR_ASSEMBLY(RegisterStyleModule, "ZizavEngine.IMGUIModule.dll")
{
    a.Reg<StyleScript>();
}

// Same shape as Curved, for styles: one set, one left null, an array that can have gaps, and a
// trailing integer that shows whether the styles took up exactly their own bytes.
class Styled : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(Styled, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, StyleScript*, style)
    DO2RUR_FIELD(Public, StyleScript*, missing)
    DO2RUR_FIELD(Public, Array<StyleScript*>*, styles)
    DO2RUR_FIELD(Public, std::int32_t, after)
    DO2RUR_END
};

// A class not marked serializable: arrays of it are not stored.
class Loose : public System::Object
{
    DO2RUR_CLASS(Loose, System::Object)
public:
    DO2RUR_FIELD(Public, float, x)
    DO2RUR_FIELD(Public, std::int32_t, kind)
    DO2RUR_END
};

// An array of a script class's objects between two plain fields: each element is written as its
// fields, and the fields around the array keep their values.
class NoteArray : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(NoteArray, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, std::int32_t, before)
    DO2RUR_FIELD(Public, Array<Note*>*, notes)
    DO2RUR_FIELD(Public, std::int32_t, after)
    DO2RUR_FIELD(Public, Array<Loose*>*, loose)
    DO2RUR_FIELD(Public, float, last)
    DO2RUR_END
};

// Every engine value type scripts hold that moves as its engine value, in the handler table's order.
class EngineValues : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(EngineValues, ZizavEngine::NuboBehaviour)
public:
    // The fields from cell to property have to stay together and ahead of padding. ValueBytes
    // measures the distance between cell and padding, and tests compare that whole span with
    // memcmp, so a reference-type field placed in between would make them compare pointers that
    // differ from one instance to the next.
    DO2RUR_FIELD(Public, ZizavEngine::Vector2Int, cell)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3Int, voxel)
    DO2RUR_FIELD(Public, ZizavEngine::RectInt, area)
    DO2RUR_FIELD(Public, ZizavEngine::BoundsInt, box)
    DO2RUR_FIELD(Public, ZizavEngine::Matrix4x4, pose)
    DO2RUR_FIELD(Public, ZizavEngine::LayerMask, mask)
    DO2RUR_FIELD(Public, ZizavEngine::PropertyName, property)
    DO2RUR_FIELD(Public, ZizavEngine::RectOffset*, padding)
    DO2RUR_FIELD(Public, Array<ZizavEngine::Vector3Int>*, voxels)
    DO2RUR_END
};

// Gradient fields in the arrangement of Curved: a set one, a null one, an array and an integer
// behind them that must still read correctly.
class Shaded : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(Shaded, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Gradient*, gradient)
    DO2RUR_FIELD(Public, ZizavEngine::Gradient*, missing)
    DO2RUR_FIELD(Public, Array<ZizavEngine::Gradient*>*, gradients)
    DO2RUR_FIELD(Public, std::int32_t, after)
    DO2RUR_END
};

// What the compiler makes of `fixed int laps[4]`: a struct of the buffer's size whose one
// field is the first element.
struct LapBuffer
{
    // FixedElementField is the one field the metadata knows. The member rest is plain C++ storage
    // for the remaining three numbers and brings the struct to sixteen bytes, which at four bytes
    // an element matches the capacity of 4 the last test expects.
    DO2RUR_STRUCT(LapBuffer)
    DO2RUR_FIELD(Public, std::int32_t, FixedElementField)
    DO2RUR_END
    std::int32_t rest[3];
};

// The field laps is recognised as a fixed buffer through the FixedBufferAttribute added in its
// DO2RUR_DEFINE line. The integer behind it would be overwritten by a read that put more elements
// into the buffer than fit.
struct Timing
{
    DO2RUR_STRUCT(Timing)
    DO2RUR_FIELD(Public, LapBuffer, laps)
    DO2RUR_FIELD(Public, std::int32_t, after)
    DO2RUR_END
};

// Places the buffer one level below the behaviour, inside an inline struct, so its address depends
// on the offset of timing as well as its own.
class Timed : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(Timed, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, Timing, timing)
    DO2RUR_END
};

// A class is registered here in addition to its DO2RUR_DEFINE line further down. The grouping of
// the Reg calls follows the order of the declarations above.
DO2RUR_ASSEMBLY(RegisterFieldTests, "FieldTests.dll")
{
    a.Reg<Tuning>().Reg<Note>().Reg<Counted>().Reg<Fields>().Reg<OldLayout>().Reg<NewLayout>();
    a.Reg<Link>().Reg<Loop>().Reg<Cyclic>().Reg<Spring>().Reg<Listed>().Reg<ListBytes>().Reg<Partner>().Reg<Curved>().Reg<Styled>().Reg<Loose>().Reg<NoteArray>().Reg<EngineValues>().Reg<Shaded>();
    a.Reg<LapBuffer>().Reg<Timing>().Reg<Timed>();
}
}

// These lines tie each C++ type to its assembly, namespace, class name and attributes. The
// serializable mark decides whether values of a class held by a field are stored: Note has it,
// Loose does not, and so an array of Loose yields no command. LapBuffer goes without it as well,
// since it moves through the fixed-buffer attribute on Timing.laps. The behaviours themselves need
// no mark.
DO2RUR_DEFINE(fieldtest::Tuning, "FieldTests.dll", "FieldTests", "Tuning", .serializable())
DO2RUR_DEFINE(fieldtest::Note, "FieldTests.dll", "FieldTests", "Note", .serializable())
DO2RUR_DEFINE(fieldtest::Counted, "FieldTests.dll", "FieldTests", "Counted", .serializable().implements<ZizavEngine::ISerializationCallbackReceiver>())
DO2RUR_DEFINE(fieldtest::Fields, "FieldTests.dll", "FieldTests", "Fields", .field_attribute<ZizavEngine::SerializeField>("tuning"))
DO2RUR_DEFINE(fieldtest::OldLayout, "FieldTests.dll", "FieldTests", "OldLayout")
DO2RUR_DEFINE(fieldtest::NewLayout, "FieldTests.dll", "FieldTests", "NewLayout")
DO2RUR_DEFINE(fieldtest::Link, "FieldTests.dll", "FieldTests", "Link", .serializable())
DO2RUR_DEFINE(fieldtest::Loop, "FieldTests.dll", "FieldTests", "Loop", .serializable())
DO2RUR_DEFINE(fieldtest::Cyclic, "FieldTests.dll", "FieldTests", "Cyclic")
DO2RUR_DEFINE(fieldtest::Spring, "FieldTests.dll", "FieldTests", "Spring", .serializable())
DO2RUR_DEFINE(fieldtest::Listed, "FieldTests.dll", "FieldTests", "Listed")
DO2RUR_DEFINE(fieldtest::ListBytes, "FieldTests.dll", "FieldTests", "ListBytes")
DO2RUR_DEFINE(fieldtest::Partner, "FieldTests.dll", "FieldTests", "Partner")
DO2RUR_DEFINE(fieldtest::Curved, "FieldTests.dll", "FieldTests", "Curved")
DO2RUR_DEFINE(fieldtest::Styled, "FieldTests.dll", "FieldTests", "Styled")
DO2RUR_DEFINE(fieldtest::Loose, "FieldTests.dll", "FieldTests", "Loose")
DO2RUR_DEFINE(fieldtest::NoteArray, "FieldTests.dll", "FieldTests", "NoteArray")
DO2RUR_DEFINE(fieldtest::EngineValues, "FieldTests.dll", "FieldTests", "EngineValues")
DO2RUR_DEFINE(fieldtest::LapBuffer, "FieldTests.dll", "FieldTests", "LapBuffer")
DO2RUR_DEFINE(fieldtest::Timing, "FieldTests.dll", "FieldTests", "Timing",
    .serializable().field_attribute<System::Runtime::CompilerServices::FixedBufferAttribute>("laps"))
DO2RUR_DEFINE(fieldtest::Timed, "FieldTests.dll", "FieldTests", "Timed")
DO2RUR_DEFINE(fieldtest::Shaded, "FieldTests.dll", "FieldTests", "Shaded")
DO2RUR_DEFINE(fieldtest::StyleScript, "ZizavEngine.IMGUIModule.dll", "ZizavEngine", "GUIStyle")

void RegisterFieldTestAssembly()
{
    // Registers the style module first and then the classes that hold styles. The function stands
    // outside the unnamed namespace so that code elsewhere can call it.
    fieldtest::RegisterStyleModule();
    fieldtest::RegisterFieldTests();
}

namespace
{
using namespace fieldtest;

System::String* Text(const char* utf8)
{
    return System::String::New(utf8);
}

// A null string becomes a visible marker, so it cannot be mistaken for an empty one. The tests
// depend on this: a null string element is expected back as "", and a null that survived the round
// trip would fail the comparison.
std::string Utf8(System::String* text)
{
    return text != nullptr ? text->ToUtf8() : std::string("<null>");
}

class ScriptFieldSerializationTests : public NuboTest
{
protected:
    // Creates a script asset that names a class of FieldTests.dll. The names are set before
    // OnLoaded, in the state a script read from storage would have at that point. The class name
    // has to match the one in a DO2RUR_DEFINE line, without its namespace.
    NuboScript& FieldScript(const char* className)
    {
        NuboScript* script = CreateObjectOfType<NuboScript>();
        script->SetNames("FieldTests.dll", "FieldTests", className);
        script->OnLoaded(0);
        return *script;
    }

    // The managed instance comes into being with SetScript, so InstanceOf can be used on the
    // returned behaviour at once. Before that call a behaviour has no script object, a state one
    // of the reference tests uses deliberately.
    NuboBehaviour& Attach(GameObject& gameObject, NuboScript& script)
    {
        NuboBehaviour* behaviour = CreateObjectOfType<NuboBehaviour>();
        gameObject.AddComponentInternal(behaviour);
        behaviour->SetScript(PPtr<NuboScript>(&script), nullptr);
        return *behaviour;
    }

    // A second behaviour, read from the first one's bytes.
    NuboBehaviour& ReadCopy(const dynamic_array<uint8_t>& bytes)
    {
        // The new behaviour is given no script: the reference to it arrives with the bytes, and
        // the instance is built during the read. To read into an instance that already holds
        // values, tests use Attach followed by ReadObjectFromBytes instead.
        NuboBehaviour* copy = CreateObjectOfType<NuboBehaviour>();
        ReadObjectFromBytes(*copy, bytes, 0);
        return *copy;
    }

    // Builds a fresh list without the script cache and keeps just the operations. Children of
    // nested values stand in the result right behind their parent, so a comparison covers the
    // flattening as well as the order.
    std::vector<ScriptValueOp> Ops(ScriptingClassPtr klass, ScriptCommandKey key)
    {
        SerializationCommandList list;
        BuildSerializationCommands(klass, key, list);
        std::vector<ScriptValueOp> ops;
        for (const SerializationCommand& command : list.commands)
            ops.push_back(command.op);
        return ops;
    }
};

// Sets at least one value for nearly every operation the Fields class produces, then compares the
// copy with what was set. The values are picked so that a wrong width or sign shows up as a
// different number.
TEST_F(ScriptFieldSerializationTests, WrittenFieldsReadBackIntoANewInstance)
{
    GameObject& cart = MakeObject("Cart");
    GameObject& chassis = MakeObject("Chassis");
    NuboBehaviour& source = Attach(cart, FieldScript("Fields"));
    Fields* fields = InstanceOf<Fields>(source);
    ASSERT_NE(fields, nullptr);
    fields->count = 42;
    fields->flag = true;
    fields->speed = 2.5f;
    // One third has no exact float form, so passing through single precision would change it. The
    // next value, minus two to the power of 40, likewise does not fit into 32 bits.
    fields->precise = 1.0 / 3.0;
    fields->big = -(int64_t(1) << 40);
    fields->letter = u'Z';
    fields->tiny = -5;
    fields->title = Text("Garage run");
    fields->tuning.grip = 0.75f;
    fields->tuning.gears = 5;
    fields->note = plat::do2rur::New<Note>();
    fields->note->text = Text("nested");
    fields->note->value = 9;
    fields->numbers = plat::do2rur::NewArray<std::int32_t>(3);
    for (int i = 0; i < 3; ++i)
        (*fields->numbers)[i] = 10 + i;
    fields->names = plat::do2rur::NewArray<System::String*>(2);
    (*fields->names)[0] = Text("left");
    (*fields->names)[1] = nullptr;
    // The first element keeps its zero values and the second gets 3 gears. Reading 3 at index 1
    // requires the elements to advance by the size of a Tuning.
    fields->tunings = plat::do2rur::NewArray<Tuning>(2);
    (*fields->tunings)[1].gears = 3;
    fields->target = static_cast<ZizavEngine::Object*>(Scripting::ScriptingWrapperFor(&chassis));
    // Neither of these two may reach the stream. They get values other than zero so that the zeros
    // found in the copy mean they were not stored, and not that there was nothing to see.
    fields->hidden = 11;
    fields->skipped = 12;
    fields->position.z = 4.5f;
    fields->colors = plat::do2rur::NewArray<ZizavEngine::Color>(2);
    (*fields->colors)[1].g = 0.25f;

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(source, bytes, 0);
    NuboBehaviour& copy = ReadCopy(bytes);
    Fields* read = InstanceOf<Fields>(copy);
    ASSERT_NE(read, nullptr);
    // The copy must have its own managed instance; otherwise the comparisons below would just look
    // at the source again.
    ASSERT_NE(read, fields);
    EXPECT_EQ(read->count, 42);
    EXPECT_TRUE(read->flag);
    EXPECT_EQ(read->speed, 2.5f);
    EXPECT_EQ(read->precise, 1.0 / 3.0);
    EXPECT_EQ(read->big, -(int64_t(1) << 40));
    EXPECT_EQ(read->letter, u'Z');
    EXPECT_EQ(read->tiny, -5);
    EXPECT_EQ(Utf8(read->title), "Garage run");
    EXPECT_EQ(read->tuning.grip, 0.75f);
    EXPECT_EQ(read->tuning.gears, 5);
    ASSERT_NE(read->note, nullptr);
    // A nested script object is stored by value, so the copy owns a different Note with equal
    // contents. The engine reference target, checked further down, is the opposite case: both
    // instances point to the same wrapper.
    EXPECT_NE(read->note, fields->note);
    EXPECT_EQ(Utf8(read->note->text), "nested");
    EXPECT_EQ(read->note->value, 9);
    ASSERT_NE(read->numbers, nullptr);
    ASSERT_EQ(read->numbers->Length(), 3);
    EXPECT_EQ((*read->numbers)[2], 12);
    ASSERT_NE(read->names, nullptr);
    ASSERT_EQ(read->names->Length(), 2);
    EXPECT_EQ(Utf8((*read->names)[0]), "left");
    // The element was null when written. Strings have no null form in the stream, so it comes back
    // as an empty string.
    EXPECT_EQ(Utf8((*read->names)[1]), "");
    ASSERT_NE(read->tunings, nullptr);
    ASSERT_EQ(read->tunings->Length(), 2);
    EXPECT_EQ((*read->tunings)[1].gears, 3);
    EXPECT_EQ(read->target, fields->target);
    EXPECT_EQ(read->position.z, 4.5f);
    ASSERT_NE(read->colors, nullptr);
    ASSERT_EQ(read->colors->Length(), 2);
    EXPECT_EQ((*read->colors)[1].g, 0.25f);
    // Unmarked private, not-serialized and read-only fields stay as constructed.
    EXPECT_EQ(read->hidden, 0);
    EXPECT_EQ(read->skipped, 0);
    // The test assigns nothing to counted, yet both instances hold an object there after the round
    // trip. The source's object was told once before the write and the copy's once after the read,
    // giving 1 in each counter.
    ASSERT_NE(read->counted, nullptr);
    EXPECT_EQ(read->counted->after, 1);
    EXPECT_EQ(fields->counted->before, 1);
}

TEST_F(ScriptFieldSerializationTests, CommandsFollowDeclarationOrderWithNestedValuesFlattened)
{
    using Op = ScriptValueOp;
    // Reading the list against Fields: tuning gives kNestedObject, kSingle, kInt32 and note gives
    // kNestedObject, kString, kInt32. Of the three arrays in a row, numbers and names have no
    // children, while tunings is followed by the two fields of Tuning. The object counted has its
    // one stored field framed by the callback before writing and the callback after reading. Both
    // arrays of plain values and the colors array stay single commands.
    const std::vector<Op> expected = {Op::kInt32, Op::kBoolean, Op::kSingle, Op::kDouble, Op::kInt64, Op::kUInt16, Op::kSByte, Op::kString,
        Op::kNestedObject, Op::kSingle, Op::kInt32, Op::kNestedObject, Op::kString, Op::kInt32, Op::kArray, Op::kArray, Op::kArray, Op::kSingle, Op::kInt32,
        Op::kObjectReference, Op::kNestedObject, Op::kCallback, Op::kInt32, Op::kCallback, Op::kVector3, Op::kArray};
    EXPECT_EQ(Ops(Fields::StaticClass(), {kScriptTransferBinaryRead, 0}), expected);
    // Only what can hold references is remapped.
    EXPECT_EQ(Ops(Fields::StaticClass(), {kScriptTransferRemap, 1}), (std::vector<Op> {Op::kObjectReference, Op::kNestedObject, Op::kCallback, Op::kCallback}));
}

// Checks the description that a later checked read relies on: which fields appear, under which
// type name, in which order and with which flags.
TEST_F(ScriptFieldSerializationTests, TypeTreeDescribesScriptFieldsAfterTheEngineFields)
{
    GameObject& cart = MakeObject("Cart");
    NuboBehaviour& behaviour = Attach(cart, FieldScript("Fields"));
    TypeTree tree(kMemTempAlloc);
    BuildTypeTreeOfObject(behaviour, tree, 0);
    struct Case
    {
        const char* name;
        const char* type;
        uint32_t flags;
    };
    // The flags column lists bits that must be present, and other bits on a node are ignored, so a
    // 0 there asserts nothing about flags. An array of plain values is described as "vector",
    // while an array of a script struct carries the name of the struct.
    const Case cases[] = {
        {"count", "int", 0},
        {"flag", "UInt8", 0x100},
        {"letter", "UInt16", 0x2000000},
        {"title", "string", 0},
        {"tuning", "Tuning", 0},
        {"numbers", "vector", 0},
        {"tunings", "Tuning", 0},
        {"target", "PPtr<$Object>", 0},
        {"position", "Vector3f", 0x200000},
        {"colors", "vector", 0},
    };
    for (const Case& c : cases)
    {
        const int node = tree.FindChild(0, c.name);
        ASSERT_GE(node, 0) << c.name;
        EXPECT_STREQ(tree.Type(node), c.type) << c.name;
        EXPECT_EQ(tree.Node(node).m_MetaFlag & c.flags, c.flags) << c.name;
    }
    // Children are found by index in transfer order, so a smaller index means an earlier field.
    // The engine's own fields come first because the script has to be known before its fields can
    // be described.
    EXPECT_LT(tree.FindChild(0, "m_Script"), tree.FindChild(0, "count"));
    // FindChild answers -1 for a name that is not there, which is how the test shows that unstored
    // fields leave no trace in the description.
    EXPECT_EQ(tree.FindChild(0, "hidden"), -1);
    EXPECT_EQ(tree.FindChild(0, "skipped"), -1);
}

TEST_F(ScriptFieldSerializationTests, CheckedReadConvertsAStoredLayoutByFieldName)
{
    GameObject& cart = MakeObject("Cart");
    NuboScript& script = FieldScript("OldLayout");
    NuboBehaviour& source = Attach(cart, script);
    OldLayout* old = InstanceOf<OldLayout>(source);
    old->count = 5;
    old->dropped = 1.5f;
    old->title = Text("kept");
    // The description and the bytes have to be taken while the script still names OldLayout. Once
    // the script is switched, the behaviour would be described by the new class and the tree would
    // no longer match the stored data.
    TypeTree stored(kMemTempAlloc);
    BuildTypeTreeOfObject(source, stored, 0);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(source, bytes, 0);

    // The script now names the new layout.
    script.SetNames("FieldTests.dll", "FieldTests", "NewLayout");
    // Changing the names alone is not enough: Rebuild makes the script take up the class they now
    // point to. The copy refers to this same script, so its instance is a NewLayout.
    script.Rebuild();
    NuboBehaviour* copy = CreateObjectOfType<NuboBehaviour>();
    MemoryCacheReader reader(bytes);
    // The transfer receives the stored tree together with the range of bytes it describes, here
    // the whole buffer from 0 to its size. Fields are looked up in that tree by name, so dropped
    // is skipped and title and count are found in spite of the new order.
    CheckedReadTransfer transfer(stored, reader, 0, bytes.size(), 0);
    copy->TransferSafeRead(transfer);
    transfer.Finish();
    NewLayout* read = InstanceOf<NewLayout>(*copy);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->count, 5);
    EXPECT_EQ(Utf8(read->title), "kept");
    EXPECT_EQ(read->added, 7);
}

// A count read from the data must be checked against what is left of the data before anything is
// allocated for it.
TEST_F(ScriptFieldSerializationTests, DamagedArrayCountsReadNoElementsAndDoNotCrash)
{
    GameObject& cart = MakeObject("Cart");
    NuboBehaviour& source = Attach(cart, FieldScript("Fields"));
    Fields* fields = InstanceOf<Fields>(source);
    fields->numbers = plat::do2rur::NewArray<std::int32_t>(2);
    fields->tunings = plat::do2rur::NewArray<Tuning>(1);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(source, bytes, 0);
    // Every 2 and 1 count word becomes a count past the data.
    for (size_t at = 0; at + 4 <= bytes.size(); at += 4)
    {
        int32_t word;
        std::memcpy(&word, &bytes[at], 4);
        // The test does not know where the array counts lie, so it changes every aligned word that
        // holds 1 or 2, including ones that belong to something else. The new count, 0x7ffffff0,
        // is still positive as a signed number, but at four bytes an element it needs more than 32
        // bits of size, so it catches arithmetic that wraps as well as a plain read past the end.
        if (word == 2 || word == 1)
        {
            word = 0x7ffffff0;
            std::memcpy(&bytes[at], &word, 4);
        }
    }
    // Cleared after the write and before the read, so a message counted below was logged by the
    // damaged read.
    log.Clear();
    NuboBehaviour& copy = ReadCopy(bytes);
    Fields* read = InstanceOf<Fields>(copy);
    ASSERT_NE(read, nullptr);
    EXPECT_GT(log.Count(), 0u);
    // Other damaged words may influence how far the read gets, so a missing array and an empty one
    // are both accepted. What may not happen is an array with elements in it.
    if (read->numbers != nullptr)
    {
        EXPECT_EQ(read->numbers->Length(), 0);
    }
    if (read->tunings != nullptr)
    {
        EXPECT_EQ(read->tunings->Length(), 0);
    }
}

TEST_F(ScriptFieldSerializationTests, CompositionCycleStopsAtTheDepthLimitWithOneWarning)
{
    log.Clear();
    SerializationCommandList list;
    BuildSerializationCommands(Cyclic::StaticClass(), {kScriptTransferBinaryRead, 0}, list);
    int nested = 0;
    for (const SerializationCommand& command : list.commands)
        nested += command.op == ScriptValueOp::kNestedObject ? 1 : 0;
    // Fields at depths 0 to 7 still get their command, which makes eight: Cyclic.first at depth 0,
    // then Loop.next and Link.next in turn up to Loop.next at depth 7. The Link.next at depth 8 is
    // over the limit and produces the warning instead.
    EXPECT_EQ(nested, 8);
    int warnings = 0;
    for (const std::string& message : log.Messages())
        if (message.find("Serialization depth limit 7 exceeded at 'FieldTests::") == 0)
        {
            ++warnings;
            // The message spells out the path from the offending field back to the root, so it
            // must contain entry 8 for the field that was dropped and entry 0 for Cyclic.first.
            EXPECT_NE(message.find("8: FieldTests::"), std::string::npos);
            EXPECT_NE(message.find("0: FieldTests::Cyclic.first"), std::string::npos);
        }
    EXPECT_EQ(warnings, 1);
}

// Sends one instance ID to another and notes every ID it sees.
class SwapOne : public GenerateIDFunctor
{
public:
    SwapOne(int32_t from, int32_t to)
        : m_From(from)
        , m_To(to)
    {
    }
    int32_t GenerateInstanceID(int32_t instanceID, uint32_t) override
    {
        // The ID is noted before it is exchanged, so the list holds what the transfer passed in,
        // even in a run that writes nothing back. Other IDs are returned unchanged, which leaves
        // the remaining references of the behaviour as they were.
        seen.push_back(instanceID);
        return instanceID == m_From ? m_To : instanceID;
    }
    std::vector<int32_t> seen;

private:
    int32_t m_From;
    int32_t m_To;
};

TEST_F(ScriptFieldSerializationTests, RemappingPassesScriptReferencesAndStoresThemOnlyOnWriteBack)
{
    GameObject& cart = MakeObject("Cart");
    GameObject& chassis = MakeObject("Chassis");
    GameObject& spare = MakeObject("Spare");
    NuboBehaviour& behaviour = Attach(cart, FieldScript("Fields"));
    Fields* fields = InstanceOf<Fields>(behaviour);
    fields->target = static_cast<ZizavEngine::Object*>(Scripting::ScriptingWrapperFor(&chassis));
    ZizavEngine::Object* spareWrapper = static_cast<ZizavEngine::Object*>(Scripting::ScriptingWrapperFor(&spare));

    SwapOne functor(chassis.GetInstanceID(), spare.GetInstanceID());
    // With false as the second argument the transfer only shows the references to the functor. The
    // functor already answers with the ID of spare here, yet the field must still point at chassis
    // afterwards.
    RemapPPtrTransfer look(0, false, &functor);
    behaviour.TransferRemapPPtr(look);
    EXPECT_NE(std::find(functor.seen.begin(), functor.seen.end(), chassis.GetInstanceID()), functor.seen.end());
    EXPECT_EQ(fields->target, Scripting::ScriptingWrapperFor(&chassis));

    // The same functor, now with write-back turned on: the answer is turned into a reference and
    // stored, so the field ends up with the managed wrapper of spare.
    RemapPPtrTransfer write(0, true, &functor);
    behaviour.TransferRemapPPtr(write);
    EXPECT_EQ(fields->target, spareWrapper);
}

TEST_F(ScriptFieldSerializationTests, AReferenceToAMissingObjectReadsAsNull)
{
    GameObject& cart = MakeObject("Cart");
    NuboBehaviour& source = Attach(cart, FieldScript("Fields"));
    Fields* fields = InstanceOf<Fields>(source);
    fields->target = static_cast<ZizavEngine::Object*>(Scripting::ScriptingWrapperFor(&cart));
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(source, bytes, 0);
    // The stored reference (an instance ID here) now names nothing.
    const int32_t cartID = cart.GetInstanceID();
    // An ID that no object made by this test uses. Since target refers to the cart, which is also
    // the behaviour's own game object, the loop may replace that reference too; the test therefore
    // asks for at least one replacement and not for an exact number.
    const int32_t missing = 987654;
    int replaced = 0;
    for (size_t at = 0; at + 4 <= bytes.size(); at += 4)
        if (std::memcmp(&bytes[at], &cartID, 4) == 0)
        {
            std::memcpy(&bytes[at], &missing, 4);
            ++replaced;
        }
    // Without this check the test could pass without testing anything, for example if the
    // reference were stored in a form the search does not find.
    ASSERT_GT(replaced, 0);
    NuboBehaviour& copy = ReadCopy(bytes);
    Fields* read = InstanceOf<Fields>(copy);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->target, nullptr);
}

TEST_F(ScriptFieldSerializationTests, ScriptCacheKeepsOneListPerClassAndKind)
{
    GameObject& cart = MakeObject("Cart");
    NuboBehaviour& behaviour = Attach(cart, FieldScript("Fields"));
    // The getter hands out a const cache, but building a list on first use stores it in the cache,
    // so the call needs a writable one.
    NuboScriptCache* cache = const_cast<NuboScriptCache*>(behaviour.GetScriptCache());
    const SerializationCommandList* read = GetSerializationCommands(cache, {kScriptTransferBinaryRead, 0});
    ASSERT_NE(read, nullptr);
    // The same pointer as before means the list was kept and not built again. Callers may hold on
    // to it for as long as the cache lives.
    EXPECT_EQ(GetSerializationCommands(cache, {kScriptTransferBinaryRead, 0}), read);
    EXPECT_NE(GetSerializationCommands(cache, {kScriptTransferRemap, 1}), nullptr);
    // Null is a regular answer here: the swapped read has no slot in the cache, and without a
    // cache there is nowhere to keep a list. A caller then has to build a temporary list for
    // itself.
    EXPECT_EQ(GetSerializationCommands(cache, {kScriptTransferSwappedRead, 0}), nullptr);
    EXPECT_EQ(GetSerializationCommands(nullptr, {kScriptTransferBinaryRead, 0}), nullptr);
}

// Fills the list through Add, as a script would, so its backing array can grow beyond the number
// of elements. Tests that care about spare slots rely on that.
template<class T>
ScriptList<T>* NewList(std::initializer_list<T> values)
{
    auto* list = plat::do2rur::New<ScriptList<T>>();
    for (const T& value : values)
        list->Add(value);
    return list;
}

Spring MakeSpring(float stiffness, float damping, std::int32_t mode)
{
    Spring spring;
    spring.stiffness = stiffness;
    spring.damping = damping;
    spring.mode = mode;
    return spring;
}

// Round trip for containers. Spring is wider than a reference, so reading correct values at index
// 1 and 2 shows that elements are stepped through by their real size.
TEST_F(ScriptFieldSerializationTests, ListsAndStructArraysReadBackIntoANewInstance)
{
    GameObject& cart = MakeObject("Cart");
    GameObject& chassis = MakeObject("Chassis");
    NuboBehaviour& source = Attach(cart, FieldScript("Listed"));
    Listed* listed = InstanceOf<Listed>(source);
    ASSERT_NE(listed, nullptr);
    // Five elements in a list of capacity eight: only the five in use are stored.
    listed->laps = NewList<std::int32_t>({4, 8, 15, 16, 23});
    // Guards the premise of the case: if the backing array had no unused slots, a serializer that
    // stored the capacity instead of the count would go unnoticed.
    ASSERT_GT(listed->laps->Capacity(), listed->laps->Count());
    listed->tags = NewList<System::String*>({Text("fast"), nullptr});
    listed->springList = NewList<Spring>({MakeSpring(1.5f, 0.25f, 3), MakeSpring(2.0f, 0.5f, 4), MakeSpring(-1.0f, 9.0f, 5)});
    listed->springs = plat::do2rur::NewArray<Spring>(3);
    for (int i = 0; i < 3; ++i)
        (*listed->springs)[i] = MakeSpring(10.0f + i, 20.0f + i, 30 + i);
    ZizavEngine::Object* chassisWrapper = static_cast<ZizavEngine::Object*>(Scripting::ScriptingWrapperFor(&chassis));
    listed->targets = NewList<ZizavEngine::Object*>({chassisWrapper, nullptr});
    listed->notes = plat::do2rur::New<ScriptList<Note*>>();
    listed->notes->Add(plat::do2rur::New<Note>());
    (*listed->notes)[0]->value = 77;
    (*listed->notes)[0]->text = Text("pit");

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(source, bytes, 0);
    Listed* read = InstanceOf<Listed>(ReadCopy(bytes));
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read, listed);

    ASSERT_NE(read->laps, nullptr) << "a null list receives a new list";
    // The field was null in the new instance, so the read had to create the list. It must be of
    // the exact generic class the field declares, since script code will call methods on it.
    EXPECT_EQ(read->laps->do2rurClass, plat::do2rur::ClassOf<ScriptList<std::int32_t>>());
    ASSERT_EQ(read->laps->Count(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ((*read->laps)[i], (*listed->laps)[i]) << i;
    ASSERT_NE(read->tags, nullptr);
    ASSERT_EQ(read->tags->Count(), 2);
    EXPECT_EQ(Utf8((*read->tags)[0]), "fast");
    EXPECT_EQ(Utf8((*read->tags)[1]), "");
    ASSERT_NE(read->springList, nullptr);
    ASSERT_EQ(read->springList->Count(), 3);
    ASSERT_NE(read->springs, nullptr);
    ASSERT_EQ(read->springs->Length(), 3);
    for (int i = 0; i < 3; ++i)
    {
        const Spring& listWas = (*listed->springList)[i];
        const Spring& listNow = (*read->springList)[i];
        EXPECT_EQ(listNow.stiffness, listWas.stiffness) << i;
        EXPECT_EQ(listNow.damping, listWas.damping) << i;
        EXPECT_EQ(listNow.mode, listWas.mode) << i;
        EXPECT_EQ((*read->springs)[i].stiffness, 10.0f + i) << i;
        EXPECT_EQ((*read->springs)[i].damping, 20.0f + i) << i;
        EXPECT_EQ((*read->springs)[i].mode, 30 + i) << i;
    }
    ASSERT_NE(read->targets, nullptr);
    ASSERT_EQ(read->targets->Count(), 2);
    EXPECT_EQ((*read->targets)[0], chassisWrapper);
    // A null reference stays null in a list, unlike the null string above, which returns as an
    // empty string.
    EXPECT_EQ((*read->targets)[1], nullptr);
    ASSERT_NE(read->notes, nullptr);
    ASSERT_EQ(read->notes->Count(), 1);
    ASSERT_NE((*read->notes)[0], nullptr);
    // The list holds script objects by value, so the copy gets new Note objects. Only engine
    // objects, as in targets, are shared between the two instances.
    EXPECT_NE((*read->notes)[0], (*listed->notes)[0]);
    EXPECT_EQ((*read->notes)[0]->value, 77);
    EXPECT_EQ(Utf8((*read->notes)[0]->text), "pit");
}

TEST_F(ScriptFieldSerializationTests, AnArrayOfScriptObjectsReadsBackAndLeavesItsNeighboursAlone)
{
    GameObject& cart = MakeObject("Cart");
    NuboBehaviour& source = Attach(cart, FieldScript("NoteArray"));
    NoteArray* fields = InstanceOf<NoteArray>(source);
    ASSERT_NE(fields, nullptr);
    fields->before = 11;
    fields->after = 22;
    fields->last = 3.5f;
    // The array is filled so that its absence in the copy means something: its class is not marked
    // serializable, so the field must stay null however much it held.
    fields->loose = plat::do2rur::NewArray<Loose*>(1);
    (*fields->loose)[0] = plat::do2rur::New<Loose>();
    (*fields->loose)[0]->kind = 3;
    fields->notes = plat::do2rur::NewArray<Note*>(2);
    for (int i = 0; i < 2; ++i)
    {
        (*fields->notes)[i] = plat::do2rur::New<Note>();
        (*fields->notes)[i]->value = 100 + i;
        (*fields->notes)[i]->text = Text(i == 0 ? "first" : "second");
    }

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(source, bytes, 0);
    NoteArray* read = InstanceOf<NoteArray>(ReadCopy(bytes));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->before, 11);
    EXPECT_EQ(read->after, 22);
    EXPECT_EQ(read->last, 3.5f);
    EXPECT_EQ(read->loose, nullptr);
    ASSERT_NE(read->notes, nullptr);
    ASSERT_EQ(read->notes->Length(), 2);
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_NE((*read->notes)[i], nullptr) << i;
        EXPECT_NE((*read->notes)[i], (*fields->notes)[i]) << i;
        EXPECT_EQ((*read->notes)[i]->value, 100 + i) << i;
        EXPECT_EQ(Utf8((*read->notes)[i]->text), i == 0 ? "first" : "second") << i;
    }
}

// Takes the four bytes as they lie in memory, in the byte order of the machine, which is what the
// binary write is compared with. The pointer must refer to at least four readable bytes; the two
// callers pass a 32-bit integer and a float.
void AppendWord(std::vector<uint8_t>& bytes, const void* value)
{
    const uint8_t* raw = static_cast<const uint8_t*>(value);
    bytes.insert(bytes.end(), raw, raw + 4);
}

void AppendInt(std::vector<uint8_t>& bytes, int32_t value)
{
    AppendWord(bytes, &value);
}

void AppendFloat(std::vector<uint8_t>& bytes, float value)
{
    AppendWord(bytes, &value);
}

// Writes the count ahead of the elements, then twelve bytes for each. An empty list produces just
// the word 0, which is also how an empty array or list looks in the stream.
void AppendSprings(std::vector<uint8_t>& bytes, std::initializer_list<Spring> springs)
{
    AppendInt(bytes, static_cast<int32_t>(springs.size()));
    for (const Spring& spring : springs)
    {
        AppendFloat(bytes, spring.stiffness);
        AppendFloat(bytes, spring.damping);
        AppendInt(bytes, spring.mode);
    }
}

// Lists and struct arrays in the stream: a 32-bit count, then the elements one after another
// (each struct element as its fields' values, twelve bytes here).
TEST_F(ScriptFieldSerializationTests, ListsAndStructArraysHaveTheirByteLayout)
{
    GameObject& cart = MakeObject("Cart");
    NuboBehaviour& source = Attach(cart, FieldScript("ListBytes"));
    ListBytes* fields = InstanceOf<ListBytes>(source);
    ASSERT_NE(fields, nullptr);
    fields->laps = NewList<std::int32_t>({7, -2, 9});
    fields->springs = plat::do2rur::NewArray<Spring>(2);
    (*fields->springs)[0] = MakeSpring(1.5f, 0.25f, 3);
    (*fields->springs)[1] = MakeSpring(2.0f, 0.5f, 4);
    fields->springList = NewList<Spring>({MakeSpring(6.0f, 7.0f, 8)});
    std::vector<uint8_t> expected;
    // The expected bytes add up to 60: a count and three numbers for laps (16), a count and two
    // elements for springs (28), a count and one element for springList (16). The fields follow
    // each other without gaps, in the order they are declared.
    AppendInt(expected, 3);
    for (int32_t lap : {7, -2, 9})
        AppendInt(expected, lap);
    AppendSprings(expected, {MakeSpring(1.5f, 0.25f, 3), MakeSpring(2.0f, 0.5f, 4)});
    AppendSprings(expected, {MakeSpring(6.0f, 7.0f, 8)});

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(source, bytes, 0);
    ASSERT_GE(bytes.size(), expected.size());
    // The bytes before the script fields belong to the engine part of the behaviour. Their number
    // is found by subtraction, so the test does not depend on what that part contains.
    const size_t prefix = bytes.size() - expected.size();
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + prefix, bytes.end()), expected);

    // Other values built by hand behind the same engine fields.
    std::vector<uint8_t> built;
    AppendInt(built, 2);
    AppendInt(built, 40);
    AppendInt(built, 41);
    AppendSprings(built, {MakeSpring(3.0f, 4.0f, 5), MakeSpring(-3.0f, -4.0f, -5), MakeSpring(0.5f, 0.125f, 6)});
    AppendSprings(built, {});
    dynamic_array<uint8_t> input(kMemTempAlloc);
    // The engine part is reused as it is because it carries the reference to the script; without
    // it the new behaviour would not know to build a ListBytes. The counts behind it, 2, 3 and 0,
    // differ from those of the source, so nothing can be right by accident.
    input.assign(bytes.begin(), bytes.begin() + prefix);
    for (uint8_t byte : built)
        input.push_back(byte);
    ListBytes* read = InstanceOf<ListBytes>(ReadCopy(input));
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->laps, nullptr);
    ASSERT_EQ(read->laps->Count(), 2);
    EXPECT_EQ((*read->laps)[0], 40);
    EXPECT_EQ((*read->laps)[1], 41);
    ASSERT_NE(read->springs, nullptr);
    ASSERT_EQ(read->springs->Length(), 3);
    const float stiffness[] = {3.0f, -3.0f, 0.5f};
    const float damping[] = {4.0f, -4.0f, 0.125f};
    const int32_t modes[] = {5, -5, 6};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ((*read->springs)[i].stiffness, stiffness[i]) << i;
        EXPECT_EQ((*read->springs)[i].damping, damping[i]) << i;
        EXPECT_EQ((*read->springs)[i].mode, modes[i]) << i;
    }
    ASSERT_NE(read->springList, nullptr);
    // A stored count of 0 gives a list object without elements and not a null field.
    EXPECT_EQ(read->springList->Count(), 0);
}

TEST_F(ScriptFieldSerializationTests, AListOfTheStoredCountIsFilledInPlace)
{
    GameObject& cart = MakeObject("Cart");
    NuboScript& script = FieldScript("ListBytes");
    NuboBehaviour& source = Attach(cart, script);
    ListBytes* fields = InstanceOf<ListBytes>(source);
    fields->laps = NewList<std::int32_t>({1, 2, 3});
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(source, bytes, 0);

    struct Case
    {
        std::initializer_list<std::int32_t> before;
        bool sameItems;
    };
    // The stored list has three elements. A target list of three keeps its backing array, and
    // lists of two and five get a new one. The last case shows that the deciding factor is the
    // number of elements in use and not the room available, since an array of five would have held
    // the three.
    const Case cases[] = {{{9, 9, 9}, true}, {{9, 9}, false}, {{9, 9, 9, 9, 9}, false}};
    for (const Case& c : cases)
    {
        // The script is attached before the read, so the instance with its prepared list already
        // exists and the read has something to fill in place.
        NuboBehaviour& target = Attach(MakeObject("Target"), script);
        ListBytes* into = InstanceOf<ListBytes>(target);
        ScriptList<std::int32_t>* list = NewList<std::int32_t>(c.before);
        into->laps = list;
        Array<std::int32_t>* items = list->_items;
        ReadObjectFromBytes(target, bytes, 0);
        into = InstanceOf<ListBytes>(target);
        // Script code may hold the list itself, so the object has to survive the read in all three
        // cases, whatever happens to the array inside it.
        ASSERT_EQ(into->laps, list) << "the list object is kept";
        EXPECT_EQ(list->_items == items, c.sameItems) << c.before.size();
        ASSERT_EQ(list->Count(), 3);
        EXPECT_EQ((*list)[2], 3);
    }
}

TEST_F(ScriptFieldSerializationTests, ListFieldsMakeArrayCommandsOverTheirElementClass)
{
    SerializationCommandList list;
    BuildSerializationCommands(Listed::StaticClass(), {kScriptTransferBinaryRead, 0}, list);
    struct Expected
    {
        const char* name;
        ScriptValueOp elementOp;
        ScriptingClassPtr valueClass;
        int32_t childCount;
    };
    const Expected expected[] = {
        {"laps", ScriptValueOp::kInt32, plat::do2rur::ClassOf<std::int32_t>(), 0},
        {"tags", ScriptValueOp::kString, System::String::StaticClass(), 0},
        {"springList", ScriptValueOp::kNestedArrayElements, Spring::StaticClass(), 3},
        {"springs", ScriptValueOp::kNestedArrayElements, Spring::StaticClass(), 3},
        {"targets", ScriptValueOp::kObjectReference, ZizavEngine::Object::StaticClass(), 0},
        {"notes", ScriptValueOp::kNestedArrayElements, Note::StaticClass(), 2},
    };
    // Steps from one array command to the next over the children. The positions are 0 for laps, 1
    // for tags, 2 for springList, 6 for springs, 10 for targets and 11 for notes, whose two
    // children bring the end to 14.
    size_t at = 0;
    for (const Expected& e : expected)
    {
        ASSERT_LT(at, list.commands.size()) << e.name;
        const SerializationCommand& command = list.commands[at];
        EXPECT_EQ(command.op, ScriptValueOp::kArray) << e.name;
        EXPECT_STREQ(command.fieldName, e.name);
        EXPECT_EQ(command.elementOp, e.elementOp) << e.name;
        EXPECT_EQ(command.valueClass, e.valueClass) << e.name;
        EXPECT_EQ(command.childCount, e.childCount) << e.name;
        at += 1 + static_cast<size_t>(command.childCount);
    }
    // Ending exactly at the size shows that each childCount is right and that no further commands
    // follow the last field.
    EXPECT_EQ(at, list.commands.size());
    // Of the lists only the one of references is remapped.
    SerializationCommandList remap;
    BuildSerializationCommands(Listed::StaticClass(), {kScriptTransferRemap, 1}, remap);
    // The list of Note objects is dropped whole, because neither of the fields of Note can hold a
    // reference and Note has no callbacks that would need to run.
    ASSERT_EQ(remap.commands.size(), 1u);
    EXPECT_STREQ(remap.commands[0].fieldName, "targets");
}

// A component stored after the one that references it has no script object when the reference
// is read: the reference is filled once that component's instance is built, when its class fits.
TEST_F(ScriptFieldSerializationTests, AReferenceToAComponentNotBuiltYetIsFilledWhenItsInstanceIsBuilt)
{
    struct Case
    {
        const char* laterClass;
        bool fits;
    };
    const Case cases[] = {{"Listed", true}, {"ListBytes", false}};
    for (const Case& c : cases)
    {
        GameObject& cart = MakeObject("Cart");
        // The bytes need references that look genuine, so they are written against a finished
        // Listed component. Its ID is then exchanged for that of a component which has no script
        // yet, which imitates a file where the referenced component comes later.
        NuboBehaviour& standIn = Attach(cart, FieldScript("Listed"));
        NuboBehaviour& source = Attach(cart, FieldScript("Partner"));
        Partner* partner = InstanceOf<Partner>(source);
        Listed* standInInstance = InstanceOf<Listed>(standIn);
        partner->listed = standInInstance;
        partner->many = NewList<Listed*>({standInInstance, nullptr, standInInstance});
        partner->anything = standInInstance;
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        WriteObjectToBytes(source, bytes, 0);

        GameObject& other = MakeObject("Other");
        NuboBehaviour* later = CreateObjectOfType<NuboBehaviour>();
        other.AddComponentInternal(later);
        const int32_t standInID = standIn.GetInstanceID();
        const int32_t laterID = later->GetInstanceID();
        int replaced = 0;
        for (size_t at = 0; at + 4 <= bytes.size(); at += 4)
            if (std::memcmp(&bytes[at], &standInID, 4) == 0)
            {
                std::memcpy(&bytes[at], &laterID, 4);
                ++replaced;
            }
        // One ID from the field listed, two from the list many, whose middle entry is null, and
        // one from anything.
        ASSERT_EQ(replaced, 4) << c.laterClass;

        Partner* read = InstanceOf<Partner>(ReadCopy(bytes));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->listed, nullptr) << c.laterClass;
        EXPECT_EQ(read->anything, nullptr) << c.laterClass;
        // Reading the references must not make the component produce a placeholder object: it has
        // no script yet, so it could not have the right class, and other references would then
        // stick to it.
        EXPECT_EQ(later->GetInstance(), nullptr) << "no stand-in script object is bound to the component";

        // Building the instance is what completes the references read earlier. The slots were
        // remembered under the instance ID of the component, and they are filled now without
        // another read of the partner.
        later->SetScript(PPtr<NuboScript>(&FieldScript(c.laterClass)), nullptr);
        ScriptingObjectPtr instance = later->GetInstance();
        ASSERT_NE(instance, nullptr);
        // A slot is filled only when the new instance fits its declared class. A ListBytes is no
        // Listed, so in the second case this field and the list entries stay null, while the next
        // check shows that the Object field takes either class.
        EXPECT_EQ(reinterpret_cast<ScriptingObjectPtr>(read->listed) == instance, c.fits) << c.laterClass;
        EXPECT_EQ(reinterpret_cast<ScriptingObjectPtr>(read->anything), instance) << c.laterClass;
        ASSERT_NE(read->many, nullptr);
        ASSERT_EQ(read->many->Count(), 3);
        EXPECT_EQ(reinterpret_cast<ScriptingObjectPtr>((*read->many)[0]) == instance, c.fits) << c.laterClass;
        // This entry was null when it was stored and does not wait for any component, so it stays
        // null while its neighbours on both sides are filled.
        EXPECT_EQ((*read->many)[1], nullptr);
        EXPECT_EQ(reinterpret_cast<ScriptingObjectPtr>((*read->many)[2]) == instance, c.fits) << c.laterClass;
    }
}

// The checked read (by field name, from a stored description) fills lists as the binary read
// does.
TEST_F(ScriptFieldSerializationTests, CheckedReadFillsListsByFieldName)
{
    GameObject& cart = MakeObject("Cart");
    NuboScript& script = FieldScript("ListBytes");
    NuboBehaviour& source = Attach(cart, script);
    ListBytes* fields = InstanceOf<ListBytes>(source);
    fields->laps = NewList<std::int32_t>({3, 1, 4, 1, 5});
    fields->springList = NewList<Spring>({MakeSpring(1.0f, 2.0f, 3), MakeSpring(4.0f, 5.0f, 6)});
    TypeTree stored(kMemTempAlloc);
    BuildTypeTreeOfObject(source, stored, 0);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(source, bytes, 0);

    // Here the script is attached first, so the checked read finds an existing instance whose
    // lists are still null and has to create them.
    NuboBehaviour& copy = Attach(MakeObject("Copy"), script);
    MemoryCacheReader reader(bytes);
    CheckedReadTransfer transfer(stored, reader, 0, bytes.size(), 0);
    copy.TransferSafeRead(transfer);
    transfer.Finish();
    ListBytes* read = InstanceOf<ListBytes>(copy);
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->laps, nullptr);
    ASSERT_EQ(read->laps->Count(), 5);
    EXPECT_EQ((*read->laps)[4], 5);
    ASSERT_NE(read->springList, nullptr);
    ASSERT_EQ(read->springList->Count(), 2);
    EXPECT_EQ((*read->springList)[1].damping, 5.0f);
    EXPECT_EQ((*read->springList)[1].mode, 6);
    // A null array is stored without elements and read back as an empty one.
    ASSERT_NE(read->springs, nullptr);
    EXPECT_EQ(read->springs->Length(), 0);
}
}

namespace
{
using ScriptCurve = ZizavEngine::AnimationCurve;

// Copies the keys out through the script interface, so the test looks at the curve the way script
// code would.
std::vector<ZizavEngine::Keyframe> KeysOf(ScriptCurve* curve)
{
    std::vector<ZizavEngine::Keyframe> keys;
    for (std::int32_t i = 0; i < curve->get_length(); ++i)
        keys.push_back(curve->get_Item(i));
    return keys;
}

// Frees the engine curves of the script curves of a Curved instance.
void FreeCurves(Curved* curved)
{
    for (ScriptCurve* curve : {curved->curve, curved->missing})
        if (curve != nullptr)
            curve->Cleanup();
    if (curved->curves != nullptr)
        for (std::int32_t i = 0; i < curved->curves->Length(); ++i)
            if ((*curved->curves)[i] != nullptr)
                (*curved->curves)[i]->Cleanup();
}

TEST_F(ScriptFieldSerializationTests, CurveFieldsMoveAsEngineCurvesAndNullOnesAsTheDefaultCurve)
{
    GameObject& cart = MakeObject("Cart");
    NuboBehaviour& source = Attach(cart, FieldScript("Curved"));
    Curved* curved = InstanceOf<Curved>(source);
    ASSERT_NE(curved, nullptr);
    // A straight line from 0 at time 0 to 4 at time 2, so its value at time 1 has to be 2. The
    // wrap mode set next is stored apart from the keys and checked separately.
    curved->curve = ScriptCurve::Linear(0.0f, 0.0f, 2.0f, 4.0f);
    curved->curve->set_postWrapMode(2);
    curved->curves = plat::do2rur::NewArray<ScriptCurve*>(2);
    (*curved->curves)[0] = ScriptCurve::Constant(0.0f, 1.0f, 5.0f);
    curved->after = 3;

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(source, bytes, 0);
    // Writing a null curve leaves the field null.
    EXPECT_EQ(curved->missing, nullptr);
    // The second element was never set. The write puts a default curve into the stream for it but
    // must not put one into the source, or saving would change the object being saved.
    EXPECT_EQ((*curved->curves)[1], nullptr);
    NuboBehaviour& copy = ReadCopy(bytes);
    Curved* read = InstanceOf<Curved>(copy);
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->curve, nullptr);
    EXPECT_NE(read->curve, curved->curve);
    const std::vector<ZizavEngine::Keyframe> keys = KeysOf(read->curve);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[1].get_time(), 2.0f);
    EXPECT_EQ(read->curve->get_postWrapMode(), 2);
    EXPECT_EQ(read->curve->Evaluate(1.0f), 2.0f);
    // A null field was stored as the default curve and reads as one.
    ASSERT_NE(read->missing, nullptr);
    EXPECT_EQ(read->missing->get_length(), 0);
    EXPECT_EQ(read->missing->get_preWrapMode(), 8);
    ASSERT_NE(read->curves, nullptr);
    ASSERT_EQ(read->curves->Length(), 2);
    EXPECT_EQ((*read->curves)[0]->Evaluate(0.5f), 5.0f);
    ASSERT_NE((*read->curves)[1], nullptr);
    EXPECT_EQ((*read->curves)[1]->get_length(), 0);
    // The field after the curves is where the curves' bytes end.
    EXPECT_EQ(read->after, 3);

    // Read again into the same instance: the array of the same count and its curves are kept.
    Array<ScriptCurve*>* kept = read->curves;
    ScriptCurve* first = (*kept)[0];
    // The second read meets an instance that already has curves. The array has the stored count,
    // so it is reused, and so is each curve object in it; their engine curves are refilled and not
    // replaced.
    ReadObjectFromBytes(copy, bytes, 0);
    EXPECT_EQ(InstanceOf<Curved>(copy)->curves, kept);
    EXPECT_EQ((*kept)[0], first);
    // The two instances own separate engine curves, so both have to be released.
    FreeCurves(curved);
    FreeCurves(InstanceOf<Curved>(copy));
}

TEST_F(ScriptFieldSerializationTests, CurveFieldsAreDescribedAndCheckedReadLikeEngineCurves)
{
    GameObject& cart = MakeObject("Cart");
    NuboScript& script = FieldScript("Curved");
    NuboBehaviour& source = Attach(cart, script);
    Curved* curved = InstanceOf<Curved>(source);
    // The line rises from 1 to 3 over one second, so halfway through it is at 2, the value
    // expected after the checked read.
    curved->curve = ScriptCurve::Linear(0.0f, 1.0f, 1.0f, 3.0f);
    TypeTree stored(kMemTempAlloc);
    BuildTypeTreeOfObject(source, stored, 0);
    const int node = stored.FindChild(0, "curve");
    ASSERT_GE(node, 0);
    EXPECT_STREQ(stored.Type(node), "AnimationCurve");
    EXPECT_EQ(stored.Node(node).m_Version, 2);
    for (const char* child : {"m_Curve", "m_PreInfinity", "m_PostInfinity", "m_RotationOrder"})
        EXPECT_GE(stored.FindChild(node, child), 0) << child;
    const int list = stored.FindChild(0, "curves");
    ASSERT_GE(list, 0);
    EXPECT_STREQ(stored.Type(list), "vector");

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(source, bytes, 0);
    NuboBehaviour* copy = CreateObjectOfType<NuboBehaviour>();
    copy->SetScript(PPtr<NuboScript>(&script), nullptr);
    MemoryCacheReader reader(bytes);
    CheckedReadTransfer transfer(stored, reader, 0, bytes.size(), 0);
    copy->TransferSafeRead(transfer);
    transfer.Finish();
    Curved* read = InstanceOf<Curved>(*copy);
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->curve, nullptr);
    EXPECT_EQ(read->curve->Evaluate(0.5f), 2.0f);
    EXPECT_EQ(read->curve->get_length(), 2);
    FreeCurves(curved);
    FreeCurves(read);
}
} // namespace

namespace
{
// New runs the script constructor, which allocates the native record, so Record can be used
// straight away. The caller has to release the style, as FreeStyles does.
StyleScript* NewStyle(const char* name)
{
    StyleScript* style = plat::do2rur::New<StyleScript>();
    style->Record().m_Name = name;
    return style;
}

// Goes through every style an instance can own and passes over nulls, which are normal in a source
// object because writing leaves unset styles unset.
void FreeStyles(Styled* styled)
{
    for (StyleScript* style : {styled->style, styled->missing})
        if (style != nullptr)
            style->Free();
    if (styled->styles != nullptr)
        for (std::int32_t i = 0; i < styled->styles->Length(); ++i)
            if ((*styled->styles)[i] != nullptr)
                (*styled->styles)[i]->Free();
}

TEST_F(ScriptFieldSerializationTests, StyleFieldsMoveTheirNativeRecordAndAreToldAfterEachRead)
{
    GameObject& cart = MakeObject("Cart");
    NuboBehaviour& source = Attach(cart, FieldScript("Styled"));
    Styled* styled = InstanceOf<Styled>(source);
    ASSERT_NE(styled, nullptr);
    styled->style = NewStyle("title");
    // The values differ from those of a default record. Rich text, for instance, is on by default
    // and is turned off here, and stretch height is the other way round, so a field the transfer
    // missed would keep its default and be caught.
    GUIStyleRecord& record = styled->style->Record();
    record.m_OnFocused.m_TextColor = ColorRGBAf {1.0f, 0.5f, 0.25f, 0.75f};
    record.m_Padding.m_Bottom = -3;
    record.m_FontSize = 14;
    record.m_RichText = false;
    record.m_StretchHeight = true;
    record.m_ContentOffset = Vector2f {1.5f, -2.0f};
    record.m_FixedHeight = 40.0f;
    styled->styles = plat::do2rur::NewArray<StyleScript*>(3);
    (*styled->styles)[0] = NewStyle("a");
    (*styled->styles)[2] = NewStyle("c");
    styled->after = 77;

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(source, bytes, 0);
    // A null style is written as the default record and stays null.
    EXPECT_EQ(styled->missing, nullptr);
    EXPECT_EQ((*styled->styles)[1], nullptr);

    StyleReads().clear();
    NuboBehaviour& copy = ReadCopy(bytes);
    Styled* read = InstanceOf<Styled>(copy);
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->style, nullptr);
    const GUIStyleRecord& back = read->style->Record();
    EXPECT_STREQ(back.m_Name.c_str(), "title");
    EXPECT_EQ(back.m_OnFocused.m_TextColor.g, 0.5f);
    EXPECT_EQ(back.m_OnFocused.m_TextColor.a, 0.75f);
    EXPECT_EQ(back.m_Padding.m_Bottom, -3);
    EXPECT_EQ(back.m_FontSize, 14);
    EXPECT_FALSE(back.m_RichText);
    EXPECT_TRUE(back.m_StretchHeight);
    EXPECT_EQ(back.m_ContentOffset.y, -2.0f);
    EXPECT_EQ(back.m_FixedHeight, 40.0f);
    // The default record: rich text and stretch width on, opaque black text in every state.
    ASSERT_NE(read->missing, nullptr);
    const GUIStyleRecord& plain = read->missing->Record();
    EXPECT_TRUE(plain.m_RichText);
    EXPECT_TRUE(plain.m_StretchWidth);
    EXPECT_FALSE(plain.m_StretchHeight);
    EXPECT_EQ(plain.m_Hover.m_TextColor.a, 1.0f);
    EXPECT_EQ(plain.m_Hover.m_TextColor.r, 0.0f);
    EXPECT_EQ(plain.m_Font.instanceID, 0);
    ASSERT_NE(read->styles, nullptr);
    ASSERT_EQ(read->styles->Length(), 3);
    EXPECT_STREQ((*read->styles)[2]->Record().m_Name.c_str(), "c");
    EXPECT_EQ(read->after, 77);
    // Each read style once; the array's elements in index order after all of them were read.
    EXPECT_EQ(read->style->afterDeserialize, 1);
    EXPECT_EQ(read->missing->afterDeserialize, 1);
    // The first two entries come from style and from missing, which was read as a default record
    // with no name. Then come the three array elements, where the empty middle entry is the one
    // that was null in the source.
    EXPECT_EQ(StyleReads(), (std::vector<std::string> {"title", "", "a", "", "c"}));
    FreeStyles(styled);
    FreeStyles(read);
}

TEST_F(ScriptFieldSerializationTests, StyleFieldsAreDescribedFieldByFieldAndCheckedReadOnlyWhenPresent)
{
    GameObject& cart = MakeObject("Cart");
    NuboScript& script = FieldScript("Styled");
    NuboBehaviour& source = Attach(cart, script);
    Styled* styled = InstanceOf<Styled>(source);
    styled->style = NewStyle("body");
    styled->style->Record().m_Alignment = 4;
    TypeTree stored(kMemTempAlloc);
    BuildTypeTreeOfObject(source, stored, 0);
    const int node = stored.FindChild(0, "style");
    ASSERT_GE(node, 0);
    EXPECT_STREQ(stored.Type(node), "GUIStyle");
    const char* const order[] = {"m_Name", "m_Normal", "m_OnFocused", "m_Border", "m_Overflow", "m_Font", "m_FontSize", "m_FontStyle", "m_Alignment", "m_WordWrap", "m_RichText", "m_TextClipping", "m_ImagePosition", "m_ContentOffset", "m_FixedWidth", "m_FixedHeight", "m_StretchWidth", "m_StretchHeight"};
    // Each child must have a larger index than the one before, starting from the style node
    // itself. A missing child gives -1 and fails the same check, so presence and order are tested
    // together.
    int previous = node;
    for (const char* child : order)
    {
        const int at = stored.FindChild(node, child);
        ASSERT_GT(at, previous) << child;
        previous = at;
    }
    const int state = stored.FindChild(node, "m_Hover");
    EXPECT_STREQ(stored.Type(state), "GUIStyleState");
    EXPECT_STREQ(stored.Type(stored.FindChild(state, "m_Background")), "PPtr<Texture2D>");
    EXPECT_STREQ(stored.Type(stored.FindChild(node, "m_Font")), "PPtr<Font>");
    EXPECT_STREQ(stored.Type(stored.FindChild(node, "m_Border")), "RectOffset");
    EXPECT_STREQ(stored.Type(stored.FindChild(node, "m_RichText")), "bool");

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(source, bytes, 0);
    NuboBehaviour* copy = CreateObjectOfType<NuboBehaviour>();
    copy->SetScript(PPtr<NuboScript>(&script), nullptr);
    Styled* read = InstanceOf<Styled>(*copy);
    ASSERT_NE(read, nullptr);
    StyleReads().clear();
    MemoryCacheReader reader(bytes);
    CheckedReadTransfer transfer(stored, reader, 0, bytes.size(), 0);
    copy->TransferSafeRead(transfer);
    transfer.Finish();
    // Fetched again after the transfer instead of using the earlier pointer, so the checks apply
    // to whatever instance the behaviour holds once the read is done.
    read = InstanceOf<Styled>(*copy);
    ASSERT_NE(read->style, nullptr);
    EXPECT_EQ(read->style->Record().m_Alignment, 4);
    EXPECT_EQ(read->style->afterDeserialize, 1);
    // Exactly one entry carries this name, since the other style that was read has no name. Two
    // entries would mean that the style was told twice about the same read.
    EXPECT_EQ(std::count(StyleReads().begin(), StyleReads().end(), std::string("body")), 1);
    FreeStyles(styled);
    FreeStyles(read);
}

// Moves each ID by 100, so the answers for 1 to 9 are 101 to 109 and cannot be confused with the
// originals.
class AddHundred : public GenerateIDFunctor
{
public:
    int32_t GenerateInstanceID(int32_t instanceID, uint32_t) override
    {
        seen.push_back(instanceID);
        return instanceID + 100;
    }
    std::vector<int32_t> seen;
};

TEST_F(ScriptFieldSerializationTests, ARemapPassesTheNineStyleReferencesInOrderAndReplacesOnlyThem)
{
    GameObject& cart = MakeObject("Cart");
    NuboBehaviour& behaviour = Attach(cart, FieldScript("Styled"));
    Styled* styled = InstanceOf<Styled>(behaviour);
    styled->style = NewStyle("refs");
    GUIStyleRecord& record = styled->style->Record();
    // The array lists the states in the order in which the remap is expected to visit them. Their
    // backgrounds get the IDs 1 to 8 and the font 9, so the visited IDs form a rising sequence if
    // the order holds.
    GUIStyleState* states[] = {&record.m_Normal, &record.m_Hover, &record.m_Active, &record.m_Focused, &record.m_OnNormal, &record.m_OnHover, &record.m_OnActive, &record.m_OnFocused};
    for (int i = 0; i < 8; ++i)
        states[i]->m_Background.instanceID = i + 1;
    record.m_Font.instanceID = 9;
    record.m_FontSize = 12;

    AddHundred look;
    RemapPPtrTransfer peek(0, false, &look);
    behaviour.TransferRemapPPtr(peek);
    std::vector<int32_t> styleIDs;
    // The functor also sees the references of the behaviour itself, which are not of interest
    // here. The filter keeps the range that was handed out to the style above.
    for (int32_t id : look.seen)
        if (id >= 1 && id <= 9)
            styleIDs.push_back(id);
    EXPECT_EQ(styleIDs, (std::vector<int32_t> {1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(styled->style->Record().m_Font.instanceID, 9);

    AddHundred write;
    RemapPPtrTransfer change(0, true, &write);
    behaviour.TransferRemapPPtr(change);
    const GUIStyleRecord& after = styled->style->Record();
    EXPECT_EQ(after.m_Normal.m_Background.instanceID, 101);
    EXPECT_EQ(after.m_OnFocused.m_Background.instanceID, 108);
    EXPECT_EQ(after.m_Font.instanceID, 109);
    EXPECT_EQ(after.m_FontSize, 12);
    EXPECT_STREQ(after.m_Name.c_str(), "refs");
    // Exchanging references is not a read, so the style must not be told about one, although its
    // record has been changed.
    EXPECT_EQ(styled->style->afterDeserialize, 0);
    FreeStyles(styled);
}
} // namespace

namespace
{
// The four offsets live in native memory behind the script object, which owns them. The pointer
// stops being valid when Cleanup is called on that object.
int32_t* OffsetBlockOf(ZizavEngine::RectOffset* offset)
{
    return static_cast<int32_t*>(offset->m_Ptr.m_value);
}

::Gradient& NativeGradientOf(ZizavEngine::Gradient* gradient)
{
    return *static_cast<::Gradient*>(gradient->m_Ptr.m_value);
}

// The bytes of the value-type fields, which lie before the offset's reference.
size_t ValueBytes(const EngineValues& values)
{
    return static_cast<size_t>(reinterpret_cast<const uint8_t*>(&values.padding) - reinterpret_cast<const uint8_t*>(&values.cell));
}

// Nearly every component gets a number of its own, so a swapped pair or a shifted field changes
// the expected bytes.
void FillEngineValues(EngineValues& values)
{
    values.cell.m_X = 3;
    values.cell.m_Y = -4;
    values.voxel.m_X = 5;
    values.voxel.m_Y = 6;
    values.voxel.m_Z = -7;
    values.area.m_XMin = 8;
    values.area.m_YMin = 9;
    values.area.m_Width = 10;
    values.area.m_Height = 11;
    values.box.m_Position.m_X = 12;
    values.box.m_Position.m_Y = 13;
    values.box.m_Position.m_Z = 14;
    values.box.m_Size.m_X = 15;
    values.box.m_Size.m_Y = 16;
    values.box.m_Size.m_Z = 17;
    // Column by column in memory: element (row R, column C) holds R * 10 + C.
    float* pose = &values.pose.m00;
    // In memory the columns follow each other: the element of row 1, column 0 has index 0 * 4 + 1
    // = 1 and holds 10. In the stream the rows follow each other, so the same 10 is the fifth of
    // the sixteen numbers.
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            pose[column * 4 + row] = static_cast<float>(row * 10 + column);
    values.mask.m_Mask = 0x00F0F001;
    values.property.id = 77;
    values.padding = plat::do2rur::New<ZizavEngine::RectOffset>();
    int32_t* block = OffsetBlockOf(values.padding);
    block[0] = 1;
    block[1] = 2;
    block[2] = 3;
    block[3] = 4;
    values.voxels = plat::do2rur::NewArray<ZizavEngine::Vector3Int>(2);
    (*values.voxels)[0].m_X = 20;
    (*values.voxels)[1].m_Z = 21;
}

TEST_F(ScriptFieldSerializationTests, IntegerVectorsMatricesMasksNamesAndOffsetsMoveAsTheirEngineValues)
{
    GameObject& cart = MakeObject("Cart");
    NuboScript& script = FieldScript("EngineValues");
    NuboBehaviour& source = Attach(cart, script);
    EngineValues* values = InstanceOf<EngineValues>(source);
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(Ops(scripting_object_get_class(reinterpret_cast<ScriptingObjectPtr>(values)), {kScriptTransferBinaryRead, 0}),
        (std::vector<ScriptValueOp> {ScriptValueOp::kVector2Int, ScriptValueOp::kVector3Int, ScriptValueOp::kRectInt, ScriptValueOp::kBoundsInt,
            ScriptValueOp::kMatrix4x4, ScriptValueOp::kLayerMask, ScriptValueOp::kPropertyName, ScriptValueOp::kRectOffset, ScriptValueOp::kArray}));
    FillEngineValues(*values);

    std::vector<uint8_t> expected;
    // Fifteen numbers in field order: two for cell, three for voxel, four for area and six for
    // box, position before size.
    for (int32_t value : {3, -4, 5, 6, -7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17})
        AppendInt(expected, value);
    // The matrix is stored row by row.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            AppendFloat(expected, static_cast<float>(row * 10 + column));
    // The mask and the property's id come first, then the four offsets, then the array voxels as
    // its count of 2 and its elements (20, 0, 0) and (0, 0, 21).
    for (int32_t value : {0x00F0F001, 77, 1, 2, 3, 4, 2, 20, 0, 0, 0, 0, 21})
        AppendInt(expected, value);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(source, bytes, 0);
    ASSERT_GE(bytes.size(), expected.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - static_cast<ptrdiff_t>(expected.size()), bytes.end()), expected);

    EngineValues* read = InstanceOf<EngineValues>(ReadCopy(bytes));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(std::memcmp(&read->cell, &values->cell, ValueBytes(*values)), 0);
    EXPECT_EQ(read->pose.m10, 10.0f);
    EXPECT_EQ(read->box.m_Size.m_Z, 17);
    EXPECT_EQ(read->mask.m_Mask, 0x00F0F001);
    ASSERT_NE(read->padding, nullptr);
    // The offsets belong to an object of their own, so the copy needs a separate one. Sharing it
    // would also make the cleanup at the end release the same memory twice.
    EXPECT_NE(read->padding, values->padding);
    EXPECT_EQ(std::vector<int32_t>(OffsetBlockOf(read->padding), OffsetBlockOf(read->padding) + 4), (std::vector<int32_t> {1, 2, 3, 4}));
    ASSERT_NE(read->voxels, nullptr);
    ASSERT_EQ(read->voxels->Length(), 2);
    EXPECT_EQ((*read->voxels)[1].m_Z, 21);

    // Described as the engine's own values, so a checked read fills them by name.
    TypeTree stored(kMemTempAlloc);
    BuildTypeTreeOfObject(source, stored, 0);
    struct Expected
    {
        const char* field;
        const char* type;
        int version;
    };
    for (const Expected& row : std::initializer_list<Expected> {{"cell", "int2_storage", 1}, {"voxel", "int3_storage", 1}, {"area", "RectInt", 1},
             {"box", "BoundsInt", 1}, {"pose", "Matrix4x4f", 1}, {"mask", "BitField", 2}, {"property", "string", 1}, {"padding", "RectOffset", 1}})
    {
        const int node = stored.FindChild(0, row.field);
        ASSERT_GE(node, 0) << row.field;
        EXPECT_STREQ(stored.Type(node), row.type) << row.field;
        EXPECT_EQ(stored.Node(node).m_Version, row.version) << row.field;
    }
    EXPECT_GE(stored.FindChild(stored.FindChild(0, "pose"), "e13"), 0);
    EXPECT_GE(stored.FindChild(stored.FindChild(0, "box"), "m_Position"), 0);
    NuboBehaviour* checked = CreateObjectOfType<NuboBehaviour>();
    // The script is set in advance, so the instance exists when the checked read starts, just as
    // for a component that is read again after a change of layout.
    checked->SetScript(PPtr<NuboScript>(&script), nullptr);
    MemoryCacheReader reader(bytes);
    CheckedReadTransfer transfer(stored, reader, 0, bytes.size(), 0);
    checked->TransferSafeRead(transfer);
    transfer.Finish();
    EngineValues* safe = InstanceOf<EngineValues>(*checked);
    ASSERT_NE(safe, nullptr);
    EXPECT_EQ(std::memcmp(&safe->cell, &values->cell, ValueBytes(*values)), 0);
    ASSERT_NE(safe->padding, nullptr);
    EXPECT_EQ(OffsetBlockOf(safe->padding)[3], 4);
    for (EngineValues* owner : {values, read, safe})
        owner->padding->Cleanup();
}

TEST_F(ScriptFieldSerializationTests, GradientFieldsMoveAsEngineGradientsAndNullOnesAsTheDefault)
{
    GameObject& cart = MakeObject("Cart");
    NuboBehaviour& source = Attach(cart, FieldScript("Shaded"));
    Shaded* shaded = InstanceOf<Shaded>(source);
    ASSERT_NE(shaded, nullptr);
    shaded->gradient = plat::do2rur::New<ZizavEngine::Gradient>();
    const GradientColorKey keys[] = {{ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 0.0f}, {ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), 0.5f}, {ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f), 1.0f}};
    NativeGradientOf(shaded->gradient).SetColorKeys(keys, 3);
    NativeGradientOf(shaded->gradient).m_Mode = ::Gradient::kModeFixed;
    // The array holds the same gradient object as the field. It is written in full at both places,
    // and the loop at the end has to take the sharing into account.
    shaded->gradients = plat::do2rur::NewArray<ZizavEngine::Gradient*>(2);
    (*shaded->gradients)[1] = shaded->gradient;
    shaded->after = 9;

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(source, bytes, 0);
    EXPECT_EQ(shaded->missing, nullptr);
    EXPECT_EQ((*shaded->gradients)[0], nullptr);
    Shaded* read = InstanceOf<Shaded>(ReadCopy(bytes));
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->gradient, nullptr);
    EXPECT_NE(read->gradient, shaded->gradient);
    const ::Gradient& gradient = NativeGradientOf(read->gradient);
    EXPECT_EQ(gradient.m_NumColorKeys, 3);
    EXPECT_EQ(gradient.m_Keys[1].b, 1.0f);
    EXPECT_EQ(gradient.m_Mode, ::Gradient::kModeFixed);
    ASSERT_NE(read->missing, nullptr);
    // Compared with a newly constructed engine gradient and not with a fixed number, so the test
    // follows the engine's default if that changes.
    EXPECT_EQ(NativeGradientOf(read->missing).m_NumColorKeys, ::Gradient().m_NumColorKeys);
    ASSERT_NE(read->gradients, nullptr);
    ASSERT_EQ(read->gradients->Length(), 2);
    ASSERT_NE((*read->gradients)[0], nullptr);
    EXPECT_EQ(NativeGradientOf((*read->gradients)[1]).m_ColorTimes[1], gradient.m_ColorTimes[1]);
    // The bytes after the gradients are the next field's.
    EXPECT_EQ(read->after, 9);
    for (Shaded* owner : {shaded, read})
    {
        for (ZizavEngine::Gradient* each : {owner->gradient, owner->missing})
            if (each != nullptr)
                each->Cleanup();
        // The object shared between the field and the array was released above, so the loop passes
        // over it; cleaning it a second time would release its native gradient twice.
        for (std::int32_t i = 0; i < owner->gradients->Length(); ++i)
            if ((*owner->gradients)[i] != nullptr && (*owner->gradients)[i] != owner->gradient)
                (*owner->gradients)[i]->Cleanup();
    }
}
} // namespace

TEST_F(ScriptFieldSerializationTests, AFixedBufferMovesAsAnArrayAndAReadFillsAtMostItsCapacity)
{
    using Op = ScriptValueOp;
    // Three commands for the whole behaviour: the struct timing, the buffer as a single value, and
    // the integer behind it. The buffer counts as one command with an element operation, like an
    // array, and not as a nested object with children.
    EXPECT_EQ(Ops(Timed::StaticClass(), {kScriptTransferBinaryRead, 0}), (std::vector<Op> {Op::kNestedObject, Op::kFixedBuffer, Op::kInt32}));
    // Kept in the references-only list too.
    EXPECT_EQ(Ops(Timed::StaticClass(), {kScriptTransferRemap, 1}), (std::vector<Op> {Op::kNestedObject, Op::kFixedBuffer}));
    SerializationCommandList list;
    BuildSerializationCommands(Timed::StaticClass(), {kScriptTransferBinaryRead, 0}, list);
    ASSERT_EQ(list.commands.size(), 3u);
    EXPECT_EQ(list.commands[1].elementOp, Op::kInt32);
    EXPECT_EQ(list.commands[1].metaFlags & 0x8000000u, 0x8000000u);

    GameObject& cart = MakeObject("Cart");
    NuboScript& script = FieldScript("Timed");
    NuboBehaviour& source = Attach(cart, script);
    Timed* timed = InstanceOf<Timed>(source);
    ASSERT_NE(timed, nullptr);
    const std::int32_t laps[4] = {1, 2, 3, 4};
    // Copied as bytes because the struct exposes the first element alone as a field; the other
    // three lie in the storage behind it.
    std::memcpy(&timed->timing.laps, laps, sizeof(laps));
    timed->timing.after = 7;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(source, bytes, 0);
    std::vector<uint8_t> tail;
    // The buffer is stored like an array, with its count of 4 ahead of the elements. The final 7
    // is the field after the buffer.
    for (std::int32_t value : {4, 1, 2, 3, 4, 7})
        AppendInt(tail, value);
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - static_cast<ptrdiff_t>(tail.size()), bytes.end()), tail);

    struct Case
    {
        const char* name;
        std::vector<std::int32_t> stored;
        std::vector<std::int32_t> expected;
    };
    // In the second case six numbers are stored for four places: the last two must be skipped in
    // the stream without being written to memory. In the third case two numbers arrive, and the
    // other two places keep the 9 they were given before the read.
    const Case cases[] = {
        {"the full buffer", {1, 2, 3, 4}, {1, 2, 3, 4}},
        {"more than it holds", {10, 11, 12, 13, 14, 15}, {10, 11, 12, 13}},
        {"fewer: the rest is kept", {20, 21}, {20, 21, 9, 9}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        dynamic_array<uint8_t> stored(kMemTempAlloc);
        // Cuts off the 24 bytes of the script fields and keeps the engine part in front, to which
        // each case then adds a count, its own elements and the 7.
        stored.assign(bytes.begin(), bytes.end() - static_cast<ptrdiff_t>(tail.size()));
        std::vector<uint8_t> values;
        AppendInt(values, static_cast<std::int32_t>(c.stored.size()));
        for (std::int32_t value : c.stored)
            AppendInt(values, value);
        AppendInt(values, 7);
        stored.insert(stored.end(), values.begin(), values.end());
        NuboBehaviour& target = Attach(MakeObject("Target"), script);
        Timed* into = InstanceOf<Timed>(target);
        const std::int32_t nines[4] = {9, 9, 9, 9};
        std::memcpy(&into->timing.laps, nines, sizeof(nines));
        ReadObjectFromBytes(target, stored, 0);
        into = InstanceOf<Timed>(target);
        std::vector<std::int32_t> read(4);
        std::memcpy(read.data(), &into->timing.laps, sizeof(laps));
        EXPECT_EQ(read, c.expected);
        // Checks both directions at once. If surplus elements were left unread, this field would
        // take its value from one of them, and if they were written past the buffer, they could
        // land on it.
        EXPECT_EQ(into->timing.after, 7);
    }
}
