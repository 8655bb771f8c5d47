/*
 * Exercises TagManager together with the tag and camera lookups and the naming of NamedObject. The
 * fixture creates a fresh manager for each test and puts it in the global slot. Most storage tests
 * build bytes with Stored and load them with Read, which takes the plain binary branch of
 * TagManager::Transfer; older layouts come from StoredTagManager and go through CheckedRead, which
 * matches fields by type tree. Expectations about messages use a ScopedLogCapture opened before
 * the call that logs.
 */
#include "Runtime/BaseClasses/GameObjectLookups.h"
#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <cstdio>

namespace
{
// A named asset for the NamedObject tests.
class TestAsset : public NamedObject
{
    DECLARE_OBJECT_CLASS(TestAsset, NamedObject)
public:
    TestAsset(MemLabelId label, ObjectCreationMode mode)
        : NamedObject(label, mode) {}
    // Exposes the character pointer itself, so a test can tell whether SetName kept the same
    // buffer.
    const char* NameStorage() const { return m_Name.c_str(); }
};
RuntimeTypeInfo TestAsset::s_RuntimeTypeInfo;

// A camera stand-in: found by the class name "Camera".
class Camera : public Zizav::Component
{
    DECLARE_OBJECT_CLASS(Camera, Zizav::Component)
public:
    Camera(MemLabelId label, ObjectCreationMode mode)
        : Zizav::Component(label, mode) {}
    // Reports the public flag, so a test disables the camera by plain assignment.
    bool GetEnabled() const override { return enabled; }
    bool enabled = true;
};
RuntimeTypeInfo Camera::s_RuntimeTypeInfo;

// A tag manager as stored by older data: version 1 keeps each layer in a field of its own; a
// stored form may also lack the tags.
class StoredTagManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(StoredTagManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    StoredTagManager(MemLabelId label, ObjectCreationMode mode)
        : GlobalGameManager(label, mode) {}

    // Value 1 writes one field per layer; any other value writes a single list.
    int version = 1;
    // When false, the field is missing from both the type tree and the bytes, which differs from
    // storing an empty list.
    bool withTags = true;
    dynamic_array<EngineString> tagNames;
    EngineString layers[32];
    dynamic_array<SortingLayerEntry> sortingLayers;
};
inline RuntimeTypeInfo StoredTagManager::s_RuntimeTypeInfo;
IMPLEMENT_OBJECT_SERIALIZE_WITH(inline, StoredTagManager)

template<class TransferFunction>
void StoredTagManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(version);
    // Field names here have to match the ones TagManager::Transfer asks for, since the checked
    // read finds data by name.
    if (withTags)
        transfer.Transfer(tagNames, "tags");
    if (version == 1)
    {
        for (int i = 0; i < 32; ++i)
        {
            char field[64];
            // Uses the same two patterns and the same split at 8 as the version 1 branch of
            // TagManager.
            snprintf(field, sizeof(field), i < 8 ? "Builtin Layer %d" : "User Layer %d", i);
            transfer.Transfer(layers[i], field);
        }
    }
    else
    {
        // The list is a local copy of the array, so this branch serves describing and writing;
        // values read into it would not reach the layers member.
        dynamic_array<EngineString> list;
        for (const EngineString& layer : layers)
            list.push_back(layer);
        transfer.Transfer(list, "layers");
    }
    transfer.Transfer(sortingLayers, "m_SortingLayers");
}

// Shared setup and storage helpers. The manager under test is held in tags and is also the one
// GetTagManager returns.
class TagManagerTests : public GameObjectTest
{
protected:
    void RegisterTestClasses() override
    {
        RegisterObjectClass<TestAsset>(5201, "TestAsset");
        RegisterObjectClass<Camera>(5202, "Camera");
        RegisterObjectClass<StoredTagManager>(5203, "StoredTagManager");
    }
    void SetUp() override
    {
        GameObjectTest::SetUp();
        tags = CreateObjectOfType<TagManager>();
        // Without this, GetTagManager would not reach the manager that the tests inspect.
        SetGlobalManager(kTagManagerSlot, tags);
    }

