// The game's dialogs, texts and clock on the player and the default data set: the level's
// pause dialog opens over the level with its clip and its translated, wrapped texts, keeps taps
// from the level below and closes on escape; the server clock syncs with the network time,
// keeps its device offset for good and fires a timer only once the server confirms its end.
// The clock across new starts of the player is GameScreensRestartStartupTests.cpp's, one process
// per phase.
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/screens/GameScreensTesting.h"
#include "Scripts/Game/screens/RisingPopup.h"

namespace screens_testing
{
namespace game_screens_startup_tests
{
namespace
{

TEST_F(GameScreensStartup, ThePauseDialogOpensOverTheLevelKeepsItsTapsAndClosesOnEscape)
{
    Cobblecart::LevelManager* level = LoadLevel();
    ASSERT_NE(nullptr, level);
    Cobblecart::ContraptionController* machine = level->get_Contraption();
    ASSERT_NE(nullptr, machine);
    GameObject* root = FindRoot(Screens::kPauseDialog);
    ASSERT_NE(nullptr, root);
    EXPECT_FALSE(root->IsSelfActive());
    auto* dialog = ScriptOn<Cobblecart::Dialog>(root);
    ASSERT_NE(nullptr, dialog);
    EXPECT_FALSE(dialog->get_IsOpen());
    EXPECT_FALSE(Cobblecart::Dialog::get_IsDialogShown());
    ZizavEngine::GameObject* dialogObject = dialog->get_gameObject();
    ZizavEngine::Transform* frameTransform = dialogObject->get_transform()->Find(System::String::New(Screens::kDialogFrame));
    ASSERT_NE(nullptr, frameTransform);
    auto* frame = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(frameTransform->get_gameObject());
    ASSERT_NE(nullptr, frame);

    // Opening: registered with the GUI and the blocker, its clip started, and every renderer off
    // for the first frame only.
    s_Opened = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        dialog->add_OnOpen(nullptr, &OnDialogOpened);
        dialog->Open();
        dialog->Open();
    }));
    EXPECT_EQ(1, s_Opened);
    EXPECT_EQ(1, dialog->get_OpenAnimationCount());
    EXPECT_TRUE(dialog->get_IsOpen());
    EXPECT_TRUE(Cobblecart::Dialog::get_IsDialogShown());
    EXPECT_EQ(1, Cobblecart::GuiManager::get_OpenDialogCount());
    EXPECT_TRUE(Cobblecart::InputBlocker::IsTop(dialog));
    EXPECT_FALSE(frame->get_enabled());
    auto* animation = Cobblecart::GetComponentOf<ZizavEngine::Animation>(dialogObject);
    ASSERT_NE(nullptr, animation);
    EXPECT_TRUE(animation->IsPlaying(System::String::New(Screens::kDialogOpenClip)));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_TRUE(frame->get_enabled());
    // The backdrop stands just behind the open dialog, drawn from the resources.
    ASSERT_TRUE(Cobblecart::BackgroundOverlay::Exists());
    ZizavEngine::GameObject* backdrop = Cobblecart::BackgroundOverlay::get_Instance()->get_gameObject();
    EXPECT_TRUE(backdrop->get_activeSelf());
    EXPECT_EQ(1, Cobblecart::BackgroundOverlay::get_RequestCount());
    ASSERT_TRUE(Cobblecart::IsAlive(Cobblecart::BackgroundOverlay::get_Renderer()));
    EXPECT_TRUE(Cobblecart::BackgroundOverlay::get_Renderer()->get_enabled());
    EXPECT_GT(backdrop->get_transform()->get_position().z, dialogObject->get_transform()->get_position().z);
    EXPECT_LT(dialogObject->get_transform()->get_localScale().x, 0.9f);
    // The clip grows the dialog into place.
    ASSERT_TRUE(s_Harness->Frames(30));
    EXPECT_FALSE(animation->get_isPlaying());
    EXPECT_NEAR(1.0f, dialogObject->get_transform()->get_localScale().x, 1e-3f);

    // Its labels show their translations in the built-in font, the body broken for English.
    ZizavEngine::Transform* content = dialogObject->get_transform()->Find(System::String::New(Screens::kDialogContent));
    ASSERT_NE(nullptr, content);
    auto* title = Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(content->Find(System::String::New(Screens::kDialogTitle))->get_gameObject());
    auto* body = Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(content->Find(System::String::New(Screens::kDialogBody))->get_gameObject());
    ASSERT_NE(nullptr, title);
    ASSERT_NE(nullptr, body);
    EXPECT_EQ("Paused", title->get_text()->ToUtf8());
    const std::string english = "Take a breath. Your machine waits on the meadow until you come back to it.";
    const std::u16string wrapped = Cobblecart::Localization::Break(std::u16string(english.begin(), english.end()), Screens::kDialogLineWidth, false, false);
    EXPECT_EQ(std::string(wrapped.begin(), wrapped.end()), body->get_text()->ToUtf8());
    EXPECT_NE(std::string::npos, body->get_text()->ToUtf8().find('\n'));
    EXPECT_EQ("Paused", dialog->get_Text()->ToUtf8());

    // A drag from the tray onto an empty cell under the dialog places nothing.
    const int parts = machine->GetPartCount();
    ASSERT_EQ(nullptr, machine->FindPartAt(0, 0));
    ASSERT_TRUE(DragFromSlot(0, 0, 0));
    EXPECT_EQ(parts, machine->GetPartCount());
    EXPECT_EQ(nullptr, machine->FindPartAt(0, 0));

    // Escape closes it; the same drag then places the part.
    ASSERT_TRUE(PressKey(27));
    EXPECT_FALSE(dialog->get_IsOpen());
    EXPECT_FALSE(root->IsSelfActive());
    EXPECT_EQ(0, Cobblecart::BackgroundOverlay::get_RequestCount());
    EXPECT_FALSE(backdrop->get_activeSelf());
    EXPECT_FALSE(Cobblecart::Dialog::get_IsDialogShown());
    EXPECT_EQ(0, Cobblecart::GuiManager::get_OpenDialogCount());
    EXPECT_FALSE(Cobblecart::InputBlocker::IsTop(dialog));
    ASSERT_TRUE(DragFromSlot(0, 0, 0));
    EXPECT_EQ(parts + 1, machine->GetPartCount());
    EXPECT_NE(nullptr, machine->FindPartAt(0, 0));
}

