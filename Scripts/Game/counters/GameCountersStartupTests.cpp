// The main menu's coin counter on the player and the default data set: a spawner's burst of
// coins leaves one by one at its rate, each coin is steered into the counter, which pops, chimes
// and counts up as it lands, and the batch ends on the saved balance. Runs in a process of its
// own.
#include "Content/Manifest/menus/Counters.h"
#include "Content/Manifest/menus/Menus.h"
#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Threads/Thread.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/RandomPitch.h"
#include "Scripts/Game/testing/AudioTesting.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Game/counters/FlyToCounter.h"
#include "Scripts/Game/counters/FlyToCounterSpawner.h"
#include "Scripts/Game/counters/SavedValueLabelB.h"
#include "Scripts/Game/counters/ValueLabel.h"
#include "Scripts/Game/screens/SlotPanel.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelFlowManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace game_counters_startup_tests
{
namespace
{
namespace Counters = Manifest::Counters;
using Cobblecart::IsAlive;

int FlyingCoins()
{
    plat::do2rur::Array<ZizavEngine::Object*>* found = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<ZizavEngine::GameObject>());
    int count = 0;
    for (std::int32_t i = 0; found != nullptr && i < found->Length(); ++i)
    {
        auto* object = plat::do2rur::As<ZizavEngine::GameObject>((*found)[i]);
        if (IsAlive(object) && object->get_activeInHierarchy() && object->get_name()->ToUtf8() == std::string(Counters::kFlyingCoin) + "(Clone)")
            ++count;
    }
    return count;
}

// The pitch of each playing copy of the clip, keyed by the copy.
void RecordChimePitches(const char* clipName, std::map<const AudioSource*, float>& pitches)
{
    dynamic_array<Object*> sources(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<AudioSource>(), sources);
    for (Object* object : sources)
    {
        auto* source = static_cast<AudioSource*>(object);
        if (source->GetGameObject().IsActiveInHierarchy() && source->IsPlaying() && source->GetAudioClip() != nullptr &&
            std::string(source->GetAudioClip()->GetName()) == clipName)
            pitches[source] = source->GetPitch();
    }
}

class CountersStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-counters-XXXXXX");
        plat::audiokit::SetAutodetectOutput(plat::audiokit::kOutputManual, nullptr);
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootGamePlayer(*s_Harness));
    }
    static void TearDownTestSuite()
    {
        EndPlayer(s_Harness);
        plat::audiokit::SetAutodetectOutput(plat::audiokit::kOutputAutodetect, nullptr);
        RemoveBundle(s_Bundle);
    }

    // The menu's coin counter, once the menu is up with it.
    static Cobblecart::SavedValueLabelA* WaitForCounter()
    {
        if (WaitForMenu(*s_Harness, {.also = [] { return IsAlive(Cobblecart::SavedValueLabelA::get_Instance()); }}) == nullptr)
            return nullptr;
        return Cobblecart::SavedValueLabelA::get_Instance();
    }
    static std::string NumberOf(Cobblecart::SavedValueLabelA* label)
    {
        ZizavEngine::Transform* child = label->get_transform()->Find(System::String::New(Counters::kCoinNumber));
        ZizavEngine::TextMesh* mesh = child != nullptr ? Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(child->get_gameObject()) : nullptr;
        return mesh != nullptr ? mesh->get_text()->ToUtf8() : std::string("<no label>");
    }

    static inline plat::testing::LifecycleHarness* s_Harness = nullptr;
    static inline std::filesystem::path* s_Bundle = nullptr;
};

