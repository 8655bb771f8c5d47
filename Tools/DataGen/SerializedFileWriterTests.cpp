#include "Tools/DataGen/writing/PersistentManagerWriteSupport.h"
#include "Tools/DataGen/writing/SerializedFileWriter.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/SerializeTesting.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/TransferUtility.h"

namespace
{
struct WriteCase
{
    uint32_t version;
    bool bigEndian;
    bool typeTrees;
};

class SerializedFileWriterTests : public SerializeTest
{
protected:
    // Reads the file with a persistent manager of its own, as the player would.
    void StartReading()
    {
        reader = new PathNamePersistentManager();
        SetPersistentManager(reader);
    }
    void TearDown() override
    {
        SetPersistentManager(manager);
        delete reader;
        SerializeTest::TearDown();
    }
    template<class T>
    T* Make()
    {
        return CreateObjectOfType<T>(kMemBaseObject);
    }
    template<class T>
    T* Loaded(const std::string& path, int64_t pathID)
    {
        Object* object = FindObjectOrLoad(reader->InstanceIDForPathAndPathID(path.c_str(), pathID));
        return object != nullptr && object->Is<T>() ? static_cast<T*>(object) : nullptr;
    }
    PathNamePersistentManager* reader = nullptr;
};
}

TEST_F(SerializedFileWriterTests, FilesOfEveryVersionByteOrderAndTreeSettingReadBack)
{
    std::vector<WriteCase> cases;
    for (uint32_t version = 2; version <= 17; ++version)
        for (bool bigEndian : {false, true})
            for (bool typeTrees : {true, false})
                if (typeTrees || version >= 13)
                    cases.push_back(WriteCase {version, bigEndian, typeTrees});

    for (const WriteCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "version " << c.version << (c.bigEndian ? " big" : " little") << (c.typeTrees ? " trees" : ""));
        SetPersistentManager(manager);
        Sample* sample = Make<Sample>();
        sample->m_Count = -3;
        sample->m_Scale = 0.25f;
        sample->m_Enabled = true;
        sample->m_Name = "Cart";
        sample->m_Numbers.push_back(5);
        sample->m_Numbers.push_back(-6);
        sample->m_Position = Vector3f(1, 2, 3);
        IntHolder* holder = Make<IntHolder>();
        holder->m_Value = 99;
        IntHolder* elsewhere = Make<IntHolder>();
        sample->m_Other = PPtr<Object>(holder);
        Sample* second = Make<Sample>();
        second->m_Other = PPtr<Object>(elsewhere);

        const std::string name = "level" + std::to_string(c.version) + (c.bigEndian ? "b" : "l") + (c.typeTrees ? "t" : "n");
        const std::string path = folder + "/" + name;
        Object* objects[] = {sample, holder, second};
        PersistentManagerWriteSupport::AssignFileIdentities(*manager, path.c_str(), objects, 3);
        PersistentManagerWriteSupport::MakeObjectPersistent(*manager, *elsewhere, "library/other.assets", 7);
        const SerializedFileObject written[] = {{sample, 1}, {holder, 2}, {second, 3}};
        SerializedFileWriteSettings settings;
        settings.version = c.version;
        settings.bigEndian = c.bigEndian;
        settings.typeTrees = c.typeTrees;
        EngineString error;
        ASSERT_TRUE(WriteSerializedFileToDisk(path.c_str(), path.c_str(), written, 3, settings, &error)) << error.c_str();
        files.push_back(path);

        StartReading();
        SerializedFile* file = reader->SerializedFileForPath(path.c_str());
        ASSERT_NE(nullptr, file);
        EXPECT_EQ(c.bigEndian, file->IsBigEndian());
        EXPECT_EQ(c.typeTrees || c.version < 13, file->HasTypeTrees());
        ASSERT_EQ(3u, file->GetObjects().size());
        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ(static_cast<int64_t>(i + 1), file->GetObjects()[i].pathID);
            EXPECT_EQ(0u, file->GetObjects()[i].byteStart % 4);
        }
        ASSERT_EQ(1u, file->GetExternals().size());
        EXPECT_EQ(EngineString("library/other.assets"), file->GetExternals()[0].pathName);

        EXPECT_TRUE(reader->LoadWholeFile(path.c_str()));
        Sample* loaded = Loaded<Sample>(path, 1);
        ASSERT_NE(nullptr, loaded);
        EXPECT_EQ(-3, loaded->m_Count);
        EXPECT_FLOAT_EQ(0.25f, loaded->m_Scale);
        EXPECT_TRUE(loaded->m_Enabled);
        EXPECT_STREQ("Cart", loaded->m_Name.c_str());
        ASSERT_EQ(2u, loaded->m_Numbers.size());
        EXPECT_EQ(-6, loaded->m_Numbers[1]);
        EXPECT_FLOAT_EQ(3.0f, loaded->m_Position.z);
        EXPECT_EQ(3, loaded->awakenedWith);
        IntHolder* loadedHolder = Loaded<IntHolder>(path, 2);
        ASSERT_NE(nullptr, loadedHolder);
        EXPECT_EQ(99, loadedHolder->m_Value);
        EXPECT_EQ(loadedHolder->GetInstanceID(), loaded->m_Other.GetInstanceID());
        Sample* loadedSecond = Loaded<Sample>(path, 3);
        ASSERT_NE(nullptr, loadedSecond);
        EXPECT_EQ(reader->InstanceIDForPathAndPathID("library/other.assets", 7), loadedSecond->m_Other.GetInstanceID());

        SetPersistentManager(manager);
        delete reader;
        reader = nullptr;
    }
}