TEST_F(GameScreensStartup, TheServerClockSyncsKeepsItsOffsetAndFiresATimerOnlyWhenTheServerConfirmsIt)
{
    ASSERT_NE(nullptr, LoadLevel());
    s_DeviceSeconds = kServerStart + kZoneSeconds;
    // A clock an earlier test made outlives loads and has counted its seconds: start a new one.
    ASSERT_TRUE(s_Harness->Step([] {
        if (Cobblecart::ServerClock* old = Cobblecart::GenericSingleton<Cobblecart::ServerClock>::GetStoredInstance(); Cobblecart::IsAlive(old))
            ZizavEngine::Object::Destroy(old->get_gameObject());
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    // Its unanswered request goes with it.
    s_NetworkTime.Forget();
    const int askedBefore = s_NetworkTime.asked;
    Cobblecart::ServerClock* clock = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { clock = Cobblecart::GenericSingleton<Cobblecart::ServerClock>::GetInstance(); }));
    ASSERT_NE(nullptr, clock);
    EXPECT_EQ(0, clock->GetGameTimestamp());
    // The first request comes once five whole seconds of the clock's own time have passed.
    ASSERT_TRUE(Seconds(4));
    EXPECT_EQ(askedBefore, s_NetworkTime.asked);
    ASSERT_TRUE(Seconds(1));
    EXPECT_EQ(askedBefore + 1, s_NetworkTime.asked);
    // A failure at second 5 backs off for more than five seconds: the retry comes at second 11.
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_TRUE(s_NetworkTime.Answer(0, true)); }));
    EXPECT_FALSE(clock->IsSynced());
    ASSERT_TRUE(Seconds(5));
    EXPECT_EQ(askedBefore + 1, s_NetworkTime.asked);
    ASSERT_TRUE(Seconds(1));
    EXPECT_EQ(askedBefore + 2, s_NetworkTime.asked);
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_TRUE(s_NetworkTime.Answer(kServerStart)); }));
    ASSERT_TRUE(clock->IsSynced());
    EXPECT_EQ(kZoneSeconds, clock->GetDeviceOffset());
    EXPECT_EQ(kServerStart + kZoneSeconds, clock->GetGameTimestamp());
    // Ten seconds later, with the game's time scale at 0, the game time is ten seconds on.
    ASSERT_TRUE(Seconds(10));
    EXPECT_EQ(kServerStart + kZoneSeconds + 10, clock->GetGameTimestamp());
    // The device clock set back changes nothing: the offset was taken once.
    s_DeviceSeconds -= 86400;
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_TRUE(s_NetworkTime.Answer(0) == false); }));
    EXPECT_EQ(kZoneSeconds, clock->GetDeviceOffset());

    // A timer three seconds ahead runs out by the clock's count; it fires only after the
    // server's answer says its end has come, then leaves the store.
    s_Expired = 0;
    System::String* gift = System::String::New("gift");
    System::String* chest = System::String::New("chest");
    ASSERT_TRUE(s_Harness->Step([&] {
        clock->AddTimer(gift, clock->GetGameTime() + 3, nullptr, &OnTimerExpired);
        clock->AddTimer(chest, clock->GetGameTime() + 3, nullptr, &OnTimerExpired);
        EXPECT_FLOAT_EQ(-1.0f, clock->GetTimerSecondsLeft(System::String::New("never")));
    }));
    EXPECT_FLOAT_EQ(3.0f, clock->GetTimerSecondsLeft(gift));
    const std::vector<std::string> saved = TestTimerNames();
    EXPECT_EQ((std::vector<std::string> {"gift", "chest"}), saved);
    const int askedBeforeTimers = s_NetworkTime.asked;
    ASSERT_TRUE(Seconds(4));
    EXPECT_EQ(0, s_Expired);
    EXPECT_EQ(askedBeforeTimers + 2, s_NetworkTime.asked);
    // The server says the gift's end has come and the chest's not yet.
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_TRUE(s_NetworkTime.Answer(kServerStart + 100));
        EXPECT_TRUE(s_NetworkTime.Answer(kServerStart));
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(1, s_Expired);
    EXPECT_FALSE(clock->HasTimer(gift));
    EXPECT_TRUE(clock->HasTimer(chest));
    EXPECT_EQ((std::vector<std::string> {"chest"}), TestTimerNames());
    // The chest is asked about again only after a minute of the clock's time.
    ASSERT_TRUE(Seconds(59));
    EXPECT_EQ(askedBeforeTimers + 2, s_NetworkTime.asked);
    ASSERT_TRUE(Seconds(2));
    EXPECT_EQ(askedBeforeTimers + 3, s_NetworkTime.asked);
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_TRUE(s_NetworkTime.Answer(kServerStart + 200)); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(2, s_Expired);
    EXPECT_FALSE(clock->HasTimer(chest));

    // A call scheduled at once runs on a later frame, not within the call.
    s_Scheduled = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        clock->Schedule(0.0f, clock, &OnScheduled);
        EXPECT_EQ(0, s_Scheduled);
    }));
    ASSERT_TRUE(Seconds(2));
    EXPECT_EQ(1, s_Scheduled);

    // Another profile's progress starts the clock over, unsynced and without timers.
    ASSERT_TRUE(s_Harness->Step([&] {
        clock->AddTimer(gift, clock->GetGameTime() + 30, nullptr, nullptr);
        Cobblecart::TypedEvent<Cobblecart::ProfileLoadedEvent>::Send(Cobblecart::ProfileLoadedEvent {System::String::New("other")});
    }));
    EXPECT_FALSE(clock->IsSynced());
    EXPECT_FALSE(clock->HasTimer(gift));
    EXPECT_EQ(0, clock->GetGameTimestamp());
}

TEST_F(GameScreensStartup, AToggleOpensAndClosesWithBothClipsAndSendsItsFirstToggleOncePerLevel)
{
    ASSERT_NE(nullptr, LoadLevel());
    GameObject* prefab = FindRoot(Screens::kTogglePrefab);
    ASSERT_NE(nullptr, prefab);
    Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::AddListener(nullptr, &OnCommand);
    s_FirstToggles = 0;
    Cobblecart::AnimatedToggle* toggle = nullptr;
    ZizavEngine::GameObject* sign = nullptr;
    ZizavEngine::Animation* own = nullptr;
    ZizavEngine::Renderer* lid = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* set = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(static_cast<ZizavEngine::Object*>(Scripting::ScriptingWrapperFor(prefab))));
        set->get_transform()->set_position(ZizavEngine::Vector3 {4.0f, 3.0f, 0.0f});
        set->SetActive(true);
        ZizavEngine::Transform* object = set->get_transform()->Find(System::String::New(Screens::kToggleObject));
        ASSERT_NE(nullptr, object);
        toggle = Cobblecart::GetComponentOf<Cobblecart::AnimatedToggle>(object->get_gameObject());
        own = Cobblecart::GetComponentOf<ZizavEngine::Animation>(object->get_gameObject());
        lid = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(object->Find(System::String::New(Screens::kToggleLid))->get_gameObject());
        sign = set->get_transform()->Find(System::String::New(Screens::kToggleClosedSign))->get_gameObject();
    }));
    ASSERT_NE(nullptr, toggle);
    ASSERT_NE(nullptr, own);
    ASSERT_NE(nullptr, lid);
    ASSERT_TRUE(s_Harness->Frames(1));
    // Closed: its own renderers off, the sign shown.
    EXPECT_FALSE(toggle->get_IsOpen());
    EXPECT_FALSE(lid->get_enabled());
    EXPECT_TRUE(sign->get_activeSelf());

    // The level's first toggle opens it, plays its clip forwards and sends the event.
    ASSERT_TRUE(s_Harness->Step([&] { toggle->Toggle(); }));
    EXPECT_TRUE(toggle->get_IsOpen());
    EXPECT_TRUE(lid->get_enabled());
    EXPECT_FALSE(sign->get_activeSelf());
    EXPECT_TRUE(own->get_isPlaying());
    EXPECT_FLOAT_EQ(1.0f, own->get_Item(System::String::New(Screens::kToggleClip))->get_speed());
    EXPECT_EQ(1, s_FirstToggles);
    // On the next frame it starts over (closed, its children small again) and asks for a toggle,
    // which the playing clip refuses, as it refuses any toggle while it plays.
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(toggle->get_IsOpen());
    ASSERT_TRUE(s_Harness->Step([&] { toggle->Toggle(); }));
    EXPECT_FALSE(toggle->get_IsOpen());
    // The clip ends with the toggle closed: the sign comes back.
    ASSERT_TRUE(s_Harness->Frames(40));
    EXPECT_FALSE(own->get_isPlaying());
    EXPECT_TRUE(sign->get_activeSelf());

    // Opened again: no second event in this level.
    ASSERT_TRUE(s_Harness->Step([&] { toggle->Toggle(); }));
    EXPECT_TRUE(toggle->get_IsOpen());
    ASSERT_TRUE(s_Harness->Frames(40));
    EXPECT_FALSE(sign->get_activeSelf());
    EXPECT_EQ(1, s_FirstToggles);
    // Closing plays both clips backwards from their end; the sign comes back once they stopped.
    ASSERT_TRUE(s_Harness->Step([&] { toggle->Toggle(); }));
    EXPECT_FALSE(toggle->get_IsOpen());
    ZizavEngine::AnimationState* state = own->get_Item(System::String::New(Screens::kToggleClip));
    EXPECT_FLOAT_EQ(-1.0f, state->get_speed());
    EXPECT_FLOAT_EQ(Screens::kToggleClipLength, state->get_time());
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_FALSE(sign->get_activeSelf());
    ASSERT_TRUE(s_Harness->Frames(40));
    EXPECT_TRUE(sign->get_activeSelf());
    Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::RemoveListener(nullptr, &OnCommand);
}

