/*
 * Checks how a game object activates, delivers messages, repairs its component list and is stored.
 * Most tests build an awakened object with MakeObject and compare the events or messages its
 * recording components saw, in order. The repair tests start from MakeLoadedObject instead, which
 * leaves out awakening, so that a broken list can be put together by hand before CheckConsistency
 * runs. A small class that writes an older layout supplies the data for the version test. The
 * callbacks share file-level variables, which the fixture clears before each test.
 */
#include "Runtime/BaseClasses/GameObjectLookups.h"
#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <algorithm>

namespace
{
// The stored form of a game object of version 4: components as (class ID, reference) pairs.
class StoredGameObjectVersion4 : public EditorExtension
{
    DECLARE_OBJECT_CLASS(StoredGameObjectVersion4, EditorExtension)
    DECLARE_OBJECT_SERIALIZE()
public:
    StoredGameObjectVersion4(MemLabelId label, ObjectCreationMode mode)
        : EditorExtension(label, mode) {}

    struct Pair
    {
        // The class ID that older data kept beside each reference. The reading test expects it to
        // be replaced by a type index computed from the component.
        int32_t first = 0;
        PPtr<Zizav::Component> second;
        DECLARE_SERIALIZE(pair)
    };
    dynamic_array<Pair> components;
    uint32_t layer = 0;
    EngineString name;
    uint16_t tag = 0;
    bool active = false;
    // Changeable, so that one class can write its layout under more than one version number.
    int version = 4;
};
inline RuntimeTypeInfo StoredGameObjectVersion4::s_RuntimeTypeInfo;
IMPLEMENT_OBJECT_SERIALIZE_WITH(inline, StoredGameObjectVersion4)

template<class TransferFunction>
void StoredGameObjectVersion4::Pair::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(first, "first");
    transfer.Transfer(second, "second");
}

// The same function describes the type tree and writes the bytes, so the two agree. Changing the
// order, a name or an alignment here changes the stored form that the reading test feeds to
// GameObject.
template<class TransferFunction>
void StoredGameObjectVersion4::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(version);
    transfer.Transfer(components, "m_Component");
    transfer.Align();
    transfer.Transfer(layer, "m_Layer");
    transfer.Transfer(name, "m_Name");
    // Pads the text to a multiple of four bytes. The name "Old" takes 4 bytes of length and 3 of
    // text, 7 in all, so one byte of padding follows before the tag.
    transfer.Align();
    transfer.Transfer(tag, "m_Tag");
    transfer.Transfer(active, "m_IsActive");
}

MessageIdentifier kOnTestPing("OnTestPing", MessageIdentifier::kNoOptions);

std::vector<std::string> s_Received;
GameObject* s_DestroyOnPing = nullptr;

// The label is recorded first because the destruction below may free this very component. Nothing
// may touch the component after that call.
void RecordPing(Object* receiver, int, MessageData&)
{
    RecordingComponent& component = *static_cast<RecordingComponent*>(receiver);
    s_Received.push_back(component.label);
    if (s_DestroyOnPing != nullptr && component.label == "destroyer")
    {
        // Cleared before the destruction, so that a later ping cannot use a pointer to a destroyed
        // game object.
        GameObject* victim = s_DestroyOnPing;
        s_DestroyOnPing = nullptr;
        DestroyGameObjectHierarchy(*victim);
    }
}

void RecordLayersChanged(Object* receiver, int, MessageData&)
{
    s_Received.push_back(static_cast<RecordingComponent*>(receiver)->label + " layers");
}

class GameObjectTests : public GameObjectTest
{
protected:
    // Runs before the types are numbered, which is what gives the class its place in the type
    // ranges.
    void RegisterTestClasses() override { RegisterObjectClass<StoredGameObjectVersion4>(5003, "StoredGameObjectVersion4"); }

    // Runs after the class initializers and before the callbacks are resolved, so both
    // registrations take part in the resolving.
    void RegisterMessageCallbacks() override
    {
        s_Received.clear();
        GetMessageHandler().RegisterMessageCallback(TypeOf<RecordingComponent>(), kOnTestPing, &RecordPing, nullptr);
        GetMessageHandler().RegisterMessageCallback(TypeOf<RecordingComponent>(), kOnLayersChanged, &RecordLayersChanged, nullptr);
    }

    std::vector<std::string> Untagged()
    {
        std::vector<std::string> names;
        GameObjectList& list = GetActiveGameObjectLists()->untagged;
        for (ListNode<GameObject>* node = list.begin(); node != list.end(); node = node->GetNext())
            names.push_back(node->GetData()->GetName());
        return names;
    }
    // A game object has one list node for both lists, so this answers for the tagged and the
    // untagged list at once.
    bool InAnyActiveList(GameObject& gameObject) { return gameObject.GetActiveListNode().IsInList(); }

