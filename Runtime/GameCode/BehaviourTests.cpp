/*
 * Drives behaviours through enabling, activation, destruction and execution order, and checks
 * which of them the managers call and in what sequence. A test builds a game object with named
 * TestBehaviours, runs passes of the update manager, and compares the journal filled by the
 * behaviours' callbacks with the expected names. Many tests rest on one rule: an added behaviour
 * waits in a pending list, and a pass makes pending entries active before it walks them, so what
 * joins during a pass first runs in the next. Managers and journal are shared global state, so the
 * journal is cleared before the calls to be compared.
 */
#include "Runtime/GameCode/GameCodeTesting.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
class BehaviourTests : public GameCodeTest
{
protected:
    // Empties the journal first, so that an expectation after it sees the calls of this one pass
    // and nothing from set-up or earlier passes. Only the update manager runs; the fixed and late
    // ones stay idle.
    void Pass()
    {
        BehaviourCalls().clear();
        GetBehaviourManager().Update();
    }
    // Turns {"a", "b"} into {"a.update", "b.update"}, the form the journal records. Tests compare
    // whole vectors, so an extra call, a missing one or a different order fails.
    std::vector<std::string> Calls(std::initializer_list<const char*> names)
    {
        std::vector<std::string> calls;
        for (const char* name : names)
            calls.push_back(std::string(name) + ".update");
        return calls;
    }
};

TEST_F(BehaviourTests, NewBehaviourIsEnabledAndJoinsTheManagersOnAnActiveObject)
{
    GameObject& gameObject = MakeObject("Player");
    TestBehaviour& behaviour = AddBehaviour(gameObject, "a");
    EXPECT_TRUE(behaviour.GetEnabled());
    EXPECT_TRUE(behaviour.HasEnabledState());
    EXPECT_TRUE(behaviour.IsAddedToManager());
    EXPECT_EQ(1, behaviour.addCalls);
    Pass();
    EXPECT_EQ(Calls({"a"}), BehaviourCalls());
}

TEST_F(BehaviourTests, BehaviourIsAbstractAndRegisteredAsClassEight)
{
    const RuntimeTypeInfo* type = FindRuntimeTypeByName("Behaviour");
    ASSERT_NE(nullptr, type);
    EXPECT_EQ(8, type->classID);
    EXPECT_TRUE(type->isAbstract);
    EXPECT_STREQ("Core", type->moduleName);
    EXPECT_EQ(nullptr, Object::CreateFromType(nullptr, type, 0, kMemBaseObject, kCreateObjectDefault));
}

TEST_F(BehaviourTests, SettingTheCurrentValueCallsNothing)
{
    GameObject& gameObject = MakeObject("Player");
    TestBehaviour& behaviour = AddBehaviour(gameObject, "a");
    behaviour.SetEnabled(true);
    EXPECT_EQ(1, behaviour.addCalls);
    EXPECT_EQ(0, behaviour.removeCalls);
    behaviour.SetEnabled(false);
    behaviour.SetEnabled(false);
    // Two disabling calls, one removal: the second finds the value already false.
    EXPECT_EQ(1, behaviour.removeCalls);
    EXPECT_FALSE(behaviour.IsAddedToManager());
    Pass();
    EXPECT_TRUE(BehaviourCalls().empty());
}

TEST_F(BehaviourTests, EnablingOnAnInactiveObjectWaitsForActivation)
{
    GameObject& gameObject = MakeObject("Player");
    TestBehaviour& behaviour = AddBehaviour(gameObject, "a");
    behaviour.SetEnabled(false);
    gameObject.SetActive(false);
    behaviour.SetEnabled(true);
    EXPECT_TRUE(behaviour.GetEnabled());
    EXPECT_FALSE(behaviour.IsAddedToManager());
    // The count is still the one from creation. SetEnabled only records the flag here, and
    // SetActive(true) below makes the second add because it finds the flag set.
    EXPECT_EQ(1, behaviour.addCalls);
    gameObject.SetActive(true);
    EXPECT_TRUE(behaviour.IsAddedToManager());
    EXPECT_EQ(2, behaviour.addCalls);
}