TEST_F(CountersStartup, ABurstOfCoinsFliesIntoTheCounterOneByOneWhichPopsChimesAndCountsThemIn)
{
    Cobblecart::SavedValueLabelA* label = WaitForCounter();
    ASSERT_NE(nullptr, label);
    Cobblecart::FlyToCounter* counter = label->get_FlyerSpawner();
    ASSERT_NE(nullptr, counter);
    ASSERT_NE(nullptr, counter->itemPrefab);
    ASSERT_NE(nullptr, counter->target);
    ASSERT_TRUE(IsAlive(counter->burst));
    EXPECT_EQ(0, counter->burst->get_particleCount());
    // The counter shows the saved balance.
    const std::int32_t balance = Cobblecart::GameProgress::GetCurrencyB();
    EXPECT_EQ(std::to_string(balance), NumberOf(label));
    const ZizavEngine::Vector3 rest = counter->target->get_localScale();

    // Three coins are earned; a spawner beside the buttons sends them at half a coin a second,
    // which the spawner raises to one a second.
    ZizavEngine::GameObject* source = nullptr;
    Cobblecart::FlyToCounterSpawner* spawner = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::AddToCounterF(3);
        source = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("CoinSource"));
        source->get_transform()->set_position(ZizavEngine::Vector3 {4.0f, -3.0f, 0.0f});
        spawner = Cobblecart::AddComponentTo<Cobblecart::FlyToCounterSpawner>(source);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(IsAlive(source));
    ASSERT_TRUE(s_Harness->Step([&] { spawner->ConfigureBurst(3, 0.5f, true); }));
    EXPECT_FLOAT_EQ(1.0f, spawner->rate);
    ASSERT_TRUE(s_Harness->Frames(1));
    // The spawner goes once the burst is sent; the first coin is on its way at once.
    EXPECT_FALSE(IsAlive(source));
    EXPECT_EQ(1, FlyingCoins());
    EXPECT_TRUE(counter->get_IsFlying());

    // The coins leave a second apart and each lands: the counter counts one up, pops to 1.3
    // times its size and chimes; the launches chime too.
    std::vector<int> launchedAt;
    std::vector<int> landedAt;
    std::vector<std::string> shown;
    int launches = 1;
    int landed = 0;
    bool popped = false;
    bool chimed = false;
    bool launchChimed = false;
    bool sparked = false;
    const std::string before = NumberOf(label);
    for (int frame = 1; frame < 60 * 8 && landed < 3; ++frame)
    {
        const std::string numberBefore = NumberOf(label);
        ASSERT_TRUE(s_Harness->Frames(1));
        launchChimed = launchChimed || PlayingCopiesOfClip("CoinLaunch") > 0;
        if (NumberOf(label) != numberBefore)
        {
            ++landed;
            landedAt.push_back(frame);
            shown.push_back(NumberOf(label));
            popped = popped || counter->target->get_localScale().x > rest.x * 1.2f;
            chimed = chimed || PlayingCopiesOfClip("CoinArrival") > 0;
            sparked = sparked || counter->burst->get_particleCount() > 0;
        }
        // Every coin sent is in the air or has landed.
        if (FlyingCoins() + landed > launches)
        {
            launches = FlyingCoins() + landed;
            launchedAt.push_back(frame);
        }
    }
    EXPECT_FALSE(counter->get_IsFlying());
    EXPECT_EQ(0, FlyingCoins());
    EXPECT_EQ(3, launches) << ::testing::PrintToString(launchedAt) << ::testing::PrintToString(landedAt);
    ASSERT_EQ(2u, launchedAt.size());
    // One a second of real time: the second coin after sixty frames, the third after 120.
    EXPECT_NEAR(60, launchedAt[0], 2);
    EXPECT_NEAR(120, launchedAt[1], 2);
    EXPECT_EQ(3, landed);
    // Each lands after it left, so each batch of one ends before the next coin goes.
    ASSERT_EQ(3u, landedAt.size());
    EXPECT_GT(landedAt[1], launchedAt[0]);
    EXPECT_GT(landedAt[2], launchedAt[1]);
    EXPECT_EQ((std::vector<std::string> {std::to_string(balance + 1), std::to_string(balance + 2), std::to_string(balance + 3)}), shown);
    EXPECT_EQ(std::to_string(balance), before);
    EXPECT_TRUE(popped);
    EXPECT_TRUE(chimed);
    EXPECT_TRUE(launchChimed);
    EXPECT_TRUE(sparked);
    // The pop relaxes back to the counter's own size.
    ASSERT_TRUE(s_Harness->Frames(90));
    EXPECT_NEAR(rest.x, counter->target->get_localScale().x, 0.01f);
}

