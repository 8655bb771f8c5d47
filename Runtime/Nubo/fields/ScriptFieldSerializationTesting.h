// The script classes the field serialization tests store and read, and their fixture: scripts
// of those classes attached to game objects, written and read back.
#pragma once

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Nubo/GUIStyle.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Nubo/NuboScriptCache.h"
#include "Runtime/Nubo/NuboTesting.h"
#include "Runtime/Nubo/fields/ScriptFieldSerialization.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/NuboManager.h"
#include "Runtime/Serialize/CheckedReadTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/ObjectReading.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Scripts/Engine/math/AnimationCurve.h"
#include "Scripts/Engine/math/Gradient.h"
#include "Scripts/Engine/gui/RectOffset.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/Serialization.h"
#include "Scripts/Engine/ZizavEvent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace fieldtest
{
using plat::do2rur::Array;
// The alias names the runtime's generic list. Besides Count and Add, the tests look at its
// Capacity and its _items array, because a list stores the elements in use and not the room it
// has.
template<class T>
using ScriptList = System::Collections::Generic::List<T>;

// Marked serializable where the test assembly is defined, so it can be stored inline as a field,
// as an array element and inside Mount. Its two fields take four bytes each, so a second array
// element begins eight bytes after the first.
struct Tuning
{
    DO2RUR_STRUCT(Tuning)
    DO2RUR_FIELD(Public, float, grip)
    DO2RUR_FIELD(Public, std::int32_t, gears)
    DO2RUR_END
};

// A serializable class that is no engine object: a field of this type is stored by value, as one
// nested command followed by the two commands for text and value. Two fields pointing at one Note
// therefore read back as two separate Notes.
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
    // The count of writes sits in a field marked NotSerialized, so it stays with the written
    // object and never reaches the copy.
    void OnBeforeSerialize() override { ++before; }
    // This counter is itself a stored field. The callback runs after the field has been read, so a
    // stored 0 becomes 1 in the copy; if the callback ran first, the read would overwrite the
    // count with 0 again.
    void OnAfterDeserialize() override { ++after; }
    DO2RUR_FIELD(Public, std::int32_t, after)
    DO2RUR_FIELD(Public | NotSerialized, std::int32_t, before)
    DO2RUR_END
};

// The declaration order is part of what is tested: the expected command list in
// CommandsFollowDeclarationOrderWithNestedValuesFlattened spells it out, so a field added or moved
// here needs the same change there. The private tuning is stored because it is given the
// SerializeField attribute in its definition; the private hidden has no such attribute and is left
// out, as are skipped and fixed.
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
    // In the stream the title comes third, behind count and dropped. NewLayout has it first, so a
    // read by position would take the bytes of count for a string length.
    DO2RUR_FIELD(Public, std::int32_t, count)
    DO2RUR_FIELD(Public, float, dropped)
    DO2RUR_FIELD(Public, System::String*, title)
    DO2RUR_END
};

// Shares count and title with OldLayout by name and type but not by position. It has no place for
// dropped, and added has no stored value to take.
class NewLayout : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(NewLayout, ZizavEngine::NuboBehaviour)
public:
    // A value other than zero shows that a field without stored data keeps what the constructor
    // gave it. With 0 here, a read that cleared the field would look the same.
    void Ctor() { added = 7; }
    DO2RUR_METHOD(Ctor)
    DO2RUR_FIELD(Public, System::String*, title)
    DO2RUR_FIELD(Public, std::int32_t, added)
    DO2RUR_FIELD(Public, std::int32_t, count)
    DO2RUR_END
};

class Loop;
// Link and Loop hold each other and both are serializable, so embedding them by value would never
// end by itself. The depth limit is what stops the walk over their fields.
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

// The walk starts with first at depth 0, then alternates between Loop.next at the odd depths and
// Link.next at the even ones. Depth 7 is a Loop.next and still allowed; the Link.next at depth 8
// is refused.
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

// Covers the ways an element can move: by a value handler (laps, tags), as nested fields
// (springList, springs, notes) and as an engine reference (targets). The list command test goes
// through the fields in this order, and targets is the one field that a references-only list
// keeps.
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

// Holds nothing but arrays and lists made of four-byte values, so the script part of the stream is
// a plain run of counts and elements that a test can write out by hand.
class ListBytes : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ListBytes, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ScriptList<std::int32_t>*, laps)
    DO2RUR_FIELD(Public, Array<Spring>*, springs)
    DO2RUR_FIELD(Public, ScriptList<Spring>*, springList)
    DO2RUR_END
};

