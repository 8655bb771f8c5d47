/*
 * Drives the persistent manager and the awake queue end to end, from instance IDs for stored path
 * IDs through reading, registering and waking objects. The fixture restarts the object system and
 * installs a new manager before each test, so exact IDs such as 2, 4 and 6 can be expected. Small
 * files are written to a temporary folder and loaded either straight away or as pending objects,
 * which stay out of the ID table until they are integrated. Helper classes call back into the
 * manager from their own Transfer, or record their wake; they talk to the tests through static
 * variables, which a test has to set before the load and clear afterwards. The queue tests at the
 * end build their own object systems without the fixture.
 */
#include "Runtime/Serialize/AwakeQueue.h"
#include "Runtime/Serialize/SerializedFileTesting.h"
#include "Runtime/Threads/CurrentThread.h"

#include <algorithm>
#include <set>

namespace
{
// Dereferences another stored object while it is being read.
class Dereferencer : public Object
{
    DECLARE_OBJECT_CLASS(Dereferencer, Object)
    DECLARE_OBJECT_SERIALIZE()
public:
    Dereferencer(MemLabelId label, ObjectCreationMode mode)
        : Object(label, mode) {}
    // Input and output of the nested load are static because the manager creates the Dereferencer
    // itself, so a test has no instance to set up before the read begins.
    static int32_t s_Target;
    static Object* s_Found;
};
RuntimeTypeInfo Dereferencer::s_RuntimeTypeInfo;
int32_t Dereferencer::s_Target;
Object* Dereferencer::s_Found;
IMPLEMENT_OBJECT_SERIALIZE(Dereferencer)

template<class TransferFunction>
void Dereferencer::Transfer(TransferFunction&)
{
    // The nested load is compiled in for the two reading kinds alone; for other transfer kinds
    // Transfer does nothing, so walking the object for another purpose leaves s_Found as it was.
    if constexpr (TransferFunction::kKind == TransferKind::kBinaryRead || TransferFunction::kKind == TransferKind::kCheckedRead)
        s_Found = GetPersistentManager().LoadObject(s_Target);
}

// Written into a test file through FileSpec::classID and registered in SetUp under the same
// number; the two must agree, or the stored object would not be produced as a Dereferencer.
constexpr int32_t kDereferencerClassID = 1102;

// Asks for the pending objects of s_Targets while it is being read, so the pending table
// changes (and grows) under the read.
class Preallocator : public Object
{
    DECLARE_OBJECT_CLASS(Preallocator, Object)
    DECLARE_OBJECT_SERIALIZE()
public:
    Preallocator(MemLabelId label, ObjectCreationMode mode)
        : Object(label, mode) {}
    // IDs that each read of a Preallocator requests. The list outlives the object, so tests copy
    // what they need and clear it, or a later Preallocator would request the same IDs again.
    static std::vector<int32_t> s_Targets;
};
RuntimeTypeInfo Preallocator::s_RuntimeTypeInfo;
std::vector<int32_t> Preallocator::s_Targets;
IMPLEMENT_OBJECT_SERIALIZE(Preallocator)

template<class TransferFunction>
void Preallocator::Transfer(TransferFunction&)
{
    // FindOrPreallocateObject hands out an object without reading it, so unlike LoadObject it is
    // allowed in the middle of another read.
    if constexpr (TransferFunction::kKind == TransferKind::kBinaryRead || TransferFunction::kKind == TransferKind::kCheckedRead)
        for (int32_t target : s_Targets)
            GetPersistentManager().FindOrPreallocateObject(target);
}

constexpr int32_t kPreallocatorClassID = 1103;

// Each read asks for the pending object of the next ID of s_Chain, so every round of pending
// reads adds one more.
class ChainPreallocator : public Object
{
    DECLARE_OBJECT_CLASS(ChainPreallocator, Object)
    DECLARE_OBJECT_SERIALIZE()
public:
    ChainPreallocator(MemLabelId label, ObjectCreationMode mode)
        : Object(label, mode) {}
    // Consumed from the front by the reads themselves; a test fills it once and expects it to be
    // empty when the load returns.
    static std::vector<int32_t> s_Chain;
};
RuntimeTypeInfo ChainPreallocator::s_RuntimeTypeInfo;
std::vector<int32_t> ChainPreallocator::s_Chain;
IMPLEMENT_OBJECT_SERIALIZE(ChainPreallocator)

template<class TransferFunction>
void ChainPreallocator::Transfer(TransferFunction&)
{
    // A read that finds the chain empty requests nothing, which is what ends the rounds.
    if constexpr (TransferFunction::kKind == TransferKind::kBinaryRead || TransferFunction::kKind == TransferKind::kCheckedRead)
        if (!s_Chain.empty())
        {
            // The ID is copied out before the erase, since erasing the front element invalidates a
            // reference to it. One read uses up one entry: with {4, 6, 8} the first read requests
            // 4 and leaves {6, 8} for the next.
            const int32_t next = s_Chain.front();
            s_Chain.erase(s_Chain.begin());
            GetPersistentManager().FindOrPreallocateObject(next);
        }
}

constexpr int32_t kChainPreallocatorClassID = 1104;

std::string s_Console;
// Console hook that appends formatted text to s_Console. vsnprintf limits each message to 511
// characters plus the terminator, so longer ones are cut and not written past the buffer.
int RecordConsole(int, const char* format, va_list args)
{
    char line[512];
    vsnprintf(line, sizeof(line), format, args);
    s_Console += line;
    return 0;
}

class PersistentManagerTests : public SerializeTest
{
protected:
    void SetUp() override
    {
        // Reads on this thread are main-thread reads.
        CurrentThread::SetAsMainThread();
        // Shutting down first drops the classes and objects of the preceding test. Classes are
        // then registered between the start of the object system and InitializeRuntimeTypes, an
        // order the other set-ups below keep as well.
        Object::ShutdownObjectSystem();
        Object::InitializeObjectSystem();
        RegisterObjectClass<IntHolder>(kIntHolderClassID, "IntHolder");
        RegisterObjectClass<Sample>(kSampleClassID, "Sample");
        RegisterObjectClass<Dereferencer>(kDereferencerClassID, "Dereferencer");
        RegisterObjectClass<Preallocator>(kPreallocatorClassID, "Preallocator");
        RegisterObjectClass<ChainPreallocator>(kChainPreallocatorClassID, "ChainPreallocator");
        InitializeRuntimeTypes();
        RegisterConversions();
        // A new manager has given out no IDs, so the first identity of each test is 2. The manager
        // that was installed before is kept in previous.
        manager = new PathNamePersistentManager();
        previous = SetPersistentManager(manager);
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // array and not a pointer to a string literal.
        char pattern[] = "/tmp/serialize-tests-XXXXXX";
        folder = mkdtemp(pattern);
    }
    // Writes a file built from the spec and returns its path. With the default spec it holds one
    // IntHolder at path ID 5 whose value is 42, which is where the 5 and 42 throughout the tests
    // come from.
    std::string Stored(const std::string& name, const FileSpec& fileSpec = FileSpec()) { return WriteFile(name, BuildFile(fileSpec)); }
};
}

TEST_F(PersistentManagerTests, InstanceIDsAreEvenAndNeverReused)
{
    EXPECT_EQ(2, manager->InstanceIDForPathAndPathID("a.assets", 1));
    EXPECT_EQ(4, manager->InstanceIDForPathAndPathID("a.assets", 2));
    // The file name differs in letter case alone, so this is the same key as the first line and
    // gets 2 again without using up an ID.
    EXPECT_EQ(2, manager->InstanceIDForPathAndPathID("A.ASSETS", 1));
    // A negative file index names no file, and the answer is 0, the ID that stands for no object.
    EXPECT_EQ(0, manager->InstanceIDForKey(SerializedObjectKey {-1, 3}));
    EXPECT_TRUE(manager->ForgetInstanceIDsOfFile("a.assets"));
    EXPECT_FALSE(manager->ForgetInstanceIDsOfFile("unknown"));
    EXPECT_EQ(-1, manager->KeyForInstanceID(2).serializedFileIndex);
    // The key had ID 2 before its file was forgotten. IDs 2 and 4 are not handed out again, so the
    // same key now gets 6, and a stale 2 held elsewhere cannot come to mean another object.
    EXPECT_EQ(6, manager->InstanceIDForPathAndPathID("a.assets", 1));
}