    // Stored data: the tags, then the layers, then the sorting layers, in the binary form.
    dynamic_array<uint8_t> Stored(const std::vector<std::string>& tagNames, const std::vector<std::string>& layerNames,
        const std::vector<std::pair<std::string, uint32_t>>& sortingLayers)
    {
        dynamic_array<uint8_t> bytes;
        // Written with no flags and with nothing for the base class, so the byte comparison in the
        // writing test also requires TagManager's base part to add no bytes.
        BinaryWriteTransfer write(bytes, 0);
        dynamic_array<EngineString> tagList;
        for (const std::string& name : tagNames)
            tagList.push_back(EngineString(name.c_str()));
        dynamic_array<EngineString> layerList;
        for (const std::string& name : layerNames)
            layerList.push_back(EngineString(name.c_str()));
        dynamic_array<SortingLayerEntry> sortingList;
        for (const auto& entry : sortingLayers)
        {
            SortingLayerEntry layer;
            layer.name = EngineString(entry.first.c_str());
            layer.uniqueID = entry.second;
            sortingList.push_back(layer);
        }
        // The order must be that of the kBinaryRead branch, which takes the three fields one after
        // another.
        write.Transfer(tagList, "tags");
        write.Transfer(layerList, "layers");
        write.Transfer(sortingList, "m_SortingLayers");
        return bytes;
    }
    // Reads the stored form through its type tree, as data of another version is read.
    void CheckedRead(StoredTagManager& stored)
    {
        TypeTree tree;
        TypeTreeBuildTransfer build(tree, 0);
        // The tree and the bytes come from the same object with unchanged version and withTags, so
        // the description fits the data.
        stored.TransferGenerateTypeTree(build);
        // The tree was built from StoredTagManager, so its root is relabelled with the class that
        // is going to read it.
        tree.SetNodeNames(0, "TagManager", "Base");
        dynamic_array<uint8_t> bytes;
        BinaryWriteTransfer write(bytes, 0);
        stored.TransferWrite(write);
        CheckedReadTransfer read(tree, bytes.data(), bytes.size(), 0);
        tags->TransferSafeRead(read);
    }
    // Replaces whatever the manager held, because the binary branch resets before it registers
    // anything.
    void Read(const dynamic_array<uint8_t>& bytes)
    {
        BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
        tags->TransferRead(read);
    }

    TagManager* tags = nullptr;
};
}

TEST_F(TagManagerTests, DefaultsAfterConstruction)
{
    EXPECT_EQ(0, tags->TagNameToNumber("Untagged"));
    EXPECT_EQ(5, tags->TagNameToNumber("MainCamera"));
    EXPECT_EQ(6, tags->TagNameToNumber("Player"));
    EXPECT_EQ(7, tags->TagNameToNumber("GameController"));
    EXPECT_EQ(-1, tags->TagNameToNumber("Enemy"));
    // No default tag has number 4, so the shared empty string comes back.
    EXPECT_STREQ("", tags->TagNumberToName(4).c_str());
    EXPECT_STREQ("Finish", tags->TagNumberToName(2).c_str());
    EXPECT_EQ(2, tags->LayerNameToIndex("Ignore Raycast"));
    EXPECT_STREQ("UI", tags->LayerIndexToName(5).c_str());
    // Slot 3 is in range but has no default name; this is the slot's own empty string, not the
    // out-of-bounds path.
    EXPECT_STREQ("", tags->LayerIndexToName(3).c_str());
    // Compares addresses: the global accessor must return the fixture's object.
    EXPECT_EQ(&GetTagManager(), tags);
    EXPECT_STREQ("TagManager", tags->GetName());
    ASSERT_EQ(1u, tags->GetSortingLayers().size());
    EXPECT_STREQ("Default", tags->GetSortingLayers()[0].name.c_str());
}

