/*
 * Tests how the fields of script objects are turned into command lists and how these lists write,
 * read, describe and remap the fields. Most tests attach a script class from the test assembly to
 * a game object, fill its managed instance, write it to bytes and read the bytes into a second
 * behaviour, directly or through a stored type tree. Others build command lists and compare their
 * operations with the handlers registered for the transfer kind, so they need no stream at all.
 * The classes must be registered under the assembly names that the script assets use, and the
 * global script manager is set only by the tests that check its influence.
 */
#include "Runtime/Nubo/fields/ScriptFieldSerializationTesting.h"
#include "Scripts/Engine/Transform.h"

#include <algorithm>
#include <string>
#include <vector>

namespace fieldtest
{
// The style class lives in an assembly of its own because its definition places it, under the name
// GUIStyle, in the GUI module and not in the test assembly.
DO2RUR_ASSEMBLY(RegisterStyleModule, "ZizavEngine.IMGUIModule.dll")
{
    a.Reg<StyleScript>();
}

DO2RUR_ASSEMBLY(RegisterFieldTests, "FieldTests.dll")
{
    // Each class registered here also has a definition further down that gives its names and
    // attributes, so a new test class needs both entries.
    a.Reg<Tuning>().Reg<Note>().Reg<Counted>().Reg<Fields>().Reg<OldLayout>().Reg<NewLayout>();
    a.Reg<Link>().Reg<Loop>().Reg<Cyclic>().Reg<Spring>().Reg<Listed>().Reg<ListBytes>().Reg<Partner>().Reg<Curved>().Reg<Styled>().Reg<Loose>().Reg<NoteArray>().Reg<EngineValues>().Reg<Shaded>();
    a.Reg<LapBuffer>().Reg<Timing>().Reg<Timed>().Reg<Mount>().Reg<Mounted>();
    // The enum goes through its own call and has no definition below. The values have to agree
    // with the C++ enumerators, where kNear is 0 and kFar is 1.
    a.Enum<Reach>("FieldTests", "Reach", {{"Near", 0}, {"Far", 1}});
    a.Reg<Anchor>().Reg<Packed>().Reg<Ranged>().Reg<Heeding>().Reg<Relayed>();
    a.Reg<Tracked>().Reg<Chassis>().Reg<Roadster>();
    a.Reg<former::ArgumentCache>().Reg<former::PersistentCall>().Reg<former::PersistentCallGroup>().Reg<former::ZizavEvent>().Reg<FormerRelayed>();
}
}

// Marking a class or struct serializable is what allows it to be stored inside another. The
// scripts themselves do not carry the mark, and Loose lacks it on purpose, which is why arrays of
// it are left out.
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
DO2RUR_DEFINE(fieldtest::Mount, "FieldTests.dll", "FieldTests", "Mount", .serializable())
DO2RUR_DEFINE(fieldtest::Mounted, "FieldTests.dll", "FieldTests", "Mounted")
DO2RUR_DEFINE(fieldtest::Shaded, "FieldTests.dll", "FieldTests", "Shaded")
DO2RUR_DEFINE(fieldtest::Anchor, "FieldTests.dll", "FieldTests", "Anchor", .serializable())
DO2RUR_DEFINE(fieldtest::Packed, "FieldTests.dll", "FieldTests", "Packed")
DO2RUR_DEFINE(fieldtest::Ranged, "FieldTests.dll", "FieldTests", "Ranged")
DO2RUR_DEFINE(fieldtest::Heeding, "FieldTests.dll", "FieldTests", "Heeding")
DO2RUR_DEFINE(fieldtest::Relayed, "FieldTests.dll", "FieldTests", "Relayed")
DO2RUR_DEFINE(fieldtest::former::ArgumentCache, "FieldTests.dll", "FieldTests.Former", "ArgumentCache", .serializable())
DO2RUR_DEFINE(fieldtest::former::PersistentCall, "FieldTests.dll", "FieldTests.Former", "PersistentCall", .serializable())
DO2RUR_DEFINE(fieldtest::former::PersistentCallGroup, "FieldTests.dll", "FieldTests.Former", "PersistentCallGroup", .serializable())
DO2RUR_DEFINE(fieldtest::former::ZizavEvent, "FieldTests.dll", "FieldTests.Former", "ZizavEvent", .serializable())
DO2RUR_DEFINE(fieldtest::Tracked, "FieldTests.dll", "FieldTests", "Tracked", .serializable().implements<ZizavEngine::ISerializationCallbackReceiver>())
DO2RUR_DEFINE(fieldtest::Chassis, "FieldTests.dll", "FieldTests", "Chassis", .implements<ZizavEngine::ISerializationCallbackReceiver>())
DO2RUR_DEFINE(fieldtest::Roadster, "FieldTests.dll", "FieldTests", "Roadster")
DO2RUR_DEFINE(fieldtest::FormerRelayed, "FieldTests.dll", "FieldTests", "FormerRelayed")
DO2RUR_DEFINE(fieldtest::StyleScript, "ZizavEngine.IMGUIModule.dll", "ZizavEngine", "GUIStyle")

void RegisterFieldTestAssembly()
{
    // Script assets made by FieldScript name "FieldTests.dll", and that name is introduced by the
    // second of these calls; the first one adds the GUI module that holds the style class.
    fieldtest::RegisterStyleModule();
    fieldtest::RegisterFieldTests();
}

namespace
{
using namespace fieldtest;

// One object with a field of nearly every supported sort goes through the stream. The copy is a
// different managed instance, so a value found in it must have come from the bytes or from its
// constructor.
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
    // A third has no exact binary form, and its float and double roundings differ, so a double
    // that was moved as a float would fail the exact comparison. The 64-bit value on the next line
    // does not fit in 32 bits for the same purpose.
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
    // Fills the array with 10, 11 and 12. The check after the read looks at the last one, which is
    // right only if the stride and the count were right too.
    for (int i = 0; i < 3; ++i)
        (*fields->numbers)[i] = 10 + i;
    fields->names = plat::do2rur::NewArray<System::String*>(2);
    (*fields->names)[0] = Text("left");
    (*fields->names)[1] = nullptr;
    // Just the second element is given a value, in its second field. With eight bytes per element
    // it sits twelve bytes into the array data, so a wrong element stride would miss it.
    fields->tunings = plat::do2rur::NewArray<Tuning>(2);
    (*fields->tunings)[1].gears = 3;
    // The field holds the managed wrapper of a game object. Such a reference is stored as the
    // identity of the object and not as its contents, in contrast to note above.
    fields->target = static_cast<ZizavEngine::Object*>(Scripting::ScriptingWrapperFor(&chassis));
    // Both fields get values although they are not stored; otherwise the zeros expected in the
    // copy would prove nothing.
    fields->hidden = 11;
    fields->skipped = 12;
    fields->position.z = 4.5f;
    fields->colors = plat::do2rur::NewArray<ZizavEngine::Color>(2);
    (*fields->colors)[1].g = 0.25f;

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    // The write also runs the OnBeforeSerialize of the nested receiver once, which the last check
    // of this test counts.
    WriteObjectToBytes(source, bytes, 0);
    NuboBehaviour& copy = ReadCopy(bytes);
    Fields* read = InstanceOf<Fields>(copy);
    ASSERT_NE(read, nullptr);
    // Makes sure that the comparisons below do not look at the object that was filled above.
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
    // A plain script object is embedded by value, so the copy owns a new Note with equal contents.
    // The engine reference further down must instead be the very same wrapper.
    EXPECT_NE(read->note, fields->note);
    EXPECT_EQ(Utf8(read->note->text), "nested");
    EXPECT_EQ(read->note->value, 9);
    ASSERT_NE(read->numbers, nullptr);
    ASSERT_EQ(read->numbers->Length(), 3);
    EXPECT_EQ((*read->numbers)[2], 12);
    ASSERT_NE(read->names, nullptr);
    ASSERT_EQ(read->names->Length(), 2);
    EXPECT_EQ(Utf8((*read->names)[0]), "left");
    // The stream has no form for a null string: the null element was written as an empty string,
    // and an empty string is what comes back.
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
    // The source had 12 here and the copy has its constructed 0, so the value was not in the
    // stream.
    EXPECT_EQ(read->skipped, 0);
    // The test never assigns this field. Nested objects that are null get made during a transfer,
    // so both the source and the copy have one. The copy reads the stored count 0 and then its
    // callback raises it to 1.
    ASSERT_NE(read->counted, nullptr);
    EXPECT_EQ(read->counted->after, 1);
    EXPECT_EQ(fields->counted->before, 1);
}