TEST_F(GameScreensStartup, ACompletedAchievementIsStoredInItsProtectedFileAndAnnouncedOnce)
{
    ASSERT_NE(nullptr, LoadLevel());
    Cobblecart::AchievementStore* store = Cobblecart::GenericSingleton<Cobblecart::AchievementStore>::GetInstance();
    ASSERT_NE(nullptr, store);
    const std::string path = store->get_FilePath()->ToUtf8();
    // The first start writes its file beside the scene load.
    Cobblecart::AchievementStore::FinishWriting();
    ASSERT_TRUE(std::filesystem::exists(path));
    // Every defined achievement has its entry from the first start.
    ASSERT_FALSE(store->get_Definitions().empty());
    std::map<std::string, Cobblecart::AchievementProgress> onDisk;
    ASSERT_EQ(Cobblecart::AchievementFile::LoadResult::kLoaded, Cobblecart::AchievementFile(path, Screens::kAchievementKeyText).Load(onDisk));
    // (Tests before may have reported ids of their own beside them.)
    for (const auto& [id, index] : store->get_Definitions())
        EXPECT_EQ(1u, onDisk.count(id)) << id;
    // The second definition: debug id 2, release id 1001.
    EXPECT_EQ(ZizavEngine::Debug::get_isDebugBuild() ? 2 : 1001, store->GetNumericId(Manifest::Achievements::kPowerBoost));

    auto* banner = Cobblecart::AchievementBanner::get_Instance();
    ASSERT_NE(nullptr, banner);
    ZizavEngine::Transform* bannerRoot = banner->bannerRoot->get_transform();
    EXPECT_FLOAT_EQ(Screens::kBannerParkedY, bannerRoot->get_position().y);
    ZizavEngine::Transform* bannerHolder = banner->get_transform();
    const int shownBefore = banner->get_ShownCount();
    auto* reporter = Cobblecart::GenericSingleton<Cobblecart::AchievementReporter>::GetInstance();
    ASSERT_NE(nullptr, reporter);
    System::String* boost = System::String::New(Manifest::Achievements::kPowerBoost);
    ASSERT_TRUE(s_Harness->Step([&] {
        // Not yet reached, whatever a test before reported.
        store->SetProgress(Manifest::Achievements::kPowerBoost, 0.0, false, false);
        EXPECT_TRUE(reporter->ReportProgress(boost, 40.0));
        EXPECT_TRUE(reporter->ReportProgress(boost, 100.0));
        EXPECT_TRUE(reporter->ReportProgress(boost, 100.0));
    }));
    EXPECT_EQ(shownBefore + 1, banner->get_ShownCount());
    EXPECT_EQ((Cobblecart::AchievementProgress {100.0, true, true}), store->GetProgress(Manifest::Achievements::kPowerBoost));
    onDisk.clear();
    ASSERT_EQ(Cobblecart::AchievementFile::LoadResult::kLoaded, Cobblecart::AchievementFile(path, Screens::kAchievementKeyText).Load(onDisk));
    EXPECT_EQ((Cobblecart::AchievementProgress {100.0, true, true}), onDisk[Manifest::Achievements::kPowerBoost]);
    // The banner comes down at the top of the camera's view with the achievement's text, and
    // goes back up.
    EXPECT_EQ("Full power", banner->titleText->get_text()->ToUtf8());
    const float viewY = Cobblecart::CachedBehaviour::get_mainCamera()->get_transform()->get_position().y;
    EXPECT_FLOAT_EQ(viewY, bannerHolder->get_position().y);
    ASSERT_TRUE(s_Harness->Frames(60));
    EXPECT_NEAR(Screens::kBannerShownY, bannerRoot->get_localPosition().y, 1e-3f);
    // Shown, it leaves the level timer at the top of the view readable.
    ZizavEngine::GameObject* timer = ZizavEngine::GameObject::Find(System::String::New(Manifest::LevelTimer::kObject));
    ASSERT_NE(nullptr, timer);
    const auto boundsBelow = [](ZizavEngine::GameObject* root) {
        plat::do2rur::Array<ZizavEngine::Component*>* renderers = root->GetComponentsInChildren(Cobblecart::TypeOfClass<ZizavEngine::Renderer>(), false);
        float box[4] = {1e9f, 1e9f, -1e9f, -1e9f};
        for (std::int32_t i = 0; renderers != nullptr && i < renderers->Length(); ++i)
            if (auto* renderer = plat::do2rur::As<ZizavEngine::Renderer>((*renderers)[i]); renderer != nullptr && renderer->get_enabled())
            {
                const ZizavEngine::Bounds b = renderer->get_bounds();
                box[0] = std::min(box[0], b.m_Center.x - b.m_Extents.x);
                box[1] = std::min(box[1], b.m_Center.y - b.m_Extents.y);
                box[2] = std::max(box[2], b.m_Center.x + b.m_Extents.x);
                box[3] = std::max(box[3], b.m_Center.y + b.m_Extents.y);
            }
        return std::array<float, 4> {box[0], box[1], box[2], box[3]};
    };
    const std::array<float, 4> shown = boundsBelow(bannerRoot->get_gameObject()), clock = boundsBelow(timer);
    ASSERT_LT(shown[0], shown[2]);
    ASSERT_LT(clock[0], clock[2]);
    EXPECT_TRUE(shown[0] >= clock[2] || shown[2] <= clock[0] || shown[1] >= clock[3] || shown[3] <= clock[1])
        << "banner " << shown[0] << ".." << shown[2] << " x " << shown[1] << ".." << shown[3] << ", timer " << clock[0] << ".." << clock[2] << " x " << clock[1] << ".." << clock[3];
    ASSERT_TRUE(s_Harness->Frames(150));
    EXPECT_NEAR(Screens::kBannerParkedY, bannerRoot->get_localPosition().y, 1e-3f);

    // A damaged file is refused; the next change writes it anew from the table.
    for (std::size_t size : {std::size_t {10}, std::size_t {0}})
    {
        std::string bytes;
        {
            std::ifstream in(path, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        bytes = size == 0 ? std::string(1, static_cast<char>(bytes[0] ^ 1)) + bytes.substr(1) : bytes.substr(0, size);
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << bytes;
        }
        ASSERT_TRUE(s_Harness->Step([&] { EXPECT_FALSE(store->Load()); }));
        EXPECT_EQ(size == 0 ? Cobblecart::AchievementFile::LoadResult::kBadDigest : Cobblecart::AchievementFile::LoadResult::kTooShort, store->get_LastLoad());
        ASSERT_TRUE(s_Harness->Step([&] { store->SetProgress(Manifest::Achievements::kCaptureZone, 50.0, false, false); }));
        onDisk.clear();
        ASSERT_EQ(Cobblecart::AchievementFile::LoadResult::kLoaded, Cobblecart::AchievementFile(path, Screens::kAchievementKeyText).Load(onDisk));
        EXPECT_EQ(50.0, onDisk[Manifest::Achievements::kCaptureZone].percent);
    }
}

TEST_F(GameScreensStartup, CoinsTouchedByTheMachinePayOncePerLevelDoubledUnderTheBoostAndTheCounterCountsThem)
{
    Cobblecart::LevelManager* level = LoadLevel();
    ASSERT_NE(nullptr, level);
    Cobblecart::ContraptionController* machine = level->get_Contraption();
    ASSERT_NE(nullptr, machine);
    GameObject* camera = FindRoot(Level::kCamera);
    ASSERT_NE(nullptr, camera);
    // Without collectibles in the level the counter stays hidden.
    Cobblecart::CollectedCounter* counter = nullptr;
    ZizavEngine::GameObject* prefab = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* eye = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(camera));
        ZizavEngine::Transform* found = eye->get_transform()->Find(System::String::New(Screens::kCollectedCounter));
        ASSERT_NE(nullptr, found);
        counter = Cobblecart::GetComponentOf<Cobblecart::CollectedCounter>(found->get_gameObject());
        prefab = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(FindRoot(Screens::kCollectiblePrefab)));
    }));
    ASSERT_NE(nullptr, counter);
    ASSERT_NE(nullptr, prefab);
    EXPECT_FALSE(counter->get_gameObject()->get_activeSelf());

    // The remote configuration pays 3 coins and 5 experience points a collectible; the level
    // places two coins.
    Cobblecart::GameDataTable::SetValue(Screens::kCollectibleRewardTable, Screens::kCollectibleRewardKey, "3");
    Cobblecart::GameDataTable::SetValue(Cobblecart::ExperienceMeter::ExperienceAmountTable, "CollectibleTaken", "5");
    Cobblecart::TypedEvent<Cobblecart::CollectibleCollectedEvent>::AddListener(nullptr, &OnAnyCollected);
    s_CollectEvents = s_OwnCollects = 0;
    Cobblecart::Collectible* coins[2] = {};
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* group = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(Screens::IdOwnNameMarker));
        for (int i = 0; i < 2; ++i)
        {
            auto* coin = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab));
            coin->set_name(System::String::New(i == 0 ? "CoinA" : "CoinB"));
            coin->get_transform()->SetParent(group->get_transform());
            coin->SetActive(true);
            coins[i] = Cobblecart::GetComponentOf<Cobblecart::Collectible>(coin);
        }
        EXPECT_EQ("CoinA", coins[0]->GetId());
        coins[0]->add_Collected(ZizavEngine::Events::ZizavAction<>::Bind<&OnOwnCollected>());
    }));
    ASSERT_NE(nullptr, coins[1]);
    const int coinsBefore = Cobblecart::GameProgress::GetCurrencyB();
    int pointsBefore = 0;
    ASSERT_TRUE(s_Harness->Step([&] { pointsBefore = Cobblecart::ExperienceMeter::get_Instance()->get_Points(); }));
    const int effectsBefore = Cobblecart::RisingPopup::get_SpawnCount();
    // The run starts; each coin is put where a part of the machine is, and the part takes it.
    const auto touch = [&](Cobblecart::Collectible* coin, int x, int y) {
        return s_Harness->Step([&] {
            Cobblecart::BasePart* part = machine->FindPartAt(x, y);
            ASSERT_NE(nullptr, part);
            coin->get_transform()->set_position(part->Position());
        }) && s_Harness->Frames(4);
    };
    ASSERT_TRUE(s_Harness->Step([&] { level->SetGameState(Cobblecart::GameState::Running); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(touch(coins[0], 0, 1));
    EXPECT_TRUE(coins[0]->get_Inactive());
    EXPECT_EQ(coinsBefore + 3, Cobblecart::GameProgress::GetCurrencyB());
    EXPECT_EQ(pointsBefore + 5, Cobblecart::ExperienceMeter::get_Instance()->get_Points());
    EXPECT_EQ(1, s_CollectEvents);
    EXPECT_EQ(1, s_OwnCollects);
    // One coin effect a coin paid: the first at once, the others a second apart (counted at the end).
    EXPECT_EQ(effectsBefore + 1, Cobblecart::RisingPopup::get_SpawnCount());
    EXPECT_TRUE(counter->get_gameObject()->get_activeSelf());
    EXPECT_EQ("01/2", counter->mainText->get_text()->ToUtf8());
    EXPECT_EQ("01/2", counter->shadowText->get_text()->ToUtf8());
    // The coin beside the count swells and the sparks go off at the collect.
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Transform* coin = counter->get_transform()->Find(System::String::New(Screens::kCounterCoin));
        ZizavEngine::Transform* sparks = counter->get_transform()->Find(System::String::New(Screens::kCounterSparks));
        ASSERT_NE(nullptr, coin);
        ASSERT_NE(nullptr, sparks);
        auto* pulse = Cobblecart::GetComponentOf<ZizavEngine::Animation>(coin->get_gameObject());
        auto* burst = Cobblecart::GetComponentOf<ZizavEngine::ParticleSystem>(sparks->get_gameObject());
        ASSERT_NE(nullptr, pulse);
        ASSERT_NE(nullptr, burst);
        EXPECT_TRUE(pulse->get_isPlaying());
        EXPECT_TRUE(burst->get_isPlaying());
    }));
    EXPECT_FALSE(Cobblecart::GetComponentOf<ZizavEngine::Renderer>(coins[0]->get_gameObject())->get_enabled());
    // Under the rewarded video's boost the second coin pays double.
    ASSERT_TRUE(s_Harness->Step([&] { SetRewardedBoostRunning(true); }));
    ASSERT_TRUE(Cobblecart::Cooldown::get_IsActive());
    ASSERT_TRUE(touch(coins[1], 1, 1));
    EXPECT_EQ(coinsBefore + 9, Cobblecart::GameProgress::GetCurrencyB());
    EXPECT_EQ(pointsBefore + 15, Cobblecart::ExperienceMeter::get_Instance()->get_Points()) << "the boost doubles the experience too";
    EXPECT_EQ("02/2", counter->mainText->get_text()->ToUtf8());
    EXPECT_EQ(1, s_OwnCollects) << "the other coin's collect is not this one's";
    ASSERT_TRUE(s_Harness->Step([&] {
        SetRewardedBoostRunning(false);
    }));
    ASSERT_FALSE(Cobblecart::Cooldown::get_IsActive());

    // A new attempt before the level is completed pays again; once the level is completed with
    // the coin taken, it pays nothing, though the collect is still announced.
    ASSERT_TRUE(s_Harness->Step([&] { coins[0]->ResetItem(); }));
    ASSERT_TRUE(touch(coins[0], 0, 1));
    EXPECT_EQ(coinsBefore + 12, Cobblecart::GameProgress::GetCurrencyB());
    const std::string scene = Level::kSceneName;
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::GameStateChangedEvent>::Send(Cobblecart::GameStateChangedEvent {Cobblecart::GameState::GoalReached, Cobblecart::GameState::Running}); }));
    EXPECT_EQ(2, Cobblecart::Collectible::GetState(scene, "CoinA"));
    EXPECT_EQ(2, Cobblecart::Collectible::GetState(scene, "CoinB"));
    const int eventsBefore = s_CollectEvents;
    ASSERT_TRUE(s_Harness->Step([&] { coins[0]->Collect(); }));
    EXPECT_EQ(coinsBefore + 12, Cobblecart::GameProgress::GetCurrencyB());
    EXPECT_EQ(eventsBefore + 1, s_CollectEvents);
    EXPECT_EQ(3, s_OwnCollects);
    // Twelve coins were paid: as many coin effects.
    for (int frame = 0; frame < 4000 && Cobblecart::RisingPopup::get_SpawnCount() < effectsBefore + 12; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(effectsBefore + 12, Cobblecart::RisingPopup::get_SpawnCount());
    EXPECT_EQ("02/2", counter->mainText->get_text()->ToUtf8());
    Cobblecart::TypedEvent<Cobblecart::CollectibleCollectedEvent>::RemoveListener(nullptr, &OnAnyCollected);
    Cobblecart::GameDataTable::Clear();
}