    // A game object as loading leaves it: fields read, components listed, nothing awakened.
    GameObject& MakeLoadedObject(const char* name)
    {
        GameObject* gameObject = CreateObjectOfType<GameObject>();
        gameObject->Reset();
        gameObject->SetName(name);
        return *gameObject;
    }
    // The component knows its owner, but the owner's list does not hold the component yet. Tests
    // attach it themselves, or leave it out to create a broken state.
    template<class T>
    T& MakeLoadedComponent(GameObject* owner)
    {
        T* component = CreateObjectOfType<T>();
        component->Reset();
        component->SetGameObjectInternal(owner);
        return *component;
    }
};
}

TEST_F(GameObjectTests, DeactivatingAParentDeactivatesTheChildFirst)
{
    GameObject& parent = MakeObject("Parent");
    GameObject& child = MakeObject("Child", &parent.GetTransform());
    AddComponentOf<RecordingComponent>(parent, "parent");
    AddComponentOf<RecordingComponent>(child, "child");
    RecordedEvents().clear();

    parent.SetActive(false);
    // Both levels get mode 0, the value for a plain deactivation; destroying a hierarchy passes 2
    // instead.
    EXPECT_EQ((std::vector<std::string> {"child.deactivate0", "parent.deactivate0"}), RecordedEvents());
    // The child's own flag is untouched. It is inactive just because its parent is, and that is
    // how it comes back with the parent below.
    EXPECT_TRUE(child.IsSelfActive());
    EXPECT_FALSE(child.IsActiveInHierarchy());
    EXPECT_FALSE(InAnyActiveList(parent));
    EXPECT_FALSE(InAnyActiveList(child));

    RecordedEvents().clear();
    parent.SetActive(true);
    EXPECT_EQ((std::vector<std::string> {"child.awake", "parent.awake"}), RecordedEvents());
    EXPECT_TRUE(child.IsActiveInHierarchy());
    // Activation handles children before the object's own components, so the child joins the list
    // first, although the parent was created earlier.
    EXPECT_EQ((std::vector<std::string> {"Child", "Parent"}), Untagged());
}

TEST_F(GameObjectTests, ActivatingUnderAnInactiveParentOnlySetsTheFlag)
{
    GameObject& parent = MakeObject("Parent");
    GameObject& child = MakeObject("Child", &parent.GetTransform());
    AddComponentOf<RecordingComponent>(child, "child");
    parent.SetActive(false);
    child.SetActive(false);
    RecordedEvents().clear();

    // The parent is still inactive, so the call stores the flag and awakens nothing. Activating
    // the parent later reads that flag and awakens the child once.
    child.SetActive(true);
    EXPECT_TRUE(child.IsSelfActive());
    EXPECT_FALSE(child.IsActiveInHierarchy());
    EXPECT_TRUE(RecordedEvents().empty());

    parent.SetActive(true);
    EXPECT_TRUE(child.IsActiveInHierarchy());
    EXPECT_EQ((std::vector<std::string> {"child.awake"}), RecordedEvents());
}

TEST_F(GameObjectTests, ReentrantActivationIsRefused)
{
    GameObject& gameObject = MakeObject("Reentrant");
    RecordingComponent& component = AddComponentOf<RecordingComponent>(gameObject, "reentrant");
    // Asks for activation while the deactivation of the same object is still running, the case the
    // state bits guard against.
    component.onDeactivate = [](RecordingComponent& self) { self.GetGameObject().Activate(); };
    RecordedEvents().clear();
    ScopedLogCapture capture;

    gameObject.SetActive(false);
    EXPECT_EQ((std::vector<std::string> {"GameObject is already being activated or deactivated."}), capture.Messages());
    EXPECT_EQ(gameObject.GetInstanceID(), capture.Logs()[0].instanceID);
    // The request's flag stays, but nothing was activated by it.
    EXPECT_TRUE(gameObject.IsSelfActive());
    EXPECT_FALSE(gameObject.IsActiveInHierarchy());
    // One deactivation and no awakening: the refused request neither restarts nor repeats the work
    // in progress.
    EXPECT_EQ((std::vector<std::string> {"reentrant.deactivate0"}), RecordedEvents());
}