TEST_F(TagManagerTests, LayerIndexOutOfBoundsIsAnError)
{
    ScopedLogCapture capture;
    // 32 is the first invalid index, as the slots run from 0 to 31.
    EXPECT_STREQ("", tags->LayerIndexToName(32).c_str());
    EXPECT_EQ((std::vector<std::string> {"Layer index out of bounds"}), capture.Messages());
    EXPECT_EQ(kLogModeError, capture.Logs()[0].mode);
}

TEST_F(TagManagerTests, ReadTagsAreNumberedFrom20000AndEmptyNamesAreDroppedOnWrite)
{
    Read(Stored({"Enemy", "", "Coin"}, {}, {{"Default", 0}}));
    EXPECT_EQ(20000, tags->TagNameToNumber("Enemy"));
    // Coin is at list index 2, hence 20000 + 2; the empty name before it still takes 20001.
    EXPECT_EQ(20002, tags->TagNameToNumber("Coin"));
    EXPECT_STREQ("", tags->TagNumberToName(20001).c_str());

    dynamic_array<uint8_t> written;
    // This flag marks the transfer as a serialized file, the case in which the writer skips empty
    // tag names.
    BinaryWriteTransfer write(written, kSerializedFileTransfer);
    tags->TransferWrite(write);
    // Two tags remain, and the built-in ones are absent because only the user range is written.
    // The layers cover all 32 slots, with the defaults in 0, 1, 2, 4 and 5 and empty strings
    // elsewhere.
    const dynamic_array<uint8_t> expected = Stored({"Enemy", "Coin"},
        {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
            "", "", "", "", ""},
        {{"Default", 0}});
    EXPECT_EQ(std::vector<uint8_t>(expected.begin(), expected.end()), std::vector<uint8_t>(written.begin(), written.end()));
}

TEST_F(TagManagerTests, DuplicateDefaultTagIsReportedAndKept)
{
    ScopedLogCapture capture;
    // Player is the only stored tag and would become 20000. The name map already has Player at 6
    // and refuses it, giving one message, while the number map accepts 20000, so no second message
    // follows.
    Read(Stored({"Player"}, {}, {{"Default", 0}}));
    EXPECT_EQ((std::vector<std::string> {"Default GameObject Tag: Player already registered"}), capture.Messages());
    EXPECT_EQ(kLogModeLog, capture.Logs()[0].mode);
    EXPECT_EQ(tags->GetInstanceID(), capture.Logs()[0].instanceID);
    EXPECT_EQ(6, tags->TagNameToNumber("Player"));
    // The number lookup works for the new number even though the name still leads to 6.
    EXPECT_STREQ("Player", tags->TagNumberToName(20000).c_str());
}

TEST_F(TagManagerTests, BuiltInLayersKeepTheirDefaults)
{
    // Full size, so that each index in this list is the layer index on reading.
    std::vector<std::string> layers(32);
    layers[3] = "Ground";
    layers[9] = "Parts";
    // Ground at 3 lies below the first user layer, 8, and is skipped; Parts at 9 is registered.
    // The empty names in the other user slots cause no trouble, as an empty slot stays free.
    Read(Stored({}, layers, {{"Default", 0}}));
    EXPECT_STREQ("", tags->LayerIndexToName(3).c_str());
    EXPECT_STREQ("Parts", tags->LayerIndexToName(9).c_str());
    EXPECT_EQ(9, tags->LayerNameToIndex("Parts"));
    EXPECT_EQ(-1, tags->LayerNameToIndex("Ground"));
}