// The field listed and the elements of many accept a Listed, while anything accepts whatever
// engine object comes. With a component of another script class, a reference that was waiting for
// it can thus be refused in the first two and filled in the third.
class Partner : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(Partner, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, Listed*, listed)
    DO2RUR_FIELD(Public, ScriptList<Listed*>*, many)
    DO2RUR_FIELD(Public, ZizavEngine::Object*, anything)
    DO2RUR_END
};

// The integer behind the curves is a position check: if the commands for the curves, the null one
// included, consumed too few or too many bytes, it would read back wrong.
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

inline std::vector<std::string>& StyleReads()
{
    // A static inside an inline function is one object for the whole program, so each source file
    // that includes this header sees the same log. It keeps growing until someone clears it.
    static std::vector<std::string> reads;
    return reads;
}

// The immediate-mode GUI module's style class as the serializer sees it: a native record behind
// its first field, told after every read.
class StyleScript : public System::Object
{
    DO2RUR_CLASS(StyleScript, System::Object)
public:
    // The record is a native allocation behind a raw pointer, which the script object does not
    // release by itself. Whoever makes a StyleScript has to call Free for it.
    void Ctor() { m_Ptr.m_value = new GUIStyle(); }
    DO2RUR_METHOD(Ctor)
    void InternalOnAfterDeserialize()
    {
        // The counter belongs to this object and the log to all of them. The name is taken from
        // the record at the moment of the call, so an entry also tells whether the name had been
        // read by then.
        ++afterDeserialize;
        StyleReads().push_back(Record().m_Name.c_str());
    }
    DO2RUR_METHOD(InternalOnAfterDeserialize)
    GUIStyle& Record() { return *static_cast<GUIStyle*>(m_Ptr.m_value); }
    // Setting the pointer to null makes a second call harmless, since deleting null does nothing.
    // Record dereferences the pointer and must not be called after this.
    void Free()
    {
        delete static_cast<GUIStyle*>(m_Ptr.m_value);
        m_Ptr.m_value = nullptr;
    }
    DO2RUR_FIELD(Internal, System::IntPtr, m_Ptr)
    DO2RUR_FIELD(Public, std::int32_t, afterDeserialize)
    DO2RUR_END
};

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
    // The plain fields frame the arrays. The array loose adds no bytes, because its element class
    // is not serializable, so last directly follows after in the stream and would read wrong if
    // loose left anything behind.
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
    // The padding is a class and its field holds an object reference, unlike the structs around it
    // that lie inline in the script object. The last field moves one of the structs as array
    // elements.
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
    // The named element takes four bytes and the rest twelve, which makes the sixteen bytes of
    // four integers. The rest is not declared to the class builder, so the metadata shows a struct
    // with a single field.
    DO2RUR_STRUCT(LapBuffer)
    DO2RUR_FIELD(Public, std::int32_t, FixedElementField)
    DO2RUR_END
    std::int32_t rest[3];
};

// What makes laps a fixed buffer is the attribute it receives in the assembly definition; its type
// alone is a struct that is not marked serializable. The integer behind it shows whether the whole
// buffer was consumed.
struct Timing
{
    DO2RUR_STRUCT(Timing)
    DO2RUR_FIELD(Public, LapBuffer, laps)
    DO2RUR_FIELD(Public, std::int32_t, after)
    DO2RUR_END
};

class Timed : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(Timed, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, Timing, timing)
    DO2RUR_END
};

// A struct stored inline inside another inline struct.
struct Mount
{
    // Inside Mount the fields lie at 0 for before, 4 and 8 for the two parts of tuning, and 12 for
    // after. An offset that is wrong by one field therefore lands in a neighbour with a different
    // expected value.
    DO2RUR_STRUCT(Mount)
    DO2RUR_FIELD(Public, std::int32_t, before)
    DO2RUR_FIELD(Public, Tuning, tuning)
    DO2RUR_FIELD(Public, std::int32_t, after)
    DO2RUR_END
};

class Mounted : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(Mounted, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, std::int32_t, lead)
    DO2RUR_FIELD(Public, Mount, mount)
    DO2RUR_END
};

// A serializable class holding a reference, so arrays of it are remapped.
class Anchor : public System::Object
{
    DO2RUR_CLASS(Anchor, System::Object)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Object*, target)
    DO2RUR_END
};

