#include "Runtime/Utilities/LinkedList.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Item
{
    int value;
    ListNode<Item> node {this};
};

std::vector<int> ValuesOf(const List<Item>& list)
{
    std::vector<int> values;
    for (const ListNode<Item>* node = list.begin(); node != list.end(); node = node->GetNext())
        values.push_back(node->GetData()->value);
    return values;
}

TEST(LinkedList, InsertingMovesANodeFromAnotherListAndBeforeItselfChangesNothing)
{
    Item a {1}, b {2}, c {3};
    List<Item> first, second;
    first.push_back(a.node);
    first.push_back(b.node);
    second.push_back(c.node);

    b.node.InsertBefore(*second.begin());
    EXPECT_EQ(ValuesOf(first), std::vector<int> {1});
    EXPECT_EQ(ValuesOf(second), (std::vector<int> {2, 3}));

    b.node.InsertBefore(b.node);
    EXPECT_EQ(ValuesOf(second), (std::vector<int> {2, 3}));
    // The first element pushed to the front again stays first.
    second.push_front(b.node);
    EXPECT_EQ(ValuesOf(second), (std::vector<int> {2, 3}));
    second.push_front(c.node);
    EXPECT_EQ(ValuesOf(second), (std::vector<int> {3, 2}));
}
}