TEST_F(CountersStartup, CancellingAFlightEndsTheBatchOnTheBalanceAndDestroyingItTellsNobody)
{
    Cobblecart::SavedValueLabelA* label = WaitForCounter();
    ASSERT_NE(nullptr, label);
    Cobblecart::FlyToCounter* counter = label->get_FlyerSpawner();
    const std::int32_t balance = Cobblecart::GameProgress::GetCurrencyB();
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::AddToCounterF(2);
        // Far from the counter and at rest, so that the coins are still in the air a frame on.
        counter->Launch(ZizavEngine::Vector3 {6.0f, -5.0f, 0.0f}, ZizavEngine::Vector3 {0.0f, 0.0f, 0.0f}, 0.0f);
        counter->Launch(ZizavEngine::Vector3 {-6.0f, -5.0f, 0.0f}, ZizavEngine::Vector3 {0.0f, 0.0f, 0.0f}, 0.0f);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(2, FlyingCoins());
    EXPECT_EQ(std::to_string(balance), NumberOf(label));
    ASSERT_TRUE(s_Harness->Step([&] { counter->CancelFlights(); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(0, FlyingCoins());
    EXPECT_FALSE(counter->get_IsFlying());
    EXPECT_EQ(std::to_string(balance + 2), NumberOf(label));

    // Destroyed flights leave the number where it was.
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::AddToCounterF(1);
        counter->Launch(ZizavEngine::Vector3 {6.0f, -5.0f, 0.0f}, ZizavEngine::Vector3 {0.0f, 0.0f, 0.0f}, 0.0f);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] { counter->DestroyFlights(); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(0, FlyingCoins());
    EXPECT_EQ(std::to_string(balance + 2), NumberOf(label));
    // The destroyed coin's balance goes too, so that the counter shows the saved balance again for
    // the tests after.
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::GameProgress::SetCurrencyB(balance + 2); }));
}
// A delay of a hundredth of a second launches at once, a longer one waits; the arrival chime
// rings once in its interval, and never over five copies still playing.
TEST_F(CountersStartup, AHundredthsDelayLaunchesAtOnceAndArrivalChimesAreHeldToTheirIntervalAndFivePlaying)
{
    Cobblecart::SavedValueLabelA* label = WaitForCounter();
    ASSERT_NE(nullptr, label);
    Cobblecart::FlyToCounter* counter = label->get_FlyerSpawner();
    ASSERT_NE(nullptr, counter);
    ASSERT_TRUE(s_Harness->Step([&] {
        const std::int32_t pending = counter->get_PendingLaunches();
        const std::int32_t flying = counter->get_FlyingCount();
        counter->Launch(ZizavEngine::Vector3 {6.0f, -5.0f, 0.0f}, ZizavEngine::Vector3 {0.0f, 0.0f, 0.0f}, 0.01f);
        EXPECT_EQ(flying + 1, counter->get_FlyingCount());
        EXPECT_EQ(pending, counter->get_PendingLaunches());
        counter->Launch(ZizavEngine::Vector3 {-6.0f, -5.0f, 0.0f}, ZizavEngine::Vector3 {0.0f, 0.0f, 0.0f}, 0.011f);
        EXPECT_EQ(flying + 1, counter->get_FlyingCount());
        EXPECT_EQ(pending + 1, counter->get_PendingLaunches());
    }));
    // Both gone again, unheard by the counter.
    for (int frame = 0; frame < 30 && counter->get_PendingLaunches() > 0; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(0, counter->get_PendingLaunches());
    ASSERT_TRUE(s_Harness->Step([&] { counter->DestroyFlights(); }));
    for (int frame = 0; frame < 120 && PlayingCopiesOfClip("CoinArrival") > 0; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_EQ(0, PlayingCopiesOfClip("CoinArrival"));
    ASSERT_TRUE(s_Harness->Frames(15));

    // Six arrivals at one moment: one chime.
    ASSERT_TRUE(s_Harness->Step([&] {
        for (int i = 0; i < 6; ++i)
            counter->PlayArrivalSound();
    }));
    EXPECT_EQ(1, PlayingCopiesOfClip("CoinArrival"));
    for (int frame = 0; frame < 120 && PlayingCopiesOfClip("CoinArrival") > 0; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_EQ(0, PlayingCopiesOfClip("CoinArrival"));

    // With no interval, five ring and the sixth waits for one of them to end.
    const float interval = counter->arrivalSoundInterval;
    ASSERT_TRUE(s_Harness->Step([&] {
        counter->arrivalSoundInterval = 0.0f;
        for (int i = 0; i < 6; ++i)
            counter->PlayArrivalSound();
        counter->arrivalSoundInterval = interval;
    }));
    EXPECT_EQ(5, PlayingCopiesOfClip("CoinArrival"));
    for (int frame = 0; frame < 120 && PlayingCopiesOfClip("CoinArrival") > 0; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
}

// Coins land and leave in quick runs: each copy of the two chimes rings at a pitch of its own,
// drawn from the chimes' range, as the coins' own flight plays them.
TEST_F(CountersStartup, EachChimeOfAFlightRingsAtAPitchOfItsOwnFromTheChimesRange)
{
    Cobblecart::SavedValueLabelA* label = WaitForCounter();
    ASSERT_NE(nullptr, label);
    Cobblecart::FlyToCounter* counter = label->get_FlyerSpawner();
    ASSERT_NE(nullptr, counter);
    for (auto* sounds : {label->GetArrivalSounds(), label->GetLaunchSounds()})
    {
        ASSERT_TRUE(sounds != nullptr && sounds->Length() == 1);
        auto* pitch = Cobblecart::GetComponentOf<Cobblecart::RandomPitch>((*sounds)[0]->get_gameObject());
        ASSERT_TRUE(IsAlive(pitch)) << "the chime varies no pitch";
        EXPECT_FLOAT_EQ(Counters::kChimePitch[0], pitch->pitchMin);
        EXPECT_FLOAT_EQ(Counters::kChimePitch[1], pitch->pitchMax);
    }
    const std::int32_t balance = Cobblecart::GameProgress::GetCurrencyB();
    std::map<const AudioSource*, float> arrivals;
    std::map<const AudioSource*, float> launches;
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::AddToCounterF(4);
        // Far apart and a while apart, so that the guard between two chimes lets each ring.
        for (int i = 0; i < 4; ++i)
            counter->Launch(ZizavEngine::Vector3 {-6.0f + 4.0f * static_cast<float>(i), -5.0f, 0.0f}, ZizavEngine::Vector3 {0.0f, 0.0f, 0.0f}, 0.3f * static_cast<float>(i));
    }));
    for (int frame = 0; frame < 60 * 8 && (counter->get_IsFlying() || frame < 2); ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        RecordChimePitches("CoinArrival", arrivals);
        RecordChimePitches("CoinLaunch", launches);
    }
    EXPECT_FALSE(counter->get_IsFlying());
    EXPECT_EQ(std::to_string(balance + 4), NumberOf(label));
    for (const auto* heard : {&arrivals, &launches})
    {
        ASSERT_GE(heard->size(), 2u) << "fewer than two chimes rang";
        std::set<float> distinct;
        for (const auto& [source, value] : *heard)
        {
            EXPECT_GE(value, Counters::kChimePitch[0]);
            EXPECT_LE(value, Counters::kChimePitch[1]);
            distinct.insert(value);
        }
        EXPECT_GT(distinct.size(), 1u) << "every chime rang at one pitch";
    }
}
}