TEST_F(ScriptFieldSerializationTests, CommandsFollowDeclarationOrderWithNestedValuesFlattened)
{
    const KindOperations readOps = OperationsOf({kScriptTransferBinaryRead, 0});
    // The references-only list has four commands: one for target, then the nested command of
    // counted with its two callbacks. The integer inside counted is gone, but the callbacks are
    // kept, so a receiver still hears of a remap.
    const KindOperations remapOps = OperationsOf({kScriptTransferRemap, 1});
    // The 26 operations follow the fields in turn. The first eight are single values, with the
    // character served by the same operation as UInt16. Then tuning and note each give a nested
    // command plus two children, numbers and names give one array command each, and tunings gives
    // one plus the two fields of its element. After the reference, counted gives a nested command
    // whose integer lies between two callbacks, followed by the vector and the color array.
    const std::vector<ScriptCommandOperation> expected = {readOps.Single("Int32"), readOps.Single("Boolean"), readOps.Single("Single"), readOps.Single("Double"), readOps.Single("Int64"), readOps.Single("UInt16"), readOps.Single("SByte"), readOps.Single("String"),
        readOps.Nested(), readOps.Single("Single"), readOps.Single("Int32"), readOps.Nested(), readOps.Single("String"), readOps.Single("Int32"), readOps.Array(), readOps.Array(), readOps.Array(), readOps.Single("Single"), readOps.Single("Int32"),
        readOps.Reference(), readOps.Nested(), readOps.Callback(), readOps.Single("Int32"), readOps.Callback(), readOps.Single("Vector3"), readOps.Array()};
    // The three fields hidden, skipped and fixed at the end of the class must add nothing, since
    // the whole list is compared.
    EXPECT_EQ(Ops(Fields::StaticClass(), {kScriptTransferBinaryRead, 0}), expected);
    // Only what can hold references is remapped.
    EXPECT_EQ(Ops(Fields::StaticClass(), {kScriptTransferRemap, 1}), (std::vector<ScriptCommandOperation> {remapOps.Reference(), remapOps.Nested(), remapOps.Callback(), remapOps.Callback()}));
}

TEST_F(ScriptFieldSerializationTests, TypeTreeDescribesScriptFieldsAfterTheEngineFields)
{
    GameObject& cart = MakeObject("Cart");
    NuboBehaviour& behaviour = Attach(cart, FieldScript("Fields"));
    TypeTree tree(kMemTempAlloc);
    // The tree is built from the behaviour as a whole, so it holds the engine's own fields as well
    // as those of the script, all as children of node 0.
    BuildTypeTreeOfObject(behaviour, tree, 0);
    struct Case
    {
        const char* name;
        const char* type;
        uint32_t flags;
    };
    // The type names are those of the stored form, not of the script: a bool is described as
    // "UInt8" and a string as "string". An array of a nested struct is named after the struct, as
    // tunings shows, while arrays of handled values are called "vector".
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
        // A field that is not found gives -1, so the assertion comes before the index is used to
        // read the node.
        ASSERT_GE(node, 0) << c.name;
        EXPECT_STREQ(tree.Type(node), c.type) << c.name;
        // Just the listed bits are required and others may be set as well. A row with 0 therefore
        // checks the name and type alone.
        EXPECT_EQ(tree.Node(node).m_MetaFlag & c.flags, c.flags) << c.name;
    }
    // Node indices grow in the order of the description, so a smaller index means that the script
    // reference is stored first. The reader depends on it: it needs the script before it can know
    // which fields follow.
    EXPECT_LT(tree.FindChild(0, "m_Script"), tree.FindChild(0, "count"));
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
    // The description has to be taken while the script still names the old class, because it must
    // match the bytes written next.
    TypeTree stored(kMemTempAlloc);
    BuildTypeTreeOfObject(source, stored, 0);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(source, bytes, 0);

    // The script now names the new layout.
    script.SetNames("FieldTests.dll", "FieldTests", "NewLayout");
    // Changing the names alone does not move the asset to the other class; the rebuild follows so
    // that the copy's script reference, which leads to this same asset, yields a NewLayout.
    script.Rebuild();
    NuboBehaviour& copy = ReadChecked(*CreateObjectOfType<NuboBehaviour>(), stored, bytes);
    NewLayout* read = InstanceOf<NewLayout>(copy);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->count, 5);
    EXPECT_EQ(Utf8(read->title), "kept");
    // The stored tree has no node of this name, so the value set by the constructor remains.
    EXPECT_EQ(read->added, 7);
}

TEST_F(ScriptFieldSerializationTests, DamagedArrayCountsReadNoElementsAndDoNotCrash)
{
    GameObject& cart = MakeObject("Cart");
    NuboBehaviour& source = Attach(cart, FieldScript("Fields"));
    Fields* fields = InstanceOf<Fields>(source);
    // The two counts to be damaged belong to an array of plain integers and one of nested structs,
    // since their elements are read by different operations.
    fields->numbers = plat::do2rur::NewArray<std::int32_t>(2);
    fields->tunings = plat::do2rur::NewArray<Tuning>(1);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(source, bytes, 0);
    // Every 2 and 1 count word becomes a count past the data.
    for (size_t at = 0; at + 4 <= bytes.size(); at += 4)
    {
        int32_t word;
        std::memcpy(&word, &bytes[at], 4);
        if (word == 2 || word == 1)
        {
            // More than two billion elements cannot be in a buffer of this size, so the read has
            // to reject the count before it allocates or copies anything for it.
            word = 0x7ffffff0;
            std::memcpy(&bytes[at], &word, 4);
        }
    }
    // Cleared just before the read, so that a message counted below was caused by the damaged
    // data.
    log.Clear();
    NuboBehaviour& copy = ReadCopy(bytes);
    Fields* read = InstanceOf<Fields>(copy);
    ASSERT_NE(read, nullptr);
    EXPECT_GT(log.Count(), 0u);
    // The field may be left null or hold an empty array; either one means that no element was
    // taken from the data.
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
    // Built directly and without a script cache, so the warning byte is the one inside this new
    // list and the result does not depend on earlier tests.
    BuildSerializationCommands(MakeScriptBuildContext(Cyclic::StaticClass(), {kScriptTransferBinaryRead, 0}), list, false, nullptr);
    const ScriptCommandOperation nestedObject = OperationsOf({kScriptTransferBinaryRead, 0}).Nested();
    int nested = 0;
    for (const SerializationCommand& command : list.commands)
        nested += command.operation == nestedObject ? 1 : 0;
    // One nested command for each depth from 0 to 7. The field at depth 8 is refused, so it adds a
    // warning in place of a command.
    EXPECT_EQ(nested, 8);
    int warnings = 0;
    // The message must begin with the limit text and then list the path of fields, from the
    // refused one at depth 8 back to the script's own field at depth 0.
    for (const std::string& message : log.Messages())
        if (message.find("Serialization depth limit 7 exceeded at 'FieldTests::") == 0)
        {
            ++warnings;
            EXPECT_NE(message.find("8: FieldTests::"), std::string::npos);
            EXPECT_NE(message.find("0: FieldTests::Cyclic.first"), std::string::npos);
        }
    EXPECT_EQ(warnings, 1);
}

