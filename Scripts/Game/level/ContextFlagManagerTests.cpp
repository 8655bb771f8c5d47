/*
 * Drives a flag manager and checks what its listeners hear. The fixture wakes a fresh manager for
 * each test and destroys it afterwards, and the test listener logs deliveries as 1 or 0 in arrival
 * order. Flags are changed by SetFlag, by notification codes or by typed events, and the outcome
 * is read from the log, from GetFlag or from the static mapping functions. A delivery depends on
 * the state stored for the listener as well as on the flags, so the second argument of Register
 * matters in every expectation.
 */
#include "Scripts/Game/level/ContextFlagManager.h"

#include "Content/Manifest/Config.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/level/LevelManager.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace flagtest
{
// A listener that keeps every state delivered to it.
class Listener : public Cobblecart::IContextFlagListener
{
    DO2RUR_CLASS(Listener, Cobblecart::IContextFlagListener)
public:
    // The two flag arrays are handed to the manager as they are. The log array must be set before
    // the listener is registered, because a delivery reads its length without a null test;
    // MakeListener sees to that.
    DO2RUR_FIELD(Public, plat::do2rur::Array<std::int32_t>*, required)
    DO2RUR_FIELD(Public, plat::do2rur::Array<std::int32_t>*, blocking)
    DO2RUR_FIELD(Public, plat::do2rur::Array<std::int32_t>*, delivered)
    DO2RUR_FIELD(Public, std::int32_t, deliveredCount)
    plat::do2rur::Array<std::int32_t>* GetRequiredFlags() override { return required; }
    plat::do2rur::Array<std::int32_t>* GetBlockingFlags() override { return blocking; }
    void SetContextActive(bool active) override
    {
        // Deliveries past the end of the log are dropped. With the 16 slots MakeListener gives, a
        // seventeenth call leaves no trace.
        if (deliveredCount < delivered->Length())
            (*delivered)[deliveredCount++] = active ? 1 : 0;
    }
    DO2RUR_END
};

DO2RUR_ASSEMBLY(RegisterFlagTests, "CobblecartFlagTests.dll")
{
    a.Reg<Listener>();
}
}

DO2RUR_DEFINE(flagtest::Listener, "CobblecartFlagTests.dll", "CobblecartFlagTests", "Listener")

namespace
{
using Cobblecart::ContextFlagManager;
using flagtest::Listener;

plat::do2rur::Array<std::int32_t>* Flags(std::initializer_list<std::int32_t> values)
{
    // An empty list becomes an array of length zero, so a listener without required or blocking
    // flags still has both arrays.
    auto* array = plat::do2rur::NewArray<std::int32_t>(static_cast<std::int32_t>(values.size()));
    std::int32_t i = 0;
    for (std::int32_t value : values)
        (*array)[i++] = value;
    return array;
}

// Copies only the slots already written, so unused zeros at the end of the log are not mistaken
// for inactive deliveries. Comparing the result checks the number and the order of calls together.
std::vector<int> Delivered(Listener* listener)
{
    std::vector<int> out;
    for (std::int32_t i = 0; i < listener->deliveredCount; ++i)
        out.push_back((*listener->delivered)[i]);
    return out;
}

class ContextFlags : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // SetUp runs before every test, but the class registration must happen once per process
        // and before the first Listener is made, hence the static.
        static bool registered = false;
        if (!registered)
            flagtest::RegisterFlagTests();
        registered = true;
        m_Manager = plat::do2rur::New<ContextFlagManager>();
        // The manager is built directly with New, so the fixture calls Awake itself, and TearDown
        // calls the matching OnDestroy.
        m_Manager->Awake();
    }
    void TearDown() override { m_Manager->OnDestroy(); }
    Listener* MakeListener(std::initializer_list<std::int32_t> required, std::initializer_list<std::int32_t> blocking)
    {
        Listener* listener = plat::do2rur::New<Listener>();
        listener->required = Flags(required);
        listener->blocking = Flags(blocking);
        listener->delivered = plat::do2rur::NewArray<std::int32_t>(16);
        return listener;
    }
    ContextFlagManager* m_Manager = nullptr;
};

