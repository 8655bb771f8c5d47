/*
 * Checks a list whose links are nodes embedded in the elements: handing one head's ring to
 * another, and moving nodes within and between lists. The items are locals of each test, and the
 * results are read back by walking from node to node until the head comes round again.
 */
#include "Runtime/Utilities/LinkedList.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Item
{
    int value;
    // Built with a pointer to its own Item, which is how GetData gets from a node back to the
    // value.
    ListNode<Item> node {this};
};

std::vector<int> ValuesOf(const List<Item>& list)
{
    std::vector<int> values;
    for (const ListNode<Item>* node = list.begin(); node != list.end(); node = node->GetNext())
        values.push_back(node->GetData()->value);
    return values;
}

// A head takes another's elements in order and leaves it empty; from an empty head it is empty.
TEST(LinkedList, AHeadTakesTheElementsOfAnotherInTheirOrder)
{
    Item a {1}, b {2}, c {3};
    ListNode<Item> source;
    source.MakeHead();
    // The ring closes at the head, so inserting before the head appends: a, b, c keep that order.
    for (Item* item : {&a, &b, &c})
        item->node.InsertBefore(source);
    ListNode<Item> taker;
    taker.TakeElementsOf(source);
    EXPECT_EQ(source.GetNext(), &source);
    std::vector<int> values;
    for (ListNode<Item>* node = taker.GetNext(); node != &taker; node = node->GetNext())
        values.push_back(node->GetData()->value);
    EXPECT_EQ(values, (std::vector<int> {1, 2, 3}));
    // The walk above follows only the forward links; this checks that the backward link of the new
    // head was set as well.
    EXPECT_EQ(taker.GetPrev(), &c.node);

    ListNode<Item> empty;
    empty.MakeHead();
    ListNode<Item> second;
    second.TakeElementsOf(empty);
    EXPECT_EQ(second.GetNext(), &second);
    EXPECT_EQ(empty.GetNext(), &empty);
    // The elements go back before the taker goes away.
    while (taker.GetNext() != &taker)
        taker.GetNext()->RemoveFromList();
}

TEST(LinkedList, InsertingMovesANodeFromAnotherListAndBeforeItselfChangesNothing)
{
    Item a {1}, b {2}, c {3};
    List<Item> first, second;
    first.push_back(a.node);
    first.push_back(b.node);
    second.push_back(c.node);

    // No removal comes first: the insertion itself unlinks b, so first goes from {1, 2} to {1} and
    // second from {3} to {2, 3}.
    b.node.InsertBefore(*second.begin());
    EXPECT_EQ(ValuesOf(first), std::vector<int> {1});
    EXPECT_EQ(ValuesOf(second), (std::vector<int> {2, 3}));

    b.node.InsertBefore(b.node);
    EXPECT_EQ(ValuesOf(second), (std::vector<int> {2, 3}));
    // The first element pushed to the front again stays first.
    second.push_front(b.node);
    EXPECT_EQ(ValuesOf(second), (std::vector<int> {2, 3}));
    // c is the last element here, so this push really moves it.
    second.push_front(c.node);
    EXPECT_EQ(ValuesOf(second), (std::vector<int> {3, 2}));
}
}