TEST_F(PersistentManagerTests, IdentitiesOfSmallLargeAndNegativePathIDsRoundTrip)
{
    // Small, large, negative and extreme values are mixed, and 2 comes after INT64_MAX, so an ID
    // must follow the order of asking and not the size of the path ID.
    const int64_t kPathIDs[] = {1, 4095, 4096, 5000000, -7, INT64_MAX, 2};
    // Passing true creates the index for a name not seen before; with false an unknown name would
    // give -1.
    const int index = manager->PathToFileIndex("b.assets", true);
    std::vector<int32_t> ids;
    for (int64_t pathID : kPathIDs)
        ids.push_back(manager->InstanceIDForKey(SerializedObjectKey {index, pathID}));
    for (size_t i = 0; i < ids.size(); ++i)
    {
        // The seven keys get 2 to 14 in the order they were asked for: the first, path ID 1, gets
        // 2 and the last, path ID 2, gets 14.
        EXPECT_EQ(static_cast<int32_t>(2 * (i + 1)), ids[i]);
        // Asking again must find the existing identity; if it made a new one, the IDs expected
        // further down would shift.
        EXPECT_EQ(ids[i], manager->InstanceIDForKey(SerializedObjectKey {index, kPathIDs[i]}));
        const SerializedObjectKey key = manager->KeyForInstanceID(ids[i]);
        EXPECT_EQ(index, key.serializedFileIndex);
        EXPECT_EQ(kPathIDs[i], key.pathID);
    }
    // Another file's keys are its own.
    EXPECT_EQ(16, manager->InstanceIDForPathAndPathID("c.assets", 1));
    EXPECT_TRUE(manager->ForgetInstanceIDsOfFile("b.assets"));
    for (int32_t id : ids)
        EXPECT_EQ(-1, manager->KeyForInstanceID(id).serializedFileIndex);
    EXPECT_EQ(16, manager->InstanceIDForPathAndPathID("c.assets", 1));
    // Forgetting the identities leaves the file index itself usable, so a key under it gets a new
    // ID. After 2 to 14 for the first file and 16 for the other, the next is 18.
    EXPECT_EQ(18, manager->InstanceIDForKey(SerializedObjectKey {index, 5000000}));
    // A dropped identity is gone from both directions.
    manager->DropFileIdentity(18, 0);
    EXPECT_EQ(-1, manager->KeyForInstanceID(18).serializedFileIndex);
    EXPECT_EQ(20, manager->InstanceIDForKey(SerializedObjectKey {index, 5000000}));
}

// A new file's remapper starts empty: path ID 0 has no identity until one is given, and the one it
// gets maps back to it.
TEST_F(PersistentManagerTests, ANewFilesFirstPathIDHasNoIdentityBeforeOneIsGiven)
{
    const int index = manager->PathToFileIndex("d.assets", true);
    const int32_t id = manager->InstanceIDForKey(SerializedObjectKey {index, 0});
    // Path ID 0 counts as an ordinary key here and gets a real ID, whereas LocalRefToInstanceID
    // turns a reference with path ID 0 into 0.
    EXPECT_EQ(2, id);
    const SerializedObjectKey key = manager->KeyForInstanceID(id);
    EXPECT_EQ(index, key.serializedFileIndex);
    EXPECT_EQ(0, key.pathID);
}

TEST_F(PersistentManagerTests, ManyIdentitiesOfTwoFilesStayApartAcrossIDPages)
{
    // Enough keys for the instance IDs to fill several pages of the ID table.
    constexpr int kKeys = 5000;
    const int first = manager->PathToFileIndex("d.assets", true);
    const int second = manager->PathToFileIndex("e.assets", true);
    std::vector<int32_t> ids;
    // Even rounds go to the first file and odd ones to the second, and both use the same path IDs:
    // rounds 0 and 1 are path ID 1000 in either file, rounds 4998 and 4999 are 3499. Neighbouring
    // IDs therefore belong to different files.
    for (int i = 0; i < kKeys; ++i)
        ids.push_back(manager->InstanceIDForKey(SerializedObjectKey {i % 2 == 0 ? first : second, 1000 + i / 2}));
    for (int i = 0; i < kKeys; ++i)
    {
        ASSERT_EQ(2 * (i + 1), ids[static_cast<size_t>(i)]);
        const SerializedObjectKey key = manager->KeyForInstanceID(ids[static_cast<size_t>(i)]);
        EXPECT_EQ(i % 2 == 0 ? first : second, key.serializedFileIndex);
        EXPECT_EQ(1000 + i / 2, key.pathID);
    }
    // IDs this manager never handed out have no key.
    for (int32_t id : {2 * kKeys + 2, 2 * kKeys + 4098, 3, -2, 0})
        EXPECT_EQ(-1, manager->KeyForInstanceID(id).serializedFileIndex) << id;
    // Entry 4097 is odd, so it lies in the second file, as path ID 1000 + 2048 = 3048 with ID
    // 8196. Dropping it there shows a single removal in the file whose other identities survive
    // the next call.
    manager->DropFileIdentity(ids[4097], 0);
    EXPECT_EQ(-1, manager->KeyForInstanceID(ids[4097]).serializedFileIndex);
    EXPECT_TRUE(manager->ForgetInstanceIDsOfFile("d.assets"));
    // The condition groups as (even or 4097) ? -1 : second, because || binds tighter than ?:.
    // Forgetting the first file must clear the even entries without touching the odd ones stored
    // between them.
    for (int i = 0; i < kKeys; ++i)
        EXPECT_EQ(i % 2 == 0 || i == 4097 ? -1 : second, manager->KeyForInstanceID(ids[static_cast<size_t>(i)]).serializedFileIndex) << i;
    EXPECT_EQ(ids[1], manager->InstanceIDForKey(SerializedObjectKey {second, 1000}));
    // This key had ID 2 and lost it with its file. It now gets 10002, the next after 2 * 5000,
    // which was checked above to have no key yet.
    EXPECT_EQ(2 * kKeys + 2, manager->InstanceIDForKey(SerializedObjectKey {first, 1000}));
}

TEST_F(PersistentManagerTests, AGroupWakesInAscendingInstanceIDs)
{
    // The list is unsorted, mixes signs and ends with values near both limits of int32_t. The
    // distance from -2147483647 to 2147483646 does not fit in 32 bits, so an ordering that
    // subtracted IDs would fail here.
    const int32_t kIDs[] = {400002, -5, 7, 1 << 20, -100000, 12, 300, -2147483647, 2147483646};
    AwakeQueue queue(kMemTempAlloc);
    std::vector<Object*> objects;
    for (int32_t id : kIDs)
    {
        // CreateFromType takes the instance ID as an argument, which lets the test choose the IDs
        // and not depend on the order in which they would be given out.
        Object* object = Object::CreateFromType(TypeOf<IntHolder>(), TypeOf<IntHolder>(), id, kMemBaseObject, kCreateObjectDefault);
        ASSERT_NE(nullptr, object);
        objects.push_back(object);
        queue.Add(*object);
    }
    const int group = queue.AwakeGroupOf(TypeOf<IntHolder>());
    // The second argument is passed on to each object as it wakes; the IntHolder keeps it in
    // awakenedWith, so 3 is what the last loop looks for.
    queue.AwakeGroupSorted(group, 3);
    std::vector<int32_t> expected(std::begin(kIDs), std::end(kIDs));
    std::sort(expected.begin(), expected.end());
    std::vector<int32_t> woken;
    // The group still holds its items after waking, now in sorted order, so the wake order can be
    // read from the group itself.
    for (const AwakeQueue::Item& item : queue.GetGroup(group))
        woken.push_back(item.instanceID);
    EXPECT_EQ(expected, woken);
    for (Object* object : objects)
        EXPECT_EQ(3, static_cast<IntHolder*>(object)->awakenedWith);
}