TEST_F(GameObjectTests, ComponentDestroyedDuringActivationIsNotAwakened)
{
    GameObject& gameObject = MakeObject("Host");
    RecordingComponent& first = AddComponentOf<RecordingComponent>(gameObject, "first");
    AddComponentOf<RecordingComponent>(gameObject, "second");
    // Set after the component was added, so the awakening on creation does not run it. The
    // Transform is entry 0, "first" entry 1 and the victim entry 2.
    first.onAwake = [](RecordingComponent& self) {
        GameObject& host = self.GetGameObject();
        Zizav::Component& victim = host.GetComponentAtIndex(2);
        // Taken out of the list before it is destroyed, so the running activation meets no entry
        // for a destroyed component.
        host.RemoveComponentAtIndex(2);
        DestroySingleObject(&victim);
    };
    // Only an inactive object awakens its components again, so the object is switched off before
    // the activation under test.
    gameObject.SetActive(false);
    RecordedEvents().clear();

    gameObject.SetActive(true);
    EXPECT_EQ((std::vector<std::string> {"first.awake"}), RecordedEvents());
    // The Transform and "first" are left. The awakening loop has to cope with a list that shrinks
    // while it runs.
    EXPECT_EQ(2, gameObject.GetComponentCount());
}

TEST_F(GameObjectTests, ObjectBeingDestroyedCannotBeActivated)
{
    GameObject& gameObject = MakeObject("Doomed");
    AddComponentOf<RecordingComponent>(gameObject, "doomed");
    gameObject.SetActive(false);
    RecordedEvents().clear();
    // Marks the object as being destroyed and tells its components, but does not free it, so it
    // can still be examined below.
    gameObject.PrepareForDestruction();
    EXPECT_EQ((std::vector<std::string> {"doomed.prepare"}), RecordedEvents());
    ScopedLogCapture capture;

    gameObject.Activate();
    EXPECT_EQ((std::vector<std::string> {"GameObjects can not be made active when they are being destroyed."}), capture.Messages());
    // Unlike the refusal during a running deactivation, which keeps the requested flag, this one
    // leaves the flag off.
    EXPECT_FALSE(gameObject.IsSelfActive());
    EXPECT_TRUE(gameObject.IsBeingDestroyed());
}

TEST_F(GameObjectTests, DestroyingAHierarchyDeactivatesChildrenFirstAndRemovesEverything)
{
    GameObject& root = MakeObject("Root");
    GameObject& child = MakeObject("Child", &root.GetTransform());
    AddComponentOf<RecordingComponent>(root, "root");
    AddComponentOf<RecordingComponent>(child, "child");
    // Kept as a number because the reference to the child is no longer valid after the
    // destruction.
    const int32_t childID = child.GetInstanceID();
    RecordedEvents().clear();

    DestroyGameObjectHierarchy(root);
    // Two passes in opposite orders: deactivation goes from the child up to the root, and
    // preparation goes from the root down. Preparation starts after every object has been
    // deactivated.
    EXPECT_EQ((std::vector<std::string> {"child.deactivate2", "root.deactivate2", "root.prepare", "child.prepare"}), RecordedEvents());
    EXPECT_EQ(nullptr, Object::IDToPointer(childID));
    EXPECT_TRUE(Untagged().empty());
    EXPECT_EQ(0u, scene->GetRootCount());
}

TEST_F(GameObjectTests, PersistentGameObjectIsNeverActive)
{
    GameObject& gameObject = MakeLoadedObject("Prefab");
    // A persistent object counts as inactive in the hierarchy whatever its own flag says, so
    // SetActive changes the flag alone.
    Object::SetPersistentFlag(&gameObject, true);
    gameObject.SetActive(true);
    EXPECT_TRUE(gameObject.IsSelfActive());
    EXPECT_FALSE(gameObject.IsActiveInHierarchy());
    // Turned off again before TearDown destroys the objects that are left.
    Object::SetPersistentFlag(&gameObject, false);
}

TEST_F(GameObjectTests, LayerOutOfRangeIsRefused)
{
    GameObject& gameObject = MakeObject("Layered");
    AddComponentOf<RecordingComponent>(gameObject, "layered");
    gameObject.SetLayer(3);
    EXPECT_EQ(3u, gameObject.GetLayer());
    // A successful change notifies the components once.
    EXPECT_EQ((std::vector<std::string> {"layered layers"}), s_Received);

    ScopedLogCapture capture;
    // The first value out of range. A layer is also used as a bit position in a 32-bit mask, so 31
    // is the highest one that fits.
    gameObject.SetLayer(32);
    EXPECT_EQ((std::vector<std::string> {"A game object can only be in one layer. The layer needs to be in the range [0...31]"}), capture.Messages());
    EXPECT_EQ(kLogModeError, capture.Logs()[0].mode);
    EXPECT_EQ(3u, gameObject.GetLayer());
    // Still the one entry from the first change: a refused layer sends no notification.
    EXPECT_EQ(1u, s_Received.size());
}