// The caller's depth-warned byte goes into each of the class's five builds and comes back set.
TEST_F(ScriptFieldSerializationTests, AClassesDepthWarningIsCarriedThroughItsListsAndBackToTheCaller)
{
    struct Case
    {
        uint8_t before;
        int warnings;
    };
    // With the byte clear, the first list to reach the limit logs and the others stay silent,
    // which gives one warning. With the byte already set, nothing is logged at all.
    for (const Case& c : {Case {0, 1}, Case {1, 0}})
    {
        log.Clear();
        // A cache that knows nothing but its class is enough here; no script asset or behaviour is
        // involved.
        NuboScriptCache cache;
        cache.klass = Cyclic::StaticClass();
        uint8_t depthWarned = c.before;
        EXPECT_NE(GetSerializationCommands(&cache, {kScriptTransferBinaryRead, 0}, depthWarned), nullptr);
        EXPECT_EQ(depthWarned, 1) << int(c.before);
        ASSERT_NE(cache.serializationCache, nullptr);
        // Asking for one key builds the lists of all five cached keys, although the test has asked
        // for the binary read alone.
        EXPECT_EQ(cache.serializationCache->count, 5);
        for (int i = 0; i < cache.serializationCache->count; ++i)
            EXPECT_EQ(cache.serializationCache->slots[i].list.depthWarned, 1) << i;
        int warnings = 0;
        for (const std::string& message : log.Messages())
            warnings += message.find("Serialization depth limit 7 exceeded at ") == 0 ? 1 : 0;
        EXPECT_EQ(warnings, c.warnings) << int(c.before);
        // The cache is a local made by hand, so the test releases what was built for it. The
        // pointer inside is not used again, as the cache ends with this pass.
        FreeScriptSerializationCache(cache.serializationCache);
    }
}

// The depth warning names the script asset, among the script manager's scripts, of the class
// that declares the refused field (Link.next, at depth 8 of Cyclic's list).
TEST_F(ScriptFieldSerializationTests, TheDepthWarningNamesTheManagersScriptOfTheClass)
{
    struct Case
    {
        bool listed;
    };
    for (const Case& c : {Case {true}, Case {false}})
    {
        // The script is one for Link because the refused field is declared there, although the
        // list being built is that of Cyclic.
        NuboScript& script = FieldScript("Link");
        NuboManager* manager = CreateObjectOfType<NuboManager>(kMemManager);
        manager->m_AssemblyNames.push_back("FieldTests.dll");
        // The asset exists in both cases. The difference is whether the manager lists it, so the
        // second case shows that the warning looks there and not among the loaded scripts at
        // large.
        if (c.listed)
            manager->m_Scripts.scripts.push_back(PPtr<Object>(&script));
        // The names and scripts are filled in before the manager is put in its slot and loaded.
        // The second case replaces the manager of the first, so no listed script is carried over.
        SetGlobalManager(kNuboManagerSlot, manager);
        manager->OnLoaded(0);
        log.Clear();
        SerializationCommandList list;
        BuildSerializationCommands(MakeScriptBuildContext(Cyclic::StaticClass(), {kScriptTransferBinaryRead, 0}), list, false, nullptr);
        int warnings = 0;
        for (const CapturedLog& entry : log.Logs())
            if (entry.message.find("Serialization depth limit 7 exceeded at ") == 0)
            {
                ++warnings;
                // Without a listed script the warning is still logged, but with the instance ID 0,
                // which means that it points to no object.
                EXPECT_EQ(entry.instanceID, c.listed ? script.GetInstanceID() : 0);
                EXPECT_NE(entry.mode & 0x200u, 0u);
            }
        EXPECT_EQ(warnings, 1) << c.listed;
    }
}

// Every kind's table holds the same classes in the same order; only the binary read's
// byte-swapped twin has no operations. Fixed-size buffers exist for the core number types only,
// and the byte and character rows share the operations of the boolean and unsigned 16-bit rows.
TEST_F(ScriptFieldSerializationTests, EveryTransferKindRegistersItsHandlersInTableOrder)
{
    // The order is compared as well as the contents, so a handler added to the tables has to be
    // entered here at the same position.
    const std::vector<std::string> rows = {"Int32", "Boolean", "Single", "String", "Vector3", "Vector3Int", "Vector2", "Vector2Int", "Quaternion", "Color",
        "Bounds", "BoundsInt", "Byte", "Int16", "Int64", "Char", "Vector4", "Rect", "RectInt", "Matrix4x4", "Color32", "LayerMask", "PropertyName",
        "AnimationCurve", "Gradient", "RectOffset", "SByte", "UInt16", "UInt32", "UInt64", "Double"};
    const std::vector<std::string> fixedBuffers = {"Int32", "Boolean", "Single", "Byte", "Int16", "Int64", "Char", "SByte", "UInt16", "UInt32", "UInt64", "Double"};
    // These two numbers lie outside the registered kinds, one below them and one in a gap between
    // them, and must give null instead of an empty record.
    EXPECT_EQ(GetScriptTransferKind({0, 0}), nullptr);
    EXPECT_EQ(GetScriptTransferKind({4, 0}), nullptr);
    struct Case
    {
        uint8_t id;
        bool operations;
    };
    const Case cases[] = {{kScriptTransferBinaryRead, true}, {kScriptTransferSwappedRead, false}, {kScriptTransferBinaryWrite, true},
        {kScriptTransferCheckedRead, true}, {kScriptTransferTypeTree, true}, {kScriptTransferRemap, true}};
    for (const Case& c : cases)
    {
        const ScriptTransferKind* kind = GetScriptTransferKind({c.id, 0});
        ASSERT_NE(kind, nullptr) << int(c.id);
        // Whether a list keeps references only is decided while it is built. Both settings use the
        // same record of handlers, so the same pointer is expected.
        EXPECT_EQ(GetScriptTransferKind({c.id, 1}), kind);
        std::vector<std::string> names;
        for (const ScriptTypeHandler& handler : kind->handlers)
        {
            const std::string name = scripting_class_get_name(handler.klass);
            names.push_back(name);
            const bool fixed = std::find(fixedBuffers.begin(), fixedBuffers.end(), name) != fixedBuffers.end();
            // Comparing the presence of an operation with the expected flag covers both
            // directions: the swapped read must have none, and the other kinds must not lack one.
            EXPECT_EQ(handler.single != nullptr, c.operations) << name;
            EXPECT_EQ(handler.array != nullptr, c.operations) << name;
            // A fixed buffer operation is expected where the kind has operations and the type is
            // one of the twelve plain number types; strings, vectors and the other engine types
            // have none.
            EXPECT_EQ(handler.fixedBuffer != nullptr, c.operations && fixed) << name;
            EXPECT_EQ(handler.metaFlags, name == "Boolean" ? 0x100u : name == "Char" ? 0x2000000u
                                                                                     : 0u)
                << name;
            EXPECT_EQ(handler.hasReferences, name == "GUIStyle" ? 1 : 0) << name;
        }
        // The style class may or may not have a row, and if it has one it comes last. It is
        // dropped before the comparison so that the expected list fits both cases.
        if (!names.empty() && names.back() == "GUIStyle")
            names.pop_back();
        EXPECT_EQ(names, rows) << int(c.id);
        EXPECT_EQ(kind->objectReference.klass, ZizavEngine::Object::StaticClass());
        EXPECT_EQ(kind->objectReference.hasReferences, 1);
        EXPECT_EQ(kind->objectReference.fixedBuffer, nullptr);
        EXPECT_EQ(kind->objectReference.single != nullptr, c.operations);
        EXPECT_EQ(kind->nestedObject != nullptr, c.operations);
        // The record of the swapped read holds nulls. Its equalities below would hold without
        // saying anything, and the check that UInt32 and Int32 differ would fail.
        if (!c.operations)
            continue;
        const KindOperations ops {kind};
        // A byte is moved like a boolean, so the two rows share their functions. The signed and
        // unsigned 32-bit rows do not, although their values have the same width.
        EXPECT_EQ(ops.Single("Byte"), ops.Single("Boolean"));
        EXPECT_EQ(ops.Elements("Byte"), ops.Elements("Boolean"));
        EXPECT_EQ(ops.Single("UInt16"), ops.Single("Char"));
        EXPECT_EQ(ops.Fixed("UInt16"), ops.Fixed("Char"));
        EXPECT_NE(ops.Single("UInt32"), ops.Single("Int32"));
    }
    // Each kind moves values its own way.
    EXPECT_NE(OperationsOf({kScriptTransferBinaryRead, 0}).Single("Int32"), OperationsOf({kScriptTransferBinaryWrite, 0}).Single("Int32"));
    // The check is repeated for the array operation, since reading has to make or resize an array
    // while writing just walks over one.
    EXPECT_NE(OperationsOf({kScriptTransferBinaryRead, 0}).Array(), OperationsOf({kScriptTransferBinaryWrite, 0}).Array());
}