// Arrays of every element width the type tree aligns differently, and references single, in
// arrays, in lists and inside an array of nested objects.
class Packed : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(Packed, ZizavEngine::NuboBehaviour)
public:
    // The first four arrays hold no references and stay out of a remap. There are two single
    // references so that one can point at a destroyed object while the other keeps a live one.
    DO2RUR_FIELD(Public, Array<std::uint8_t>*, bytes)
    DO2RUR_FIELD(Public, Array<std::int16_t>*, shorts)
    DO2RUR_FIELD(Public, Array<std::int32_t>*, words)
    DO2RUR_FIELD(Public, Array<System::String*>*, labels)
    DO2RUR_FIELD(Public, ZizavEngine::Object*, target)
    DO2RUR_FIELD(Public, ZizavEngine::Object*, kept)
    DO2RUR_FIELD(Public, Array<ZizavEngine::Object*>*, targets)
    DO2RUR_FIELD(Public, ScriptList<ZizavEngine::Object*>*, targetList)
    DO2RUR_FIELD(Public, Array<Anchor*>*, anchors)
    DO2RUR_END
};

// What the event listeners heard, in order: "<method>[:argument]".
inline std::vector<std::string>& EventHeard()
{
    // Shared by the whole program in the same way as the log in StyleReads, so entries from
    // earlier events remain until it is cleared.
    static std::vector<std::string> heard;
    return heard;
}

// A script whose methods persistent event listeners call.
class Heeding : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(Heeding, ZizavEngine::NuboBehaviour)
public:
    // The methods differ in their one argument, so an entry tells both which overload of the
    // listener call ran and what it passed. Floats are written by std::to_string with six
    // decimals, so 2.5 is heard as "Scale:2.500000"; a null string is heard as "<null>" and an
    // empty one as nothing after the colon.
    void Ping() { EventHeard().push_back("Ping"); }
    DO2RUR_METHOD(Ping)
    void Count(std::int32_t n) { EventHeard().push_back("Count:" + std::to_string(n)); }
    DO2RUR_METHOD(Count)
    void Scale(float f) { EventHeard().push_back("Scale:" + std::to_string(f)); }
    DO2RUR_METHOD(Scale)
    void Say(System::String* text) { EventHeard().push_back("Say:" + (text != nullptr ? text->ToUtf8() : std::string("<null>"))); }
    DO2RUR_METHOD(Say)
    void Toggle(bool on) { EventHeard().push_back(on ? "Toggle:on" : "Toggle:off"); }
    DO2RUR_METHOD(Toggle)
    void Take(ZizavEngine::Object* object) { EventHeard().push_back(object != nullptr ? "Take:object" : "Take:<null>"); }
    DO2RUR_METHOD(Take)
    DO2RUR_END
};

// Events configured in the data, as a scene's relay script holds them.
class Relayed : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(Relayed, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Events::ZizavEvent<>*, fired)
    DO2RUR_FIELD(Public, ZizavEngine::Events::ZizavEvent<bool>*, switched)
    DO2RUR_FIELD(Public, std::int32_t, after)
    DO2RUR_END
};

// An event's records as older data stored them: the same class names, the former field names.
namespace former
{
// These records are registered under the namespace FieldTests.Former, so they can carry the
// engine's class names without being the engine's classes. They nest from the event through its
// group and the list of calls down to this argument record.
class ArgumentCache : public System::Object
{
    DO2RUR_CLASS(ArgumentCache, System::Object)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Object*, objectArgument)
    DO2RUR_FIELD(Public, System::String*, objectArgumentAssemblyTypeName)
    DO2RUR_FIELD(Public, std::int32_t, intArgument)
    DO2RUR_FIELD(Public, float, floatArgument)
    DO2RUR_FIELD(Public, System::String*, stringArgument)
    DO2RUR_END
};

class PersistentCall : public System::Object
{
    DO2RUR_CLASS(PersistentCall, System::Object)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Object*, instance)
    DO2RUR_FIELD(Public, System::String*, methodName)
    DO2RUR_FIELD(Public, std::int32_t, mode)
    DO2RUR_FIELD(Public, ArgumentCache*, arguments)
    DO2RUR_FIELD(Public, std::int32_t, enabled)
    DO2RUR_END
};

class PersistentCallGroup : public System::Object
{
    DO2RUR_CLASS(PersistentCallGroup, System::Object)
public:
    DO2RUR_FIELD(Public, ScriptList<PersistentCall*>*, m_Listeners)
    DO2RUR_END
};