TEST_F(PersistentManagerTests, PathNamesIgnoreLetterCaseAndRemapsWin)
{
    // A lookup with false does not create an entry, so this answers -1 and leaves the name free
    // for the next line to add.
    EXPECT_EQ(-1, manager->PathToFileIndex("Level0", false));
    const int index = manager->PathToFileIndex("Level0", true);
    EXPECT_EQ(index, manager->PathToFileIndex("LEVEL0", false));
    // The path comes back as it was first spelled, even though lookups ignore letter case.
    EXPECT_EQ(EngineString("Level0"), manager->FileIndexToPath(index));
    FileIdentifier a;
    a.pathName = "shared.assets";
    a.guid[0] = 1;
    FileIdentifier b = a;
    b.guid[0] = 2;
    // Both identifiers share a path name and differ in guid[0], 1 against 2, yet they map to one
    // index: the path name decides which file is meant.
    EXPECT_EQ(manager->FileIdentifierToIndex(a, true), manager->FileIdentifierToIndex(b, true));
    const FileIdentifier back = manager->FileIndexToFileIdentifier(manager->FileIdentifierToIndex(a, false));
    // The guid does not survive the trip through the index, so an identifier made from an index
    // carries the path name and zeros here.
    EXPECT_EQ(0u, back.guid[0]);
    EXPECT_EQ(0, back.type);

    const std::string real = Stored("real.assets");
    FileSpec other;
    // The two files differ in value, 77 against the default 42, so the loaded number tells which
    // one was read.
    other.value = 77;
    const std::string direct = Stored("direct.assets", other);
    manager->SetPathRemap(direct.c_str(), real.c_str());
    EXPECT_EQ(EngineString(real.c_str()), manager->ResolveFileSystemPath(EngineString(direct.c_str())));
    // The identity is asked for under the direct name; the remap applies when the file is opened,
    // so the object read is the 42 of the other file.
    IntHolder* loaded = static_cast<IntHolder*>(manager->LoadObject(manager->InstanceIDForPathAndPathID(direct.c_str(), 5)));
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(42, loaded->m_Value);
    manager->SetPathRemap(direct.c_str(), "");
    EXPECT_EQ(EngineString(direct.c_str()), manager->ResolveFileSystemPath(EngineString(direct.c_str())));
    EXPECT_EQ(PathToAbsolutePath(EngineString("x")), PathToAbsolutePath(EngineString("x")));
    EXPECT_EQ('/', PathToAbsolutePath(EngineString("x"))[0]);
}

TEST_F(PersistentManagerTests, ReferencesOfAFileResolveThroughItsExternals)
{
    const std::string path = Stored("refs.assets");
    // Opening the file makes its list of externals available and gives the path an index, so the
    // lookup below can pass false.
    ASSERT_NE(nullptr, manager->SerializedFileForPath(path.c_str()));
    const int index = manager->PathToFileIndex(path.c_str(), false);
    // File ID 0 means the file itself, and path ID 0 is a null reference, which must stay 0 and
    // not receive an identity.
    EXPECT_EQ(0, manager->LocalRefToInstanceID(index, 0, 0));
    EXPECT_EQ(manager->InstanceIDForPathAndPathID(path.c_str(), 5), manager->LocalRefToInstanceID(index, 0, 5));
    // External file IDs count from 1, so 1 is the first entry of the file's externals.
    EXPECT_EQ(manager->InstanceIDForPathAndPathID("library/other.assets", 3), manager->LocalRefToInstanceID(index, 1, 3));
    // File ID 2 lies beyond the externals of this file and resolves to no object.
    EXPECT_EQ(0, manager->LocalRefToInstanceID(index, 2, 3));
    // No file is being written.
    int32_t fileID = 9;
    int64_t pathID = 9;
    manager->InstanceIDToLocalRef(manager->InstanceIDForPathAndPathID(path.c_str(), 5), fileID, pathID);
    EXPECT_EQ(0, fileID);
    EXPECT_EQ(0, pathID);
}

TEST_F(PersistentManagerTests, LoadObjectReadsRegistersAndAwakens)
{
    const std::string path = Stored("load.assets");
    const int32_t id = manager->InstanceIDForPathAndPathID(path.c_str(), 5);
    // Availability and class are answered from the stored file before any object exists. Asking
    // for path ID 6, which the file does not hold, gives a null class.
    EXPECT_TRUE(manager->IsStoredObjectAvailable(id));
    EXPECT_EQ(TypeOf<IntHolder>(), manager->StoredClassOfInstanceID(id));
    EXPECT_EQ(TypeOf<IntHolder>(), manager->StoredClassAtPath(path.c_str(), 5));
    EXPECT_EQ(nullptr, manager->StoredClassAtPath(path.c_str(), 6));
    dynamic_array<int64_t> ids(kMemTempAlloc);
    manager->ListPathIDsInFile(path.c_str(), ids);
    ASSERT_EQ(1u, ids.size());
    EXPECT_EQ(5, ids[0]);

    // Reads, registers and wakes in one call, so the checks that follow can look at the finished
    // object at once.
    IntHolder* holder = static_cast<IntHolder*>(FindObjectOrLoad(id));
    ASSERT_NE(nullptr, holder);
    EXPECT_EQ(42, holder->m_Value);
    EXPECT_EQ(1, holder->preparedWith); // read on the main thread
    // The order inside a load is read, prepare, wake; an object woken before its preparation would
    // have set this flag.
    EXPECT_FALSE(holder->awakeBeforePreparation);
    EXPECT_EQ(3, holder->awakenedWith);
    EXPECT_TRUE(holder->IsPersistent());
    EXPECT_EQ(holder, Object::IDToPointer(id));
    // A direct load goes into the ID table without leaving an entry among the pending objects.
    EXPECT_EQ(0u, manager->GetPendingObjectCount());
    std::set<int32_t> loaded;
    manager->ListLoadedInstanceIDsOfFile(path.c_str(), loaded);
    EXPECT_EQ(std::set<int32_t> {id}, loaded);

    // The value in memory is changed so that 42 after the reload can only have come from the file.
    holder->m_Value = 1;
    EXPECT_TRUE(manager->ReloadFromDisk(*holder));
    EXPECT_EQ(42, holder->m_Value);
    ScopedLogCapture log;
    // An object created at run time has no stored counterpart, so ReloadFromDisk answers false and
    // logs one message that carries the object's instance ID.
    IntHolder* runtime = CreateObjectOfType<IntHolder>();
    EXPECT_FALSE(manager->ReloadFromDisk(*runtime));
    ASSERT_EQ(1u, log.Messages().size());
    EXPECT_EQ("Trying to reload asset from disk that is not stored on disk", log.Messages()[0]);
    EXPECT_EQ(runtime->GetInstanceID(), log.Logs()[0].instanceID);
}

TEST_F(PersistentManagerTests, DereferencingWhileReadingIsRefused)
{
    FileSpec fileSpec;
    fileSpec.classID = kDereferencerClassID;
    const std::string path = Stored("recursive.assets", fileSpec);
    const std::string other = Stored("target.assets");
    // The target lies in a file of its own, which could be loaded without trouble on its own; what
    // gets it refused is the read already in progress.
    Dereferencer::s_Target = manager->InstanceIDForPathAndPathID(other.c_str(), 5);
    // A non-null marker that is not dereferenced. It has to be replaced by null, which shows that
    // Transfer ran and that the nested LoadObject returned nothing.
    Dereferencer::s_Found = reinterpret_cast<Object*>(1);
    ScopedLogCapture log;
    // The outer load still succeeds: the refused reference costs one log message and a null
    // result, not the object being read.
    ASSERT_NE(nullptr, manager->LoadObject(manager->InstanceIDForPathAndPathID(path.c_str(), 5)));
    EXPECT_EQ(nullptr, Dereferencer::s_Found);
    ASSERT_EQ(1u, log.Messages().size());
    EXPECT_EQ("Recursive Serialization is not supported. You can't dereference a PPtr while loading. (Constructors of C# classes may not load objects either. See stacktrace.)", log.Messages()[0]);
}

TEST_F(PersistentManagerTests, DestroyedObjectsAreNotReadAgainUntilTheirFileIsUnloaded)
{
    const std::string path = Stored("destroy.assets");
    Object* object = FindObjectOrLoad(manager->InstanceIDForPathAndPathID(path.c_str(), 5));
    ASSERT_NE(nullptr, object);
    DestroySingleObject(object);
    // The file and path ID still have an identity after the object is destroyed, but loading it
    // gives null, and the path ID is missing from the file's list too.
    const int32_t again = manager->InstanceIDForPathAndPathID(path.c_str(), 5);
    EXPECT_EQ(nullptr, manager->LoadObject(again));
    dynamic_array<int64_t> ids(kMemTempAlloc);
    manager->ListPathIDsInFile(path.c_str(), ids);
    EXPECT_TRUE(ids.empty());
    // Unloading the stream discards the record of destroyed objects held with it. The identity
    // outlives the unload, so the same ID reopens the file and reads the object anew.
    manager->UnloadStream(path.c_str(), true);
    EXPECT_FALSE(manager->IsStreamLoaded(path.c_str()));
    EXPECT_NE(nullptr, manager->LoadObject(again));
}