// Nested classes come only from the assemblies the script manager lists.
TEST_F(ScriptFieldSerializationTests, NestedClassesOutsideTheManagersAssembliesAreNotSerialized)
{
    struct Case
    {
        const char* assembly;
        bool nested;
    };
    // The first row lists the assembly that holds Note, Tuning and Counted. The second lists
    // another one, and the same class must then lose its nested values.
    const Case cases[] = {{"FieldTests.dll", true}, {"ZizavEngine.CoreModule.dll", false}};
    for (const Case& c : cases)
    {
        NuboManager* manager = CreateObjectOfType<NuboManager>(kMemManager);
        manager->m_AssemblyNames.push_back(c.assembly);
        SetGlobalManager(kNuboManagerSlot, manager);
        // Loading comes after the names are filled in and the manager is in its slot, so the list
        // is complete by the time the commands are built.
        manager->OnLoaded(0);
        const std::vector<ScriptCommandOperation> ops = Ops(Fields::StaticClass(), {kScriptTransferBinaryRead, 0});
        const ScriptCommandOperation nested = OperationsOf({kScriptTransferBinaryRead, 0}).Nested();
        EXPECT_EQ(std::count(ops.begin(), ops.end(), nested) > 0, c.nested) << c.assembly;
        // The plain fields of the script stay even when its nested classes are refused, so the
        // list gets shorter but not empty.
        EXPECT_FALSE(ops.empty()) << c.assembly;
    }
}

