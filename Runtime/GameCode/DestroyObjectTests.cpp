/*
 * Tests immediate destruction through its log messages, the order of its callbacks and the set of
 * IDs still registered afterwards. Recording components, detach events, the destroy hook and a
 * component that counts in its destructor write to lists at file scope, which the tests compare
 * with expected sequences. The fixture empties those lists before each test and undoes the hook,
 * the restrictions and the deleter thread after it. Several tests call the destruction from inside
 * a callback, passing the victim through a shared pointer.
 */
#include "Runtime/GameCode/DestroyObject.h"

#include "Runtime/GameCode/BatchDelete.h"
#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/GameCode/GameCodeTesting.h"

#include <algorithm>

namespace
{
// An object of a class registered as "AssetBundle".
class FakeAssetBundle : public NamedObject
{
    DECLARE_OBJECT_CLASS(FakeAssetBundle, NamedObject)
public:
    FakeAssetBundle(MemLabelId label, ObjectCreationMode mode)
        : NamedObject(label, mode) {}
};

// Filled by a test before the destruction; the destructors below look these IDs up.
std::vector<int32_t> s_WatchedIDs;
// One entry per destroyed WatchingComponent, in the order the destructors ran.
std::vector<size_t> s_StillRegisteredAtDestruction;

// Records, when destroyed, how many watched objects were still registered.
class WatchingComponent : public Zizav::Component
{
    DECLARE_OBJECT_CLASS(WatchingComponent, Zizav::Component)
public:
    WatchingComponent(MemLabelId label, ObjectCreationMode mode)
        : Zizav::Component(label, mode) {}
    ~WatchingComponent() override
    {
        // Asks the ID table and not the objects, some of which may already be gone. The count
        // shows how much of the hierarchy was still registered when this destructor ran.
        size_t registered = 0;
        for (int32_t id : s_WatchedIDs)
            registered += Object::IDToPointer(id) != nullptr ? 1 : 0;
        s_StillRegisteredAtDestruction.push_back(registered);
    }
};

std::vector<std::string> s_Detached;
// The signature is that of an object event; the user data and the event code are not needed. The
// class name tells a component from its game object, as the expected lines use one name for both.
void RecordDetach(void*, Object* object, int)
{
    s_Detached.push_back(std::string(object->GetRuntimeType()->className) + " " + object->GetName());
}

std::vector<std::string> s_Hooked;
void RecordHook(GameObject& gameObject)
{
    s_Hooked.push_back(gameObject.GetName());
}

// The object a callback is to destroy. It must be set before the callback can fire.
Object* s_Target = nullptr;
}
// The static type records need a definition outside their classes, at a scope that encloses the
// unnamed namespace.
RuntimeTypeInfo FakeAssetBundle::s_RuntimeTypeInfo;
RuntimeTypeInfo WatchingComponent::s_RuntimeTypeInfo;

namespace
{
class DestroyObjectTests : public GameCodeTest
{
protected:
    void RegisterMoreClasses() override
    {
        // The rule classes supply the Rigidbody and HingeJoint names that the removal rules work
        // with.
        RegisterRuleTestClasses();
        // The name matters here: DestroyObjectImmediate finds the forbidden type by looking up
        // "AssetBundle".
        RegisterObjectClass<FakeAssetBundle>(142, "AssetBundle");
        RegisterObjectClass<WatchingComponent>(5301, "WatchingComponent");
    }
    void SetUp() override
    {
        GameCodeTest::SetUp();
        // The lists outlive a test, so entries from the one before would spoil the comparisons.
        s_WatchedIDs.clear();
        s_StillRegisteredAtDestruction.clear();
        s_Detached.clear();
        s_Hooked.clear();
        s_Target = nullptr;
    }
    void TearDown() override
    {
        // All three are program-wide settings, and a test that fails halfway may leave them set.
        // The thread is stopped before the base fixture takes down the object system.
        SetGameObjectDestroyHook(nullptr);
        SetExecutionRestrictions(kNoRestriction);
        StopBatchDeleteThread();
        GameCodeTest::TearDown();
    }

    // Creates the component by its C++ type and adds it directly, for classes that need no label,
    // unlike AddComponentOf, which also takes one.
    template<class T>
    T& Attach(GameObject& gameObject)
    {
        T* component = CreateObjectOfType<T>();
        gameObject.AddComponentInternal(component);
        return *component;
    }
    void WatchDetach(Object& object) { object.AddEvent(&RecordDetach, nullptr); }
    bool Alive(int32_t id) { return Object::IDToPointer(id) != nullptr; }