TEST_F(BehaviourTests, DeactivatingTheObjectOfADisabledBehaviourCallsNothing)
{
    GameObject& gameObject = MakeObject("Player");
    TestBehaviour& behaviour = AddBehaviour(gameObject, "a");
    behaviour.SetEnabled(false);
    gameObject.SetActive(false);
    // The one removal came from SetEnabled(false). Deactivation finds nothing to take out, and
    // activation below adds nothing back while the behaviour is disabled.
    EXPECT_EQ(1, behaviour.removeCalls);
    gameObject.SetActive(true);
    EXPECT_EQ(1, behaviour.addCalls);
}

TEST_F(BehaviourTests, DeactivatingAParentTakesChildBehavioursOut)
{
    GameObject& parent = MakeObject("Parent");
    GameObject& child = MakeObject("Child", &parent.GetTransform());
    TestBehaviour& behaviour = AddBehaviour(child, "child");
    parent.SetActive(false);
    EXPECT_FALSE(behaviour.IsAddedToManager());
    Pass();
    EXPECT_TRUE(BehaviourCalls().empty());
    parent.SetActive(true);
    Pass();
    EXPECT_EQ(Calls({"child"}), BehaviourCalls());
}

TEST_F(BehaviourTests, LowerExecutionOrderRunsFirstAndEqualOrdersInEntryOrder)
{
    GameObject& gameObject = MakeObject("Player");
    AddBehaviour(gameObject, "late0", 0);
    AddBehaviour(gameObject, "early", -100);
    AddBehaviour(gameObject, "second0", 0);
    // Two passes, because the first takes the entries from the pending lists and the second finds
    // them already active; the sequence must be the same both times.
    for (int pass = 0; pass < 2; ++pass)
    {
        Pass();
        EXPECT_EQ(Calls({"early", "late0", "second0"}), BehaviourCalls());
    }
}

TEST_F(BehaviourTests, ChangesDuringAPassFollowTheSafeIterationRules)
{
    GameObject& gameObject = MakeObject("Player");
    TestBehaviour& first = AddBehaviour(gameObject, "first");
    TestBehaviour& second = AddBehaviour(gameObject, "second");
    TestBehaviour& third = AddBehaviour(gameObject, "third");
    third.SetEnabled(false);

    // first disables second (not called this pass) and enables third (called next pass).
    first.onUpdate = [&](TestBehaviour&) {
        second.SetEnabled(false);
        third.SetEnabled(true);
    };
    Pass();
    // second was already in the active list but lost its place before its turn came, while third
    // went to the pending list, which this pass no longer reads.
    EXPECT_EQ(Calls({"first"}), BehaviourCalls());
    first.onUpdate = nullptr;
    Pass();
    EXPECT_EQ(Calls({"first", "third"}), BehaviourCalls());
}

TEST_F(BehaviourTests, ReenablingItselfDuringItsUpdateMovesToTheTail)
{
    GameObject& gameObject = MakeObject("Player");
    TestBehaviour& first = AddBehaviour(gameObject, "first");
    AddBehaviour(gameObject, "second");
    // The behaviour being called unlinks its own node and links it again. The pass must still
    // reach second, so it can't depend on the current node staying in place, and it must not call
    // first twice.
    first.onUpdate = [](TestBehaviour& self) {
        self.SetEnabled(false);
        self.SetEnabled(true);
    };
    Pass();
    EXPECT_EQ(Calls({"first", "second"}), BehaviourCalls());
    first.onUpdate = nullptr;
    Pass();
    EXPECT_EQ(Calls({"second", "first"}), BehaviourCalls());
}

TEST_F(BehaviourTests, OrderFirstUsedDuringAPassRunsFromTheNextPass)
{
    GameObject& gameObject = MakeObject("Player");
    TestBehaviour& first = AddBehaviour(gameObject, "first", 0);
    TestBehaviour* created = nullptr;
    first.onUpdate = [&](TestBehaviour&) {
        // The callback stays installed for the second pass, and the check keeps it from adding
        // another behaviour there.
        if (created == nullptr)
            created = &AddBehaviour(gameObject, "new", 50);
    };
    Pass();
    // Order 50 comes after 0, yet "new" is not called: its order had no entries when the pass
    // began.
    EXPECT_EQ(Calls({"first"}), BehaviourCalls());
    Pass();
    EXPECT_EQ(Calls({"first", "new"}), BehaviourCalls());
}