// Sends one instance ID to another and notes every ID it sees.
class SwapOne : public GenerateIDFunctor
{
public:
    // Passing 0 for both IDs gives a functor that changes nothing, which the later remap tests use
    // when only the side effects of a remap matter.
    SwapOne(int32_t from, int32_t to)
        : m_From(from)
        , m_To(to)
    {
    }
    int32_t GenerateInstanceID(int32_t instanceID, uint32_t) override
    {
        // The ID is noted before it is replaced, so the record holds what the fields contained and
        // not what they became.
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
    // The wrapper is fetched before the remap so that the field can be compared with a known
    // object afterwards.
    ZizavEngine::Object* spareWrapper = static_cast<ZizavEngine::Object*>(Scripting::ScriptingWrapperFor(&spare));

    SwapOne functor(chassis.GetInstanceID(), spare.GetInstanceID());
    // With false for the write-back, the functor is still asked about each reference, but its
    // answer is not stored. That is how references can be collected without changing the script.
    RemapPPtrTransfer look(0, false, &functor);
    behaviour.TransferRemapPPtr(look);
    // Other references of the behaviour pass through the functor too, so the check searches for
    // the ID instead of expecting a list of one.
    EXPECT_NE(std::find(functor.seen.begin(), functor.seen.end(), chassis.GetInstanceID()), functor.seen.end());
    EXPECT_EQ(fields->target, Scripting::ScriptingWrapperFor(&chassis));

    // The same functor and the same object are used again. The one difference is the write-back
    // flag, and now the field holds the wrapper of the spare object.
    RemapPPtrTransfer write(0, true, &functor);
    behaviour.TransferRemapPPtr(write);
    EXPECT_EQ(fields->target, spareWrapper);
}

// The checked read looks a former field name up by the type being read; for a script reference
// that type name must live while the reference's own fields are read.
TEST_F(ScriptFieldSerializationTests, AReferenceWhosePartsCarryFormerNamesReadsThroughTheRenaming)
{
    GameObject& cart = MakeObject("Cart");
    NuboBehaviour& source = Attach(cart, FieldScript("Fields"));
    ZizavEngine::Object* wrapper = static_cast<ZizavEngine::Object*>(Scripting::ScriptingWrapperFor(&cart));
    InstanceOf<Fields>(source)->target = wrapper;
    TypeTree stored(kMemTempAlloc);
    BuildTypeTreeOfObject(source, stored, 0);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(source, bytes, 0);

    // The renaming is applied to the description alone. The bytes stay as they were written, so
    // they now look like data stored when the two parts had other names.
    const int field = stored.FindChild(0, "target");
    ASSERT_NE(field, TypeTree::kNoNode);
    ASSERT_STREQ(stored.Type(field), "PPtr<$Object>");
    // Both parts of the stored reference under names it had before (the renamings keep the
    // names' pointers: literals).
    const char* const parts[][2] = {{"m_FileID", "m_OldFileID"}, {"m_PathID", "m_OldPathID"}};
    for (const auto& part : parts)
    {
        const int node = stored.FindChild(field, part[0]);
        ASSERT_NE(node, TypeTree::kNoNode) << part[0];
        // The type name is copied out first, so that the text passed to SetNodeNames does not
        // depend on the tree being changed by that call.
        const std::string type = stored.Type(node);
        stored.SetNodeNames(node, type.c_str(), part[1]);
        // The order is the type, then the former name, then the present one. The type here is that
        // of the reference itself, because the renamed fields are its parts.
        RegisterRenamedField("PPtr<$Object>", part[1], part[0]);
    }

    NuboBehaviour& copy = ReadChecked(*CreateObjectOfType<NuboBehaviour>(), stored, bytes);
    // The renamings stay registered (nothing takes one back); no other type has these names.
    Fields* read = InstanceOf<Fields>(copy);
    ASSERT_NE(read, nullptr);
    // Had either part not been found under its old name, the object could not have been identified
    // and the field would be null.
    EXPECT_EQ(read->target, wrapper);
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
    // An ID that no object of the test has. The reference stays well formed in the stream and just
    // leads nowhere.
    const int32_t missing = 987654;
    int replaced = 0;
    // The target is also the game object that owns the behaviour, so its ID may occur more than
    // once. Each occurrence is replaced, and the count is therefore required to be above zero and
    // not an exact number.
    for (size_t at = 0; at + 4 <= bytes.size(); at += 4)
        if (std::memcmp(&bytes[at], &cartID, 4) == 0)
        {
            std::memcpy(&bytes[at], &missing, 4);
            ++replaced;
        }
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
    // The behaviour hands out its cache as const, but asking for a list may build and store it
    // there, so the constness has to be cast away.
    NuboScriptCache* cache = const_cast<NuboScriptCache*>(behaviour.GetScriptCache());
    uint8_t depthWarned = 0;
    const SerializationCommandList* read = GetSerializationCommands(cache, {kScriptTransferBinaryRead, 0}, depthWarned);
    ASSERT_NE(read, nullptr);
    // The same pointer means that the second request was answered from the cache. A rebuilt list
    // could have equal contents but would be another object.
    EXPECT_EQ(GetSerializationCommands(cache, {kScriptTransferBinaryRead, 0}, depthWarned), read);
    EXPECT_NE(GetSerializationCommands(cache, {kScriptTransferRemap, 1}, depthWarned), nullptr);
    // The swapped read has no slot among the cached lists, and without a cache there is nowhere to
    // keep a list. In both cases the caller gets null and builds a temporary list itself.
    EXPECT_EQ(GetSerializationCommands(cache, {kScriptTransferSwappedRead, 0}, depthWarned), nullptr);
    EXPECT_EQ(GetSerializationCommands(nullptr, {kScriptTransferBinaryRead, 0}, depthWarned), nullptr);
}

// A class's five lists come from one walk of its fields; each must be what a build of that
// list alone makes, command for command, with the same messages: the handlers and what a
// references-only list keeps differ between the kinds, nested commands and their counts too.
TEST_F(ScriptFieldSerializationTests, TheFiveListsOfOneWalkAreTheListsBuiltOneByOne)
{
    // The position matters: the remap is at index 3, and the count of remap commands further down
    // relies on it.
    const ScriptCommandKey keys[] = {{kScriptTransferBinaryRead, 0}, {kScriptTransferBinaryWrite, 0}, {kScriptTransferTypeTree, 0}, {kScriptTransferRemap, 1}, {kScriptTransferCheckedRead, 0}};
    // The selection covers cycles, lists, fixed buffers, inherited callbacks, engine classes, a
    // class without the serializable mark and a refused enum, so that the two ways of building
    // meet each special case, including those that log.
    const ScriptingClassPtr classes[] = {Fields::StaticClass(), Counted::StaticClass(), Link::StaticClass(), Cyclic::StaticClass(), Listed::StaticClass(),
        ListBytes::StaticClass(), Partner::StaticClass(), Curved::StaticClass(), Styled::StaticClass(), Loose::StaticClass(), NoteArray::StaticClass(),
        EngineValues::StaticClass(), Timed::StaticClass(), Shaded::StaticClass(), Packed::StaticClass(), Ranged::StaticClass(), Heeding::StaticClass(),
        Relayed::StaticClass(), Roadster::StaticClass()};
    // Names and classes are compared by pointer, except typeClassName, which is compared by its
    // text with null counting as empty. Whoever adds a member to the command has to add it here,
    // or a difference in it goes unnoticed.
    auto same = [](const SerializationCommand& a, const SerializationCommand& b) {
        return a.operation == b.operation && a.field == b.field && a.fieldName == b.fieldName && std::string(a.typeClassName ? a.typeClassName : "") == (b.typeClassName ? b.typeClassName : "") &&
               a.typeClass == b.typeClass && a.valueClass == b.valueClass && a.elementClassName == b.elementClassName && a.elementOperation == b.elementOperation &&
               a.callbackMethod == b.callbackMethod && a.typeCode == b.typeCode && a.fieldOffset == b.fieldOffset && a.metaFlags == b.metaFlags &&
               a.valueTypeCode == b.valueTypeCode && a.childCount == b.childCount && a.valueType == b.valueType && a.beforeSerialize == b.beforeSerialize &&
               a.afterDeserialize == b.afterDeserialize;
    };
    size_t remapCommands = 0, nestedCommands = 0;
    for (ScriptingClassPtr klass : classes)
    {
        ASSERT_NE(klass, nullptr);
        const std::string name = scripting_class_get_name(klass);
        log.Clear();
        SerializationCommandList alone[5];
        // The warning byte is handed from one separate build to the next by hand. This imitates
        // what the joint build does with its own byte; without it, a cyclic class would log its
        // warning five times on this side and once on the other.
        uint8_t aloneWarned = 0;
        for (int i = 0; i < 5; ++i)
        {
            alone[i].depthWarned = aloneWarned;
            BuildSerializationCommands(MakeScriptBuildContext(klass, keys[i]), alone[i], false, nullptr);
            aloneWarned = alone[i].depthWarned;
        }
        std::vector<std::string> aloneMessages = log.Messages();
        log.Clear();
        SerializationCommandList together[5];
        ScriptBuildTarget targets[5];
        // Each target points at its own empty list and at the record of its kind. A target without
        // a record would be left empty.
        for (int i = 0; i < 5; ++i)
            targets[i] = ScriptBuildTarget {keys[i], GetScriptTransferKind(keys[i]), &together[i]};
        uint8_t togetherWarned = 0;
        BuildScriptCommandListSet(klass, targets, 5, togetherWarned);
        std::vector<std::string> togetherMessages = log.Messages();
        // The messages are sorted because their order may differ: separate builds go list by list,
        // while the joint build goes field by field. What has to agree is which messages were
        // logged and how often.
        std::sort(aloneMessages.begin(), aloneMessages.end());
        std::sort(togetherMessages.begin(), togetherMessages.end());
        EXPECT_EQ(togetherMessages, aloneMessages) << name;
        EXPECT_EQ(togetherWarned, aloneWarned) << name;
        for (int i = 0; i < 5; ++i)
        {
            // The sizes must agree before the commands are compared one by one, since the loop
            // indexes both lists with the same number.
            ASSERT_EQ(together[i].commands.size(), alone[i].commands.size()) << name << " list " << i;
            for (size_t c = 0; c < alone[i].commands.size(); ++c)
            {
                EXPECT_TRUE(same(together[i].commands[c], alone[i].commands[c])) << name << " list " << i << " command " << c;
                // A child count other than 0 marks a nested value or an array of them. The sum
                // makes sure at the end that such commands were among those compared.
                nestedCommands += alone[i].commands[c].childCount != 0 ? 1 : 0;
            }
        }
        remapCommands += alone[3].commands.size();
    }
    // The table holds nested values and references, so the lists differ in what they keep.
    EXPECT_GT(nestedCommands, 0u);
    EXPECT_GT(remapCommands, 0u);
}

template<class T>
ScriptList<T>* NewList(std::initializer_list<T> values)
{
    // The elements are added one at a time, so the list may end up with more room than elements,
    // as a list filled by a script would.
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

TEST_F(ScriptFieldSerializationTests, ListsAndStructArraysReadBackIntoANewInstance)
{
    GameObject& cart = MakeObject("Cart");
    GameObject& chassis = MakeObject("Chassis");
    NuboBehaviour& source = Attach(cart, FieldScript("Listed"));
    Listed* listed = InstanceOf<Listed>(source);
    ASSERT_NE(listed, nullptr);
    // Five elements in a list of capacity eight: only the five in use are stored.
    listed->laps = NewList<std::int32_t>({4, 8, 15, 16, 23});
    ASSERT_GT(listed->laps->Capacity(), listed->laps->Count());
    listed->tags = NewList<System::String*>({Text("fast"), nullptr});
    // Three elements of twelve bytes each. If elements were addressed with the size of a
    // reference, the second and third would mix the fields of their neighbours.
    listed->springList = NewList<Spring>({MakeSpring(1.5f, 0.25f, 3), MakeSpring(2.0f, 0.5f, 4), MakeSpring(-1.0f, 9.0f, 5)});
    listed->springs = plat::do2rur::NewArray<Spring>(3);
    // The element with index i gets 10 + i, 20 + i and 30 + i, so each of the nine values is
    // different and a misplaced one shows where it came from.
    for (int i = 0; i < 3; ++i)
        (*listed->springs)[i] = MakeSpring(10.0f + i, 20.0f + i, 30 + i);
    ZizavEngine::Object* chassisWrapper = static_cast<ZizavEngine::Object*>(Scripting::ScriptingWrapperFor(&chassis));
    // A null reference between or after others keeps its place, so the count of two must survive
    // the round trip.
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
    // The list made by the read has to be of the exact generic class of the field. A list of
    // another class would have the wrong element type even if its count were right.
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
    // An engine reference leads to the same wrapper as before, while the Note checked below has to
    // be a new object with the same contents.
    EXPECT_EQ((*read->targets)[0], chassisWrapper);
    EXPECT_EQ((*read->targets)[1], nullptr);
    ASSERT_NE(read->notes, nullptr);
    ASSERT_EQ(read->notes->Count(), 1);
    ASSERT_NE((*read->notes)[0], nullptr);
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
    // The element and its value are there to show that they are not stored: the array must be null
    // in the copy, and the float declared behind it must still be read correctly.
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
        // Arrays of script objects start out with null elements, so the read has to make an object
        // for each element before it can fill in the fields.
        ASSERT_NE((*read->notes)[i], nullptr) << i;
        EXPECT_NE((*read->notes)[i], (*fields->notes)[i]) << i;
        EXPECT_EQ((*read->notes)[i]->value, 100 + i) << i;
        EXPECT_EQ(Utf8((*read->notes)[i]->text), i == 0 ? "first" : "second") << i;
    }
}

void AppendSprings(std::vector<uint8_t>& bytes, std::initializer_list<Spring> springs)
{
    // The count is written even for an empty list, which then takes four bytes. Two springs take 4
    // + 2 * 12 = 28 bytes.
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
    // The expected script part is 60 bytes long: 4 + 12 for the three laps, 4 + 24 for the two
    // springs and 4 + 12 for the list of one. The order is that of the declarations, whatever the
    // order of assignment.
    std::vector<uint8_t> expected;
    AppendInt(expected, 3);
    for (int32_t lap : {7, -2, 9})
        AppendInt(expected, lap);
    AppendSprings(expected, {MakeSpring(1.5f, 0.25f, 3), MakeSpring(2.0f, 0.5f, 4)});
    AppendSprings(expected, {MakeSpring(6.0f, 7.0f, 8)});

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(source, bytes, 0);
    ASSERT_GE(bytes.size(), expected.size());
    // The engine's own fields come first and their layout is not the subject here. The test
    // therefore compares the end of the stream and treats what lies before it as a prefix.
    const size_t prefix = bytes.size() - expected.size();
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + prefix, bytes.end()), expected);

    // Other values built by hand behind the same engine fields.
    std::vector<uint8_t> built;
    // The second part goes the other way, from bytes made by hand to a script object, so an error
    // that writing and reading have in common would show. The counts 2, 3 and 0 differ from those
    // written above.
    AppendInt(built, 2);
    AppendInt(built, 40);
    AppendInt(built, 41);
    AppendSprings(built, {MakeSpring(3.0f, 4.0f, 5), MakeSpring(-3.0f, -4.0f, -5), MakeSpring(0.5f, 0.125f, 6)});
    AppendSprings(built, {});
    dynamic_array<uint8_t> input(kMemTempAlloc);
    // The prefix is taken from the real stream because it holds the script reference, without
    // which the copy would have no instance to read into.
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
    // A stored count of zero gives a list that exists and is empty, not a null field.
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
    // The stream holds three elements. A list with three in use keeps its item array, while one
    // with two or five gets another. The last case has room enough and is replaced all the same,
    // so the count in use decides.
    const Case cases[] = {{{9, 9, 9}, true}, {{9, 9}, false}, {{9, 9, 9, 9, 9}, false}};
    for (const Case& c : cases)
    {
        NuboBehaviour& target = Attach(MakeObject("Target"), script);
        ListBytes* into = InstanceOf<ListBytes>(target);
        ScriptList<std::int32_t>* list = NewList<std::int32_t>(c.before);
        into->laps = list;
        // The item array is remembered before the read, since afterwards the list may hold a
        // different one.
        Array<std::int32_t>* items = list->_items;
        ReadObjectFromBytes(target, bytes, 0);
        // The instance is looked up again after the read, so that the checks apply to the object
        // the behaviour has now.
        into = InstanceOf<ListBytes>(target);
        ASSERT_EQ(into->laps, list) << "the list object is kept";
        EXPECT_EQ(list->_items == items, c.sameItems) << c.before.size();
        ASSERT_EQ(list->Count(), 3);
        // The last element is checked in each case: it must be the stored 3 and not one of the
        // nines that were there before.
        EXPECT_EQ((*list)[2], 3);
    }
}