class ZizavEvent : public System::Object
{
    DO2RUR_CLASS(ZizavEvent, System::Object)
public:
    DO2RUR_FIELD(Public, PersistentCallGroup*, m_PersistentListeners)
    DO2RUR_END
};
}

// Its two fields have the names they have in Relayed, so data written from this class can be
// matched to Relayed by field name. Nothing here corresponds to the field switched.
class FormerRelayed : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(FormerRelayed, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, former::ZizavEvent*, fired)
    DO2RUR_FIELD(Public, std::int32_t, after)
    DO2RUR_END
};

// The order in which the callbacks of one transfer ran.
inline std::vector<std::string>& CallbackOrder()
{
    // The log is shared by nested receivers and their containers, which is what makes their
    // relative order visible. A test clears it just before the transfer it wants to observe.
    static std::vector<std::string> order;
    return order;
}

// A nested callback receiver: its own pair sits among its container's commands.
class Tracked : public System::Object, public ZizavEngine::ISerializationCallbackReceiver
{
    DO2RUR_CLASS(Tracked, System::Object)
public:
    void OnBeforeSerialize() override { CallbackOrder().push_back("Tracked.before"); }
    // The value in the text shows that the object's field had been read by the time of the call; a
    // callback that ran too early would report 0.
    void OnAfterDeserialize() override { CallbackOrder().push_back("Tracked.after:" + std::to_string(value)); }
    DO2RUR_FIELD(Public, std::int32_t, value)
    DO2RUR_END
};

// A script base class with fields of its own and the callbacks its derived script inherits.
class Chassis : public ZizavEngine::NuboBehaviour, public ZizavEngine::ISerializationCallbackReceiver
{
    // The derived Roadster does not declare the callbacks again, so its transfers call these. The
    // wheel count in the second message serves the same purpose as the value in Tracked.
    DO2RUR_CLASS(Chassis, ZizavEngine::NuboBehaviour)
public:
    void OnBeforeSerialize() override { CallbackOrder().push_back("Chassis.before"); }
    void OnAfterDeserialize() override { CallbackOrder().push_back("Chassis.after:" + std::to_string(wheels)); }
    DO2RUR_FIELD(Public, std::int32_t, wheels)
    DO2RUR_END
};

// One plain object may sit in two fields; a nested receiver follows them.
class Roadster : public Chassis
{
    // The front and back fields may point at one Note, and tracked may be null when a write
    // starts. The write then makes a Tracked and leaves it in the field, which changes the script
    // object being written.
    DO2RUR_CLASS(Roadster, Chassis)
public:
    DO2RUR_FIELD(Public, Note*, front)
    DO2RUR_FIELD(Public, Note*, back)
    DO2RUR_FIELD(Public, Tracked*, tracked)
    DO2RUR_FIELD(Public, std::int32_t, seats)
    DO2RUR_END
};

// The underlying type is 64 bits wide on purpose: that is what the enum handling refuses. The
// scripting metadata knows the values as Near and Far, registered separately with the test
// assembly.
enum class Reach : std::int64_t
{
    kNear,
    kFar,
};

// A 64-bit enum field, which no handler takes.
class Ranged : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(Ranged, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, Reach, reach)
    DO2RUR_FIELD(Public, std::int32_t, after)
    DO2RUR_END
};

}

namespace fieldtest
{
inline System::String* Text(const char* utf8)
{
    return System::String::New(utf8);
}

inline std::string Utf8(System::String* text)
{
    // Null gets a text of its own, so that it can be told from an empty string. The difference
    // matters because a null string is written as an empty one and reads back as "".
    return text != nullptr ? text->ToUtf8() : std::string("<null>");
}

class ScriptFieldSerializationTests : public NuboTest
{
protected:
    void RegisterTestClasses() override
    {
        // The base class registers its own classes first; the manager class is added because
        // several tests create a NuboManager through CreateObjectOfType.
        NuboTest::RegisterTestClasses();
        NuboManager::RegisterClass();
    }
    void TearDown() override
    {
        // The manager slot is global state. Without this reset, the next test would start with a
        // manager that belongs to this one, and the assemblies it lists decide which nested
        // classes are serialized.
        SetGlobalManager(kNuboManagerSlot, nullptr);
        NuboTest::TearDown();
    }

    // Makes a new script asset on every call, even for the same class name. A test that needs two
    // behaviours on one asset keeps the returned reference and passes it to Attach twice.
    NuboScript& FieldScript(const char* className)
    {
        NuboScript* script = CreateObjectOfType<NuboScript>();
        script->SetNames("FieldTests.dll", "FieldTests", className);
        script->OnLoaded(0);
        return *script;
    }