TEST_F(BehaviourTests, DestroyingAnotherBehaviourDuringAPassSkipsIt)
{
    GameObject& gameObject = MakeObject("Player");
    TestBehaviour& first = AddBehaviour(gameObject, "first");
    TestBehaviour& second = AddBehaviour(gameObject, "second");
    AddBehaviour(gameObject, "third");
    first.onUpdate = [&](TestBehaviour&) {
        gameObject.RemoveComponentAtIndex(gameObject.GetComponentIndex(&second));
        DestroySingleObject(&second);
    };
    Pass();
    EXPECT_EQ(Calls({"first", "third"}), BehaviourCalls());
}

TEST_F(BehaviourTests, ManyRemovalsDuringAPassKeepTheOrderAndTheIdentityOfTheRest)
{
    GameObject& gameObject = MakeObject("Player");
    std::vector<TestBehaviour*> behaviours;
    std::vector<std::string> names;
    for (int i = 0; i < 10; ++i)
    {
        names.push_back("b" + std::to_string(i));
        behaviours.push_back(&AddBehaviour(gameObject, names.back().c_str()));
    }
    // The first disables all but the last three; its own re-enabling sends it to the tail.
    behaviours[0]->onUpdate = [&](TestBehaviour& self) {
        for (int i = 1; i < 7; ++i)
            behaviours[i]->SetEnabled(false);
        self.SetEnabled(false);
        self.SetEnabled(true);
    };
    Pass();
    // b1 to b6 are gone before their turn and b0 has moved to pending, so seven of the ten active
    // places empty during this one pass, yet b7, b8 and b9 are called once each.
    EXPECT_EQ(Calls({"b0", "b7", "b8", "b9"}), BehaviourCalls());
    behaviours[0]->onUpdate = nullptr;
    Pass();
    EXPECT_EQ(Calls({"b7", "b8", "b9", "b0"}), BehaviourCalls());
    // After the holes are closed, each removal and addition still reaches its own behaviour.
    behaviours[8]->SetEnabled(false);
    // b3 comes back as a new entry behind b0 instead of at its old place, and b8 drops out, which
    // leaves four.
    behaviours[3]->SetEnabled(true);
    Pass();
    EXPECT_EQ(Calls({"b7", "b9", "b0", "b3"}), BehaviourCalls());
    EXPECT_EQ(4, GetBehaviourManager().GetActiveCount(0));
    EXPECT_EQ(0, GetBehaviourManager().GetPendingCount(0));
}

TEST_F(BehaviourTests, ComingAndGoingBetweenPassesCountsEachBehaviourOnce)
{
    GameObject& gameObject = MakeObject("Player");
    TestBehaviour& a = AddBehaviour(gameObject, "a");
    TestBehaviour& b = AddBehaviour(gameObject, "b");
    // No pass runs during the loop, so entries come and go in the pending list alone. The last
    // round has i = 999, an odd number, so b is left disabled and a is the one pending entry.
    for (int i = 0; i < 1000; ++i)
    {
        a.SetEnabled(false);
        a.SetEnabled(true);
        b.SetEnabled(i % 2 == 0);
    }
    // b ends disabled.
    EXPECT_EQ(0, GetBehaviourManager().GetActiveCount(0));
    EXPECT_EQ(1, GetBehaviourManager().GetPendingCount(0));
    Pass();
    EXPECT_EQ(Calls({"a"}), BehaviourCalls());
    b.SetEnabled(true);
    Pass();
    EXPECT_EQ(Calls({"a", "b"}), BehaviourCalls());
}

TEST_F(BehaviourTests, AddingALinkedNodeMovesItToThePendingList)
{
    GameObject& gameObject = MakeObject("Player");
    TestBehaviour& behaviour = AddBehaviour(gameObject, "a", 3);
    BaseBehaviourManager& manager = GetBehaviourManager();
    EXPECT_EQ(1, manager.GetPendingCount(3));
    manager.IntegrateLists();
    EXPECT_EQ(1, manager.GetActiveCount(3));
    manager.AddBehaviour(behaviour.updateNode, 3);
    EXPECT_EQ(0, manager.GetActiveCount(3));
    EXPECT_EQ(1, manager.GetPendingCount(3));
    // A different order takes the node out of order 3 altogether: a node is in one list at a time,
    // however often it is added.
    manager.AddBehaviour(behaviour.updateNode, 7);
    EXPECT_EQ(0, manager.GetPendingCount(3));
    EXPECT_EQ(1, manager.GetPendingCount(7));
    manager.RemoveBehaviour(behaviour.updateNode);
    // Removing a node that is in no list is allowed and changes nothing.
    manager.RemoveBehaviour(behaviour.updateNode);
    EXPECT_EQ(0, manager.GetPendingCount(7));
    EXPECT_FALSE(behaviour.updateNode.IsInList());
}