    ScopedLogCapture log;
};

using Lines = std::vector<std::string>;

TEST_F(DestroyObjectTests, ComponentLeavesItsGameObjectAfterDeactivationAndPreparation)
{
    GameObject& player = MakeObject("Player");
    RecordingComponent& component = AddComponentOf<RecordingComponent>(player, "c");
    const int32_t id = component.GetInstanceID();
    RecordedEvents().clear();
    DestroyObjectImmediate(&component);
    // The digit is the deactivation code, 1 for a destroyed component. Deactivation comes first,
    // while the component is still listed and active.
    EXPECT_EQ((Lines {"c.deactivate1", "c.prepare"}), RecordedEvents());
    EXPECT_FALSE(Alive(id));
    // The Transform is what remains.
    EXPECT_EQ(1, player.GetComponentCount());
    EXPECT_EQ(0u, log.Count());
}

TEST_F(DestroyObjectTests, InactiveObjectsComponentIsNotDeactivatedAgain)
{
    GameObject& player = MakeObject("Player");
    RecordingComponent& component = AddComponentOf<RecordingComponent>(player, "c");
    // This deactivates the component once, so the events are cleared afterwards and only those of
    // the destruction are compared.
    player.SetActive(false);
    RecordedEvents().clear();
    DestroyObjectImmediate(&component);
    EXPECT_EQ(Lines {"c.prepare"}, RecordedEvents());
}

TEST_F(DestroyObjectTests, LoneComponentIsPreparedAndDeleted)
{
    RecordingComponent* component = CreateObjectOfType<RecordingComponent>();
    component->label = "lone";
    const int32_t id = component->GetInstanceID();
    DestroyObjectImmediate(component);
    // No deactivation is recorded, since without a game object there is no active state to leave.
    EXPECT_EQ(Lines {"lone.prepare"}, RecordedEvents());
    EXPECT_FALSE(Alive(id));
}

TEST_F(DestroyObjectTests, TransformsAreNeverDestroyedAlone)
{
    GameObject& player = MakeObject("Player");
    GameObject& panel = MakeObject("Panel", nullptr, "RectTransform");
    DestroyObjectImmediate(&player.GetTransform());
    // Skipping the removal rules does not open a way round the Transform check.
    DestroyObjectImmediate(&player.GetTransform(), true);
    DestroyObjectImmediate(&panel.GetTransform());
    EXPECT_EQ((Lines {
                  "Can't destroy Transform component of 'Player'. If you want to destroy the game object, please call 'Destroy' on the game object instead. Destroying the transform component is not allowed.",
                  "Can't destroy Transform component of 'Player'. If you want to destroy the game object, please call 'Destroy' on the game object instead. Destroying the Transform component is not allowed.",
                  "Can't destroy RectTransform component of 'Panel'. If you want to destroy the game object, please call 'Destroy' on the game object instead. Destroying the RectTransform component is not allowed.",
              }),
        log.Messages());
    for (const CapturedLog& entry : log.Logs())
        EXPECT_NE(0u, entry.mode & kLogModeError);
    EXPECT_EQ(player.GetTransform().GetInstanceID(), log.Logs()[0].instanceID);
    EXPECT_NE(nullptr, player.QueryTransform());
    EXPECT_NE(nullptr, panel.QueryTransform());
}

TEST_F(DestroyObjectTests, RequiredComponentStaysUnlessTheRulesAreSkipped)
{
    GameObject& player = MakeObject("Player");
    RuleRigidbody& rigidbody = Attach<RuleRigidbody>(player);
    Attach<RuleHingeJoint>(player);
    DestroyObjectImmediate(&rigidbody);
    ASSERT_EQ(Lines {"Can't remove Rigidbody because HingeJoint depends on it"}, log.Messages());
    EXPECT_EQ(rigidbody.GetInstanceID(), log.Logs()[0].instanceID);
    // Transform, Rigidbody and HingeJoint are all still there after the refusal.
    EXPECT_EQ(3, player.GetComponentCount());
    const int32_t id = rigidbody.GetInstanceID();
    // With the rules skipped the Rigidbody goes although the joint still depends on it, leaving
    // the Transform and the joint.
    DestroyObjectImmediate(&rigidbody, true);
    EXPECT_FALSE(Alive(id));
    EXPECT_EQ(2, player.GetComponentCount());
}

TEST_F(DestroyObjectTests, ComponentDestroyedByItsOwnDisableCallbackIsDeletedOnce)
{
    GameObject& player = MakeObject("Player");
    RecordingComponent& component = AddComponentOf<RecordingComponent>(player, "self");
    const int32_t id = component.GetInstanceID();
    component.onDeactivate = [](RecordingComponent& self) {
        // Cleared first, because the nested call deactivates the component again while its game
        // object still counts as active, and the callback would otherwise call itself without end.
        self.onDeactivate = nullptr;
        DestroyObjectImmediate(&self);
    };
    DestroyObjectImmediate(&component);
    // The nested call has finished the deletion by the time the outer one checks the ID, so the
    // outer one stops without a second delete or a log entry.
    EXPECT_FALSE(Alive(id));
    EXPECT_EQ(1, player.GetComponentCount());
    EXPECT_EQ(0u, log.Count());
}

TEST_F(DestroyObjectTests, RefusalsDuringActivationAndDestruction)
{
    GameObject& player = MakeObject("Player");
    RecordingComponent& watcher = AddComponentOf<RecordingComponent>(player, "watcher");
    RecordingComponent& sibling = AddComponentOf<RecordingComponent>(player, "sibling");
    s_Target = &sibling;
    // Runs while the player is switching its components off, so both a sibling component and the
    // game object itself must be refused.
    watcher.onDeactivate = [](RecordingComponent& self) {
        DestroyObjectImmediate(s_Target);
        DestroyObjectImmediate(&self.GetGameObject());
    };
    player.SetActive(false);
    EXPECT_EQ((Lines {"Cannot destroy Component while GameObject is being activated or deactivated.",
                  "Cannot destroy GameObject while it is being activated or deactivated."}),
        log.Messages());
    // Both entries point to the player: the component refusal reports the game object being
    // switched, not the component.
    EXPECT_EQ(player.GetInstanceID(), log.Logs()[0].instanceID);
    EXPECT_EQ(player.GetInstanceID(), log.Logs()[1].instanceID);
    EXPECT_EQ(3, player.GetComponentCount());

    // Emptied so that the indices below refer to the second half, which tests the refusals after
    // marking.
    log.Clear();
    watcher.onDeactivate = nullptr;
    // Only marks the player as being destroyed and deletes nothing, so both calls meet the check
    // for repeated destruction.
    player.PrepareForDestruction();
    DestroyObjectImmediate(&sibling);
    DestroyObjectImmediate(&player);
    EXPECT_EQ((Lines {"Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.",
                  "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy."}),
        log.Messages());
    // This message carries no context object.
    EXPECT_EQ(0, log.Logs()[0].instanceID);
}

TEST_F(DestroyObjectTests, SiblingOfAChildIsKeptWhileTheParentDeactivatesItsChildren)
{
    GameObject& parent = MakeObject("Parent");
    GameObject& first = MakeObject("First", &parent.GetTransform());
    GameObject& second = MakeObject("Second", &parent.GetTransform());
    RecordingComponent& component = AddComponentOf<RecordingComponent>(second, "c");
    s_Target = &first;
    // Fires while the parent is going through its children. First is not itself in the middle of a
    // switch, so it is the parent's state that causes the refusal.
    component.onDeactivate = [](RecordingComponent&) { DestroyObjectImmediate(s_Target); };
    parent.SetActive(false);
    ASSERT_EQ(Lines {"Cannot destroy GameObject while it's parent is being activated or deactivated."}, log.Messages());
    EXPECT_EQ(first.GetInstanceID(), log.Logs()[0].instanceID);
    // Both children are still linked, so the parent's walk was not disturbed.
    EXPECT_EQ(2, parent.GetTransform().GetChildCount());
}

TEST_F(DestroyObjectTests, ImmediateDestructionIsRefusedWhileRestricted)
{
    GameObject& player = MakeObject("Player");
    RuleRigidbody& rigidbody = Attach<RuleRigidbody>(player);
    // TearDown lifts the restriction again.
    SetExecutionRestrictions(kDisableImmediateDestruction);
    DestroyObjectImmediate(&rigidbody);
    DestroyObjectImmediate(&player);
    EXPECT_EQ((Lines {"Destroying components immediately is not permitted during physics trigger/contact, animation event callbacks or OnValidate. You must use Destroy instead.",
                  "Destroying GameObjects immediately is not permitted during physics trigger/contact, animation event callbacks or OnValidate. You must use Destroy instead."}),
        log.Messages());
    EXPECT_EQ(rigidbody.GetInstanceID(), log.Logs()[0].instanceID);
    EXPECT_EQ(player.GetInstanceID(), log.Logs()[1].instanceID);
}

TEST_F(DestroyObjectTests, AssetBundleOnlyLogsAndOtherAssetsAreDeleted)
{
    FakeAssetBundle* bundle = CreateObjectOfType<FakeAssetBundle>();
    DestroyObjectImmediate(bundle);
    // The refusal comes from the type check at the end, after the component and game object
    // branches have been passed.
    EXPECT_EQ(Lines {"Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to destroy an AssetBundle."}, log.Messages());
    // The bundle was left registered, so its pointer may still be used here.
    EXPECT_TRUE(Alive(bundle->GetInstanceID()));
    TagManager* asset = CreateObjectOfType<TagManager>();
    const int32_t id = asset->GetInstanceID();
    DestroyObjectImmediate(asset);
    EXPECT_FALSE(Alive(id));
    // Null is ignored.
    DestroyObjectImmediate(nullptr);
}

TEST_F(DestroyObjectTests, HierarchyIsDeletedChildrenFirstAfterParentsAreMarked)
{
    GameObject& root = MakeObject("Root");
    GameObject& parent = MakeObject("Parent", &root.GetTransform());
    GameObject& child = MakeObject("Child", &parent.GetTransform());
    RecordingComponent& parentComponent = AddComponentOf<RecordingComponent>(parent, "p");
    AddComponentOf<RecordingComponent>(child, "c");
    // Component 0 is the Transform, so the loop watches it too.
    for (GameObject* gameObject : {&parent, &child})
    {
        WatchDetach(*gameObject);
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
            WatchDetach(gameObject->GetComponentAtIndex(i));
    }
    (void)parentComponent;
    SetGameObjectDestroyHook(&RecordHook);
    RecordedEvents().clear();
    DestroyObjectImmediate(&parent);
    // The hook follows the marking walk, parents first.
    EXPECT_EQ((Lines {"Parent", "Child"}), s_Hooked);
    // Two orders meet here: deactivation reaches the child first, while the preparation follows
    // the marking and starts at the parent. Code 2 stands for a destroyed game object.
    EXPECT_EQ((Lines {"c.deactivate2", "p.deactivate2", "p.prepare", "c.prepare"}), RecordedEvents());
    // The batch order: all of the child before anything of the parent, and within each object the
    // components in list order, then the game object.
    EXPECT_EQ((Lines {"Transform Child", "RecordingComponent Child", "GameObject Child", "Transform Parent", "RecordingComponent Parent", "GameObject Parent"}),
        s_Detached);
    // The destroyed parent was unlinked from the surviving root.
    EXPECT_EQ(0, root.GetTransform().GetChildCount());
    EXPECT_EQ(0u, log.Count());
}

TEST_F(DestroyObjectTests, ThreeHundredObjectsGoInBlocksOf256And44)
{
    GameObject& root = MakeObject("Root");
    s_WatchedIDs.push_back(root.GetInstanceID());
    s_WatchedIDs.push_back(Attach<WatchingComponent>(root).GetInstanceID());
    s_WatchedIDs.push_back(root.GetTransform().GetInstanceID());
    // Each child has a Transform, a WatchingComponent and a GameObject, so 99 children and the
    // root make 100 * 3 = 300 objects.
    for (int i = 0; i < 99; ++i)
    {
        GameObject& child = MakeObject("Child", &root.GetTransform());
        s_WatchedIDs.push_back(child.GetInstanceID());
        s_WatchedIDs.push_back(child.GetTransform().GetInstanceID());
        s_WatchedIDs.push_back(Attach<WatchingComponent>(child).GetInstanceID());
    }
    ASSERT_EQ(300u, s_WatchedIDs.size());
    DestroyObjectImmediate(&root);
    // One entry per WatchingComponent: 99 on the children and one on the root.
    ASSERT_EQ(100u, s_StillRegisteredAtDestruction.size());
    std::vector<size_t> seen = s_StillRegisteredAtDestruction;
    // Collapses runs of equal counts. The first 256 slots hold 85 whole children and the Transform
    // of the next, so 85 destructors see the other 44 objects registered; the remaining 15 run in
    // the second batch and see none.
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    EXPECT_EQ((std::vector<size_t> {44, 0}), seen);
}

TEST_F(DestroyObjectTests, DeleterThreadRunsTheDestructorsOfAHierarchy)
{
    StartBatchDeleteThread();
    GameObject& root = MakeObject("Root");
    for (int i = 0; i < 5; ++i)
        s_WatchedIDs.push_back(Attach<WatchingComponent>(MakeObject("Child", &root.GetTransform())).GetInstanceID());
    const int32_t id = root.GetInstanceID();
    DestroyObjectImmediate(&root);
    // Holds as soon as the call returns, whether or not the thread has run the destructors yet:
    // the IDs are released first.
    EXPECT_FALSE(Alive(id));
    // The deleter thread writes the list read below, so it has to be stopped before the
    // comparison.
    StopBatchDeleteThread();
    // Root and children make 17 objects, which fit one batch, so no watched ID is left when the
    // first destructor runs.
    EXPECT_EQ((std::vector<size_t> {0, 0, 0, 0, 0}), s_StillRegisteredAtDestruction);
}

TEST_F(DestroyObjectTests, ChildBeingDeactivatedSurvivesItsParentsDestruction)
{
    GameObject& parent = MakeObject("Parent");
    GameObject& child = MakeObject("Child", &parent.GetTransform());
    GameObject& grandchild = MakeObject("Grandchild", &child.GetTransform());
    RecordingComponent& component = AddComponentOf<RecordingComponent>(child, "c");
    s_Target = &parent;
    component.onDeactivate = [](RecordingComponent& self) {
        // Removed before the parent is destroyed, so that the deactivation this causes cannot run
        // the callback again.
        self.onDeactivate = nullptr;
        DestroyObjectImmediate(s_Target);
    };
    const int32_t parentID = parent.GetInstanceID();
    // Starts the chain: the child is in the middle of its own deactivation when its callback
    // destroys the parent. The marking walk then finds the child busy and detaches it.
    child.SetActive(false);
    EXPECT_FALSE(Alive(parentID));
    const Lines messages = log.Messages();
    // Searches for the message and does not compare the whole log, so other entries may be
    // present.
    EXPECT_NE(messages.end(), std::find(messages.begin(), messages.end(), "Cannot destroy GameObject while it is being activated or deactivated."));
    // The child's subtree is kept, as a root of its own.
    EXPECT_EQ(nullptr, child.GetTransform().GetParent());
    EXPECT_EQ(&child.GetTransform(), grandchild.GetTransform().GetParent());
    EXPECT_FALSE(child.IsBeingDestroyed());
    // The grandchild sits at the child's origin, so it must follow to y = 2. This shows that the
    // kept transforms still work together after the parent is gone.
    child.GetTransform().SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_FLOAT_EQ(2.0f, grandchild.GetTransform().GetPosition().y);
}

TEST_F(DestroyObjectTests, BehaviourDestroyingItsParentDuringAnUpdatePass)
{
    GameObject& parent = MakeObject("Parent");
    GameObject& child = MakeObject("Child", &parent.GetTransform());
    GameObject& other = MakeObject("Other");
    TestBehaviour& killer = AddBehaviour(child, "killer");
    AddBehaviour(parent, "victim");
    AddBehaviour(other, "bystander");
    s_Target = &parent;
    // Removes the running behaviour and the next one in line from the manager in the middle of its
    // pass.
    killer.onUpdate = [](TestBehaviour&) { DestroyObjectImmediate(s_Target); };
    GetBehaviourManager().Update();
    // All three have execution order 0 and were added as killer, victim, bystander. The victim is
    // gone before its turn, and the pass still reaches the bystander.
    EXPECT_EQ((Lines {"killer.update", "bystander.update"}), BehaviourCalls());
    BehaviourCalls().clear();
    GetBehaviourManager().Update();
    // The killer was a child of the destroyed parent and went with it.
    EXPECT_EQ(Lines {"bystander.update"}, BehaviourCalls());
}

TEST_F(DestroyObjectTests, ObjectsMarkedUndestroyableAreRefusedNow)
{
    GameObject& player = MakeObject("Player");
    EXPECT_EQ(1, CanDestroyObjectNow(&player));
    EXPECT_EQ(1, CanDestroyObjectNow(nullptr));
    // The value of kDontAllowDestructionHideFlag in the implementation.
    player.SetHideFlags(64);
    EXPECT_EQ(0, CanDestroyObjectNow(&player));
    // The two permitted calls above logged nothing.
    ASSERT_EQ(1u, log.Count());
    EXPECT_EQ("Destroying object \"Player\" is not allowed at this time.", log.Messages()[0]);
    EXPECT_EQ(player.GetInstanceID(), log.Logs()[0].instanceID);
}
}