TEST_F(GameScreensStartup, TheAdPlacementsRegisterWithTheServiceReportTheirStatesAndCountImpressions)
{
    ASSERT_NE(nullptr, LoadLevel());
    Cobblecart::LocalAdsService ads;
    namespace Ads = Cobblecart;
    using Cobblecart::AdPlacements;
    // Without the service nothing is shown.
    ASSERT_TRUE(s_Harness->Step([&] { AdPlacements::set_Service(nullptr); }));
    EXPECT_FALSE(AdPlacements::Show(AdPlacements::kP1));
    // Once it is up, every placement registers: the content ones with their handlers, the framed
    // one with its rectangle on this 1024 by 768 screen.
    ASSERT_TRUE(s_Harness->Step([&] { AdPlacements::set_Service(&ads); }));
    ASSERT_TRUE(AdPlacements::IsInitialized());
    EXPECT_EQ(1, ads.sessions);
    for (const char* name : {AdPlacements::kContent[0], AdPlacements::kContent[3], AdPlacements::kP1, AdPlacements::kP2, AdPlacements::kP3, AdPlacements::kP4, AdPlacements::kP5})
        EXPECT_NE(nullptr, ads.Find(name)) << name;
    EXPECT_TRUE(ads.Find(AdPlacements::kContent[0])->hasContent);
    EXPECT_EQ(nullptr, ads.Find(AdPlacements::kP8));
    const Ads::LocalAdsService::Placement* framed = ads.Find(AdPlacements::kFramed);
    ASSERT_NE(nullptr, framed);
    ASSERT_TRUE(framed->normalized);
    const AdPlacements::Frame expected = AdPlacements::LayoutFrame(static_cast<float>(ZizavEngine::Screen::get_width()), static_cast<float>(ZizavEngine::Screen::get_height()));
    EXPECT_FLOAT_EQ(expected.x, framed->rect[0]);
    EXPECT_FLOAT_EQ(expected.height, framed->rect[3]);
    EXPECT_FALSE(AdPlacements::IsKnown(AdPlacements::kFramed));
    EXPECT_EQ(4, AdPlacements::KnownState(AdPlacements::kP1));

    // The network reports P1 ready; showing it counts an impression and restarts the
    // interstitial cool-down; P3 counts but leaves the cool-down alone.
    Cobblecart::TypedEvent<Cobblecart::AdStateChangedEvent>::AddListener(nullptr, &OnAdState);
    s_AdStates.clear();
    const int impressions = AdPlacements::GetImpressions(AdPlacements::kP1);
    const int restarts = Cobblecart::InterstitialCooldown::get_RestartCount();
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_FALSE(AdPlacements::Show(AdPlacements::kFramed));
        ads.ReportState(AdPlacements::kP1, 3);
        EXPECT_TRUE(AdPlacements::IsReady(AdPlacements::kP1));
        EXPECT_TRUE(AdPlacements::Show(AdPlacements::kP1));
    }));
    EXPECT_EQ(1, AdPlacements::KnownState(AdPlacements::kP1));
    EXPECT_TRUE(AdPlacements::IsAnyShowing());
    EXPECT_EQ(impressions + 1, AdPlacements::GetImpressions(AdPlacements::kP1));
    EXPECT_EQ(restarts + 1, Cobblecart::InterstitialCooldown::get_RestartCount());
    EXPECT_GT(Cobblecart::InterstitialCooldown::get_NextAllowedTime(), 239.0);
    ASSERT_EQ(2u, s_AdStates.size());
    EXPECT_EQ((std::pair<std::string, int> {AdPlacements::kP1, 1}), s_AdStates[1]);
    ASSERT_TRUE(s_Harness->Step([&] {
        ads.ReportState(AdPlacements::kP3, 1);
        ads.ReportState(AdPlacements::kP1, 4);
    }));
    EXPECT_EQ(1, AdPlacements::GetImpressions(AdPlacements::kP3));
    EXPECT_EQ(restarts + 1, Cobblecart::InterstitialCooldown::get_RestartCount());
    EXPECT_EQ(4, AdPlacements::KnownState(AdPlacements::kP1));
    EXPECT_EQ(impressions + 1, AdPlacements::GetImpressions(AdPlacements::kP1));
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_TRUE(AdPlacements::ClickC3()); }));
    EXPECT_EQ((std::vector<std::string> {AdPlacements::kContent[2]}), ads.clicks);
    Cobblecart::TypedEvent<Cobblecart::AdStateChangedEvent>::RemoveListener(nullptr, &OnAdState);
    ASSERT_TRUE(s_Harness->Step([&] { AdPlacements::set_Service(nullptr); }));
}