TEST_F(BehaviourTests, EachManagerCallsItsOwnSlot)
{
    GameObject& gameObject = MakeObject("Player");
    AddBehaviour(gameObject, "a");
    BehaviourCalls().clear();
    GetFixedBehaviourManager().Update();
    GetBehaviourManager().Update();
    GetLateBehaviourManager().Update();
    EXPECT_EQ((std::vector<std::string> {"a.fixed", "a.update", "a.late"}), BehaviourCalls());
}

TEST_F(BehaviourTests, DeletingAnAddedBehaviourLeavesTheLists)
{
    GameObject& gameObject = MakeObject("Player");
    TestBehaviour& doomed = AddBehaviour(gameObject, "doomed");
    AddBehaviour(gameObject, "kept");
    gameObject.RemoveComponentAtIndex(gameObject.GetComponentIndex(&doomed));
    // No pass has run yet, so the node has to leave the pending list, unlike the deletion in the
    // middle of a pass tested above.
    DestroySingleObject(&doomed);
    Pass();
    EXPECT_EQ(Calls({"kept"}), BehaviourCalls());
}

TEST_F(BehaviourTests, DeletedManagerLeavesItsNodesUnlinked)
{
    GameObject& gameObject = MakeObject("Player");
    TestBehaviour& behaviour = AddBehaviour(gameObject, "a");
    DestroyBehaviourManagers();
    // The behaviour outlives the managers, so their deletion has to unlink its nodes; a node left
    // linked would still refer to lists that are gone.
    EXPECT_FALSE(behaviour.updateNode.IsInList());
    EXPECT_FALSE(behaviour.lateNode.IsInList());
    EXPECT_EQ(nullptr, GetBehaviourManagerPtr());
    EXPECT_EQ(nullptr, GetFixedBehaviourManagerPtr());
    EXPECT_EQ(nullptr, GetLateBehaviourManagerPtr());
    CreateBehaviourManagers();
    EXPECT_EQ(&GetLateBehaviourManager(), GetLateBehaviourManagerPtr());
}

TEST_F(BehaviourTests, SerializedFormAddsTheEnabledByte)
{
    GameObject& gameObject = MakeObject("Player");
    TestBehaviour& behaviour = AddBehaviour(gameObject, "a");
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    behaviour.TransferGenerateTypeTree(build);
    EXPECT_STREQ("Base", tree.Name(0));
    EXPECT_STREQ("TestBehaviour", tree.Type(0));
    const int enabled = tree.FindChild(0, "m_Enabled");
    ASSERT_NE(TypeTree::kNoNode, enabled);
    EXPECT_STREQ("UInt8", tree.Type(enabled));
    EXPECT_EQ(1, tree.Node(enabled).m_ByteSize);
    EXPECT_EQ(0x101u, tree.Node(enabled).m_MetaFlag & 0x101u);
    // The game object reference comes first, which is what puts the enabled byte at offset 12
    // below.
    EXPECT_EQ(tree.FindChild(0, "m_GameObject"), tree.FirstChild(0));

    behaviour.SetEnabled(false);
    dynamic_array<uint8_t> bytes;
    BinaryWriteTransfer write(bytes, 0);
    behaviour.TransferWrite(write);
    // The game object reference (4 + 8), the flag, padding to 4.
    ASSERT_EQ(16u, bytes.size());
    EXPECT_EQ(0, bytes[12]);

    // Flipping the byte in the buffer makes the read visible: other is disabled beforehand, so it
    // can only become enabled from the stream.
    bytes[12] = 1;
    TestBehaviour& other = AddBehaviour(gameObject, "b");
    other.SetEnabled(false);
    BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
    other.TransferRead(read);
    EXPECT_TRUE(other.GetEnabled());
}
}