// Covers layers stored by field with and without tags, and layers stored as a list without tags.
TEST_F(TagManagerTests, OlderStoredFormsAreReadByField)
{
    struct Case
    {
        int version;
        bool withTags;
    };
    for (const Case& c : {Case {1, true}, Case {1, false}, Case {2, false}})
    {
        // Gives the manager something to lose: it can only vanish if reading resets first. Each
        // pass can register it again because the previous read removed it.
        tags->RegisterTag(20005, "Leftover");
        StoredTagManager* stored = CreateObjectOfType<StoredTagManager>();
        stored->version = c.version;
        stored->withTags = c.withTags;
        stored->tagNames.push_back(EngineString("Enemy"));
        // The three indexes cover a built-in slot, an ordinary user slot and the last valid slot.
        stored->layers[3] = EngineString("Ground");
        stored->layers[9] = EngineString("Parts");
        stored->layers[31] = EngineString("Last");
        SortingLayerEntry background;
        background.name = EngineString("Background");
        // No entry with ID 0 is stored, so the read also has to add the default layer.
        background.uniqueID = 17;
        stored->sortingLayers.push_back(background);

        ScopedLogCapture capture;
        CheckedRead(*stored);
        // Reading starts from the defaults; tags count only when the data has them.
        EXPECT_EQ(-1, tags->TagNameToNumber("Leftover")) << c.version;
        // With tags stored, Enemy is first in the list and gets 20000; without the field it is
        // never registered.
        EXPECT_EQ(c.withTags ? 20000 : -1, tags->TagNameToNumber("Enemy")) << c.version;
        EXPECT_EQ(5, tags->TagNameToNumber("MainCamera")) << c.version;
        // The built-in layers keep their defaults; the project's layers are read.
        EXPECT_STREQ("", tags->LayerIndexToName(3).c_str()) << c.version;
        EXPECT_STREQ("UI", tags->LayerIndexToName(5).c_str()) << c.version;
        EXPECT_STREQ("Parts", tags->LayerIndexToName(9).c_str()) << c.version;
        EXPECT_EQ(31, tags->LayerNameToIndex("Last")) << c.version;
        // Background plus the default layer inserted before it, which is why ID 17 has value 1
        // below.
        ASSERT_EQ(2u, tags->GetSortingLayers().size()) << c.version;
        EXPECT_EQ(1, tags->SortingLayerValueFromID(17)) << c.version;
        // A silent read shows that the defaults were cleared before being registered again, and
        // that repeated empty layer names are not reported.
        EXPECT_TRUE(capture.Messages().empty()) << c.version;
        DestroySingleObject(stored);
    }
}

TEST_F(TagManagerTests, SortingLayerValuesCountFromTheDefaultLayer)
{
    // Default sits at position 1, so values are position minus 1: Background -1, Default 0,
    // Foreground 1.
    Read(Stored({}, {}, {{"Background", 17}, {"Default", 0}, {"Foreground", 42}}));
    EXPECT_EQ(1, tags->GetDefaultSortingLayerPosition());
    EXPECT_EQ(-1, tags->SortingLayerValueFromID(17));
    EXPECT_EQ(0, tags->SortingLayerValueFromID(0));
    EXPECT_EQ(1, tags->SortingLayerValueFromID(42));
    // An unknown ID gives the value of the default layer.
    EXPECT_EQ(0, tags->SortingLayerValueFromID(99));
    EXPECT_STREQ("Background", tags->SortingLayerNameFromValue(-1).c_str());
    // Value 2 means position 3, one past the last of three entries.
    EXPECT_STREQ("<unknown layer>", tags->SortingLayerNameFromValue(2).c_str());
    EXPECT_EQ(42u, tags->SortingLayerIDFromValue(1));
    // Value 5 means position 6, out of range, so the default layer's ID is returned.
    EXPECT_EQ(0u, tags->SortingLayerIDFromValue(5));
    EXPECT_EQ(17u, tags->SortingLayerIDFromName("Background"));
    // Names are compared with strcmp, so case matters.
    EXPECT_EQ(0u, tags->SortingLayerIDFromName("background"));
    EXPECT_EQ(0u, tags->SortingLayerIDFromName(""));
    EXPECT_TRUE(tags->IsValidSortingLayerID(0));
    EXPECT_TRUE(tags->IsValidSortingLayerID(42));
    EXPECT_FALSE(tags->IsValidSortingLayerID(43));
}