TEST_F(PersistentManagerTests, UnloadingUnusedStreamsKeepsExternalStreamsAndFilesWithDestroyedObjects)
{
    const std::string plain = Stored("plain.assets");
    const std::string destroyed = Stored("destroyed.assets");
    const std::string bundle = Stored("bundle.bin");
    ASSERT_NE(nullptr, manager->SerializedFileForPath(plain.c_str()));
    DestroySingleObject(FindObjectOrLoad(manager->InstanceIDForPathAndPathID(destroyed.c_str(), 5)));
    // Returns 1 when the stream was added and 0 when the name is already loaded; the second
    // attempt below also logs a message and leaves the first stream in place.
    EXPECT_EQ(1, manager->LoadExternalStream("archive:/cab/member", bundle.c_str(), 0, 0, -1));
    EXPECT_TRUE(manager->IsExternalStream("archive:/cab/member"));
    {
        ScopedLogCapture log;
        EXPECT_EQ(0, manager->LoadExternalStream("archive:/cab/member", bundle.c_str(), 0, 0, -1));
        ASSERT_EQ(1u, log.Messages().size());
        EXPECT_EQ("Tryng to load a stream which is already loaded.", log.Messages()[0]);
    }
    // s_Console is shared and only ever appended to, so it is emptied first, and the hook is
    // installed around the one call whose text is wanted.
    s_Console.clear();
    SetConsoleHook(&RecordConsole);
    manager->UnloadUnusedStreams();
    SetConsoleHook(nullptr);
    // Three streams were open. The plain one goes; the one with a destroyed object stays, because
    // reopening it would bring that object back, and the external one stays as well, which leaves
    // 2.
    EXPECT_EQ("Unloading 1 Unused Serialized files (Serialized files now loaded: 2)\n", s_Console);
    EXPECT_FALSE(manager->IsStreamLoaded(plain.c_str()));
    EXPECT_TRUE(manager->IsStreamLoaded(destroyed.c_str()));
    EXPECT_TRUE(manager->IsStreamLoaded("archive:/cab/member"));
    // An external stream survives the clean-up of unused ones but can be removed by asking for it
    // by name.
    manager->UnloadStream("archive:/cab/member", false);
    EXPECT_FALSE(manager->IsExternalStream("archive:/cab/member"));
}

TEST_F(PersistentManagerTests, LoadErrorsNameTheReason)
{
    std::vector<uint8_t> newer = BuildFile(FileSpec());
    // Changing this one byte of an otherwise loadable file is enough to have it refused for its
    // version, which has a message of its own.
    newer[11] = 18;
    const std::string tooNew = WriteFile("new.assets", newer);
    // Sixty-four bytes of 0xFF do not form a readable file, and without a more precise reason the
    // general message is given.
    const std::string corrupt = WriteFile("corrupt.assets", std::vector<uint8_t>(64, 0xFF));
    const std::string good = Stored("good.assets");
    EXPECT_EQ(EngineString(("Failed to load '" + tooNew + "' because its serialized file version is higher than what this version of Zizav supports.").c_str()), manager->LoadErrorForPath(tooNew.c_str()));
    EXPECT_EQ(EngineString(("Unknown error occurred while loading '" + corrupt + "'.").c_str()), manager->LoadErrorForPath(corrupt.c_str()));
    // A file that loads has no error, so callers can tell success from failure by the empty text.
    EXPECT_EQ(EngineString(), manager->LoadErrorForPath(good.c_str()));
    EXPECT_EQ(nullptr, manager->LoadObject(manager->InstanceIDForPathAndPathID(corrupt.c_str(), 5)));
}

// The "resG" and "res" companions are handed to the file as its first two images; "resS" ones
// are streamed from later and are not read here.
TEST_F(PersistentManagerTests, AFileOpensWithItsResourceImagesInTheirOrder)
{
    // Companions are found by adding their extension to the file's full name, and they are written
    // before SerializedFileForPath opens it, as the images are picked up at opening.
    const std::string path = Stored("textures.assets");
    WriteFile("textures.assets.resG", {1, 2, 3});
    WriteFile("textures.assets.res", {4, 5});
    WriteFile("textures.assets.resS", {9});
    const std::string bare = Stored("bare.assets");
    SerializedFile* file = manager->SerializedFileForPath(path.c_str());
    ASSERT_NE(nullptr, file);
    ASSERT_NE(nullptr, file->GetResourceImage(0));
    ASSERT_NE(nullptr, file->GetResourceImage(1));
    EXPECT_EQ((std::vector<uint8_t> {1, 2, 3}), std::vector<uint8_t>(file->GetResourceImage(0)->begin(), file->GetResourceImage(0)->end()));
    EXPECT_EQ((std::vector<uint8_t> {4, 5}), std::vector<uint8_t>(file->GetResourceImage(1)->begin(), file->GetResourceImage(1)->end()));
    // The third companion exists on disk, so null here shows that it was left out and not merely
    // absent.
    EXPECT_EQ(nullptr, file->GetResourceImage(2));
    SerializedFile* without = manager->SerializedFileForPath(bare.c_str());
    ASSERT_NE(nullptr, without);
    // A file without companions opens normally and answers null for each image, so callers have to
    // check before using one.
    EXPECT_EQ(nullptr, without->GetResourceImage(0));
    EXPECT_EQ(nullptr, without->GetResourceImage(1));
}

// A file without type trees from another engine version is refused, except under the two names
// of the built-in resources, in any letter case.
TEST_F(PersistentManagerTests, OnlyTheBuiltinResourcesNamesOpenAFileWithoutTreesOfAnotherVersion)
{
    FileSpec older;
    // Missing type trees and a different engine version are combined, because without trees the
    // layout of stored objects cannot be compared with the current one.
    older.typeTrees = false;
    older.engineVersion = "5.6.7f1";
    const std::string stored = Stored("older.assets", older);
    // The first two entries are the accepted names, one of them in mixed case; the third resembles
    // them without being one, and the last is an ordinary file name.
    const std::pair<const char*, bool> names[] = {
        {"library/zizav default resources", true},
        {"Library/Zizav Editor Resources", true},
        {"library/zizav extra resources", false},
        {"older.assets", false},
    };
    for (const auto& [name, opens] : names)
    {
        SCOPED_TRACE(name);
        // All names lead to the same stored bytes, so the differing outcomes can only come from
        // the name that was asked for.
        manager->SetPathRemap(name, stored.c_str());
        ScopedLogCapture log;
        EXPECT_EQ(opens, manager->SerializedFileForPath(name) != nullptr);
        // A refusal logs exactly one error, while an accepted name logs none.
        EXPECT_EQ(opens ? 0u : 1u, log.Errors().size());
    }
}

// A stored object of a class this build cannot produce, or of no class at all, is logged and
// answers nothing.
TEST_F(PersistentManagerTests, AStoredObjectWhoseClassCannotBeProducedIsLoggedAndNotLoaded)
{
    const std::pair<int32_t, const char*> cases[] = {
        {4321, "Could not produce class with ID 4321.\nThis could be caused by a class being stripped from the build even though it is needed. Try disabling 'Strip Engine Code' in Player Settings."},
        // A negative class ID is read as no class.
        {-2, "Could not produce class with NULL type."},
    };
    for (const auto& [classID, expected] : cases)
    {
        SCOPED_TRACE(classID);
        FileSpec fileSpec;
        fileSpec.classID = classID;
        // The class ID is part of the file name, so each case gets its own path and does not meet
        // a stream already opened by the other.
        const std::string path = Stored("unproducible" + std::to_string(classID) + ".assets", fileSpec);
        ScopedLogCapture log;
        EXPECT_EQ(nullptr, manager->LoadObject(manager->InstanceIDForPathAndPathID(path.c_str(), 5)));
        EXPECT_EQ(std::vector<std::string> {expected}, log.Errors());
    }
}

