#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Engine/rendering/CullingGroup.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"
#include "Scripts/Engine/ZizavAction.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using ZizavEngine::CullingGroup;
using ZizavEngine::CullingGroupEvent;

// A function-local static, built on first use and shared by the handlers, so entries from an
// earlier send stay until a test clears them.
std::vector<std::string>& CullingHeard()
{
    static std::vector<std::string> heard;
    return heard;
}

void FirstHandler(CullingGroupEvent e)
{
    // The states are bytes, which to_string prints as decimal numbers: 0x00 to 0x80 is heard as
    // "0>128".
    CullingHeard().push_back("first " + std::to_string(e.m_Index) + ":" + std::to_string(e.m_PrevState) + ">" + std::to_string(e.m_ThisState));
}

void SecondHandler(CullingGroupEvent e)
{
    CullingHeard().push_back("second " + std::to_string(e.m_Index));
}

// Handlers receive just the event, so the group to clear reaches ClearingHandler through this
// pointer; it must be set before sending.
CullingGroup* s_ClearedGroup = nullptr;
void ClearingHandler(CullingGroupEvent e)
{
    CullingHeard().push_back("clearing " + std::to_string(e.m_Index));
    s_ClearedGroup->onStateChanged = nullptr;
}

// The class name of what the call raised, or "" for none.
std::string CullingRaised(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (plat::do2rur::ManagedException& e)
    {
        return do2rur_class_get_name(do2rur_object_get_class(e.Get()));
    }
    return "";
}

// Mirrors the engine's event layout by hand: 4 + 1 + 1 + 2 bytes make the 8-byte stride SendEvents
// steps by.
struct CullingGroupEventRecord
{
    std::int32_t index;
    std::uint8_t previous;
    std::uint8_t current;
    std::uint8_t padding[2];
};

const CullingGroupEventRecord kEvents[] = {{4, 0x00, 0x80, {0, 0}}, {7, 0x81, 0x01, {0, 0}}, {9, 0x02, 0x83, {0, 0}}};

System::IntPtr EventsAddress()
{
    // The const_cast only fits the pointer type; SendEvents copies out of the array and never
    // writes to it.
    System::IntPtr address;
    address.m_value = const_cast<CullingGroupEventRecord*>(kEvents);
    return address;
}

TEST(CullingGroup, SendEventsHandsEachEventToTheHandlersInOrder)
{
    auto* group = plat::do2rur::New<CullingGroup>();
    group->onStateChanged = CullingGroup::StateChanged::Combine(CullingGroup::StateChanged::Bind<&FirstHandler>(), CullingGroup::StateChanged::Bind<&SecondHandler>());
    const struct
    {
        std::int32_t count;
        std::vector<std::string> heard;
    } cases[] = {
        {0, {}},
        {-1, {}},
        {3, {"first 4:0>128", "second 4", "first 7:129>1", "second 7", "first 9:2>131", "second 9"}},
    };
    for (const auto& c : cases)
    {
        CullingHeard().clear();
        CullingGroup::SendEvents(group, EventsAddress(), c.count);
        EXPECT_EQ(CullingHeard(), c.heard) << c.count;
    }

    // Without a handler nothing is delivered; without a group the call raises.
    CullingHeard().clear();
    group->onStateChanged = nullptr;
    CullingGroup::SendEvents(group, EventsAddress(), 3);
    EXPECT_TRUE(CullingHeard().empty());
    // A count of 0 still raises here, because the group is checked before the count.
    EXPECT_EQ(CullingRaised([] { CullingGroup::SendEvents(nullptr, EventsAddress(), 0); }), "NullReferenceException");
}

// SendEvents reads the delegate anew for each event: index 4 is delivered and clears it, then the
// second pass finds null and raises, so 7 and 9 are not heard.
TEST(CullingGroup, AHandlerThatClearsTheDelegateMakesTheNextEventRaise)
{
    auto* group = plat::do2rur::New<CullingGroup>();
    s_ClearedGroup = group;
    group->onStateChanged = CullingGroup::StateChanged::Bind<&ClearingHandler>();
    CullingHeard().clear();
    EXPECT_EQ(CullingRaised([group] { CullingGroup::SendEvents(group, EventsAddress(), 3); }), "NullReferenceException");
    EXPECT_EQ(CullingHeard(), std::vector<std::string> {"clearing 4"});
    s_ClearedGroup = nullptr;
}

int s_FinalizerFailures = 0;
void CountFinalizerFailure(CullingGroup* group)
{
    ++s_FinalizerFailures;
    // Clearing the handle means a later Finalize of the same group reports nothing.
    group->nativeCullingGroup.m_value = nullptr;
}

TEST(CullingGroup, OnlyAnUndisposedGroupReportsAFinalizerFailure)
{
    do2rur_add_internal_call("ZizavEngine.CullingGroup::FinalizerFailure", reinterpret_cast<const void*>(&CountFinalizerFailure));
    // Any non-null address will do as the native handle, since it is compared with null and not
    // dereferenced.
    static int native = 0;
    auto* group = plat::do2rur::New<CullingGroup>();
    group->Finalize();
    EXPECT_EQ(s_FinalizerFailures, 0);
    group->nativeCullingGroup.m_value = &native;
    group->Finalize();
    EXPECT_EQ(s_FinalizerFailures, 1);
    EXPECT_EQ(group->nativeCullingGroup.m_value, nullptr);
}
}