// A level's reference to an object of the resources file is written as an external naming the
// resources file; read back under the same names (sent to the folder by remaps, as the player's
// data folder is), it is the object the open resources file gives, whichever file was written first.
TEST_F(SerializedFileWriterTests, AReferenceIntoAnotherFileResolvesToThatFilesObjectAtLoad)
{
    for (bool levelFirst : {true, false})
    {
        SCOPED_TRACE(levelFirst ? "level written first" : "resources written first");
        SetPersistentManager(manager);
        const std::string resourcesName = levelFirst ? "shared.assets" : "shared2.assets";
        const std::string levelName = levelFirst ? "scene" : "scene2";
        IntHolder* kept = Make<IntHolder>();
        kept->m_Value = 41;
        IntHolder* texture = Make<IntHolder>();
        texture->m_Value = 42;
        Sample* table = Make<Sample>();
        table->m_Other = PPtr<Object>(texture);
        Object* resourceObjects[] = {kept, texture};
        Object* levelObjects[] = {table};
        PersistentManagerWriteSupport::AssignFileIdentities(*manager, resourcesName.c_str(), resourceObjects, 2);
        PersistentManagerWriteSupport::AssignFileIdentities(*manager, levelName.c_str(), levelObjects, 1);
        const SerializedFileObject resources[] = {{kept, 1}, {texture, 2}};
        const SerializedFileObject level[] = {{table, 1}};
        const std::string resourcesPath = folder + "/" + resourcesName;
        const std::string levelPath = folder + "/" + levelName;
        const auto writeResources = [&] { return WriteSerializedFileToDisk(resourcesName.c_str(), resourcesPath.c_str(), resources, 2, SerializedFileWriteSettings()); };
        const auto writeLevel = [&] { return WriteSerializedFileToDisk(levelName.c_str(), levelPath.c_str(), level, 1, SerializedFileWriteSettings()); };
        ASSERT_TRUE(levelFirst ? writeLevel() && writeResources() : writeResources() && writeLevel());
        files.push_back(resourcesPath);
        files.push_back(levelPath);

        StartReading();
        reader->SetPathRemap(resourcesName.c_str(), resourcesPath.c_str());
        reader->SetPathRemap(levelName.c_str(), levelPath.c_str());
        SerializedFile* levelFile = reader->SerializedFileForPath(levelName.c_str());
        ASSERT_NE(nullptr, levelFile);
        ASSERT_EQ(1u, levelFile->GetExternals().size());
        EXPECT_EQ(EngineString(resourcesName.c_str()), levelFile->GetExternals()[0].pathName);
        // The resources are open before the level is read, as the managers' file is at start-up.
        IntHolder* loadedKept = Loaded<IntHolder>(resourcesName, 1);
        ASSERT_NE(nullptr, loadedKept);
        EXPECT_EQ(41, loadedKept->m_Value);
        Sample* loadedTable = Loaded<Sample>(levelName, 1);
        ASSERT_NE(nullptr, loadedTable);
        IntHolder* loadedTexture = dynamic_cast<IntHolder*>(static_cast<Object*>(loadedTable->m_Other));
        ASSERT_NE(nullptr, loadedTexture);
        EXPECT_EQ(42, loadedTexture->m_Value);
        EXPECT_EQ(Loaded<IntHolder>(resourcesName, 2), loadedTexture);

        SetPersistentManager(manager);
        delete reader;
        reader = nullptr;
    }
}

