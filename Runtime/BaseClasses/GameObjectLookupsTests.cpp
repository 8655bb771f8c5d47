/*
 * Checks component searches, hierarchy paths and broadcasts against small hierarchies built by the
 * shared fixture. Components carry labels, so a search result can be compared as a list of strings
 * in order. The broadcast test relies on a callback that changes the set of game objects in the
 * middle of the loop. What the callback hears is kept in file-level variables, which the fixture
 * clears before each test.
 */
#include "Runtime/BaseClasses/GameObjectLookups.h"
#include "Runtime/BaseClasses/GameObjectTesting.h"

namespace
{
MessageIdentifier kOnTestBroadcast("OnTestBroadcast", MessageIdentifier::kSendToScripts, &PlainTypes::Bool);

std::vector<std::string> s_Heard;
GameObject* s_Victim = nullptr;

// The cast is unchecked: the callback is registered for RecordingComponent, so receivers are of
// that type or derived from it.
void Hear(Object* receiver, int, MessageData& data)
{
    RecordingComponent& component = *static_cast<RecordingComponent*>(receiver);
    s_Heard.push_back(component.label + (data.GetData<bool>() ? " true" : " false"));
    // The first listener destroys another game object and makes a new one.
    if (s_Victim != nullptr)
    {
        // The pointer is cleared before the destruction, so the change happens once, whichever
        // listener comes first.
        GameObject* victim = s_Victim;
        s_Victim = nullptr;
        DestroyGameObjectHierarchy(*victim);
        // The Transform is component 0 and the recorder component 1. Had the broadcast reached
        // this game object, "late true" would show up in the list.
        GameObject& late = CreateGameObjectWithComponents("Late", "Transform", "RecordingComponent", nullptr);
        static_cast<RecordingComponent&>(late.GetComponentAtIndex(1)).label = "late";
    }
}

class GameObjectLookupsTests : public GameObjectTest
{
protected:
    // The fixture calls this hook before it resolves callbacks; the registration has to be in
    // place by then.
    void RegisterMessageCallbacks() override
    {
        s_Heard.clear();
        GetMessageHandler().RegisterMessageCallback(TypeOf<RecordingComponent>(), kOnTestBroadcast, &Hear, &PlainTypes::Bool);
    }
};

std::vector<std::string> Labels(const dynamic_array<Zizav::Component*>& components)
{
    std::vector<std::string> labels;
    for (Zizav::Component* component : components)
        labels.push_back(static_cast<RecordingComponent*>(component)->label);
    return labels;
}
}

TEST_F(GameObjectLookupsTests, ComponentsInChildrenAreDepthFirstParentFirst)
{
    GameObject& root = MakeObject("Root");
    GameObject& left = MakeObject("Left", &root.GetTransform());
    GameObject& leftLeaf = MakeObject("LeftLeaf", &left.GetTransform());
    GameObject& right = MakeObject("Right", &root.GetTransform());
    AddComponentOf<RecordingComponent>(root, "root");
    AddComponentOf<DerivedRecordingComponent>(left, "left");
    AddComponentOf<RecordingComponent>(leftLeaf, "leftLeaf");
    AddComponentOf<RecordingComponent>(right, "right");
    // LeftLeaf keeps its own active flag but is no longer active in the hierarchy, so the first
    // search must leave out both objects.
    left.SetActive(false);

    dynamic_array<Zizav::Component*> found;
    GetComponentsInChildren(root, false, TypeOf<RecordingComponent>(), found);
    EXPECT_EQ((std::vector<std::string> {"root", "right"}), Labels(found));
    // The search appends, so without this the second result would still begin with "root" and
    // "right".
    found.clear();
    GetComponentsInChildren(root, true, TypeOf<RecordingComponent>(), found);
    EXPECT_EQ((std::vector<std::string> {"root", "left", "leftLeaf", "right"}), Labels(found));

    // The leaf has just the base type, which does not match the derived type, so the search climbs
    // one level. It finds the component although both objects are inactive.
    EXPECT_EQ(&left.GetComponentAtIndex(1), GetComponentInParent(leftLeaf, TypeOf<DerivedRecordingComponent>()));
    EXPECT_EQ(&right.GetComponentAtIndex(1), GetComponentInParent(right, TypeOf<RecordingComponent>()));
    // A base-class component does not satisfy a search for the derived class, and the root has no
    // parent to continue with.
    EXPECT_EQ(nullptr, GetComponentInParent(root, TypeOf<DerivedRecordingComponent>()));
}

TEST_F(GameObjectLookupsTests, HierarchyPathsAndTexts)
{
    GameObject& root = MakeObject("Root");
    GameObject& parent = MakeObject("Parent", &root.GetTransform());
    GameObject& cube = MakeObject("Cube", &parent.GetTransform());
    RecordingComponent& component = AddComponentOf<RecordingComponent>(cube, "cube");
    // Neither a game object nor a component, so it stands for the objects that have no path.
    TagManager* tags = CreateObjectOfType<TagManager>();

    EXPECT_STREQ("Root/Parent/Cube", GetHierarchyPath(&cube).c_str());
    EXPECT_STREQ("Root/Parent/Cube", GetHierarchyPath(&component).c_str());
    EXPECT_STREQ("", GetHierarchyPath(tags).c_str());
    EXPECT_STREQ("", GetHierarchyPath(nullptr).c_str());
    EXPECT_STREQ("Scene hierarchy path \"Root/Parent/Cube\"", GetSceneHierarchyPathText(&cube).c_str());
    EXPECT_STREQ("", GetSceneHierarchyPathText(tags).c_str());
    EXPECT_EQ(&cube.GetTransform(), GetTransformOf(&component));
    EXPECT_EQ(nullptr, GetTransformOf(tags));

    // The Transform prints the name of its game object with its own class.
    EXPECT_STREQ("Root (ZizavEngine.Transform)", ObjectToString(&root.GetTransform()).c_str());
    EXPECT_STREQ("Cube (ZizavEngine.GameObject)", ObjectToString(&cube).c_str());
    EXPECT_STREQ("null", ObjectToString(nullptr).c_str());
}

TEST_F(GameObjectLookupsTests, BroadcastSkipsDestroyedAndNewObjects)
{
    GameObject& first = MakeObject("First");
    GameObject& second = MakeObject("Second");
    GameObject& sleeping = MakeObject("Sleeping");
    AddComponentOf<RecordingComponent>(first, "first");
    AddComponentOf<RecordingComponent>(second, "second");
    AddComponentOf<RecordingComponent>(sleeping, "sleeping");
    // This object is the newest, so its ID comes up first, but it is skipped for being inactive.
    sleeping.SetActive(false);
    // Ascending instance IDs: the newer object (more negative ID) hears first.
    s_Victim = &first;

    // The value 1 is read back as true. Second hears it and destroys First, whose ID then resolves
    // to null. The ID of Late was not in the snapshot, so a single entry remains.
    SendMessageToAllGameObjects(kOnTestBroadcast, &PlainTypes::Bool, 1);
    EXPECT_EQ((std::vector<std::string> {"second true"}), s_Heard);
}