// The fixed-text flag is the configuration's test, read when the manager wakes; without a
// configuration read yet it is off.
TEST_F(ContextFlags, TheFixedTextFlagIsTheConfigurationsTestReadAtWaking)
{
    // The settings are shared by the whole process, so they are put back at the end. The checks in
    // between are EXPECTs, which do not leave the test, so a failed one still reaches the
    // restoring line.
    Cobblecart::GameConfigData* saved = Cobblecart::GameConfig::TryGetSettings();
    Cobblecart::GameConfig::UseSettings(nullptr);
    {
        // The fixture's manager woke before the settings were replaced, so each case needs a
        // manager of its own that wakes afterwards.
        auto* unread = plat::do2rur::New<ContextFlagManager>();
        unread->Awake();
        EXPECT_FALSE(unread->GetFlag(static_cast<std::int32_t>(Cobblecart::ContextFlag::FixedText)));
        unread->OnDestroy();
    }
    for (const char* text : {Manifest::Config::kText2FixedValue, "other"})
    {
        auto* settings = plat::do2rur::New<Cobblecart::GameConfigData>();
        settings->Text2 = System::String::New(text);
        Cobblecart::GameConfig::UseSettings(settings);
        auto* manager = plat::do2rur::New<ContextFlagManager>();
        manager->Awake();
        // Building a std::string makes this compare the characters, not the addresses. The first
        // turn expects the flag on, the second, with "other", expects it off.
        EXPECT_EQ(std::string(text) == Manifest::Config::kText2FixedValue, manager->GetFlag(static_cast<std::int32_t>(Cobblecart::ContextFlag::FixedText))) << text;
        // Read once: a later change of the configuration leaves it.
        settings->Text2 = nullptr;
        EXPECT_EQ(std::string(text) == Manifest::Config::kText2FixedValue, manager->GetFlag(static_cast<std::int32_t>(Cobblecart::ContextFlag::FixedText))) << text;
        manager->OnDestroy();
    }
    Cobblecart::GameConfig::UseSettings(saved);
}

TEST_F(ContextFlags, ARegisteredListenerHearsOnlyChangesOfItsResult)
{
    // Flag 0 is on once the manager is awake, so requiring only it gives an active result. The
    // stored state passed to Register is false, the two differ, and a single 1 is delivered.
    Listener* always = MakeListener({0}, {});
    m_Manager->Register(always, false);
    EXPECT_EQ((std::vector<int> {1}), Delivered(always));
    // Registering again keeps the stored state and only refreshes.
    m_Manager->Register(always, false);
    EXPECT_EQ((std::vector<int> {1}), Delivered(always));
    // A flag set to the value it holds calls nobody; one that blocks turns the listener off.
    Listener* blocked = MakeListener({0}, {3});
    m_Manager->Register(blocked, true);
    m_Manager->SetFlag(3, false);
    // Both flags still allow the listener up to here: its stored true equals its result, and flag
    // 3 was already off. Code 45 switches flag 3 on, the result falls to false, and that is the
    // one 0 in the log.
    m_Manager->OnNotificationCode(45);
    EXPECT_EQ((std::vector<int> {1}), Delivered(always));
    EXPECT_EQ((std::vector<int> {0}), Delivered(blocked));
    // No required flags: never active.
    Listener* none = MakeListener({}, {});
    // Registered as active on purpose: the result is false, so the difference forces a call that
    // can be seen. With false stored there would be nothing to deliver.
    m_Manager->Register(none, true);
    EXPECT_EQ((std::vector<int> {0}), Delivered(none));
}