TEST_F(GameObjectTests, TagChangeMovesTheObjectToTheTaggedList)
{
    GameObject& first = MakeObject("First");
    GameObject& second = MakeObject("Second");
    // The second object gets its tag first, so it enters the tagged list first although it was
    // created later.
    second.SetTag(20000);
    first.SetTag(20000);
    EXPECT_EQ((std::vector<std::string> {}), Untagged());
    // The earliest membership wins.
    EXPECT_EQ(&second, FindGameObjectWithTag(20000));
    dynamic_array<GameObject*> all;
    FindGameObjectsWithTag(20000, all);
    ASSERT_EQ(2u, all.size());
    EXPECT_EQ(&first, all[1]);
    // Objects with tag 0 are kept in the untagged list, which the tag search does not read.
    EXPECT_EQ(nullptr, FindGameObjectWithTag(0));
    // Deactivation takes the object out of the list, and the next member with the tag becomes the
    // first match.
    second.SetActive(false);
    EXPECT_EQ(&first, FindGameObjectWithTag(20000));
}

TEST_F(GameObjectTests, SendMessageVisitsSupportingComponentsInOrder)
{
    GameObject& gameObject = MakeObject("Receiver");
    AddComponentOf<RecordingComponent>(gameObject, "a");
    // The callback is registered for the base class; the derived component receives the message
    // through inheritance.
    AddComponentOf<DerivedRecordingComponent>(gameObject, "b");
    AddComponentOf<RecordingComponent>(gameObject, "c");
    gameObject.SendMessage(kOnTestPing);
    EXPECT_EQ((std::vector<std::string> {"a", "b", "c"}), s_Received);
    EXPECT_TRUE(gameObject.WillHandleMessage(kOnTestPing));
    // Neither the Transform nor the recorders have a callback for this message in this fixture.
    EXPECT_FALSE(gameObject.WillHandleMessage(kOnCullSceneChanged));
}

TEST_F(GameObjectTests, SendMessageStopsWhenAReceiverDestroysTheGameObject)
{
    GameObject& gameObject = MakeObject("Fragile");
    AddComponentOf<RecordingComponent>(gameObject, "before");
    AddComponentOf<RecordingComponent>(gameObject, "destroyer");
    AddComponentOf<RecordingComponent>(gameObject, "after");
    // The reference dangles once the message has been sent, so the check below goes through the
    // ID.
    const int32_t id = gameObject.GetInstanceID();
    s_DestroyOnPing = &gameObject;
    gameObject.SendMessage(kOnTestPing);
    // The game object and its remaining components are gone after the second receiver, so the loop
    // must not go on to "after".
    EXPECT_EQ((std::vector<std::string> {"before", "destroyer"}), s_Received);
    EXPECT_EQ(nullptr, Object::IDToPointer(id));
}

TEST_F(GameObjectTests, SendMessageWhileAwakeningWarnsAndStillDelivers)
{
    GameObject& gameObject = MakeObject("Awakening");
    AddComponentOf<RecordingComponent>(gameObject, "a");
    ScopedLogCapture capture;
    // The call returns the former restrictions, which are put back right after the message so that
    // they do not affect anything later.
    const uint32_t previous = SetExecutionRestrictions(kDisableSendMessage);
    gameObject.SendMessage(kOnTestPing);
    SetExecutionRestrictions(previous);
    EXPECT_EQ((std::vector<std::string> {"SendMessage cannot be called during Awake, CheckConsistency, or OnValidate"}), capture.Messages());
    EXPECT_EQ(kLogModeWarning, capture.Logs()[0].mode);
    // The restriction causes a warning but does not block delivery.
    EXPECT_EQ((std::vector<std::string> {"a"}), s_Received);
}

TEST_F(GameObjectTests, DetachedComponentSendsNothing)
{
    RecordingComponent* component = CreateObjectOfType<RecordingComponent>();
    // With no game object to pass the message on, even the component's own callback stays silent.
    component->SendMessage(kOnTestPing, 1, &PlainTypes::Int);
    EXPECT_TRUE(s_Received.empty());
    // A detached component has no game object to take a name from and reports its class name
    // instead.
    EXPECT_STREQ("RecordingComponent", component->GetName());
}

