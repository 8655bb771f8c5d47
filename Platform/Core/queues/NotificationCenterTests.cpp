/*
 * Checks which observers a post reaches and in what order, and that one registered inside a
 * callback misses the delivery under way. Each test builds its own center, so the shared default
 * one stays untouched.
 */
#include "Platform/Core/queues/NotificationCenter.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
TEST(NotificationCenter, DeliversByNameAndSenderInRegistrationOrder)
{
    plat::NotificationCenter center;
    int sender = 0;
    int other = 0;
    std::vector<std::string> seen;
    center.AddObserver("kDone", nullptr, [&](const plat::Notification& n) { seen.push_back("any sender " + n.name); });
    // Of the three posts only the first passes both filters here, and it is the one that carries
    // "k".
    center.AddObserver("kDone", &sender, [&](const plat::Notification& n) { seen.push_back("sender " + *n.userInfo.Find("k")->AsString()); });
    plat::ObserverToken all = center.AddObserver("", nullptr, [&](const plat::Notification& n) { seen.push_back("all " + n.name); });

    plat::PropertyValue info;
    info.Set("k", "v");
    center.Post("kDone", &sender, info);
    center.Post("kDone", &other);
    center.Post("kOther", &sender);
    // The three posts reach three, two and one observers in turn, which gives the six entries.
    EXPECT_EQ((std::vector<std::string> {"any sender kDone", "sender v", "all kDone", "any sender kDone", "all kDone", "all kOther"}), seen);

    center.RemoveObserver(all);
    seen.clear();
    center.Post("kOther", &sender);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(2u, center.ObserverCount());
}

TEST(NotificationCenter, ObserverAddedDuringAPostWaitsForTheNextPost)
{
    plat::NotificationCenter center;
    int late = 0;
    center.AddObserver("kTick", nullptr, [&](const plat::Notification&) {
        // True on the first post only, so the second does not register a third observer.
        if (center.ObserverCount() == 1)
            center.AddObserver("kTick", nullptr, [&](const plat::Notification&) { ++late; });
    });
    center.Post("kTick", nullptr);
    EXPECT_EQ(0, late);
    center.Post("kTick", nullptr);
    EXPECT_EQ(1, late);
}
}
