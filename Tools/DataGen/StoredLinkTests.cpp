// Scenes whose stored links between game objects, components and transforms name an object of
// another class: each such link is refused with an error when the file loads, the objects are
// repaired before anything wakes, and the scene deactivates, is destroyed and unloads safely.
#include "Tools/DataGen/DefaultDataSet.h"
#include "Tools/DataGen/writing/PersistentManagerWriteSupport.h"
#include "Tools/DataGen/writing/SerializedFileWriter.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/GameCode/DestroyObject.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// The scene as written: game object "A" (1) with transform 2, game object "B" (3) with
// transform 4, a child of 2.
constexpr int64_t kA = 1;
constexpr int64_t kTransformA = 2;
constexpr int64_t kB = 3;
constexpr int64_t kTransformB = 4;

// One stored link of the object at `owner` rewritten from `from` to `to`, and what the load
// must say about it.
struct BrokenLink
{
    const char* what;
    int64_t owner;
    int64_t from;
    int64_t to;
    const char* refusal;
    // A second link rewritten the same way, when the case needs two.
    int64_t secondOwner = 0;
    int64_t secondFrom = 0;
    int64_t secondTo = 0;
};

void PrintTo(const BrokenLink& link, std::ostream* out)
{
    *out << link.what;
}

class StoredLinkTests : public testing::TestWithParam<BrokenLink>
{
protected:
    void SetUp() override
    {
        Object::ShutdownObjectSystem();
        StartAuthoringEngine();
        InitPersistentManager();
        char pattern[] = "/tmp/cobble-links-XXXXXX";
        folder = mkdtemp(pattern);
        path = folder + "/level";
    }
    void TearDown() override
    {
        CleanupPersistentManager();
        StopAuthoringEngine();
        std::filesystem::remove_all(folder);
    }

    void WriteScene()
    {
        GameObject& a = CreateGameObjectWithComponents("A", "Transform", nullptr);
        GameObject& b = CreateGameObjectWithComponents("B", "Transform", nullptr);
        b.GetTransform().SetParent(&a.GetTransform());
        Object* objects[] = {&a, &a.GetTransform(), &b, &b.GetTransform()};
        PersistentManagerWriteSupport::AssignFileIdentities(GetPersistentManager(), path.c_str(), objects, 4);
        const SerializedFileObject written[] = {{objects[0], kA}, {objects[1], kTransformA}, {objects[2], kB}, {objects[3], kTransformB}};
        EngineString error;
        ASSERT_TRUE(WriteSerializedFileToDisk(path.c_str(), path.c_str(), written, 4, SerializedFileWriteSettings(), &error)) << error.c_str();
        DestroyObjectImmediate(&a);
        GetPersistentManager().UnloadStream(path.c_str(), true);
    }