    // The behaviour has no script object until SetScript runs, so InstanceOf gives a usable result
    // only after this. The component is added to its game object first, so the instance is built
    // for a component that already has its owner.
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
        // The copy is given no script by hand: the stored bytes carry the script reference among
        // the engine fields, and the read builds the instance from it. It is not attached to a
        // game object either.
        NuboBehaviour* copy = CreateObjectOfType<NuboBehaviour>();
        ReadObjectFromBytes(*copy, bytes, 0);
        return *copy;
    }

    // The behaviour given the bytes through a checked read against the stored tree.
    NuboBehaviour& ReadChecked(NuboBehaviour& behaviour, const TypeTree& stored, const dynamic_array<uint8_t>& bytes)
    {
        // The tree has to describe the bytes as they were written, not the class as it is now; the
        // transfer matches the two by field name. The behaviour may be a fresh one, which takes
        // its script from the data, or one that already has a script.
        MemoryCacheReader reader(bytes);
        CheckedReadTransfer transfer(stored, reader, 0, bytes.size(), 0);
        behaviour.TransferSafeRead(transfer);
        transfer.Finish();
        return behaviour;
    }

    // Builds a temporary list outside any script cache and keeps just the operation of each
    // command. The new list starts with its warning byte cleared, so a call can log the depth
    // warning even if an earlier call did.
    std::vector<ScriptCommandOperation> Ops(ScriptingClassPtr klass, ScriptCommandKey key)
    {
        SerializationCommandList list;
        BuildSerializationCommands(MakeScriptBuildContext(klass, key), list, false, nullptr);
        std::vector<ScriptCommandOperation> ops;
        for (const SerializationCommand& command : list.commands)
            ops.push_back(command.operation);
        return ops;
    }

    // The operations a kind registered, found by the class a handler serves.
    struct KindOperations
    {
        // The record is borrowed from the registration, which keeps it for later calls. It must
        // not be null, since the accessors below read through it without a check.
        const ScriptTransferKind* kind;

        const ScriptTypeHandler& Handler(const char* className) const
        {
            // The search compares plain class names without their namespace and takes the first
            // match, so "Vector3" is enough to find the engine's type.
            for (const ScriptTypeHandler& handler : kind->handlers)
                if (std::strcmp(scripting_class_get_name(handler.klass), className) == 0)
                    return handler;
            // ADD_FAILURE marks the test as failed but lets it go on. The empty static handler
            // gives the returned reference something that outlives the call, with null for its
            // operations.
            ADD_FAILURE() << "no handler for " << className;
            static const ScriptTypeHandler kNone {};
            return kNone;
        }
        ScriptCommandOperation Single(const char* className) const { return Handler(className).single; }
        ScriptCommandOperation Elements(const char* className) const { return Handler(className).array; }
        ScriptCommandOperation Fixed(const char* className) const { return Handler(className).fixedBuffer; }
        ScriptCommandOperation Array() const { return kind->array; }
        ScriptCommandOperation Nested() const { return kind->nestedObject; }
        ScriptCommandOperation NestedElements() const { return kind->nestedObjectArray; }
        ScriptCommandOperation Callback() const { return kind->callback; }
        ScriptCommandOperation Reference() const { return kind->objectReference.single; }
        ScriptCommandOperation ReferenceElements() const { return kind->objectReference.array; }
    };

    // Meant for registered kinds: GetScriptTransferKind returns null for the numbers 0 and 4, for
    // example, and such a result has no handlers to look through.
    static KindOperations OperationsOf(ScriptCommandKey key) { return KindOperations {GetScriptTransferKind(key)}; }
};

// Raw stream words, as the serializer writes them.
inline void AppendWord(std::vector<uint8_t>& bytes, const void* value)
{
    // Copies exactly four bytes in the memory order of the machine, so the value has to be at
    // least that wide. On a little-endian machine 1.5f becomes 00 00 C0 3F.
    const uint8_t* raw = static_cast<const uint8_t*>(value);
    bytes.insert(bytes.end(), raw, raw + 4);
}

inline void AppendInt(std::vector<uint8_t>& bytes, int32_t value)
{
    AppendWord(bytes, &value);
}

inline void AppendFloat(std::vector<uint8_t>& bytes, float value)
{
    AppendWord(bytes, &value);
}
}