TEST_F(GameObjectTests, MessageMaskIsTheUnionOfTheComponentsMasks)
{
    GameObject& gameObject = MakeObject("Masked");
    RecordingComponent& a = AddComponentOf<RecordingComponent>(gameObject, "a");
    RecordingComponent& b = AddComponentOf<RecordingComponent>(gameObject, "b");
    a.messageMask = 0x5;
    b.messageMask = 0x2;
    // The masks are joined bit by bit: 0x5 | 0x2 = 0x7, with nothing added by the Transform. Each
    // component is then told the joined mask and not its own.
    gameObject.UpdateMessageMask();
    EXPECT_EQ(0x7u, gameObject.GetMessageMask());
    EXPECT_EQ(0x7u, a.toldMask);
    EXPECT_EQ(0x7u, b.toldMask);

    gameObject.PrepareForDestruction();
    // The components still report 0x5 and 0x2, but an object being destroyed gets an empty mask.
    gameObject.UpdateMessageMask();
    EXPECT_EQ(0u, gameObject.GetMessageMask());
}

TEST_F(GameObjectTests, ComponentsShareNameAndHideFlags)
{
    GameObject& gameObject = MakeObject("Named");
    RecordingComponent& component = AddComponentOf<RecordingComponent>(gameObject, "named");
    // Naming a component renames its game object, because the name is stored there and shared by
    // all its components.
    component.SetName("Renamed");
    EXPECT_STREQ("Renamed", gameObject.GetName());
    EXPECT_STREQ("Renamed", component.GetName());
    // Flags set on the game object are passed on to its components, the Transform included.
    gameObject.SetHideFlags(8);
    EXPECT_EQ(8u, component.GetHideFlags());
    EXPECT_EQ(8u, gameObject.GetTransform().GetHideFlags());
}

TEST_F(GameObjectTests, SetEnabledOnAComponentWithoutEnabledStateWarns)
{
    GameObject& gameObject = MakeObject("Plain");
    ScopedLogCapture capture;
    gameObject.GetTransform().SetEnabled(false);
    EXPECT_EQ((std::vector<std::string> {"Component of class 'Transform' does not support SetEnabled calls. Do not call SetEnabled on this class."}),
        capture.Messages());
    EXPECT_EQ(kLogModeWarning, capture.Logs()[0].mode);
    // A component without an enabled state always counts as enabled, so the call has no effect
    // beyond the warning.
    EXPECT_TRUE(gameObject.GetTransform().GetEnabled());
}

TEST_F(GameObjectTests, ComponentQueriesUseTheTypeRanges)
{
    GameObject& gameObject = MakeObject("Queries");
    RecordingComponent& base = AddComponentOf<RecordingComponent>(gameObject, "base");
    DerivedRecordingComponent& derived = AddComponentOf<DerivedRecordingComponent>(gameObject, "derived");
    EXPECT_EQ(&base, gameObject.FindComponentOfType(TypeOf<RecordingComponent>()));
    EXPECT_EQ(&derived, gameObject.FindComponentOfExactType(TypeOf<DerivedRecordingComponent>()));
    // The first match in list order wins. Every component derives from this type, so entry 0, the
    // Transform, is returned.
    EXPECT_EQ(&gameObject.GetTransform(), gameObject.FindComponentOfType(TypeOf<Zizav::Component>()));
    EXPECT_EQ(2, gameObject.GetComponentIndex(&derived));
    EXPECT_EQ(-1, gameObject.GetComponentIndex(nullptr));

    // Removing an entry closes the gap, so the derived component moves from index 2 to 1. Indices
    // taken before a removal must not be used after it.
    gameObject.RemoveComponentAtIndex(1);
    EXPECT_EQ(nullptr, base.GetGameObjectPtr());
    EXPECT_EQ(1, gameObject.GetComponentIndex(&derived));
    // Removal detaches the component without destroying it, and from then on the caller is
    // responsible for it.
    DestroySingleObject(&base);
}

TEST_F(GameObjectTests, CopyFieldsSharesTheNameAndResetsTheCache)
{
    GameObject& source = MakeObject("Source");
    source.SetLayer(4);
    source.SetTag(6);
    // Has a different name beforehand, which shows that the copy replaces it.
    GameObject& copy = MakeLoadedObject("Other");
    source.CopyFieldsTo(copy);
    EXPECT_STREQ("Source", copy.GetName());
    EXPECT_EQ(4u, copy.GetLayer());
    EXPECT_EQ(6u, copy.GetTag());
    EXPECT_TRUE(copy.IsSelfActive());
}

TEST_F(GameObjectTests, CullSceneMaskComesFromTheTransformsScene)
{
    GameObject& gameObject = MakeObject("Culled");
    scene->SetSceneCullingMask(0x10);
    EXPECT_EQ(0x10u, gameObject.GetCullSceneMask());
    // Without a scene of its own the object takes the mask of the active scene, as the change to
    // 0x20 shows.
    gameObject.GetTransform().UnlinkFromScene();
    RuntimeScene* other = GetSceneManager().CreateScene("Other");
    other->SetSceneCullingMask(0x20);
    GetSceneManager().SetActiveScene(other);
    EXPECT_EQ(0x20u, gameObject.GetCullSceneMask());
    GetSceneManager().SetActiveScene(nullptr);
    // With neither its own scene nor an active one, all bits are set, so the object is excluded
    // from no scene.
    EXPECT_EQ(~0ull, gameObject.GetCullSceneMask());
}