TEST_F(GameScreensStartup, ATapLeavesTheScreenOnlyAfterItsFirstSecondAndOnlyOnce)
{
    ASSERT_NE(nullptr, LoadLevel());
    Cobblecart::ContinueOnTap* label = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        label = Cobblecart::AddComponentTo<Cobblecart::ContinueOnTap>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("ContinueLabel")));
    }));
    ASSERT_NE(nullptr, label);
    const auto tap = [&] {
        s_Pointer.position = ZizavEngine::Vector3 {100.0f, 100.0f, 0.0f};
        s_Pointer.pressed = true;
        s_Pointer.held = true;
        s_Pointer.touchCount = 1;
        const bool stepped = s_Harness->Frames(1);
        s_Pointer.released = true;
        s_Pointer.held = false;
        s_Pointer.touchCount = 0;
        return stepped && s_Harness->Frames(1);
    };
    // Within the first second a tap does nothing.
    ASSERT_TRUE(s_Harness->Frames(10));
    ASSERT_TRUE(tap());
    EXPECT_FALSE(label->get_Continued());
    ASSERT_TRUE(s_Harness->Frames(60));
    ASSERT_TRUE(tap());
    EXPECT_TRUE(label->get_Continued());
}

TEST_F(GameScreensStartup, AValueSetJustBeforeAnotherSceneOpensTheProgressStoreIsKept)
{
    ASSERT_NE(nullptr, LoadLevel());
    // A value set in the frame a scene's own progress object wakes, before any per-frame save:
    // the waking object opens the store from its file again.
    const std::string key = "cobblecart.test.lateValue";
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::SetInt(key, 41);
        Cobblecart::AddComponentTo<Cobblecart::GameProgress>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("SecondProgress")));
        EXPECT_EQ(41, Cobblecart::GameProgress::GetInt(key, 0));
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(41, Cobblecart::GameProgress::GetInt(key, 0));
}