// The size texts of classes that cannot be produced name what is known of them.
TEST_F(PersistentManagerTests, ASizeMismatchOfAnUnknownClassNamesWhatIsKnown)
{
    const std::pair<const RuntimeTypeInfo*, const char*> cases[] = {
        {nullptr, "Mismatched serialization in an unknown class. (Read 3 bytes but expected 8 bytes)"},
        {GetPlaceholderRuntimeType(4321), "Mismatched serialization in the unknown class with type id '4321'. (Read 3 bytes but expected 8 bytes)"},
        {TypeOf<IntHolder>(), "Mismatched serialization in the builtin class 'IntHolder'. (Read 3 bytes but expected 8 bytes)"},
    };
    for (const auto& [type, expected] : cases)
    {
        ScopedLogCapture log;
        // The expected size comes before the size that was read, the reverse of the message: 8 and
        // 3 here become \"Read 3 bytes but expected 8 bytes\".
        ReportSizeMismatch(type, 8, 3, nullptr);
        EXPECT_EQ(std::vector<std::string> {expected}, log.Errors());
    }
}

TEST_F(PersistentManagerTests, LoadingFileObjectsGivesEachPathIDTheIdentityItWouldGetAlone)
{
    const std::string path = Stored("identities.assets");
    const int index = manager->PathToFileIndex(path.c_str(), true);
    struct Case
    {
        const char* name;
        // Given its identity before the load.
        int64_t known;
        std::vector<int64_t> pathIDs;
    };
    const Case kCases[] = {
        {"small path IDs, one known", 9, {5, 9, 3, 9, 1, 4000, 12}},
        {"beyond the identity array, one known", 7000000, {7000000, 8000000, 2, -4, 6, 20}},
    };
    for (const Case& c : kCases)
    {
        // This path ID gets its identity before the batch load, which then has to keep it and not
        // give out another.
        const int32_t known = manager->InstanceIDForKey(SerializedObjectKey {index, c.known});
        // Starting point for the new IDs. In the first case path ID 9 holds 2, so 5, 3, 1, 4000
        // and 12 are expected to get 4, 6, 8, 10 and 12.
        const int32_t highest = manager->GetHighestInstanceID();
        // Filled with -1, which is not an ID the manager gives out, so a slot the load failed to
        // fill would show up.
        std::vector<int32_t> ids(c.pathIDs.size(), -1);
        LoadProgress progress;
        // Of the listed path IDs the file stores 5 alone, yet the load succeeds: each entry gets
        // an identity whether or not an object lies behind it.
        EXPECT_TRUE(manager->LoadFileObjects(path.c_str(), c.pathIDs.data(), ids.data(), static_cast<int>(ids.size()), false, progress)) << c.name;
        int32_t next = highest;
        // Seeded with the known path ID, so neither it nor a repeated entry is counted as new. The
        // second 9 of the first case must give the same ID as the first.
        std::set<int64_t> seen {c.known};
        for (size_t i = 0; i < ids.size(); ++i)
        {
            const int64_t pathID = c.pathIDs[i];
            EXPECT_EQ(manager->InstanceIDForKey(SerializedObjectKey {index, pathID}), ids[i]) << c.name << " " << pathID;
            EXPECT_EQ(pathID, manager->KeyForInstanceID(ids[i]).pathID) << c.name << " " << pathID;
            EXPECT_EQ(index, manager->KeyForInstanceID(ids[i]).serializedFileIndex) << c.name << " " << pathID;
            if (pathID == c.known)
            {
                EXPECT_EQ(known, ids[i]) << c.name;
            }
            else if (seen.insert(pathID).second)
            {
                // The increment inside the macro is sound because EXPECT_EQ evaluates its
                // arguments once. New path IDs take consecutive even IDs in list order.
                EXPECT_EQ(next += 2, ids[i]) << c.name << " " << pathID;
            }
        }
        // Empties the pending objects so that the second case does not start with those of the
        // first.
        manager->IntegrateAllPendingObjects();
    }
}

TEST_F(PersistentManagerTests, PreallocatedRangeGivesTwoIDsPerPathID)
{
    const std::string path = Stored("scene.level");
    // Uses up IDs 2 to 10, so the preallocated range begins above a known mark, with 12 as the
    // next free ID.
    for (int i = 1; i <= 5; ++i)
        manager->InstanceIDForPathAndPathID("other", i);
    ASSERT_EQ(10, manager->GetHighestInstanceID());
    const int64_t pathIDs[] = {3, 5};
    int32_t ids[2] = {};
    LoadProgress progress;
    // Starts at -1, so the final 1.0 shows that the load reported through the pointer; total holds
    // the number of path IDs, 2.
    float reported = -1;
    progress.progress = &reported;
    progress.total = 2;
    EXPECT_TRUE(manager->LoadFileObjects(path.c_str(), pathIDs, ids, 2, true, progress));
    // In a preallocated range the ID follows from the path ID and not from its place in the list:
    // 12 + 2 * 3 = 18 and 12 + 2 * 5 = 22. The highest ID then moves up to 22.
    EXPECT_EQ(18, ids[0]);
    EXPECT_EQ(22, ids[1]);
    EXPECT_FLOAT_EQ(1.0f, reported);
    EXPECT_EQ(22, manager->GetHighestInstanceID());
    // The file holds nothing at path ID 3, so ID 18 ends up without a key although it was returned
    // to the caller.
    EXPECT_EQ(-1, manager->KeyForInstanceID(18).serializedFileIndex);
    // The read object waits for integration; it is not persistent (a scene object).
    Object* pending = manager->FindLoadedPendingObject(22);
    ASSERT_NE(nullptr, pending);
    EXPECT_FALSE(pending->IsPersistent());
    EXPECT_EQ(nullptr, Object::IDToPointer(22));
    // The caller may hold the integration mutex (the main thread takes it with a try-lock).
    ASSERT_TRUE(manager->GetIntegrationMutex().TryLock());
    // The call must work while this thread already holds the integration mutex. It returns the
    // same object the load produced and enters it into the ID table.
    EXPECT_EQ(pending, manager->IntegratePendingObject(22));
    manager->GetIntegrationMutex().Unlock();
    EXPECT_EQ(pending, Object::IDToPointer(22));
    // A path with no file behind it makes the whole call answer false, unlike a missing path ID
    // inside an existing file.
    EXPECT_FALSE(manager->LoadFileObjects((folder + "/missing").c_str(), pathIDs, ids, 2, false, progress));
}

TEST_F(PersistentManagerTests, LoadingThreadReferencesBecomePendingObjectsReadInFileOrder)
{
    const std::string path = Stored("pending.assets");
    const int32_t id = manager->InstanceIDForPathAndPathID(path.c_str(), 5);
    // Creates the object without reading it, so its address can already be stored in references.
    // Until ReadPendingObjects runs, FindLoadedPendingObject hides it and its value is the unread
    // default of 7.
    Object* preallocated = manager->FindOrPreallocateObject(id);
    ASSERT_NE(nullptr, preallocated);
    EXPECT_EQ(preallocated, manager->FindOrPreallocateObject(id));
    EXPECT_EQ(nullptr, manager->FindLoadedPendingObject(id));
    EXPECT_EQ(7, static_cast<IntHolder*>(preallocated)->m_Value);
    // Fills the existing object in place: the address stays the same and the value turns from 7
    // into 42, which keeps references taken earlier valid.
    manager->ReadPendingObjects();
    EXPECT_EQ(preallocated, manager->FindLoadedPendingObject(id));
    EXPECT_EQ(42, static_cast<IntHolder*>(preallocated)->m_Value);
    dynamic_array<int32_t> order(kMemTempAlloc);
    manager->ListPendingObjectsInOrder(order);
    ASSERT_EQ(1u, order.size());
    AwakeQueue queue(kMemTempAlloc);
    // Moves the object out of the pending set into the queue. From here the caller has to finish
    // the job by registering it and then waking it.
    manager->TakePendingObjects(&id, 1, queue);
    EXPECT_EQ(0u, manager->GetPendingObjectCount());
    // Registration comes before waking, so that lookups by ID made while objects wake can find
    // those of the same queue.
    queue.RegisterAll();
    queue.AwakeAllSorted();
    EXPECT_EQ(3, static_cast<IntHolder*>(preallocated)->awakenedWith);
    EXPECT_EQ(preallocated, Object::IDToPointer(id));

    LoadProgress progress;
    // Path ID 9 gets an identity but has no stored object, and the other ID is already loaded.
    // Neither leaves a pending entry, and the call still answers true.
    const int32_t missing = manager->InstanceIDForPathAndPathID(path.c_str(), 9);
    const int32_t both[] = {missing, id};
    EXPECT_TRUE(manager->LoadObjectsByInstanceID(both, 2, progress, true));
    EXPECT_EQ(0u, manager->GetPendingObjectCount());
}