TEST_F(GameObjectTests, LoadedObjectWithTwoTransformsKeepsOne)
{
    GameObject& gameObject = MakeLoadedObject("Doubled");
    Transform& first = MakeLoadedComponent<Transform>(&gameObject);
    Transform& second = MakeLoadedComponent<Transform>(&gameObject);
    RecordingComponent& other = MakeLoadedComponent<RecordingComponent>(&gameObject);
    // The recorder is attached before both Transforms, so the repair has to move the kept
    // Transform to the front as well as drop the other one.
    gameObject.AttachComponentQuietly(&other);
    gameObject.AttachComponentQuietly(&first);
    gameObject.AttachComponentQuietly(&second);
    ScopedLogCapture capture;

    gameObject.CheckConsistency();
    EXPECT_EQ((std::vector<std::string> {"GameObject has multiple Transform components! Merged into single one."}), capture.Messages());
    ASSERT_EQ(2, gameObject.GetComponentCount());
    // Of two Transforms of the same class the earlier entry is kept.
    EXPECT_EQ(&first, &gameObject.GetComponentAtIndex(0));
    EXPECT_EQ(&other, &gameObject.GetComponentAtIndex(1));
}

TEST_F(GameObjectTests, RectTransformWinsTheMergeAndTakesTheLocalValues)
{
    GameObject& gameObject = MakeLoadedObject("Mixed");
    Transform& transform = MakeLoadedComponent<Transform>(&gameObject);
    UI::RectTransform& rect = MakeLoadedComponent<UI::RectTransform>(&gameObject);
    // The rotation has unit length, since 0.36 + 0.64 = 1, so it can be compared exactly after the
    // merge.
    transform.SetSerializedLocalValues(Vector3f(1, 2, 3), Quaternionf(0, 0, 0.6f, 0.8f), Vector3f(2, 2, 2));
    gameObject.AttachComponentQuietly(&transform);
    gameObject.AttachComponentQuietly(&rect);
    ScopedLogCapture capture;

    gameObject.CheckConsistency();
    ASSERT_EQ(1, gameObject.GetComponentCount());
    // The more derived class is kept although it was listed second.
    EXPECT_EQ(&rect, &gameObject.GetComponentAtIndex(0));
    EXPECT_EQ(Vector3f(1, 2, 3), rect.GetLocalPosition());
    EXPECT_EQ(Quaternionf(0, 0, 0.6f, 0.8f), rect.GetLocalRotation());
    EXPECT_EQ(Vector3f(2, 2, 2), rect.GetLocalScale());
    // The anchored position follows from the merged local position (1, 2, 3), whose x and y it
    // shows here.
    EXPECT_EQ(Vector2f(1, 2), rect.GetAnchoredPosition());
    EXPECT_EQ(1u, capture.Count());
}

TEST_F(GameObjectTests, PersistentObjectWithTwoTransformsIsLeftAlone)
{
    GameObject& gameObject = MakeLoadedObject("Prefab");
    // Set before the check because it decides the outcome: the same list on an object that is not
    // persistent would be merged.
    Object::SetPersistentFlag(&gameObject, true);
    Transform& first = MakeLoadedComponent<Transform>(&gameObject);
    Transform& second = MakeLoadedComponent<Transform>(&gameObject);
    gameObject.AttachComponentQuietly(&first);
    gameObject.AttachComponentQuietly(&second);
    ScopedLogCapture capture;

    gameObject.CheckConsistency();
    EXPECT_EQ((std::vector<std::string> {"Prefab has multiple Transform components! Removing them automatically would not be safe."}), capture.Messages());
    // Both entries stay; for a persistent object the check reports the problem and changes
    // nothing.
    EXPECT_EQ(2, gameObject.GetComponentCount());
    Object::SetPersistentFlag(&gameObject, false);
}

TEST_F(GameObjectTests, LoadedObjectWithoutTransformGetsOneAtTheFront)
{
    GameObject& gameObject = MakeLoadedObject("Bare");
    RecordingComponent& other = MakeLoadedComponent<RecordingComponent>(&gameObject);
    gameObject.AttachComponentQuietly(&other);
    ScopedLogCapture capture;

    gameObject.CheckConsistency();
    EXPECT_EQ((std::vector<std::string> {"Transform component could not be found on game object. Adding one!"}), capture.Messages());
    ASSERT_EQ(2, gameObject.GetComponentCount());
    // Inserted before the existing component and not appended, because entry 0 has to be the
    // Transform.
    EXPECT_TRUE(gameObject.GetComponentAtIndex(0).Is<Transform>());
    EXPECT_EQ(&other, &gameObject.GetComponentAtIndex(1));
}