TEST_F(ScriptFieldSerializationTests, ListFieldsMakeArrayCommandsOverTheirElementClass)
{
    const KindOperations readOps = OperationsOf({kScriptTransferBinaryRead, 0});
    SerializationCommandList list;
    BuildSerializationCommands(MakeScriptBuildContext(Listed::StaticClass(), {kScriptTransferBinaryRead, 0}), list, false, nullptr);
    struct Expected
    {
        const char* name;
        ScriptCommandOperation elementOperation;
        ScriptingClassPtr valueClass;
        int32_t childCount;
    };
    // The child count is the number of fields of the element: three for a Spring, two for a Note,
    // and none where a handler moves the element as a whole. Lists and arrays of Spring make the
    // same kind of command.
    const Expected expected[] = {
        {"laps", readOps.Elements("Int32"), plat::do2rur::ClassOf<std::int32_t>(), 0},
        {"tags", readOps.Elements("String"), System::String::StaticClass(), 0},
        {"springList", readOps.NestedElements(), Spring::StaticClass(), 3},
        {"springs", readOps.NestedElements(), Spring::StaticClass(), 3},
        {"targets", readOps.ReferenceElements(), ZizavEngine::Object::StaticClass(), 0},
        {"notes", readOps.NestedElements(), Note::StaticClass(), 2},
    };
    size_t at = 0;
    for (const Expected& e : expected)
    {
        ASSERT_LT(at, list.commands.size()) << e.name;
        const SerializationCommand& command = list.commands[at];
        EXPECT_EQ(command.operation, readOps.Array()) << e.name;
        EXPECT_STREQ(command.fieldName, e.name);
        EXPECT_EQ(command.elementOperation, e.elementOperation) << e.name;
        EXPECT_EQ(command.valueClass, e.valueClass) << e.name;
        EXPECT_EQ(command.childCount, e.childCount) << e.name;
        // Jumps over the commands that describe an element. The six fields are found at 0, 1, 2,
        // 6, 10 and 11, and the walk ends at 14, the size of the list.
        at += 1 + static_cast<size_t>(command.childCount);
    }
    EXPECT_EQ(at, list.commands.size());
    // Of the lists only the one of references is remapped.
    SerializationCommandList remap;
    BuildSerializationCommands(MakeScriptBuildContext(Listed::StaticClass(), {kScriptTransferRemap, 1}), remap, false, nullptr);
    // Neither Spring nor Note can hold a reference, so their lists disappear from the remap
    // together with the commands of their elements.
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
    // The fields listed and many can take a Listed only, so with the second class they must stay
    // null, while the field of the general object type is filled in both cases.
    const Case cases[] = {{"Listed", true}, {"ListBytes", false}};
    for (const Case& c : cases)
    {
        GameObject& cart = MakeObject("Cart");
        // A component that does have a script object is needed to write proper references. Its ID
        // is exchanged afterwards for that of the component that has none yet.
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
        // This behaviour is added to a game object but gets no script, so it has an ID that can be
        // found and no script object to hand out.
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
        // The ID occurs once for the single field, twice in the list, whose middle element is
        // null, and once for the general reference. An exact count shows that each of them was
        // redirected.
        ASSERT_EQ(replaced, 4) << c.laterClass;

        Partner* read = InstanceOf<Partner>(ReadCopy(bytes));
        ASSERT_NE(read, nullptr);
        // During the read the component exists but has nothing to put in the field, so the slot is
        // left null and remembered.
        EXPECT_EQ(read->listed, nullptr) << c.laterClass;
        EXPECT_EQ(read->anything, nullptr) << c.laterClass;
        EXPECT_EQ(later->GetInstance(), nullptr) << "no stand-in script object is bound to the component";

        // Setting the script builds the instance, and that is the moment when the remembered slots
        // are filled. The test does nothing else between the two sets of checks.
        later->SetScript(PPtr<NuboScript>(&FieldScript(c.laterClass)), nullptr);
        ScriptingObjectPtr instance = later->GetInstance();
        ASSERT_NE(instance, nullptr);
        // The comparison is expected to be false when the class does not fit. Together with the
        // check of the general field, this shows that the instance was there and was refused for
        // this slot.
        EXPECT_EQ(reinterpret_cast<ScriptingObjectPtr>(read->listed) == instance, c.fits) << c.laterClass;
        EXPECT_EQ(reinterpret_cast<ScriptingObjectPtr>(read->anything), instance) << c.laterClass;
        ASSERT_NE(read->many, nullptr);
        // The list keeps its three places whether or not they could be filled, so the remembered
        // slots are elements of a list that has not changed its length.
        ASSERT_EQ(read->many->Count(), 3);
        EXPECT_EQ(reinterpret_cast<ScriptingObjectPtr>((*read->many)[0]) == instance, c.fits) << c.laterClass;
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

    // The target already has the script and its instance before the read, unlike the copies that
    // take their script from the data. Its three fields are null, so the lists have to be made.
    NuboBehaviour& copy = ReadChecked(Attach(MakeObject("Copy"), script), stored, bytes);
    ListBytes* read = InstanceOf<ListBytes>(copy);
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->laps, nullptr);
    ASSERT_EQ(read->laps->Count(), 5);
    EXPECT_EQ((*read->laps)[4], 5);
    ASSERT_NE(read->springList, nullptr);
    ASSERT_EQ(read->springList->Count(), 2);
    // The second element is checked in its last two fields, so the elements as well as the fields
    // within them must have been found through the description.
    EXPECT_EQ((*read->springList)[1].damping, 5.0f);
    EXPECT_EQ((*read->springList)[1].mode, 6);
    // A null array is stored without elements and read back as an empty one.
    ASSERT_NE(read->springs, nullptr);
    EXPECT_EQ(read->springs->Length(), 0);
}