std::vector<std::string> s_RateOpened;
bool RecordRateOpen(const char* url)
{
    s_RateOpened.emplace_back(url != nullptr ? url : "");
    return true;
}

std::shared_ptr<plat::ui::AlertView> RateAlert()
{
    for (const auto& alert : plat::ui::AlertView::Visible())
        if (alert->Title() == std::string("Enjoying Cobblecart?"))
            return alert;
    return nullptr;
}

// The boot scene's prompt counts the game's starts; each start here is a new prompt object, as a
// new run's boot scene brings one.
TEST_F(GameScreensStartup, TheRatingAlertComesEveryFifteenthStartUntilItIsAnswered)
{
    namespace Rate = Manifest::RatePrompt;
    using Prompts = Cobblecart::GenericSingleton<Cobblecart::RatePrompt>;
    for (int frame = 0; frame < 600 && Prompts::GetStoredInstance() == nullptr; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_NE(nullptr, Prompts::GetStoredInstance());
    const auto start = [&](int stored, bool answered) {
        return s_Harness->Step([&] {
            if (Cobblecart::RatePrompt* old = Prompts::GetStoredInstance())
                ZizavEngine::Object::DestroyImmediate(old->get_gameObject());
            Cobblecart::GameProgress::SetInt(Rate::kCounterKey, stored);
            Cobblecart::GameProgress::SetBool(Rate::kAnsweredKey, answered);
            Cobblecart::AddComponentTo<Cobblecart::RatePrompt>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(Rate::kObject)));
        });
    };
    const plat::URLOpener openerBefore = plat::SetURLOpener(&RecordRateOpen);
    s_RateOpened.clear();

    // Stored 13: this start stores 14 and asks nothing.
    ASSERT_TRUE(start(13, false));
    EXPECT_EQ(14, Cobblecart::GameProgress::GetInt(Rate::kCounterKey, -1));
    ASSERT_TRUE(s_Harness->Frames(90, 1.0 / 30));
    EXPECT_EQ(nullptr, RateAlert());
    // Stored 14: the fifteenth start stores 0 and asks a second later.
    ASSERT_TRUE(start(14, false));
    EXPECT_EQ(0, Cobblecart::GameProgress::GetInt(Rate::kCounterKey, -1));
    ASSERT_TRUE(s_Harness->Frames(15, 1.0 / 30));
    EXPECT_EQ(nullptr, RateAlert());
    ASSERT_TRUE(s_Harness->Frames(30, 1.0 / 30));
    std::shared_ptr<plat::ui::AlertView> alert = RateAlert();
    ASSERT_NE(nullptr, alert);
    EXPECT_EQ("If you like building machines with us, please take a moment to rate the game.", alert->Message());
    ASSERT_EQ(2u, alert->Buttons().size());
    EXPECT_EQ("No, thanks", alert->Buttons()[0]);
    EXPECT_EQ("Rate now", alert->Buttons()[1]);
    // Later: answered, no store page.
    ASSERT_TRUE(alert->TapButton(0));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_TRUE(Cobblecart::GameProgress::GetBool(Rate::kAnsweredKey, false));
    EXPECT_TRUE(s_RateOpened.empty());
    // Once answered, starts are no longer counted and nothing is asked.
    ASSERT_TRUE(start(14, true));
    EXPECT_EQ(14, Cobblecart::GameProgress::GetInt(Rate::kCounterKey, -1));
    ASSERT_TRUE(s_Harness->Frames(60, 1.0 / 30));
    EXPECT_EQ(nullptr, RateAlert());
    // Rate: the store's rating page opens, and it is answered too.
    ASSERT_TRUE(start(14, false));
    ASSERT_TRUE(s_Harness->Frames(45, 1.0 / 30));
    alert = RateAlert();
    ASSERT_NE(nullptr, alert);
    ASSERT_TRUE(alert->TapButton(1));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_TRUE(Cobblecart::GameProgress::GetBool(Rate::kAnsweredKey, false));
    ASSERT_EQ(1u, s_RateOpened.size());
    EXPECT_NE(std::string::npos, s_RateOpened[0].find(Cobblecart::ExternalLinks::PathOf(Cobblecart::RatePrompt::kStoreRatingLink)));
    plat::SetURLOpener(openerBefore);
}