TEST_F(GameObjectTests, ConsistencyRepairsTheComponentList)
{
    GameObject& gameObject = MakeLoadedObject("Repaired");
    GameObject& stranger = MakeLoadedObject("Stranger");
    Transform& transform = MakeLoadedComponent<Transform>(&gameObject);
    RecordingComponent& orphan = MakeLoadedComponent<RecordingComponent>(nullptr);
    RecordingComponent& foreign = MakeLoadedComponent<RecordingComponent>(&stranger);
    gameObject.AttachComponentQuietly(&transform);
    // The same component a second time, which the check must tell apart from two different
    // Transforms.
    gameObject.AttachComponentQuietly(&transform);
    // These three entries go straight into the container, which leaves them in the broken state
    // the check has to find: no component, no owner, and an owner other than this object.
    gameObject.GetComponentContainerInternal().push_back(MakeComponentPair(nullptr));
    gameObject.GetComponentContainerInternal().push_back(MakeComponentPair(&orphan));
    gameObject.GetComponentContainerInternal().push_back(MakeComponentPair(&foreign));
    orphan.SetGameObjectInternal(nullptr);
    ScopedLogCapture capture;

    gameObject.CheckConsistency();
    // One message for each broken entry, in list order: the duplicate, the null, the orphan and
    // the foreign component. The order also shows that the list is repaired from front to back.
    EXPECT_EQ((std::vector<std::string> {"Object GameObject (named 'Repaired') has multiple entries of the same Transform component. Removing it!",
                  "Component could not be loaded when loading game object. Cleaning up!",
                  "Component (RecordingComponent) has a broken GameObject reference. Fixing!", "Failed to load component (RecordingComponent)! Removing it!"}),
        capture.Messages());
    // Of five entries, the first Transform and the orphan remain.
    ASSERT_EQ(2, gameObject.GetComponentCount());
    // A component without an owner is adopted by the object that lists it; one that belongs to
    // another object is dropped from the list.
    EXPECT_EQ(&gameObject, orphan.GetGameObjectPtr());
    // Equals kMergedAwayHideFlags, the mark given to a component that the repair has removed.
    EXPECT_EQ(61u, foreign.GetHideFlags());
    for (const CapturedLog& log : capture.Logs())
        EXPECT_EQ(gameObject.GetInstanceID(), log.instanceID);
}

TEST_F(GameObjectTests, ComponentMissingFromItsGameObjectIsAppended)
{
    GameObject& gameObject = MakeObject("Owner");
    RecordingComponent& component = MakeLoadedComponent<RecordingComponent>(&gameObject);
    ScopedLogCapture capture;
    // The opposite repair: the component names its owner, but the owner's list lacks it. Here the
    // component's own check appends the entry.
    component.CheckConsistency();
    EXPECT_EQ((std::vector<std::string> {"CheckConsistency: GameObject does not reference component RecordingComponent. Fixing."}), capture.Messages());
    EXPECT_EQ(1, gameObject.GetComponentIndex(&component));
}

TEST_F(GameObjectTests, SerializedFieldsInOrder)
{
    GameObject& gameObject = MakeObject("Serialized");
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    gameObject.TransferGenerateTypeTree(build);
    std::vector<std::string> fields;
    // Walks just the direct children of the root node, so the parts of the vector and the string
    // are not listed.
    for (int child = tree.FirstChild(0); child != TypeTree::kNoNode; child = tree.NextSibling(child))
        fields.push_back(std::string(tree.Name(child)) + ":" + tree.Type(child));
    EXPECT_EQ((std::vector<std::string> {"m_Component:vector", "m_Layer:unsigned int", "m_Name:string", "m_Tag:UInt16", "m_IsActive:bool"}), fields);
    EXPECT_EQ(5, tree.Node(0).m_Version);
    // Masking with 65 and comparing with 65 requires both bits, 64 and 1, to be set; other flags
    // may be present.
    EXPECT_EQ(65u, tree.Node(tree.FindChild(0, "m_Component")).m_MetaFlag & 65u);

    TypeTree withoutLinks;
    // With this flag the component list is left out entirely, because its entries are links to
    // other objects.
    TypeTreeBuildTransfer copyBuild(withoutLinks, kIgnoreLinksBetweenObjects);
    gameObject.TransferGenerateTypeTree(copyBuild);
    EXPECT_EQ(TypeTree::kNoNode, withoutLinks.FindChild(0, "m_Component"));

    TypeTree componentTree;
    TypeTreeBuildTransfer componentBuild(componentTree, 0);
    gameObject.GetTransform().TransferGenerateTypeTree(componentBuild);
    const int link = componentTree.FindChild(0, "m_GameObject");
    ASSERT_NE(TypeTree::kNoNode, link);
    EXPECT_STREQ("PPtr<GameObject>", componentTree.Type(link));
}