// A script array is "vector" around "Array" around one "data"; the array is followed by
// alignment, and an array of 1- or 2-byte numbers is aligned once more after its vector.
TEST_F(ScriptFieldSerializationTests, ScriptArraysAreDescribedWithTheAlignmentOfTheirElements)
{
    NuboBehaviour& behaviour = Attach(MakeObject("Cart"), FieldScript("Packed"));
    TypeTree tree(kMemTempAlloc);
    BuildTypeTreeOfObject(behaviour, tree, 0);
    struct Case
    {
        const char* field;
        const char* type;
        bool arrayAligned;
        bool vectorAligned;
    };
    // The array node of numbers and strings carries the alignment flag, and for one- and two-byte
    // numbers the surrounding node does too. Arrays of references or nested objects have it on
    // neither, so both columns are 0 there.
    const Case cases[] = {
        {"bytes", "vector", true, true},
        {"shorts", "vector", true, true},
        {"words", "vector", true, false},
        {"labels", "vector", true, false},
        {"targets", "vector", false, false},
        {"anchors", "Anchor", false, false},
    };
    for (const Case& c : cases)
    {
        const int node = tree.FindChild(0, c.field);
        ASSERT_GE(node, 0) << c.field;
        EXPECT_STREQ(tree.Type(node), c.type) << c.field;
        const int array = tree.FindChild(node, "Array");
        ASSERT_GE(array, 0) << c.field;
        EXPECT_EQ((tree.Node(array).m_MetaFlag & kAlignBytesMetaFlag) != 0, c.arrayAligned) << c.field;
        EXPECT_EQ((tree.Node(node).m_MetaFlag & kAlignBytesMetaFlag) != 0, c.vectorAligned) << c.field;
    }
    // A fixed buffer is described as an array of its element type.
    NuboBehaviour& timed = Attach(MakeObject("Timer"), FieldScript("Timed"));
    TypeTree timedTree(kMemTempAlloc);
    BuildTypeTreeOfObject(timed, timedTree, 0);
    // Goes down two levels, from the script to the struct and from there to the buffer inside it.
    // The result is checked before it is used as a node.
    const int laps = timedTree.FindChild(timedTree.FindChild(0, "timing"), "laps");
    ASSERT_GE(laps, 0);
    EXPECT_NE(timedTree.Node(laps).m_MetaFlag & 0x8000000u, 0u);
    EXPECT_NE(timedTree.Node(timedTree.FindChild(laps, "Array")).m_MetaFlag & kAlignBytesMetaFlag, 0u);
}

ZizavEngine::Object* WrapperOf(Object& object)
{
    // Asking again for a live object gives the same wrapper, which is why the tests can compare
    // fields with a new call instead of keeping the first result.
    return static_cast<ZizavEngine::Object*>(Scripting::ScriptingWrapperFor(&object));
}

// A remap that writes nothing back stores the wrapper of each ID again: the same wrapper for a
// live object, null for one whose object is gone; no array changes its length.
TEST_F(ScriptFieldSerializationTests, ARemapWithoutWriteBackDropsOnlyTheWrappersOfDestroyedObjects)
{
    GameObject& kept = MakeObject("Kept");
    GameObject& doomed = MakeObject("Doomed");
    NuboBehaviour& behaviour = Attach(MakeObject("Cart"), FieldScript("Packed"));
    Packed* packed = InstanceOf<Packed>(behaviour);
    ASSERT_NE(packed, nullptr);
    packed->target = WrapperOf(doomed);
    packed->kept = WrapperOf(kept);
    // The array has one live entry, one whose object will be destroyed and one that is null from
    // the start, so the outcome for each can be told apart by its index.
    packed->targets = plat::do2rur::NewArray<ZizavEngine::Object*>(3);
    (*packed->targets)[0] = WrapperOf(kept);
    (*packed->targets)[1] = WrapperOf(doomed);
    packed->anchors = plat::do2rur::NewArray<Anchor*>(1);
    (*packed->anchors)[0] = plat::do2rur::New<Anchor>();
    (*packed->anchors)[0]->target = WrapperOf(doomed);
    // The object is destroyed after its wrapper was stored in three places. The script fields
    // still point at that wrapper, although there is nothing behind it any more.
    DestroyGameObjectHierarchy(doomed);

    // Both IDs are 0, so each ID comes back unchanged. What happens to the fields is then the work
    // of the remap alone.
    SwapOne functor(0, 0);
    RemapPPtrTransfer look(0, false, &functor);
    behaviour.TransferRemapPPtr(look);
    EXPECT_EQ(packed->target, nullptr);
    EXPECT_EQ(packed->kept, WrapperOf(kept));
    // The destroyed entry becomes null in its place and is not removed; otherwise the indices of
    // the later elements would move.
    ASSERT_EQ(packed->targets->Length(), 3);
    EXPECT_EQ((*packed->targets)[0], WrapperOf(kept));
    EXPECT_EQ((*packed->targets)[1], nullptr);
    EXPECT_EQ((*packed->targets)[2], nullptr);
    EXPECT_EQ((*packed->anchors)[0]->target, nullptr);
    // Missing arrays stay missing when nothing is written back.
    EXPECT_EQ(packed->targetList, nullptr);
}

// A remap that writes back stores every array it visits: a missing reference array, list or
// array of nested objects becomes an empty one.
TEST_F(ScriptFieldSerializationTests, ARemapThatWritesBackGivesMissingArraysAnEmptyOne)
{
    GameObject& chassis = MakeObject("Chassis");
    GameObject& spare = MakeObject("Spare");
    NuboBehaviour& behaviour = Attach(MakeObject("Cart"), FieldScript("Packed"));
    Packed* packed = InstanceOf<Packed>(behaviour);
    ASSERT_NE(packed, nullptr);
    // The single reference is set so that the test can see that the write-back really took place.
    // The arrays and lists of the script are left null.
    packed->target = WrapperOf(chassis);

    SwapOne functor(chassis.GetInstanceID(), spare.GetInstanceID());
    RemapPPtrTransfer write(0, true, &functor);
    behaviour.TransferRemapPPtr(write);
    EXPECT_EQ(packed->target, WrapperOf(spare));
    // The array is null before the remap and empty after it, so a remap with write-back changes
    // the script object even where there was no reference to replace.
    ASSERT_NE(packed->targets, nullptr);
    EXPECT_EQ(packed->targets->Length(), 0);
    ASSERT_NE(packed->targetList, nullptr);
    EXPECT_EQ(packed->targetList->Count(), 0);
    ASSERT_NE(packed->anchors, nullptr);
    EXPECT_EQ(packed->anchors->Length(), 0);
    // Arrays that hold no references are not part of the remap.
    EXPECT_EQ(packed->words, nullptr);
}

// The five lists a class's transfers use are built together at its first transfer, each its
// own build: a 64-bit enum field is reported once per list, and never again.
TEST_F(ScriptFieldSerializationTests, AClassesFirstTransferBuildsItsFiveListsOnce)
{
    // Cleared before the script is attached, so that refusals are counted from the first moment at
    // which the lists could be built.
    log.Clear();
    NuboBehaviour& behaviour = Attach(MakeObject("Cart"), FieldScript("Ranged"));
    NuboScriptCache* cache = const_cast<NuboScriptCache*>(behaviour.GetScriptCache());
    ASSERT_NE(cache, nullptr);
    const std::string refusal = "Unsupported enum type 'FieldTests.Reach' used for field 'reach' in class 'Ranged'";
    // Counts the messages that equal the expected text in full, and reads the log anew at each
    // call, so that the same check can be made before and after a transfer.
    auto refusals = [&] {
        const std::vector<std::string> messages = log.Messages();
        return std::count(messages.begin(), messages.end(), refusal);
    };
    const ScriptCommandKey keys[] = {{kScriptTransferBinaryRead, 0}, {kScriptTransferBinaryWrite, 0}, {kScriptTransferTypeTree, 0}, {kScriptTransferRemap, 1}, {kScriptTransferCheckedRead, 0}};
    uint8_t depthWarned = 0;
    std::vector<const SerializationCommandList*> lists;
    for (const ScriptCommandKey& key : keys)
    {
        lists.push_back(GetSerializationCommands(cache, key, depthWarned));
        ASSERT_NE(lists.back(), nullptr);
    }
    // Five lists were built and each one met the enum field once. The five requests in the loop
    // add nothing, whichever of them did the building.
    EXPECT_EQ(refusals(), 5);
    for (size_t i = 1; i < lists.size(); ++i)
        EXPECT_NE(lists[i], lists[i - 1]);
    // Refused by the handlers, the enum goes on as a serializable value of its own: its one
    // instance field, the 64-bit underlying value, is stored.
    const KindOperations readOps = OperationsOf({kScriptTransferBinaryRead, 0});
    std::vector<ScriptCommandOperation> ops;
    for (const SerializationCommand& command : lists[0]->commands)
        ops.push_back(command.operation);
    // Three commands: the enum as a nested value, its 64-bit number as the child, and the integer
    // declared behind it.
    EXPECT_EQ(ops, (std::vector<ScriptCommandOperation> {readOps.Nested(), readOps.Single("Int64"), readOps.Single("Int32")}));
    // The remap list is at index 3. The class holds no reference, and an empty list is still a
    // list, so the pointer was not null above.
    EXPECT_TRUE(lists[3]->commands.empty());
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(behaviour, bytes, 0);
    // The write uses the cached list. If it built one of its own, the enum would be refused again
    // and the count would rise to six or more.
    EXPECT_EQ(refusals(), 5);
    // Keys without a slot get no cached list.
    EXPECT_EQ(GetSerializationCommands(cache, {kScriptTransferSwappedRead, 0}, depthWarned), nullptr);
    // The cached remap list is the references-only one. The same kind without that setting is a
    // different key and has no slot.
    EXPECT_EQ(GetSerializationCommands(cache, {kScriptTransferRemap, 0}, depthWarned), nullptr);
}