TEST_F(SerializedFileWriterTests, RefusesWhatItCannotWrite)
{
    IntHolder* a = Make<IntHolder>();
    IntHolder* b = Make<IntHolder>();
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    EngineString error;
    const SerializedFileObject unsorted[] = {{a, 2}, {b, 1}};
    EXPECT_FALSE(WriteSerializedFile("x", unsorted, 2, SerializedFileWriteSettings(), bytes, &error));
    EXPECT_STREQ("Objects must be in ascending path ID order", error.c_str());
    SerializedFileWriteSettings old;
    old.version = 12;
    old.typeTrees = false;
    const SerializedFileObject one[] = {{a, 1}};
    EXPECT_FALSE(WriteSerializedFile("x", one, 1, old, bytes, &error));
    old.version = 18;
    EXPECT_FALSE(WriteSerializedFile("x", one, 1, old, bytes, &error));
    const SerializedFileObject wide[] = {{a, int64_t(1) << 40}};
    SerializedFileWriteSettings v13;
    v13.version = 13;
    EXPECT_FALSE(WriteSerializedFile("x", wide, 1, v13, bytes, &error));
    EXPECT_TRUE(WriteSerializedFile("x", wide, 1, SerializedFileWriteSettings(), bytes, &error));

    const std::string path = folder + "/open.assets";
    const SerializedFileObject first[] = {{a, 1}};
    ASSERT_TRUE(WriteSerializedFileToDisk(path.c_str(), path.c_str(), first, 1, SerializedFileWriteSettings()));
    files.push_back(path);
    ASSERT_NE(nullptr, manager->SerializedFileForPath(path.c_str()));
    EXPECT_FALSE(WriteSerializedFile(path.c_str(), first, 1, SerializedFileWriteSettings(), bytes, &error));
    EXPECT_STREQ("The file is open for reading", error.c_str());
}

TEST_F(SerializedFileWriterTests, SameObjectsGiveTheSameBytes)
{
    dynamic_array<uint8_t> first(kMemTempAlloc);
    dynamic_array<uint8_t> second(kMemTempAlloc);
    IntHolder* holder = Make<IntHolder>();
    Object* objects[] = {holder};
    PersistentManagerWriteSupport::AssignFileIdentities(*manager, "same", objects, 1);
    const SerializedFileObject written[] = {{holder, 1}};
    ASSERT_TRUE(WriteSerializedFile("same", written, 1, SerializedFileWriteSettings(), first));
    ASSERT_TRUE(WriteSerializedFile("same", written, 1, SerializedFileWriteSettings(), second));
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(0, memcmp(first.data(), second.data(), first.size()));
    // Header: metadata size, file size, format 17, data offset, little-endian.
    EXPECT_EQ(17, first[11]);
    EXPECT_EQ(0, first[16]);
    EXPECT_EQ(first.size(), (size_t(first[4]) << 24 | size_t(first[5]) << 16 | size_t(first[6]) << 8 | first[7]));
}