TEST_F(GameObjectTests, OlderStoredFormsAreReadIntoTheCurrentOne)
{
    GameObject& owner = MakeObject("Owner");
    Zizav::Component& component = *AddComponent(owner, TypeOf<RecordingComponent>());
    for (int version : {4, 3})
    {
        StoredGameObjectVersion4* stored = CreateObjectOfType<StoredGameObjectVersion4>();
        stored->version = version;
        stored->components.resize(2);
        // The reference of this pair stays null, so loading has to drop the pair even though it
        // carries a class ID.
        stored->components[0].first = 4;
        stored->components[1].first = 5001;
        stored->components[1].second = PPtr<Zizav::Component>(&component);
        stored->layer = 2;
        stored->name = EngineString("Old");
        stored->tag = 3;
        TypeTree tree;
        TypeTreeBuildTransfer build(tree, 0);
        stored->TransferGenerateTypeTree(build);
        // The tree was built from the helper class, so its root is renamed to describe a
        // GameObject.
        tree.SetNodeNames(0, "GameObject", "Base");
        dynamic_array<uint8_t> bytes;
        BinaryWriteTransfer write(bytes, 0);
        stored->TransferWrite(write);

        GameObject& loaded = MakeLoadedObject("Blank");
        // Persistent while reading, because the rule for version 3 and older that is checked below
        // concerns persistent objects.
        Object::SetPersistentFlag(&loaded, true);
        // Reads by the stored tree instead of the current layout, which is how data of an older
        // version can be converted.
        CheckedReadTransfer read(tree, bytes.data(), bytes.size(), 0);
        loaded.TransferSafeRead(read);
        Object::SetPersistentFlag(&loaded, false);
        // The null pair is dropped; the others keep their order with recomputed type indices.
        ASSERT_EQ(1, loaded.GetComponentCount()) << version;
        EXPECT_EQ(&component, &loaded.GetComponentAtIndex(0));
        // The stored 5001 is a class ID, while the list holds type indices. The index is taken
        // from the component's class, not from the data.
        EXPECT_EQ(static_cast<int32_t>(TypeOf<RecordingComponent>()->typeIndex), loaded.GetComponentTypeIndexAtIndex(0));
        EXPECT_STREQ("Old", loaded.GetName());
        EXPECT_EQ(2u, loaded.GetLayer());
        EXPECT_EQ(3u, loaded.GetTag());
        // Version 3 and older: persistent game objects were always active.
        EXPECT_EQ(version == 3, loaded.IsSelfActive()) << version;
    }
}

TEST_F(GameObjectTests, BinaryRoundTripKeepsTheFields)
{
    GameObject& source = MakeObject("Traveller");
    source.SetLayer(9);
    source.SetTag(7);
    source.SetActive(false);
    dynamic_array<uint8_t> bytes;
    BinaryWriteTransfer write(bytes, 0);
    // "Traveller" has 9 characters, so the name takes 4 + 9 + 3 = 16 bytes and the whole object
    // 39. The fields end with the one-byte flag and no padding.
    source.TransferWrite(write);
    // Count, one reference (4 + 8), layer, name (4 + 9 + 3 padding), tag, active.
    EXPECT_EQ(4u + 12u + 4u + 16u + 2u + 1u, bytes.size());

    GameObject& target = MakeLoadedObject("Blank");
    // Takes no type tree, so the bytes must have exactly the current layout, in the same order as
    // written.
    BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
    target.TransferRead(read);
    EXPECT_STREQ("Traveller", target.GetName());
    EXPECT_EQ(9u, target.GetLayer());
    EXPECT_EQ(7u, target.GetTag());
    EXPECT_FALSE(target.IsSelfActive());
    ASSERT_EQ(1, target.GetComponentCount());
    // The list stores references and not the components themselves, so the target now points at
    // the source's own Transform.
    EXPECT_EQ(&source.GetTransform(), &target.GetComponentAtIndex(0));
    // An entry takes 12 bytes, all of them the reference. The type index is therefore not stored
    // and has to be worked out again on reading.
    EXPECT_EQ(static_cast<int32_t>(TypeOf<Transform>()->typeIndex), target.GetComponentTypeIndexAtIndex(0));
}
