// The player booted on the default data set with the game's script content: the cart's enabled
// script on its active game object sits in the update manager under its script's execution
// order, and its Update runs inside the player loop's slot 61, once a frame; disabling the script
// or deactivating its game object takes it out of the manager and its updates stop, enabling and
// activating bring both back. The fixed-update and late-update managers stand in slots 41 and
// 74. Runs in a process of its own (the engine starts once).
#include "Classes/PlayerBootTesting.h"
#include "Classes/ShellMain.h"
#include "Content/Manifest/engine/Garage.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Scripts/Content/CartHeartbeat.h"

#include <gtest/gtest.h>

#include <cstring>

namespace behaviour_managers_startup_tests
{
namespace
{
NuboBehaviour* FindCartScript()
{
    dynamic_array<Object*> behaviours(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<NuboBehaviour>(), behaviours);
    for (Object* object : behaviours)
    {
        NuboBehaviour* behaviour = static_cast<NuboBehaviour*>(object);
        GameObject* gameObject = behaviour->GetGameObjectPtr();
        if (gameObject != nullptr && std::strcmp(gameObject->GetName(), Manifest::Garage::kCart) == 0 && behaviour->GetScriptClass() == Garage::CartHeartbeat::StaticClass())
            return behaviour;
    }
    return nullptr;
}

constexpr int kUpdateSlot = 61;
PlayerLoopCallback s_UpdateSlot = nullptr;
int s_UpdatesInSlot = 0;

void CountedUpdateSlot()
{
    const int before = Garage::GetHeartbeatJournal().updates;
    s_UpdateSlot();
    s_UpdatesInSlot += Garage::GetHeartbeatJournal().updates - before;
}

int Listed(int32_t order)
{
    return GetBehaviourManager().GetActiveCount(order) + GetBehaviourManager().GetPendingCount(order);
}

TEST(BehaviourManagersStartup, AnEnabledScriptOnAnActiveObjectUpdatesInItsSlotAndLeavesTheManagerWhenOff)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    plat::testing::LifecycleHarness harness(bundle.Options());
    ASSERT_TRUE(BootTestScene(harness, RegisterScriptModules));
    ASSERT_TRUE(harness.Frames(3));

    for (int slot : {41, 61, 74})
        EXPECT_NE(gPlayerLoopCallbacks.entries[slot], nullptr) << slot;
    NuboBehaviour* script = FindCartScript();
    ASSERT_NE(script, nullptr);
    ASSERT_NE(script->GetScript(), nullptr);
    const int32_t order = script->GetScript()->GetExecutionOrder();
    GameObject& cart = script->GetGameObject();
    ASSERT_TRUE(script->IsAddedToManager());
    const int listed = Listed(order);
    ASSERT_GE(listed, 1);

    // Every update of the script runs inside slot 61, one a frame.
    s_UpdateSlot = gPlayerLoopCallbacks.entries[kUpdateSlot];
    ASSERT_NE(s_UpdateSlot, nullptr);
    gPlayerLoopCallbacks.entries[kUpdateSlot] = &CountedUpdateSlot;
    const Garage::HeartbeatJournal& journal = Garage::GetHeartbeatJournal();
    int updates = journal.updates;
    const bool ran = harness.Frames(4);
    gPlayerLoopCallbacks.entries[kUpdateSlot] = s_UpdateSlot;
    ASSERT_TRUE(ran);
    EXPECT_EQ(journal.updates - updates, 4);
    EXPECT_EQ(s_UpdatesInSlot, 4);

    struct Switch
    {
        const char* what;
        void (*off)(NuboBehaviour&);
        void (*on)(NuboBehaviour&);
    };
    const Switch switches[] = {
        {"the script disabled", [](NuboBehaviour& s) { s.SetEnabled(false); }, [](NuboBehaviour& s) { s.SetEnabled(true); }},
        {"its game object deactivated", [](NuboBehaviour& s) { s.GetGameObject().SetActive(false); }, [](NuboBehaviour& s) { s.GetGameObject().SetActive(true); }},
    };
    for (const Switch& sw : switches)
    {
        ASSERT_TRUE(harness.Step([&] { sw.off(*script); }));
        EXPECT_FALSE(script->IsAddedToManager()) << sw.what;
        EXPECT_EQ(Listed(order), listed - 1) << sw.what;
        updates = journal.updates;
        ASSERT_TRUE(harness.Frames(3));
        EXPECT_EQ(journal.updates, updates) << sw.what;

        ASSERT_TRUE(harness.Step([&] { sw.on(*script); }));
        EXPECT_TRUE(script->IsAddedToManager()) << sw.what;
        EXPECT_EQ(Listed(order), listed) << sw.what;
        EXPECT_TRUE(cart.IsActiveInHierarchy());
        updates = journal.updates;
        ASSERT_TRUE(harness.Frames(3));
        EXPECT_EQ(journal.updates - updates, 3) << sw.what;
    }

    ASSERT_TRUE(harness.ResignActive());
    harness.Terminate();
    EXPECT_FALSE(harness.AbortReason().has_value());
}
}
}