TEST_F(GameScreensStartup, AnAchievementZoneCompletesItsAchievementWhenAMachinePartEntersIt)
{
    Cobblecart::LevelManager* level = LoadLevel();
    ASSERT_NE(nullptr, level);
    Cobblecart::AchievementStore* store = Cobblecart::GenericSingleton<Cobblecart::AchievementStore>::GetInstance();
    ASSERT_NE(nullptr, store);
    auto* reporter = Cobblecart::GenericSingleton<Cobblecart::AchievementReporter>::GetInstance();
    ASSERT_NE(nullptr, reporter);
    const std::string open = "cobblecart.test.zone";
    const std::string done = "cobblecart.test.zoneDone";
    Cobblecart::AchievementTrigger* zone = nullptr;
    Cobblecart::AchievementTrigger* finished = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        store->SetProgress(done, 100.0, true, true);
        const auto make = [](const std::string& id) {
            auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestAchievementZone"));
            Cobblecart::AddComponentTo<ZizavEngine::BoxCollider>(object)->set_isTrigger(true);
            auto* trigger = Cobblecart::AddComponentTo<Cobblecart::AchievementTrigger>(object);
            trigger->achievementId = System::String::New(id.c_str());
            return trigger;
        };
        zone = make(open);
        finished = make(done);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    // The one whose achievement is complete went at its start.
    EXPECT_FALSE(Cobblecart::IsAlive(finished));
    ASSERT_TRUE(Cobblecart::IsAlive(zone));
    plat::do2rur::Array<ZizavEngine::Component*>* parts = level->get_Contraption()->get_gameObject()->GetComponentsInChildren(Cobblecart::TypeOfClass<Cobblecart::BasePart>(), true);
    ASSERT_TRUE(parts != nullptr && parts->Length() > 0);
    ASSERT_TRUE(s_Harness->Step([&] {
        // Something that is not a machine part does nothing.
        auto* stone = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestStone"));
        zone->OnTriggerEnter(Cobblecart::AddComponentTo<ZizavEngine::BoxCollider>(stone));
        EXPECT_EQ(0.0, reporter->GetProgress(System::String::New(open.c_str())));
        ZizavEngine::GameObject* part = (*parts)[0]->get_gameObject();
        auto* collider = Cobblecart::GetComponentOf<ZizavEngine::Collider>(part);
        if (collider == nullptr)
            collider = Cobblecart::AddComponentTo<ZizavEngine::BoxCollider>(part);
        zone->OnTriggerEnter(collider);
        EXPECT_EQ(100.0, reporter->GetProgress(System::String::New(open.c_str())));
        EXPECT_TRUE(store->GetProgress(open).isComplete);
        ZizavEngine::Object::Destroy(stone);
        ZizavEngine::Object::Destroy(zone->get_gameObject());
    }));
}

std::map<std::string, int> s_OfferCalls;
template<const char* Name>
void CountOfferCall(System::Object*)
{
    ++s_OfferCalls[Name];
}
constexpr char kOfferFailed[] = "failed";
constexpr char kOfferReady[] = "ready";
constexpr char kOfferPreparing[] = "preparing";
constexpr char kOfferResult0[] = "result0";
constexpr char kOfferResult2[] = "result2";
constexpr char kOfferNotShown[] = "notShown";
bool s_OfferOnline = true;
void ScriptedOfferAnswer(Cobblecart::GameCallbackDelegate* callback)
{
    callback->Invoke(s_OfferOnline);
}

Cobblecart::AdOfferFlow* NewOffer(const char* placement)
{
    auto* flow = plat::do2rur::New<Cobblecart::AdOfferFlow>(System::String::New(placement));
    using Flow = Cobblecart::AdOfferFlow;
    Flow::SetHandler(flow->onFailed, &CountOfferCall<kOfferFailed>);
    Flow::SetHandler(flow->onReady, &CountOfferCall<kOfferReady>);
    Flow::SetHandler(flow->onPreparing, &CountOfferCall<kOfferPreparing>);
    Flow::SetHandler(flow->onResult0, &CountOfferCall<kOfferResult0>);
    Flow::SetHandler(flow->onResult2, &CountOfferCall<kOfferResult2>);
    Flow::SetHandler(flow->onNotShown, &CountOfferCall<kOfferNotShown>);
    return flow;
}

TEST_F(GameScreensStartup, AnAdOfferRunsFromItsCheckToTheEndOfTheAdPausingTheGameWhileItPlays)
{
    ASSERT_NE(nullptr, LoadLevel());
    using Cobblecart::AdPlacements;
    using Flow = Cobblecart::AdOfferFlow;
    Cobblecart::LocalAdsService ads;
    const plat::DeviceProfile profileBefore = plat::GetDeviceProfile();
    plat::DeviceProfile online = profileBefore;
    online.reachabilityFlags = 0x2;
    plat::SetDeviceProfile(online);
    Cobblecart::InternetCheck::set_Provider(&ScriptedOfferAnswer);
    s_OfferOnline = true;
    s_OfferCalls.clear();
    Flow* flow = nullptr;
    Flow* other = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        AdPlacements::set_Service(&ads);
        Cobblecart::GameTime::SetPaused(false);
        // Not ready: preparing, then waiting for the network's report.
        flow = NewOffer(AdPlacements::kP2);
        EXPECT_EQ(Flow::kIdle, flow->get_State());
        flow->Prepare();
        EXPECT_EQ(Flow::kPreparing, flow->get_State());
        EXPECT_EQ(1, s_OfferCalls[kOfferPreparing]);
        // A report for another placement changes nothing; "loading" sends it waiting, "ready" readies it.
        ads.ReportState(AdPlacements::kP1, 4);
        EXPECT_EQ(Flow::kPreparing, flow->get_State());
        ads.ReportState(AdPlacements::kP2, 4);
        EXPECT_EQ(Flow::kWaiting, flow->get_State());
        ads.ReportState(AdPlacements::kP2, 3);
        EXPECT_EQ(Flow::kReady, flow->get_State());
        EXPECT_EQ(1, s_OfferCalls[kOfferReady]);
        // Ready already: a second Prepare calls nothing more.
        flow->Prepare();
        flow->Prepare();
        EXPECT_EQ(1, s_OfferCalls[kOfferReady]);
        // Shown: the game pauses while the ad plays and the input waits.
        flow->Present();
        EXPECT_TRUE(Cobblecart::GameTime::get_IsPaused());
        ads.ReportReward(AdPlacements::kP2, 1, "");
        EXPECT_EQ(Flow::kPlaying, flow->get_State());
        EXPECT_TRUE(Cobblecart::GameTime::get_IsPaused());
        EXPECT_FALSE(Cobblecart::GenericSingleton<Cobblecart::GuiManager>::GetInstance()->get_enabled());
        ads.ReportReward(AdPlacements::kP2, 0, "");
        EXPECT_EQ(Flow::kEndedResult0, flow->get_State());
        EXPECT_EQ(1, s_OfferCalls[kOfferResult0]);
        EXPECT_FALSE(Cobblecart::GameTime::get_IsPaused());
        EXPECT_TRUE(Cobblecart::GenericSingleton<Cobblecart::GuiManager>::GetInstance()->get_enabled());
        // Offline when shown: not shown, and failed.
        s_OfferOnline = false;
        flow->Present();
        EXPECT_EQ(1, s_OfferCalls[kOfferNotShown]);
        EXPECT_EQ(Flow::kFailed, flow->get_State());
        EXPECT_EQ(1, s_OfferCalls[kOfferFailed]);
        // Disposed, it hears nothing.
        flow->Dispose();
        EXPECT_TRUE(flow->get_IsDisposed());
        ads.ReportReward(AdPlacements::kP2, 2, "");
        EXPECT_EQ(0, s_OfferCalls[kOfferResult2]);
        EXPECT_EQ(Flow::kFailed, flow->get_State());
    }));
    // A placement that never gets ready: the offer fails once ten seconds of real time have passed.
    s_OfferOnline = true;
    s_OfferCalls.clear();
    ASSERT_TRUE(s_Harness->Step([&] {
        other = NewOffer(AdPlacements::kP3);
        other->Prepare();
        ads.ReportState(AdPlacements::kP3, 4);
        EXPECT_EQ(Flow::kWaiting, other->get_State());
    }));
    ASSERT_TRUE(s_Harness->Frames(18, 0.5));
    EXPECT_EQ(Flow::kWaiting, other->get_State());
    EXPECT_EQ(0, s_OfferCalls[kOfferFailed]);
    ASSERT_TRUE(s_Harness->Frames(6, 0.5));
    EXPECT_EQ(1, s_OfferCalls[kOfferFailed]);
    // Still preparing after the limit fails as well.
    s_OfferCalls.clear();
    ASSERT_TRUE(s_Harness->Step([&] {
        other->Dispose();
        other = NewOffer(AdPlacements::kP4);
        other->Prepare();
        EXPECT_EQ(Flow::kPreparing, other->get_State());
    }));
    ASSERT_TRUE(s_Harness->Frames(24, 0.5));
    EXPECT_EQ(Flow::kFailed, other->get_State());
    EXPECT_EQ(1, s_OfferCalls[kOfferFailed]);
    // No network at all: preparing, then failed at once.
    plat::DeviceProfile none = profileBefore;
    none.reachabilityFlags = std::nullopt;
    plat::SetDeviceProfile(none);
    s_OfferCalls.clear();
    ASSERT_TRUE(s_Harness->Step([&] {
        other->Dispose();
        other = NewOffer(AdPlacements::kP4);
        other->Prepare();
        EXPECT_EQ(1, s_OfferCalls[kOfferPreparing]);
        EXPECT_EQ(1, s_OfferCalls[kOfferFailed]);
        EXPECT_EQ(Flow::kFailed, other->get_State());
        // Cancelled: idle, failed once more.
        other->Cancel();
        EXPECT_EQ(Flow::kIdle, other->get_State());
        EXPECT_EQ(2, s_OfferCalls[kOfferFailed]);
        other->Dispose();
        AdPlacements::set_Service(nullptr);
    }));
    plat::SetDeviceProfile(profileBefore);
    Cobblecart::InternetCheck::set_Provider(nullptr);
}