    // Rewrites the one stored reference {file 0, path ID from} inside the owner's bytes.
    void Relink(int64_t owner, int64_t from, int64_t to)
    {
        size_t start = 0, size = 0;
        SerializedFile* file = new SerializedFile();
        ASSERT_EQ(0, file->OpenForRead(path.c_str(), nullptr, 0));
        for (const ObjectEntry& entry : file->GetObjects())
            if (entry.pathID == owner)
            {
                start = entry.byteStart;
                size = entry.byteSize;
            }
        file->Release();
        ASSERT_NE(0u, size);

        std::vector<char> bytes;
        {
            std::ifstream in(path, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        auto reference = [](int64_t pathID) {
            std::vector<char> pattern(12, 0);
            std::memcpy(pattern.data() + 4, &pathID, sizeof(pathID));
            return pattern;
        };
        const std::vector<char> old = reference(from);
        const std::vector<char> replacement = reference(to);
        const auto begin = bytes.begin() + static_cast<std::ptrdiff_t>(start);
        const auto end = begin + static_cast<std::ptrdiff_t>(size);
        const auto found = std::search(begin, end, old.begin(), old.end());
        ASSERT_NE(end, found) << "no reference to " << from << " in " << owner;
        ASSERT_EQ(end, std::search(found + 1, end, old.begin(), old.end())) << "two references to " << from << " in " << owner;
        std::copy(replacement.begin(), replacement.end(), found);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    template<class T>
    T* Loaded(int64_t pathID)
    {
        Object* object = Object::IDToPointer(GetPersistentManager().InstanceIDForPathAndPathID(path.c_str(), pathID));
        return object != nullptr && object->Is<T>() ? static_cast<T*>(object) : nullptr;
    }

    std::string folder;
    std::string path;
};
}

TEST_P(StoredLinkTests, ALinkToAnObjectOfAnotherClassIsRefusedAndTheSceneRepaired)
{
    const BrokenLink& c = GetParam();
    WriteScene();
    ASSERT_FALSE(HasFatalFailure());
    Relink(c.owner, c.from, c.to);
    ASSERT_FALSE(HasFatalFailure());
    if (c.secondOwner != 0)
    {
        Relink(c.secondOwner, c.secondFrom, c.secondTo);
        ASSERT_FALSE(HasFatalFailure());
    }

    ScopedLogCapture log;
    ASSERT_TRUE(GetPersistentManager().LoadWholeFile(path.c_str()));
    const std::vector<std::string> errors = log.Errors();
    EXPECT_NE(errors.end(), std::find(errors.begin(), errors.end(), std::string(c.refusal))) << testing::PrintToString(errors);

    // Every game object keeps its own transform, and every component names the game object
    // that lists it.
    GameObject* a = Loaded<GameObject>(kA);
    GameObject* b = Loaded<GameObject>(kB);
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    for (GameObject* gameObject : {a, b})
    {
        Transform* transform = gameObject->QueryTransform();
        ASSERT_NE(nullptr, transform) << gameObject->GetName();
        EXPECT_EQ(gameObject, transform->GetGameObjectPtr()) << gameObject->GetName();
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
        {
            EXPECT_EQ(gameObject, gameObject->GetComponentAtIndex(i).GetGameObjectPtr()) << gameObject->GetName();
        }
    }
    // The hierarchy holds only links both ends agree on.
    for (GameObject* gameObject : {a, b})
    {
        Transform& transform = gameObject->GetTransform();
        if (Transform* parent = transform.GetParent())
        {
            const auto& siblings = parent->GetChildrenInternal();
            EXPECT_NE(siblings.end(), std::find(siblings.begin(), siblings.end(), &transform)) << gameObject->GetName();
        }
        for (int i = 0; i < transform.GetChildCount(); ++i)
            EXPECT_EQ(&transform, transform.GetChild(i).GetParent()) << gameObject->GetName();
    }

    // A loaded transform no game object holds takes no part in a hierarchy: it would keep the
    // storage of a tree destroyed with its game objects.
    dynamic_array<Object*> transforms(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<Transform>(), transforms);
    for (Object* object : transforms)
    {
        Transform* transform = static_cast<Transform*>(object);
        if (transform->GetGameObjectPtr() != nullptr)
            continue;
        EXPECT_EQ(nullptr, transform->GetParent());
        EXPECT_EQ(0, transform->GetChildCount());
        for (GameObject* gameObject : {a, b})
        {
            const auto& children = gameObject->GetTransform().GetChildrenInternal();
            EXPECT_EQ(children.end(), std::find(children.begin(), children.end(), transform));
        }
    }

    a->Deactivate(0);
    b->Deactivate(0);
    DestroyObjectImmediate(a);
    if (Object* left = Object::IDToPointer(GetPersistentManager().InstanceIDForPathAndPathID(path.c_str(), kB)))
        DestroyObjectImmediate(left);
    GetPersistentManager().UnloadStream(path.c_str(), true);
}

INSTANTIATE_TEST_SUITE_P(Links, StoredLinkTests,
    testing::Values(BrokenLink {"ComponentIsAGameObject", kA, kTransformA, kB,
                        "A stored link to a GameObject where a Component belongs is refused; the link is dropped"},
        BrokenLink {"TransformChildIsAGameObject", kTransformA, kTransformB, kB,
            "A stored link to a GameObject where a Transform belongs is refused; the link is dropped"},
        BrokenLink {"TransformParentIsAGameObject", kTransformB, kTransformA, kA,
            "A stored link to a GameObject where a Transform belongs is refused; the link is dropped"},
        BrokenLink {"ComponentsGameObjectIsATransform", kTransformA, kA, kTransformB,
            "A stored link to a Transform where a GameObject belongs is refused; the link is dropped"},
        // The child's transform names a transform as its game object, which lists another
        // game object's transform instead: no game object holds the child.
        BrokenLink {"ChildTransformHeldByNoGameObject", kTransformB, kB, kTransformA,
            "A stored link to a Transform where a GameObject belongs is refused; the link is dropped", kB, kTransformB, kTransformA}),
    [](const testing::TestParamInfo<BrokenLink>& info) { return std::string(info.param.what); });