// A remap calls "OnBeforeSerialize" unless callbacks are turned off, and "OnAfterDeserialize"
// whenever it writes references back.
TEST_F(ScriptFieldSerializationTests, ARemapTellsOfWrittenBackReferencesEvenWithCallbacksTurnedOff)
{
    struct Case
    {
        uint32_t options;
        bool writeBack;
        int32_t before;
        int32_t after;
    };
    // The first number follows the option and the second follows the write-back flag,
    // independently of each other. In the last row the callbacks are turned off, yet the object
    // still hears that its references were stored.
    const Case cases[] = {
        {0, false, 1, 0},
        {0, true, 1, 1},
        {kDontInvokeSerializationCallbacks, false, 0, 0},
        {kDontInvokeSerializationCallbacks, true, 0, 1},
    };
    NuboBehaviour& behaviour = Attach(MakeObject("Cart"), FieldScript("Fields"));
    Fields* fields = InstanceOf<Fields>(behaviour);
    ASSERT_NE(fields, nullptr);
    for (const Case& c : cases)
    {
        // A new receiver for each row starts both counters at 0, so a row does not depend on those
        // before it.
        fields->counted = plat::do2rur::New<Counted>();
        SwapOne functor(0, 0);
        RemapPPtrTransfer transfer(c.options, c.writeBack, &functor);
        behaviour.TransferRemapPPtr(transfer);
        EXPECT_EQ(fields->counted->before, c.before) << c.options << " " << c.writeBack;
        EXPECT_EQ(fields->counted->after, c.after) << c.options << " " << c.writeBack;
    }
}

// A script derived from another script class: the base's fields first, one callback pair around
// the whole list, and a nested receiver's own pair right after its fields. A plain object held by
// two fields is stored twice and read back as two objects; null nested objects are made and kept
// by the write as well as by the read.
TEST_F(ScriptFieldSerializationTests, DerivedScriptsNestedReceiversAndSharedPlainObjects)
{
    const KindOperations readOps = OperationsOf({kScriptTransferBinaryRead, 0});
    // The outer callbacks stand first and last. Between them come the wheels of the base class,
    // three commands for each Note, then the nested receiver with its integer between its own
    // callbacks, and the seats at the end: 14 in all.
    EXPECT_EQ(Ops(Roadster::StaticClass(), {kScriptTransferBinaryRead, 0}),
        (std::vector<ScriptCommandOperation> {readOps.Callback(), readOps.Single("Int32"), readOps.Nested(), readOps.Single("String"), readOps.Single("Int32"),
            readOps.Nested(), readOps.Single("String"), readOps.Single("Int32"), readOps.Nested(), readOps.Callback(), readOps.Single("Int32"), readOps.Callback(),
            readOps.Single("Int32"), readOps.Callback()}));

    GameObject& car = MakeObject("Roadster");
    NuboBehaviour& source = Attach(car, FieldScript("Roadster"));
    Roadster* roadster = InstanceOf<Roadster>(source);
    ASSERT_NE(roadster, nullptr);
    roadster->wheels = 4;
    roadster->seats = 2;
    Note* shared = plat::do2rur::New<Note>();
    shared->value = 5;
    // Both fields get the same object, so that the checks after the read can show that the sharing
    // is not kept.
    roadster->front = shared;
    roadster->back = shared;
    // Set to null explicitly, since the first write is expected to make the object and leave it in
    // the field.
    roadster->tracked = nullptr;

    CallbackOrder().clear();
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(source, bytes, 0);
    // The container is told before its nested receiver, as its command comes first in the list.
    // The receiver was made during this very write and is told all the same.
    EXPECT_EQ(CallbackOrder(), (std::vector<std::string> {"Chassis.before", "Tracked.before"}));
    ASSERT_NE(roadster->tracked, nullptr);
    // The object made by the first write gets a value, and a second write stores it. The buffer is
    // emptied in between, so the copy reads the second result alone.
    roadster->tracked->value = 7;
    bytes.clear();
    WriteObjectToBytes(source, bytes, 0);

    CallbackOrder().clear();
    NuboBehaviour& copy = ReadCopy(bytes);
    Roadster* read = InstanceOf<Roadster>(copy);
    ASSERT_NE(read, nullptr);
    // On a read the nested receiver is told first, because the outer callback stands at the end of
    // the list. The values 7 and 4 show that the fields were filled before their owners were told.
    EXPECT_EQ(CallbackOrder(), (std::vector<std::string> {"Tracked.after:7", "Chassis.after:4"}));
    EXPECT_EQ(read->wheels, 4);
    EXPECT_EQ(read->seats, 2);
    ASSERT_NE(read->front, nullptr);
    ASSERT_NE(read->back, nullptr);
    // The shared Note was stored once for each field, and each stored value became an object of
    // its own with the same contents.
    EXPECT_NE(read->front, read->back);
    EXPECT_EQ(read->front->value, 5);
    EXPECT_EQ(read->back->value, 5);
}

// Each level of inline struct adds its offset and subtracts the header once: the values land
// in the fields they came from, not beside them.
TEST_F(ScriptFieldSerializationTests, AStructInsideAnInlineStructReadsAndWritesItsOwnFields)
{
    GameObject& cart = MakeObject("Cart");
    NuboScript& script = FieldScript("Mounted");
    NuboBehaviour& source = Attach(cart, script);
    Mounted* mounted = InstanceOf<Mounted>(source);
    ASSERT_NE(mounted, nullptr);
    // The five values are all different, so a value that ended up in a neighbouring field can be
    // recognised.
    mounted->lead = 1;
    mounted->mount.before = 2;
    mounted->mount.tuning.grip = 0.5f;
    mounted->mount.tuning.gears = 6;
    mounted->mount.after = 7;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(source, bytes, 0);
    // Inline structs leave no trace in the stream: no count and no marker, just the values in
    // declaration order, twenty bytes in this case.
    std::vector<uint8_t> tail;
    AppendInt(tail, 1);
    AppendInt(tail, 2);
    AppendFloat(tail, 0.5f);
    AppendInt(tail, 6);
    AppendInt(tail, 7);
    ASSERT_GE(bytes.size(), tail.size());
    // Comparing the bytes checks the write by itself. A round trip alone could succeed with
    // offsets that are wrong in the same way in both directions.
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - static_cast<ptrdiff_t>(tail.size()), bytes.end()), tail);

    NuboBehaviour& target = Attach(MakeObject("Target"), script);
    // The target has the same script but none of the values, so what is found in it afterwards
    // came through the read.
    ReadObjectFromBytes(target, bytes, 0);
    const Mounted* read = InstanceOf<Mounted>(target);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->lead, 1);
    EXPECT_EQ(read->mount.before, 2);
    EXPECT_EQ(read->mount.tuning.grip, 0.5f);
    EXPECT_EQ(read->mount.tuning.gears, 6);
    EXPECT_EQ(read->mount.after, 7);
}
}