TEST_F(GameScreensStartup, TheFirstBumpOfAMachinePartIntoABumpObjectCompletesItsAchievementOnce)
{
    Cobblecart::LevelManager* level = LoadLevel();
    ASSERT_NE(nullptr, level);
    auto* reporter = Cobblecart::GenericSingleton<Cobblecart::AchievementReporter>::GetInstance();
    ASSERT_NE(nullptr, reporter);
    plat::do2rur::Array<ZizavEngine::Component*>* parts = level->get_Contraption()->get_gameObject()->GetComponentsInChildren(Cobblecart::TypeOfClass<Cobblecart::BasePart>(), true);
    ASSERT_TRUE(parts != nullptr && parts->Length() > 0);
    System::String* bump = System::String::New(Manifest::Achievements::kBump);
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::CollisionAchievement::ResetReported();
        const auto hit = [](ZizavEngine::Collider* collider) {
            auto* collision = plat::do2rur::New<ZizavEngine::Collision>();
            collision->m_Collider = collider;
            return collision;
        };
        auto* stone = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestBumpStone"));
        ZizavEngine::Collider* other = Cobblecart::AddComponentTo<ZizavEngine::BoxCollider>(stone);
        ZizavEngine::GameObject* partObject = (*parts)[0]->get_gameObject();
        ZizavEngine::Collider* part = Cobblecart::GetComponentOf<ZizavEngine::Collider>(partObject);
        if (part == nullptr)
            part = Cobblecart::AddComponentTo<ZizavEngine::BoxCollider>(partObject);
        // Something other than a part: nothing.
        EXPECT_FALSE(Cobblecart::CollisionAchievement::Check(hit(other)));
        EXPECT_EQ(0.0, reporter->GetProgress(bump));
        // Without the level flow nothing is reported either.
        Cobblecart::LevelFlowManager* flow = Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetStoredInstance();
        ASSERT_NE(nullptr, flow);
        Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::SetPersistentInstance(nullptr);
        EXPECT_FALSE(Cobblecart::CollisionAchievement::Check(hit(part)));
        Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::SetPersistentInstance(flow);
        EXPECT_EQ(0.0, reporter->GetProgress(bump));
        // A part: reported once; later bumps answer at once without a report.
        EXPECT_TRUE(Cobblecart::CollisionAchievement::Check(hit(part)));
        EXPECT_EQ(100.0, reporter->GetProgress(bump));
        EXPECT_TRUE(Cobblecart::CollisionAchievement::get_IsReported());
        EXPECT_TRUE(Cobblecart::CollisionAchievement::Check(hit(other)));
        EXPECT_TRUE(Cobblecart::CollisionAchievement::Check(nullptr));
        ZizavEngine::Object::Destroy(stone);
    }));
}

TEST_F(GameScreensStartup, ThePauseDialogsSoundButtonShowsTheSoundStateAndSwitchesIt)
{
    ASSERT_NE(nullptr, LoadLevel());
    GameObject* root = FindRoot(Screens::kPauseDialog);
    ASSERT_NE(nullptr, root);
    auto* dialog = ScriptOn<Cobblecart::Dialog>(root);
    ASSERT_NE(nullptr, dialog);
    auto* sounds = Cobblecart::GenericSingleton<Cobblecart::GameSoundManager>::GetInstance();
    ASSERT_NE(nullptr, sounds);
    const bool mutedBefore = sounds->IsMuted();
    ASSERT_TRUE(s_Harness->Step([&] {
        if (sounds->IsMuted())
            sounds->ToggleMute();
        dialog->get_gameObject()->SetActive(true);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ZizavEngine::Transform* found = Cobblecart::TransformSearch::FindDeepChild(dialog->get_transform(), System::String::New(Manifest::MuteButton::kObject));
    ASSERT_NE(nullptr, found);
    auto* button = Cobblecart::GetComponentOf<Cobblecart::MuteToggleButton>(found->get_gameObject());
    ASSERT_NE(nullptr, button);
    ASSERT_NE(nullptr, button->unmutedIcon);
    ASSERT_NE(nullptr, button->mutedIcon);
    EXPECT_NE(nullptr, Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(button->unmutedIcon));
    EXPECT_TRUE(button->unmutedIcon->get_activeSelf());
    EXPECT_FALSE(button->mutedIcon->get_activeSelf());
    // A tap on the button switches the sound off and crosses the speaker out; a second brings both back.
    ASSERT_TRUE(TapShownObject(*s_Harness, found->get_gameObject()));
    EXPECT_TRUE(sounds->IsMuted());
    EXPECT_TRUE(button->mutedIcon->get_activeSelf());
    EXPECT_FALSE(button->unmutedIcon->get_activeSelf());
    ASSERT_TRUE(TapShownObject(*s_Harness, found->get_gameObject()));
    EXPECT_FALSE(sounds->IsMuted());
    EXPECT_TRUE(button->unmutedIcon->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([&] {
        if (sounds->IsMuted() != mutedBefore)
            sounds->ToggleMute();
        dialog->get_gameObject()->SetActive(false);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
}
}
}
}
