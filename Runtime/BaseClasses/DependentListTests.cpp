/*
 * Checks that links and lists keep pointing at each other's right positions through moves,
 * removals and clears, and that messages reach the peers' owners in the expected order. The
 * consistency helper walks one list and follows each entry to its mirror. Deliveries are recorded
 * by a callback into file-level state, which can also make one chosen receiver clear a list in the
 * middle of a send.
 */
#include "Runtime/BaseClasses/DependentList.h"

#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/BaseClasses/MessageHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
MessageIdentifier kOnDependentsTest("OnDependentsTest", MessageIdentifier::kNoOptions);

std::vector<std::string> s_DependentDeliveries;
// When set, this list is cleared by the receiver whose label equals s_ClearingReceiver.
DependentList* s_ListToClear = nullptr;
std::string s_ClearingReceiver;

void RecordDependentMessage(Object* receiver, int, MessageData&)
{
    const std::string label = static_cast<RecordingComponent*>(receiver)->label;
    // Recorded before the clear, so the clearing receiver itself counts among the deliveries.
    s_DependentDeliveries.push_back(label);
    if (label == s_ClearingReceiver && s_ListToClear != nullptr)
        s_ListToClear->Clear();
}

class DependentListTests : public GameObjectTest
{
protected:
    void RegisterMessageCallbacks() override
    {
        // This state outlives a single test, so it is reset along with the registration; a
        // leftover pointer would name a list of an earlier test.
        s_DependentDeliveries.clear();
        s_ListToClear = nullptr;
        s_ClearingReceiver.clear();
        GetMessageHandler().RegisterMessageCallback(TypeOf<RecordingComponent>(), kOnDependentsTest, &RecordDependentMessage, nullptr);
    }
    RecordingComponent* Owner(const char* label)
    {
        RecordingComponent* owner = CreateObjectOfType<RecordingComponent>();
        owner->label = label;
        return owner;
    }

    // Every entry's peer points back at it.
    static void ExpectConsistent(const DependentList& list)
    {
        for (size_t i = 0; i < list.GetCount(); ++i)
        {
            if (list.GetPeerIndex(i) < 0)
            {
                const DependentLink& link = *static_cast<const DependentLink*>(list.GetPeer(i));
                EXPECT_EQ(link.GetList(), &list);
                EXPECT_EQ(link.GetIndex(), int32_t(i));
            }
            else
            {
                const DependentList& peer = *static_cast<const DependentList*>(list.GetPeer(i));
                // Stops before an out-of-range position is read from the peer. The ASSERT leaves
                // only this helper, and the calling test goes on.
                ASSERT_LT(size_t(list.GetPeerIndex(i)), peer.GetCount());
                EXPECT_EQ(peer.GetPeer(size_t(list.GetPeerIndex(i))), &list);
                EXPECT_EQ(peer.GetPeerIndex(size_t(list.GetPeerIndex(i))), int32_t(i));
            }
        }
    }
};
}

TEST_F(DependentListTests, ALinkAddedToAnotherListMovesAndBothListsStayConsistent)
{
    DependentList first;
    DependentList second;
    DependentLink a, b, c;
    first.AddUser(a);
    first.AddUser(b);
    first.AddUser(c);
    // Taking a from position 0 moves c there, so first becomes {c, b} and c's index must change
    // from 2 to 0.
    second.AddUser(a);
    EXPECT_EQ(first.GetCount(), 2u);
    EXPECT_EQ(second.GetCount(), 1u);
    EXPECT_EQ(a.GetList(), &second);
    ExpectConsistent(first);
    ExpectConsistent(second);
    // b is now the last entry, so this removal takes the path that moves nothing.
    b.Clear();
    EXPECT_FALSE(b.IsLinked());
    EXPECT_EQ(first.GetCount(), 1u);
    ExpectConsistent(first);
}

TEST_F(DependentListTests, ClearingAListLinkedBothWaysRemovesOnlyTheReciprocalEntries)
{
    DependentList animator;
    DependentList controller;
    DependentList clip;
    DependentLink node;
    controller.AddUser(animator);
    clip.AddUser(controller);
    controller.AddUser(node);
    clip.AddUser(animator);
    ExpectConsistent(controller);
    // At this point controller holds animator, clip and node, while animator and clip each hold
    // controller at position 0 and one another at position 1. Removing controller from both moves
    // their shared pair, whose two indices must each end as 0.
    controller.Clear();
    EXPECT_EQ(controller.GetCount(), 0u);
    EXPECT_FALSE(node.IsLinked());
    ASSERT_EQ(animator.GetCount(), 1u);
    EXPECT_EQ(animator.GetPeer(0), &clip);
    ASSERT_EQ(clip.GetCount(), 1u);
    ExpectConsistent(animator);
    ExpectConsistent(clip);
}

TEST_F(DependentListTests, MessagesGoToThePeersOwnersLastFirstAndSurviveAClearBySomeReceiver)
{
    DependentList list(Owner("list"));
    DependentList other(Owner("other"));
    DependentLink first(Owner("first"));
    DependentLink second(Owner("second"));
    DependentLink third(Owner("third"));
    list.AddUser(first);
    list.AddUser(other);
    list.AddUser(second);
    list.AddUser(third);
    list.SendMessage(kOnDependentsTest);
    EXPECT_EQ(s_DependentDeliveries, (std::vector<std::string> {"third", "second", "other", "first"}));
    // The other list's message reaches this list's owner.
    s_DependentDeliveries.clear();
    // The single entry in other is the mirror that list.AddUser(other) created, so the link
    // carries messages in both directions.
    other.SendMessage(kOnDependentsTest);
    EXPECT_EQ(s_DependentDeliveries, std::vector<std::string> {"list"});

    s_DependentDeliveries.clear();
    s_ListToClear = &list;
    s_ClearingReceiver = "second";
    // The entries are first, other, second, third. Position 3 delivers to third, position 2 to
    // second, which clears the list; the position is then cut to 0 and the loop ends without
    // reaching other or first.
    list.SendMessage(kOnDependentsTest);
    EXPECT_EQ(s_DependentDeliveries, (std::vector<std::string> {"third", "second"}));
    EXPECT_EQ(list.GetCount(), 0u);
    // Clearing list also removed its mirror from the other list.
    EXPECT_EQ(other.GetCount(), 0u);
}