TEST_F(ContextFlags, TheStateChangeFromTheEndToTheFinishSwitchesTwoFlagsInOrder)
{
    // Active only with flag 13 on and flag 12 off. The first event switches 12 on, which leaves
    // the listener inactive and silent; the second switches 12 off and 13 on, which gives exactly
    // one call.
    Listener* listener = MakeListener({13}, {12});
    m_Manager->Register(listener, false);
    EXPECT_TRUE(Delivered(listener).empty());
    // The event carries the new state first and the state being left second.
    Cobblecart::TypedEvent<Cobblecart::GameStateChangedEvent>::Send({Cobblecart::GameState::GoalReached, Cobblecart::GameState::Running});
    EXPECT_TRUE(m_Manager->GetFlag(12));
    EXPECT_TRUE(Delivered(listener).empty());
    Cobblecart::TypedEvent<Cobblecart::GameStateChangedEvent>::Send({Cobblecart::GameState::FinishShown, Cobblecart::GameState::GoalReached});
    EXPECT_FALSE(m_Manager->GetFlag(12));
    EXPECT_TRUE(m_Manager->GetFlag(13));
    EXPECT_EQ((std::vector<int> {1}), Delivered(listener));
}

TEST_F(ContextFlags, AStoredStateChangesWhatTheNextRefreshComparesWithoutACall)
{
    Listener* listener = MakeListener({0}, {});
    m_Manager->Register(listener, true);
    EXPECT_TRUE(Delivered(listener).empty());
    // Overwrites the stored true with false while the real result stays true. Nothing is delivered
    // yet; the mismatch waits for the next refresh.
    m_Manager->SetListenerState(listener, false);
    EXPECT_TRUE(Delivered(listener).empty());
    // Flag 20 is in neither of the listener's lists, yet changing it refreshes this listener too.
    // The result true now meets the stored false, so a 1 is delivered.
    m_Manager->SetFlag(20, true);
    EXPECT_EQ((std::vector<int> {1}), Delivered(listener));
    m_Manager->Unregister(listener);
    EXPECT_FALSE(m_Manager->IsRegistered(listener));
}

TEST_F(ContextFlags, CodesAndKindsMapToTheirFlags)
{
    const struct
    {
        int code, flag;
        bool value;
    } codes[] = {{19, 1, true}, {20, 1, false}, {46, 3, false}, {47, 2, true}, {50, 4, false}, {52, 14, true}, {59, 17, false}, {60, 19, true}, {67, 22, false}};
    for (const auto& c : codes)
    {
        // Both outputs start at values the row does not expect, so a mapping that returned true
        // without writing them would fail.
        std::int32_t flag = -1;
        bool value = !c.value;
        ASSERT_TRUE(ContextFlagManager::FlagOfCode(c.code, flag, value)) << c.code;
        EXPECT_EQ(c.flag, flag) << c.code;
        EXPECT_EQ(c.value, value) << c.code;
    }
    // Mostly neighbours of mapped codes: 18 and 21 enclose 19 and 20, 51 lies between 50 and 52,
    // and 68 follows 67.
    const int ignored[] = {0, 18, 21, 44, 51, 68, -1};
    for (int code : ignored)
    {
        std::int32_t flag = -1;
        bool value = false;
        EXPECT_FALSE(ContextFlagManager::FlagOfCode(code, flag, value)) << code;
    }
    // Pairs of kind and flag, where -1 means the kind has no flag. The mapping is no fixed offset:
    // 3 gives 7, but 4 gives 11 and 11 gives 8.
    const int kinds[][2] = {{1, 5}, {2, 6}, {3, 7}, {4, 11}, {10, 10}, {11, 8}, {12, 9}, {0, -1}, {5, -1}, {13, -1}};
    for (const auto& k : kinds)
        EXPECT_EQ(k[1], ContextFlagManager::FlagOfKind(k[0])) << k[0];
    // Kind 4 maps to flag 11 in the table above, so the on and off events must switch that flag on
    // the fixture's manager.
    Cobblecart::TypedEvent<Cobblecart::KindOnEvent>::Send({4});
    EXPECT_TRUE(m_Manager->GetFlag(11));
    Cobblecart::TypedEvent<Cobblecart::KindOffEvent>::Send({4});
    EXPECT_FALSE(m_Manager->GetFlag(11));
    // The listeners in the other tests that require flag 0 rely on it being on without anyone
    // setting it.
    EXPECT_TRUE(m_Manager->GetFlag(0));
    EXPECT_FALSE(m_Manager->GetFlag(18));
}
}