TEST_F(PersistentManagerTests, ABatchReadIsCompletedWhenTheReadAddsPendingObjects)
{
    // More targets than the table first holds, so it is rebuilt while the first object is read.
    std::vector<int32_t>& targets = Preallocator::s_Targets;
    targets.clear();
    for (int i = 0; i < 100; ++i)
        targets.push_back(manager->InstanceIDForPathAndPathID(Stored("target" + std::to_string(i) + ".assets").c_str(), 5));
    FileSpec preallocatorFile;
    preallocatorFile.classID = kPreallocatorClassID;
    const int32_t id = manager->InstanceIDForPathAndPathID(Stored("preallocator.assets", preallocatorFile).c_str(), 5);

    LoadProgress progress;
    // One ID is asked for, but the call also reads the 100 targets requested during that read
    // before it returns.
    EXPECT_TRUE(manager->LoadObjectsByInstanceID(&id, 1, progress, true));
    // Copied and then cleared, so that the static list does not feed the reads of later tests.
    const std::vector<int32_t> expected = targets;
    targets.clear();
    EXPECT_NE(nullptr, manager->FindLoadedPendingObject(id));
    for (int32_t target : expected)
    {
        IntHolder* holder = static_cast<IntHolder*>(manager->FindLoadedPendingObject(target));
        ASSERT_NE(nullptr, holder) << target;
        EXPECT_EQ(42, holder->m_Value);
    }
    // The Preallocator itself plus its 100 targets.
    EXPECT_EQ(101u, manager->GetPendingObjectCount());
    manager->IntegrateAllPendingObjects();
    EXPECT_EQ(0u, manager->GetPendingObjectCount());
    EXPECT_NE(nullptr, Object::IDToPointer(id));
}

TEST_F(PersistentManagerTests, PendingObjectsAskedForByPendingReadsAreReadInTheNextRound)
{
    FileSpec chainFile;
    chainFile.classID = kChainPreallocatorClassID;
    const int32_t first = manager->InstanceIDForPathAndPathID(Stored("first.assets", chainFile).c_str(), 5);
    const int32_t second = manager->InstanceIDForPathAndPathID(Stored("second.assets", chainFile).c_str(), 5);
    const int32_t third = manager->InstanceIDForPathAndPathID(Stored("third.assets", chainFile).c_str(), 5);
    const int32_t last = manager->InstanceIDForPathAndPathID(Stored("last.assets").c_str(), 5);
    // Reading first requests second, reading second requests third, and reading third requests
    // last. The last file holds an IntHolder, which requests nothing, so the rounds stop there.
    ChainPreallocator::s_Chain = {second, third, last};

    LoadProgress progress;
    // The call has to repeat its pending reads until a round adds nothing; stopping after one
    // would leave the later objects created but unread.
    EXPECT_TRUE(manager->LoadObjectsByInstanceID(&first, 1, progress, true));
    EXPECT_TRUE(ChainPreallocator::s_Chain.empty());
    for (int32_t id : {first, second, third})
        EXPECT_NE(nullptr, manager->FindLoadedPendingObject(id)) << id;
    IntHolder* holder = static_cast<IntHolder*>(manager->FindLoadedPendingObject(last));
    ASSERT_NE(nullptr, holder);
    EXPECT_EQ(42, holder->m_Value);
    // The object asked for and the three reached through the chain all wait here, one entry each.
    EXPECT_EQ(4u, manager->GetPendingObjectCount());
    manager->IntegrateAllPendingObjects();
}