// Every class of the registry that can be made survives a write and a read unchanged.
class PerClassRoundTripTests : public SerializedFileWriterTests
{
protected:
    void SetUp() override
    {
        Object::ShutdownObjectSystem();
        Object::InitializeObjectSystem();
        EditorExtension::RegisterClass();
        GameManager::RegisterClass();
        GlobalGameManager::RegisterClass();
        LevelGameManager::RegisterClass();
        TimeManager::RegisterClass();
        InputManager::RegisterClass();
        RegisterObjectClass<IntHolder>(kIntHolderClassID, "IntHolder");
        RegisterObjectClass<Sample>(kSampleClassID, "Sample");
        InitializeRuntimeTypes();
        InitializeGlobalManagerTypes();
        RegisterConversions();
        manager = new PathNamePersistentManager();
        previous = SetPersistentManager(manager);
        char pattern[] = "/tmp/serialize-tests-XXXXXX";
        folder = mkdtemp(pattern);
    }
    void TearDown() override
    {
        for (int slot = 0; slot < kManagerSlotCount; ++slot)
            SetGlobalManager(slot, nullptr);
        SerializedFileWriterTests::TearDown();
    }
};

TEST_F(PerClassRoundTripTests, EveryProducibleClass)
{
    dynamic_array<const RuntimeTypeInfo*> types(kMemTempAlloc);
    FindAllDerivedRuntimeTypes(TypeOf<Object>(), types, 1);
    std::vector<Object*> objects;
    for (const RuntimeTypeInfo* type : types)
        if (Object* object = Object::CreateFromType(TypeOf<Object>(), type, 0, kMemBaseObject, kCreateObjectDefault))
            objects.push_back(object);
    ASSERT_GE(objects.size(), 4u);
    const std::string path = folder + "/classes.assets";
    PersistentManagerWriteSupport::AssignFileIdentities(*manager, path.c_str(), objects.data(), objects.size());
    std::vector<SerializedFileObject> written;
    std::vector<dynamic_array<uint8_t>> expected;
    for (size_t i = 0; i < objects.size(); ++i)
    {
        written.push_back(SerializedFileObject {objects[i], static_cast<int64_t>(i + 1)});
        expected.emplace_back(kMemTempAlloc);
        WriteObjectToBytes(*objects[i], expected.back(), 0);
    }
    ASSERT_TRUE(WriteSerializedFileToDisk(path.c_str(), path.c_str(), written.data(), written.size(), SerializedFileWriteSettings()));
    files.push_back(path);
    for (int slot = 0; slot < kManagerSlotCount; ++slot)
        SetGlobalManager(slot, nullptr);

    StartReading();
    EXPECT_TRUE(reader->LoadWholeFile(path.c_str()));
    for (size_t i = 0; i < objects.size(); ++i)
    {
        Object* loaded = FindObjectOrLoad(reader->InstanceIDForPathAndPathID(path.c_str(), static_cast<int64_t>(i + 1)));
        ASSERT_NE(nullptr, loaded) << objects[i]->GetRuntimeType()->className;
        EXPECT_EQ(objects[i]->GetRuntimeType(), loaded->GetRuntimeType());
        dynamic_array<uint8_t> again(kMemTempAlloc);
        WriteObjectToBytes(*loaded, again, 0);
        ASSERT_EQ(expected[i].size(), again.size()) << loaded->GetRuntimeType()->className;
        EXPECT_EQ(0, memcmp(expected[i].data(), again.data(), again.size())) << loaded->GetRuntimeType()->className;
    }
}

#include "Tools/DataGen/writing/SerializedFileDump.h"