// A coin that lands with nothing earned for it leaves the number on the saved balance while the
// rest of its batch still flies: the counter never runs ahead of what the player has.
TEST_F(CountersStartup, ACoinLandingWithNothingEarnedLeavesTheNumberOnTheSavedBalance)
{
    Cobblecart::SavedValueLabelA* label = WaitForCounter();
    ASSERT_NE(nullptr, label);
    Cobblecart::FlyToCounter* counter = label->get_FlyerSpawner();
    ASSERT_NE(nullptr, counter);
    const std::int32_t balance = Cobblecart::GameProgress::GetCurrencyB();
    ASSERT_TRUE(s_Harness->Step([&] {
        // One on the counter, landing at once; one far off and at rest, still in the air after.
        counter->Launch(counter->target->get_position(), ZizavEngine::Vector3 {0.0f, 0.0f, 0.0f}, 0.0f);
        counter->Launch(ZizavEngine::Vector3 {6.0f, -5.0f, 0.0f}, ZizavEngine::Vector3 {0.0f, 0.0f, 0.0f}, 0.0f);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    int watched = 0;
    for (int frame = 0; frame < 5 && FlyingCoins() == 1; ++frame, ++watched)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        EXPECT_EQ(std::to_string(balance), NumberOf(label)) << frame;
        EXPECT_EQ(balance, label->get_Value()) << frame;
    }
    EXPECT_GT(watched, 0) << "the first coin did not land alone";
    ASSERT_TRUE(s_Harness->Step([&] { counter->CancelFlights(); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(std::to_string(balance), NumberOf(label));
}

// A spawner's label kind picks the counter its burst flies to: the coin counter for kind 1, the
// strip's second value label for kind 2; the other counter gets nothing.
TEST_F(CountersStartup, ASpawnersLabelKindPicksTheCounterItsBurstFliesTo)
{
    ASSERT_NE(nullptr, WaitForCounter());
    // The strip with the second value label is made on its first use; its own coin counter, the
    // last to wake, is then the one the first kind flies to.
    ASSERT_TRUE(s_Harness->Step([] { ASSERT_NE(nullptr, Cobblecart::SlotPanel::get_Instance()); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    Cobblecart::SavedValueLabelA* coins = Cobblecart::SavedValueLabelA::get_Instance();
    ASSERT_TRUE(IsAlive(coins));
    Cobblecart::SavedValueLabelB* second = Cobblecart::SavedValueLabelB::get_Instance();
    ASSERT_TRUE(IsAlive(second));
    Cobblecart::FlyToCounter* flyers[] = {coins->get_FlyerSpawner(), second->get_FlyerSpawner()};
    for (Cobblecart::FlyToCounter* flyer : flyers)
    {
        ASSERT_TRUE(IsAlive(flyer));
        ASSERT_TRUE(IsAlive(flyer->itemPrefab));
        ASSERT_TRUE(IsAlive(flyer->target));
    }
    // Launched at once or waiting for their moment.
    const auto launched = [](Cobblecart::FlyToCounter* flyer) { return flyer->get_PendingLaunches() + flyer->get_FlyingCount(); };
    const struct
    {
        int kind;
        int target;
    } cases[] = {{1, 0}, {2, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        ZizavEngine::GameObject* source = nullptr;
        Cobblecart::FlyToCounterSpawner* spawner = nullptr;
        ASSERT_TRUE(s_Harness->Step([&] {
            source = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("KindSource"));
            source->get_transform()->set_position(ZizavEngine::Vector3 {4.0f, -3.0f, 0.0f});
            spawner = Cobblecart::AddComponentTo<Cobblecart::FlyToCounterSpawner>(source);
            spawner->labelKind = c.kind;
        }));
        ASSERT_TRUE(s_Harness->Frames(1));
        // Its label has a flyer: the spawner waits for its burst.
        ASSERT_TRUE(IsAlive(source));
        int before[2] = {};
        int after[2] = {};
        ASSERT_TRUE(s_Harness->Step([&] {
            for (int i = 0; i < 2; ++i)
                before[i] = launched(flyers[i]);
            spawner->ConfigureBurst(3, 2.0f, true);
            for (int i = 0; i < 2; ++i)
                after[i] = launched(flyers[i]);
        }));
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(before[i] + (i == c.target ? 3 : 0), after[i]) << i;
        // The spawner goes once its burst is sent.
        ASSERT_TRUE(s_Harness->Frames(1));
        EXPECT_FALSE(IsAlive(source));
        for (int frame = 0; frame < 60 * 8 && (launched(flyers[0]) > 0 || launched(flyers[1]) > 0); ++frame)
            ASSERT_TRUE(s_Harness->Frames(1));
        EXPECT_EQ(0, launched(flyers[c.target]));
    }
    // The landed items counted the labels up past the saved values: they show them again.
    ASSERT_TRUE(s_Harness->Step([&] {
        coins->Refresh(true);
        second->Refresh(true);
    }));
}

// The balance stands right of its coin, however many digits it has: the number's left edge stays
// clear of the coin's right edge up to the six digits of the largest balance a player reaches.
TEST_F(CountersStartup, TheBalanceNeverCoversItsCoinUpToSixDigits)
{
    ASSERT_NE(nullptr, WaitForCounter());
    // The menu's counter (the strip's is laid out by its own panel).
    Cobblecart::SavedValueLabelA* label = nullptr;
    ZizavEngine::Transform* number = nullptr;
    plat::do2rur::Array<ZizavEngine::Object*>* labels = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<Cobblecart::SavedValueLabelA>());
    for (std::int32_t i = 0; labels != nullptr && i < labels->Length() && label == nullptr; ++i)
        if (auto* candidate = plat::do2rur::As<Cobblecart::SavedValueLabelA>((*labels)[i]); IsAlive(candidate) && candidate->get_gameObject()->get_name()->ToUtf8() == Counters::kCoinCounter)
            if ((number = candidate->get_transform()->Find(System::String::New(Counters::kCoinNumber))) != nullptr)
                label = candidate;
    ASSERT_NE(nullptr, label);
    // The coin the flights land on.
    ZizavEngine::Transform* icon = label->get_FlyerSpawner() != nullptr ? label->get_FlyerSpawner()->target : nullptr;
    ASSERT_NE(nullptr, icon);
    auto* iconRenderer = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(icon->get_gameObject());
    auto* numberRenderer = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(number->get_gameObject());
    auto* numberText = Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(number->get_gameObject());
    ASSERT_NE(nullptr, iconRenderer);
    ASSERT_NE(nullptr, numberRenderer);
    ASSERT_NE(nullptr, numberText);
    const std::int32_t saved = Cobblecart::GameProgress::GetCurrencyB();
    for (const std::int32_t balance : {0, 7, 1234, 56789, 999999})
    {
        ASSERT_TRUE(s_Harness->Step([&] {
            Cobblecart::GameProgress::SetCurrencyB(balance);
            label->Refresh(true);
        }));
        ASSERT_TRUE(s_Harness->Frames(1));
        ASSERT_EQ(std::to_string(balance), numberText->get_text()->ToUtf8());
        const ZizavEngine::Bounds coin = iconRenderer->get_bounds();
        const ZizavEngine::Bounds digits = numberRenderer->get_bounds();
        EXPECT_GT(digits.get_min().x, coin.get_max().x) << balance;
        EXPECT_GT(digits.m_Extents.x, 0.0f) << balance;
    }
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::SetCurrencyB(saved);
        label->Refresh(true);
    }));
}
}