namespace
{
// Makes a class whose wake reports its own name through Woken. Woken is declared further down,
// which works because the macro body is compiled where it is used, after that declaration.
#define ZZ_AWAKE_TEST_CLASS(Name, Base)                                        \
    class Name : public Base                                                   \
    {                                                                          \
        DECLARE_OBJECT_CLASS(Name, Base)                                       \
    public:                                                                    \
        Name(MemLabelId label, ObjectCreationMode mode) : Base(label, mode) {} \
        void OnLoaded(int) override { Woken(#Name); }                          \
    };                                                                         \
    RuntimeTypeInfo Name::s_RuntimeTypeInfo;

// Names in the order the objects woke. It keeps growing, so tests clear it before each wake they
// want to check.
std::vector<std::string> s_Order;
// Destroyed by the next object to wake, when set.
Object* s_Victim = nullptr;

void Woken(const char* name)
{
    s_Order.push_back(name);
    if (Object* victim = s_Victim)
    {
        // Cleared before the destruction, so a later wake does not destroy the same object a
        // second time.
        s_Victim = nullptr;
        DestroySingleObject(victim);
    }
}
ZZ_AWAKE_TEST_CLASS(GameObject, Object)
ZZ_AWAKE_TEST_CLASS(Transform, Object)
ZZ_AWAKE_TEST_CLASS(NuboBehaviour, Object)
ZZ_AWAKE_TEST_CLASS(Material, Object)
ZZ_AWAKE_TEST_CLASS(Texture, Object)
ZZ_AWAKE_TEST_CLASS(Texture2D, Texture)
ZZ_AWAKE_TEST_CLASS(Other, Object)
#undef ZZ_AWAKE_TEST_CLASS
}

TEST(AwakeQueue, GroupsWakeInOrder)
{
    Object::ShutdownObjectSystem();
    Object::InitializeObjectSystem();
    RegisterObjectClass<GameObject>(1, "GameObject");
    RegisterObjectClass<Transform>(4, "Transform");
    RegisterObjectClass<NuboBehaviour>(114, "NuboBehaviour");
    RegisterObjectClass<Material>(21, "Material");
    // Registered as abstract, so no plain Texture is created; the queue sees the derived Texture2D
    // instead.
    RegisterObjectClass<Texture>(27, "Texture", {.isAbstract = true});
    RegisterObjectClass<Texture2D>(28, "Texture2D");
    RegisterObjectClass<Other>(1200, "Other");
    InitializeRuntimeTypes();
    AwakeQueue queue(kMemTempAlloc);
    // The creation order differs from the order expected below, so a queue that woke objects as
    // they came in would fail.
    std::vector<Object*> objects = {CreateObjectOfType<NuboBehaviour>(), CreateObjectOfType<Material>(), CreateObjectOfType<Other>(),
        CreateObjectOfType<Texture2D>(), CreateObjectOfType<Transform>(), CreateObjectOfType<GameObject>()};
    for (Object* object : objects)
        queue.Add(*object);
    EXPECT_EQ(1, queue.AwakeGroupOf(TypeOf<GameObject>()));
    EXPECT_EQ(3, queue.AwakeGroupOf(TypeOf<Texture2D>()));
    // Other falls into group 7, which wakes after Material and before NuboBehaviour.
    EXPECT_EQ(7, queue.AwakeGroupOf(TypeOf<Other>()));
    s_Order.clear();
    queue.AwakeAllSorted();
    EXPECT_EQ((std::vector<std::string> {"GameObject", "Transform", "Texture2D", "Material", "Other", "NuboBehaviour"}), s_Order);

    // Made items, in runs of one class and single ones between, group the same way.
    std::vector<Object*> more = {CreateObjectOfType<Material>(), CreateObjectOfType<Material>(), CreateObjectOfType<GameObject>(),
        CreateObjectOfType<Material>(), CreateObjectOfType<Other>(), CreateObjectOfType<Other>(), CreateObjectOfType<Transform>()};
    // Items pair the object with its ID and type, which lets the queue be filled without looking
    // at the objects. The list is reused for the queues below.
    std::vector<AwakeQueue::Item> items;
    for (Object* object : more)
        items.push_back(AwakeQueue::Item {object, object->GetInstanceID(), object->GetRuntimeType()});
    AwakeQueue made(kMemTempAlloc);
    // The input runs are two Materials, a GameObject, a Material, two Others and a Transform. The
    // lone third Material must join the first two in their group.
    made.AddItems(items.data(), items.size());
    s_Order.clear();
    made.AwakeAllSorted();
    EXPECT_EQ((std::vector<std::string> {"GameObject", "Transform", "Material", "Material", "Material", "Other", "Other"}), s_Order);

    // Handed over as an array: one of several groups, or one group that already has an item.
    dynamic_array<AwakeQueue::Item> mixed(kMemTempAlloc);
    // A copy is handed over, since moving from items itself would leave nothing for the later
    // queues.
    mixed.assign(items.begin(), items.end());
    AwakeQueue taken(kMemTempAlloc);
    taken.AddItems(std::move(mixed));
    s_Order.clear();
    taken.AwakeAllSorted();
    EXPECT_EQ((std::vector<std::string> {"GameObject", "Transform", "Material", "Material", "Material", "Other", "Other"}), s_Order);
    dynamic_array<AwakeQueue::Item> materials(kMemTempAlloc);
    for (const AwakeQueue::Item& item : items)
        if (item.type == TypeOf<Material>())
            materials.push_back(item);
    AwakeQueue joined(kMemTempAlloc);
    // The first Material, already in the group before the array arrives, must be kept when the
    // three others are added, which makes four.
    joined.Add(*objects[1]);
    joined.AddItems(std::move(materials));
    EXPECT_EQ(4u, joined.GetGroup(joined.AwakeGroupOf(TypeOf<Material>())).size());
    s_Order.clear();
    joined.AwakeAllSorted();
    EXPECT_EQ((std::vector<std::string> {"Material", "Material", "Material", "Material"}), s_Order);
    // One group taken whole still wakes in ascending instance IDs, whatever order it came in.
    dynamic_array<AwakeQueue::Item> descending(kMemTempAlloc);
    for (const AwakeQueue::Item& item : items)
        if (item.type == TypeOf<Material>())
            descending.push_back(item);
    // Descending order is the worst case for a group that takes the array as it is; it still has
    // to sort before waking.
    std::sort(descending.begin(), descending.end(), [](const AwakeQueue::Item& a, const AwakeQueue::Item& b) { return a.instanceID > b.instanceID; });
    AwakeQueue whole(kMemTempAlloc);
    whole.AddItems(std::move(descending));
    whole.AwakeAllSorted();
    const dynamic_array<AwakeQueue::Item>& woken = whole.GetGroup(whole.AwakeGroupOf(TypeOf<Material>()));
    ASSERT_EQ(3u, woken.size());
    EXPECT_TRUE(std::is_sorted(woken.begin(), woken.end(), [](const AwakeQueue::Item& a, const AwakeQueue::Item& b) { return a.instanceID < b.instanceID; }));
    // The group taking an array takes its block, and every group keeps the queue's label.
    dynamic_array<AwakeQueue::Item> handed(kMemTempAlloc);
    for (const AwakeQueue::Item& item : items)
        if (item.type == TypeOf<Material>())
            handed.push_back(item);
    // Noted before the move, because the array no longer owns this block afterwards.
    const AwakeQueue::Item* block = handed.data();
    AwakeQueue owner(kMemTempAlloc);
    owner.AddItems(std::move(handed));
    // Equal addresses show that the empty group took over the memory and did not copy the items.
    EXPECT_EQ(block, owner.GetGroup(owner.AwakeGroupOf(TypeOf<Material>())).data());
    for (int group = 0; group < AwakeQueue::kGroupCount; ++group)
        EXPECT_EQ(kMemTempAlloc, owner.GetGroup(group).get_memory_label()) << group;
    // The same objects went through several queues, which do not own them, so they are gathered
    // into one list and each is destroyed once, after the last queue has used it.
    objects.insert(objects.end(), more.begin(), more.end());
    for (Object* object : objects)
        DestroySingleObject(object);
    Object::ShutdownObjectSystem();
}

namespace
{
// Material and Other in a fresh object system.
void StartMaterialAndOther()
{
    // The same order as in the fixture's SetUp, with the two classes the following tests need. The
    // caller shuts the object system down again.
    Object::ShutdownObjectSystem();
    Object::InitializeObjectSystem();
    RegisterObjectClass<Material>(21, "Material");
    RegisterObjectClass<Other>(1200, "Other");
    InitializeRuntimeTypes();
}

// An object with a fresh ID, not yet in the instance-ID table, as a load produces it.
template<class T>
Object* ProducedUnregistered(int32_t instanceID)
{
    // The creation mode is the one for threads other than the main thread, and it leaves the
    // object out of the ID table. The caller has to register it, through the queue or directly.
    return Object::CreateFromType(TypeOf<Object>(), TypeOf<T>(), instanceID, kMemBaseObject, kCreateObjectFromNonMainThread);
}
}

TEST(AwakeQueue, AnObjectDestroyedByAnEarlierWakeIsNotWoken)
{
    // Objects live already, and objects the queue enters into the table itself, as a load's.
    for (const bool enteredByQueue : {false, true})
    {
        StartMaterialAndOther();
        AwakeQueue queue(kMemTempAlloc);
        // The first round uses objects that register themselves on creation; the second uses IDs
        // 2, 4 and 6, which the queue enters through RegisterAll.
        Object* material = enteredByQueue ? ProducedUnregistered<Material>(2) : CreateObjectOfType<Material>();
        Object* victim = enteredByQueue ? ProducedUnregistered<Other>(4) : CreateObjectOfType<Other>();
        Object* kept = enteredByQueue ? ProducedUnregistered<Other>(6) : CreateObjectOfType<Other>();
        for (Object* object : {material, victim, kept})
            queue.Add(*object);
        if (enteredByQueue)
            queue.RegisterAll();
        // Kept in a variable because the pointer must not be used to ask for the ID once the
        // object has been destroyed.
        const int32_t victimID = victim->GetInstanceID();
        EXPECT_EQ(victim, Object::IDToPointer(victimID));
        s_Order.clear();
        // Material wakes before Other, so its wake destroys the victim while the queue still holds
        // an item for it. The item's pointer is then stale, and the queue has to notice that the
        // ID no longer leads to an object.
        s_Victim = victim;
        queue.AwakeAllSorted();
        // A single Other remains, the one that was kept.
        EXPECT_EQ((std::vector<std::string> {"Material", "Other"}), s_Order) << enteredByQueue;
        EXPECT_EQ(nullptr, s_Victim);
        EXPECT_EQ(nullptr, Object::IDToPointer(victimID));
        DestroySingleObject(material);
        DestroySingleObject(kept);
        Object::ShutdownObjectSystem();
    }
}

TEST(AwakeQueue, AnIDAnotherLiveObjectHoldsWakesThatObject)
{
    StartMaterialAndOther();
    Object* holder = ProducedUnregistered<Material>(8);
    // Takes ID 8 first, so the object queued later under the same ID finds the place occupied.
    Object::InsertIntoInstanceIDTable(holder);
    Object* late = ProducedUnregistered<Other>(8);
    AwakeQueue queue(kMemTempAlloc);
    queue.Add(*late);
    // The table entry is not replaced: ID 8 still leads to the first object, and waking follows
    // the table and not the pointer in the item.
    queue.RegisterAll();
    EXPECT_EQ(holder, Object::IDToPointer(8));
    // As a lookup under the ID finds it.
    s_Order.clear();
    queue.AwakeAllSorted();
    EXPECT_EQ((std::vector<std::string> {"Material"}), s_Order);
    // This object never entered the ID table, so it is freed directly, while the registered holder
    // goes through DestroySingleObject.
    DestructAndFreeObject(late);
    DestroySingleObject(holder);
    Object::ShutdownObjectSystem();
}

#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Threads/Thread.h"

namespace
{
struct BackgroundLoad
{
    PersistentManager* manager;
    std::string path;
    // Starts as true, so a thread that did not get as far as storing a result counts as a failure.
    bool failed = true;
    static void* Run(void* data)
    {
        BackgroundLoad& load = *static_cast<BackgroundLoad*>(data);
        LoadProgress progress;
        // Null arrays with a count of -1 ask for all objects of the file, and no IDs are returned
        // to the caller.
        load.failed = !load.manager->LoadFileObjects(load.path.c_str(), nullptr, nullptr, -1, false, progress);
        return nullptr;
    }
};
}

TEST_F(PersistentManagerTests, ObjectsReadOnTheLoadingThreadWaitForTheMainThread)
{
    BackgroundLoad load {manager, Stored("background.assets")};
    Thread thread;
    thread.Run(&BackgroundLoad::Run, &load);
    // The thread works on the local load, so it has to end before the result is read and before
    // load goes out of scope.
    thread.WaitForExit(false);
    EXPECT_FALSE(load.failed);
    const int32_t id = manager->InstanceIDForPathAndPathID(load.path.c_str(), 5);
    EXPECT_EQ(nullptr, Object::IDToPointer(id));
    // Finds the object among the pending ones, although the ID table does not know it yet.
    IntHolder* pending = static_cast<IntHolder*>(FindObjectOrLoadingObject(id, true));
    ASSERT_NE(nullptr, pending);
    EXPECT_EQ(42, pending->m_Value);
    EXPECT_EQ(3, pending->preparedWith); // on the loading thread, while it read
    // Waking is left to the main thread: the object has been read and prepared but keeps -1 here
    // until it is integrated.
    EXPECT_EQ(-1, pending->awakenedWith);
    manager->IntegrateAllPendingObjects();
    EXPECT_EQ(pending, Object::IDToPointer(id));
    EXPECT_EQ(3, pending->awakenedWith);
}

TEST(PersistentManagerLifetime, InitCreatesThePathNameManagerWithTheStandardConversions)
{
    // The current manager is set aside, not destroyed, and put back at the end, so this test does
    // not disturb others.
    PersistentManager* before = SetPersistentManager(nullptr);
    // Removed first, because an earlier test may have registered it; finding it again then shows
    // that InitPersistentManager did so.
    UnregisterTypeConversion("int", "float");
    InitPersistentManager();
    ASSERT_NE(nullptr, GetPersistentManagerPtr());
    EXPECT_NE(nullptr, dynamic_cast<PathNamePersistentManager*>(GetPersistentManagerPtr()));
    EXPECT_NE(nullptr, FindTypeConversion("int", "float"));
    EXPECT_EQ(2, GetPersistentManager().InstanceIDForPathAndPathID("globalgamemanagers", 1));
    CleanupPersistentManager();
    EXPECT_EQ(nullptr, GetPersistentManagerPtr());
    SetPersistentManager(before);
}

TEST_F(PersistentManagerTests, AWholeFileLoadIntegratesWhatItsReadsPullInAndWhatWasPendingBefore)
{
    struct Case
    {
        const char* name;
        bool pendingBefore;
        int targets;
    };
    const Case cases[] = {
        {"alone", false, 0},
        {"pulling in objects of other files", false, 3},
        {"after a pending object of another file", true, 0},
        {"both", true, 2},
    };
    // Runs on across the cases, so each file gets a name of its own and no case meets a stream or
    // object left by another.
    int fileNumber = 0;
    for (const Case& c : cases)
    {
        std::vector<int32_t>& targets = Preallocator::s_Targets;
        targets.clear();
        for (int i = 0; i < c.targets; ++i)
            targets.push_back(manager->InstanceIDForPathAndPathID(Stored("pulled" + std::to_string(fileNumber++) + ".assets").c_str(), 5));
        const int32_t before = manager->InstanceIDForPathAndPathID(Stored("before" + std::to_string(fileNumber++) + ".assets").c_str(), 5);
        if (c.pendingBefore)
        {
            // Leaves an object that is created but unread; the whole-file load has to read and
            // integrate it although it belongs to another file.
            ASSERT_NE(nullptr, manager->FindOrPreallocateObject(before)) << c.name;
        }
        FileSpec preallocatorFile;
        preallocatorFile.classID = kPreallocatorClassID;
        const std::string path = Stored("whole" + std::to_string(fileNumber++) + ".assets", preallocatorFile);

        EXPECT_TRUE(manager->LoadWholeFile(path.c_str())) << c.name;
        // Saved for the checks and then cleared, so that the list does not reach further reads.
        const std::vector<int32_t> pulled = targets;
        targets.clear();
        EXPECT_EQ(0u, manager->GetPendingObjectCount()) << c.name;
        EXPECT_NE(nullptr, Object::IDToPointer(manager->InstanceIDForPathAndPathID(path.c_str(), 5))) << c.name;
        for (int32_t id : pulled)
        {
            IntHolder* holder = static_cast<IntHolder*>(Object::IDToPointer(id));
            ASSERT_NE(nullptr, holder) << c.name << " " << id;
            EXPECT_EQ(42, holder->m_Value) << c.name;
            EXPECT_EQ(3, holder->awakenedWith) << c.name;
        }
        // In the cases without a pending object, the extra file's object has an identity but
        // nobody asked for it, so the load must leave it out of the table.
        EXPECT_EQ(c.pendingBefore, Object::IDToPointer(before) != nullptr) << c.name;
    }
}

TEST_F(PersistentManagerTests, ObjectsOfAFileLoadWaitAsPendingObjectsUntilIntegrated)
{
    // A fresh file's objects get consecutive IDs: they wait in the load's own slots, which
    // every question about pending objects must see as it sees the table's entries.
    const std::string first = Stored("first.assets");
    const std::string second = Stored("second.assets");
    const std::string pulled = Stored("pulled.assets");
    FileSpec preallocatorFile;
    preallocatorFile.classID = kPreallocatorClassID;
    const std::string pulling = Stored("pulling.assets", preallocatorFile);
    // The third file's read will request this object, so it enters the pending objects from within
    // a load and not as part of the file being loaded.
    Preallocator::s_Targets = {manager->InstanceIDForPathAndPathID(pulled.c_str(), 5)};
    LoadProgress progress;
    std::vector<int32_t> ids;
    for (const std::string& path : {first, second, pulling})
    {
        // Nothing is integrated between the three loads, so their objects have to wait side by
        // side.
        ASSERT_TRUE(manager->LoadFileObjects(path.c_str(), nullptr, nullptr, -1, false, progress));
        ids.push_back(manager->InstanceIDForPathAndPathID(path.c_str(), 5));
    }
    const int32_t pulledID = Preallocator::s_Targets[0];
    Preallocator::s_Targets.clear();
    ids.push_back(pulledID);
    // One object from each of the three files and the one pulled in by the last.
    ASSERT_EQ(4u, manager->GetPendingObjectCount());
    std::vector<Object*> objects;
    for (int32_t id : ids)
    {
        Object* object = manager->FindLoadedPendingObject(id);
        ASSERT_NE(nullptr, object) << id;
        EXPECT_EQ(nullptr, Object::IDToPointer(id)) << id;
        // Asking for an ID that is already waiting must return that object and not create a second
        // one under the same ID.
        EXPECT_EQ(object, manager->FindOrPreallocateObject(id)) << id;
        objects.push_back(object);
    }
    EXPECT_EQ(42, static_cast<IntHolder*>(objects[3])->m_Value);
    dynamic_array<int32_t> listed(kMemTempAlloc);
    manager->ListPendingObjectsInOrder(listed);
    // Multisets ignore the order but keep repetitions, so an object listed twice would be caught.
    EXPECT_EQ(std::multiset<int32_t>(ids.begin(), ids.end()), std::multiset<int32_t>(listed.begin(), listed.end()));

    AwakeQueue queue(kMemTempAlloc);
    // Takes one object out of the middle of the waiting state; the other three have to stay
    // reachable under their IDs.
    manager->TakePendingObjects(&ids[0], 1, queue);
    EXPECT_EQ(3u, manager->GetPendingObjectCount());
    EXPECT_EQ(nullptr, manager->FindLoadedPendingObject(ids[0]));
    queue.RegisterAll();
    queue.AwakeAllSorted();
    // The object has left the pending ones through the queue, so there is nothing to integrate and
    // the answer is null, although the object itself is registered.
    EXPECT_EQ(nullptr, manager->IntegratePendingObject(ids[0]));
    EXPECT_EQ(objects[1], manager->IntegratePendingObject(ids[1]));
    EXPECT_EQ(2u, manager->GetPendingObjectCount());
    manager->IntegrateAllPendingObjects();
    EXPECT_EQ(0u, manager->GetPendingObjectCount());
    for (size_t i = 0; i < ids.size(); ++i)
    {
        // By queue, singly or all together, each route ends with the same object under its ID.
        EXPECT_EQ(objects[i], Object::IDToPointer(ids[i])) << ids[i];
        // The third object is a Preallocator, which has no awakenedWith, so the cast skips it.
        if (IntHolder* holder = dynamic_cast<IntHolder*>(objects[i]))
        {
            EXPECT_EQ(3, holder->awakenedWith) << ids[i];
        }
    }
}