TEST_F(SerializedFileWriterTests, DumpListsTypesObjectsAndExternals)
{
    IntHolder* holder = Make<IntHolder>();
    Sample* sample = Make<Sample>();
    IntHolder* elsewhere = Make<IntHolder>();
    sample->m_Other = PPtr<Object>(elsewhere);
    const std::string path = folder + "/dump.assets";
    Object* objects[] = {holder, sample};
    PersistentManagerWriteSupport::AssignFileIdentities(*manager, path.c_str(), objects, 2);
    PersistentManagerWriteSupport::MakeObjectPersistent(*manager, *elsewhere, "library/other.assets", 3);
    const SerializedFileObject written[] = {{holder, 1}, {sample, 2}};
    ASSERT_TRUE(WriteSerializedFileToDisk(path.c_str(), path.c_str(), written, 2, SerializedFileWriteSettings()));
    files.push_back(path);
    SerializedFile* file = new SerializedFile();
    ASSERT_EQ(0, file->OpenForRead(path.c_str(), nullptr, 0));
    const std::string dump = DumpSerializedFile(*file).c_str();
    file->Release();
    EXPECT_EQ(0u, dump.find("format 17, little-endian, type trees, target platform 9, engine version \"2017.4.26f1\"\ntypes: 2\n  [0] class 1100 IntHolder, script type -1\n"
                            "    Base (IntHolder) size 4 index 0 flags 0x0 version 1\n      m_Value (int) size 4 index 1 flags 0x0 version 1\n"));
    EXPECT_NE(std::string::npos, dump.find("      m_Position (Vector3f) size 12 index "));
    EXPECT_NE(std::string::npos, dump.find("objects: 2\n  path ID 1: type 0, 4 bytes at "));
    EXPECT_NE(std::string::npos, dump.find("externals: 1\n  file ID 1: \"library/other.assets\", type 0, GUID 00000000000000000000000000000000\n"));
}

TEST_F(SerializedFileWriterTests, DamagedObjectDataIsReadWithoutHarm)
{
    Sample* sample = Make<Sample>();
    sample->m_Name = "a name of some length";
    for (int i = 0; i < 6; ++i)
        sample->m_Numbers.push_back(i);
    Object* objects[] = {sample};
    PersistentManagerWriteSupport::AssignFileIdentities(*manager, "damaged", objects, 1);
    const SerializedFileObject written[] = {{sample, 1}};
    ScopedLogCapture log;
    for (uint32_t version : {5u, 9u, 17u})
        for (bool bigEndian : {false, true})
        {
            SerializedFileWriteSettings settings;
            settings.version = version;
            settings.bigEndian = bigEndian;
            dynamic_array<uint8_t> good(kMemTempAlloc);
            ASSERT_TRUE(WriteSerializedFile("damaged", written, 1, settings, good));
            for (size_t position = 0; position < good.size(); ++position)
                for (uint8_t value : {uint8_t(0x00), uint8_t(0xFF), uint8_t(0x7F)})
                {
                    dynamic_array<uint8_t>* bytes = new dynamic_array<uint8_t>(good, kMemTempAlloc);
                    (*bytes)[position] = value;
                    SerializedFile* file = new SerializedFile();
                    // The reader keeps the bytes alive as long as the file.
                    struct OwningReader : MemoryCacheReader
                    {
                        explicit OwningReader(dynamic_array<uint8_t>* data)
                            : MemoryCacheReader(*data), owned(data) {}
                        ~OwningReader() override { delete owned; }
                        dynamic_array<uint8_t>* owned;
                    };
                    if (file->OpenForRead(new OwningReader(bytes), 0) == 0)
                        for (const ObjectEntry& entry : file->GetObjects())
                        {
                            Sample* read = static_cast<Sample*>(TypeOf<Sample>()->factory(kMemBaseObject, kCreateObjectDefault));
                            file->ReadObject(entry.pathID, false, true, nullptr, nullptr, *read);
                            DestructAndFreeObject(read);
                        }
                    file->Release();
                }
        }
}