TEST_F(TagManagerTests, MissingDefaultSortingLayerIsInsertedAtTheFront)
{
    // The only stored entry has ID 17, so a default layer goes in at position 0 and Background
    // moves to position 1.
    Read(Stored({}, {}, {{"Background", 17}}));
    ASSERT_EQ(2u, tags->GetSortingLayers().size());
    EXPECT_STREQ("Default", tags->GetSortingLayers()[0].name.c_str());
    EXPECT_EQ(0u, tags->GetSortingLayers()[0].uniqueID);
    EXPECT_EQ(0, tags->GetDefaultSortingLayerPosition());
    EXPECT_EQ(1, tags->SortingLayerValueFromID(17));
}

TEST_F(TagManagerTests, SerializedFieldDescription)
{
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    tags->TransferGenerateTypeTree(build);
    std::vector<std::string> fields;
    // Walks only the direct children of the root, so the nodes that describe vector elements do
    // not appear. The order is the order of the Transfer calls.
    for (int child = tree.FirstChild(0); child != TypeTree::kNoNode; child = tree.NextSibling(child))
        fields.push_back(std::string(tree.Name(child)) + ":" + tree.Type(child));
    EXPECT_EQ((std::vector<std::string> {"tags:vector", "layers:vector", "m_SortingLayers:vector"}), fields);
    // The 2 comes from SetVersion in TagManager::Transfer; the checked read compares stored data
    // against version 1 to choose the older layer layout.
    EXPECT_EQ(2, tree.Node(0).m_Version);
}

TEST_F(TagManagerTests, StringToTagLogsUnknownAndEmptyNames)
{
    GameObject& gameObject = MakeObject("Tagged");
    ScopedLogCapture capture;
    EXPECT_EQ(5, StringToTagOrLog("MainCamera", &gameObject));
    // An empty name gets its own message and is not reported as an undefined tag.
    EXPECT_EQ(-1, StringToTagOrLog("", &gameObject));
    EXPECT_EQ(-1, StringToTagOrLog("Boss", nullptr));
    EXPECT_EQ((std::vector<std::string> {"Tag: tag name is null or empty.", "Tag: Boss is not defined."}), capture.Messages());
    // The message carries the ID of the object passed in, and 0 when none was passed.
    EXPECT_EQ(gameObject.GetInstanceID(), capture.Logs()[0].instanceID);
    EXPECT_EQ(0, capture.Logs()[1].instanceID);
}

TEST_F(TagManagerTests, MainCameraSkipsDisabledCameras)
{
    GameObject& first = MakeObject("First");
    GameObject& second = MakeObject("Second");
    Camera& disabled = static_cast<Camera&>(*AddComponent(first, TypeOf<Camera>()));
    Camera& enabled = static_cast<Camera&>(*AddComponent(second, TypeOf<Camera>()));
    disabled.enabled = false;
    // Both objects get 5, the number of MainCamera, so only the enabled flag separates them. The
    // disabled one is tagged first, so a search that stopped at the first match would fail here.
    first.SetTag(5);
    second.SetTag(5);
    EXPECT_EQ(&enabled, FindMainCamera());
    // Tag 0 is never searched.
    EXPECT_EQ(nullptr, FindGameObjectWithTag(0));
}

TEST_F(TagManagerTests, NamedObjectKeepsAnEqualName)
{
    TestAsset* asset = CreateObjectOfType<TestAsset>();
    asset->SetName("Crate");
    const char* storage = asset->NameStorage();
    asset->SetName("Crate");
    // An unchanged pointer means that setting an equal name did not replace the stored string.
    EXPECT_EQ(storage, asset->NameStorage());
    asset->SetName("Barrel");
    EXPECT_STREQ("Barrel", asset->GetName());

    dynamic_array<uint8_t> bytes;
    BinaryWriteTransfer write(bytes, 0);
    asset->TransferWrite(write);
    // Barrel has six letters; 12 bytes fits a 4-byte length, the letters and 2 bytes of padding.
    EXPECT_EQ(12u, bytes.size());
    TestAsset* copy = CreateObjectOfType<TestAsset>();
    BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
    // Reads the bytes into a second object, so the name can only have come from the stored data.
    copy->TransferRead(read);
    EXPECT_STREQ("Barrel", copy->GetName());
}
