// The cake race on the player and the default data set: the first level plays as a race on a
// track of two cakes; the clock waits until the machine has moved, the driving machine takes the
// cakes, each scores by the time left, the opponent's recorded race is replayed on its badge,
// and the finished race is kept as the best of its rotation slot and counted as a win. Runs in a
// process of its own.
#include "Scripts/Game/MachineTesting.h"

#include "Scripts/Engine/PhysicsModule.h"
#include "Scripts/Engine/TextRenderingModule.h"
#include "Scripts/Game/boot/BackendClient.h"
#include "Scripts/Game/common/EventChannel.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/level/GameDataTable.h"
#include "Scripts/Game/level/GameProgress.h"
#include "Scripts/Game/parts/MotorWheel.h"
#include "Scripts/Game/race/CakeRaceHud.h"
#include "Scripts/Game/race/CakeRaceMode.h"
#include "Scripts/Game/race/CakeRaceTracks.h"
#include "Scripts/Game/race/CollectableCake.h"

using namespace MachineTesting;

namespace
{
namespace Race = Manifest::CakeRace;
using Cobblecart::CakeRaceMode;
using Cobblecart::CakeRaceRecord;
using ZizavEngine::Vector3;

constexpr const char* kTrackId = "meadow-sprint";

// The race's codes as the channel delivers them; static data, seen by the collector.
int g_ClockStarts = 0;
int g_Finishes = 0;
void CountRaceEvent(System::Object*, const Cobblecart::CakeRaceEvent& event)
{
    if (event.code == Cobblecart::kRaceClockStarted)
        ++g_ClockStarts;
    if (event.code == Cobblecart::kRaceFinished)
        ++g_Finishes;
}

ZizavEngine::TextMesh* AddText(ZizavEngine::GameObject* parent, const char* name)
{
    auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(name));
    object->get_transform()->SetParent(parent->get_transform());
    return Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(object);
}

std::string TextOf(ZizavEngine::TextMesh* mesh)
{
    System::String* text = mesh != nullptr ? mesh->get_text() : nullptr;
    return text != nullptr ? text->ToUtf8() : std::string();
}

class GameCakeRaceStartup : public MachineStartup
{
protected:
    void TearDown() override
    {
        ASSERT_TRUE(s_Harness->Step([] {
            Cobblecart::EventChannel<Cobblecart::CakeRaceEvent>::RemoveListener(nullptr, &CountRaceEvent);
            CakeRaceMode::SetCurrentInfo(nullptr);
            CakeRaceMode::SetOpponentRecord(nullptr);
            CakeRaceMode::SetCurrentRecord(nullptr);
            Cobblecart::BackendClient::get_Instance().ClearPlayer();
        }));
    }

    // A trigger box with a cake under an inactive holder, as a prefab that never wakes: the
    // track's cakes are numbered from 0.
    static ZizavEngine::GameObject* MakeCakePrefab()
    {
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("CakePrefabs"));
        holder->SetActive(false);
        auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("CakeTemplate"));
        object->get_transform()->SetParent(holder->get_transform());
        object->get_transform()->set_position(Vector3 {0.0f, -500.0f, 0.0f});
        auto* box = Cobblecart::AddComponentTo<ZizavEngine::BoxCollider>(object);
        box->set_size(Vector3 {0.5f, 6.0f, 4.0f});
        box->set_isTrigger(true);
        Cobblecart::AddComponentTo<Cobblecart::CollectableCake>(object);
        return object;
    }

    static Cobblecart::ObjectLocation* At(ZizavEngine::GameObject* prefab, Vector3 position)
    {
        auto* location = plat::do2rur::New<Cobblecart::ObjectLocation>();
        location->position = position;
        location->rotation = ZizavEngine::Quaternion {0.0f, 0.0f, 0.0f, 1.0f};
        location->m_prefab = prefab;
        return location;
    }
};

TEST_F(GameCakeRaceStartup, TheMachineTakesTheTrackCakesOnTheRaceClockAndTheWonRaceIsKeptAsTheSlotsBest)
{
    Cobblecart::ContraptionController* machine =
        Build({{0, 1, PartTypes::kFrameBox}, {1, 1, PartTypes::kFrameBox}, {0, 2, PartTypes::kCore}, {0, 0, PartTypes::kMotorWheel}, {1, 0, PartTypes::kMotorWheel}});
    ASSERT_NE(nullptr, machine);
    auto* back = plat::do2rur::As<Cobblecart::MotorWheel>(machine->FindPartAt(0, 0));
    auto* front = plat::do2rur::As<Cobblecart::MotorWheel>(machine->FindPartAt(1, 0));
    ASSERT_NE(nullptr, back);
    ASSERT_NE(nullptr, front);

    CakeRaceMode* mode = nullptr;
    int winsBefore = 0;
    float startX = 0.0f;
    Cobblecart::RaceBadge* player = nullptr;
    Cobblecart::RaceBadge* rival = nullptr;
    Cobblecart::CakeRaceHud* hud = nullptr;
    ZizavEngine::TextMesh* clock = nullptr;
    ZizavEngine::TextMesh* playerScore = nullptr;
    ZizavEngine::TextMesh* rivalScore = nullptr;
    ZizavEngine::TextMesh* rivalName = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        g_ClockStarts = g_Finishes = 0;
        Cobblecart::EventChannel<Cobblecart::CakeRaceEvent>::AddListener(nullptr, &CountRaceEvent);
        for (int slot = 0; slot < Race::kRotationSlots; ++slot)
            Cobblecart::GameProgress::DeleteKey(CakeRaceMode::BestRecordKey(slot));
        Cobblecart::GameProgress::DeleteKey(Race::kSeasonIdKey);
        winsBefore = Cobblecart::GameProgress::GetInt(Race::kTotalWinsKey, 0);
        Cobblecart::GameDataTable::SetValue(Race::kRotationTable, "0", std::string("other-track,") + kTrackId);
        Cobblecart::BackendClient::get_Instance().SetPlayer("Racer|device-1");

        // Two cakes ahead of the machine, and an opponent of the player's level who took the
        // first with 29.9 s left.
        const Vector3 start = back->Position();
        startX = start.x;
        ZizavEngine::GameObject* prefab = MakeCakePrefab();
        auto* track = plat::do2rur::New<Cobblecart::CakeRaceInfo>(System::String::New("meadow"), 0);
        track->TrackId = System::String::New(kTrackId);
        track->TimeLimit = 30;
        track->m_cakeLocations = plat::do2rur::NewArray<Cobblecart::ObjectLocation*>(2);
        (*track->m_cakeLocations)[0] = At(prefab, Vector3 {start.x + 4.2f, start.y + 1.0f, 0.0f});
        (*track->m_cakeLocations)[1] = At(prefab, Vector3 {start.x + 4.6f, start.y + 1.0f, 0.0f});
        CakeRaceMode::SetCurrentInfo(track);
        auto* opponent = plat::do2rur::New<CakeRaceRecord>(System::String::New(kTrackId), System::String::New("Rival|x"), 1, false);
        opponent->SetEntry(0, 2990);
        CakeRaceMode::SetOpponentRecord(opponent);

        mode = plat::do2rur::New<CakeRaceMode>(m_Level);
        m_Level->set_GameMode(mode);
        mode->OnInitialized();

        // The race's display: the clock and its shadow, and the two badges.
        auto* display = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("RaceDisplay"));
        auto* badgeObjects = plat::do2rur::NewArray<Cobblecart::RaceBadge*>(2);
        for (int i = 0; i < 2; ++i)
        {
            auto* badgeObject = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(i == 0 ? "PlayerBadge" : "RivalBadge"));
            badgeObject->get_transform()->SetParent(display->get_transform());
            auto* badge = Cobblecart::AddComponentTo<Cobblecart::RaceBadge>(badgeObject);
            badge->scoreTexts = plat::do2rur::NewArray<ZizavEngine::TextMesh*>(1);
            (*badge->scoreTexts)[0] = AddText(badgeObject, "Score");
            badge->nameTexts = plat::do2rur::NewArray<ZizavEngine::TextMesh*>(1);
            (*badge->nameTexts)[0] = AddText(badgeObject, "Name");
            (*badgeObjects)[i] = badge;
        }
        player = (*badgeObjects)[0];
        rival = (*badgeObjects)[1];
        playerScore = (*player->scoreTexts)[0];
        rivalScore = (*rival->scoreTexts)[0];
        rivalName = (*rival->nameTexts)[0];
        hud = Cobblecart::AddComponentTo<Cobblecart::CakeRaceHud>(display);
        hud->badges = badgeObjects;
        hud->clockTexts = plat::do2rur::NewArray<ZizavEngine::TextMesh*>(2);
        (*hud->clockTexts)[0] = clock = AddText(display, "Clock");
        (*hud->clockTexts)[1] = AddText(display, "ClockShadow");
    }));
    ASSERT_NE(nullptr, mode);
    ASSERT_EQ(2, mode->get_CakeCount());
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(mode, hud->get_Mode());
    EXPECT_EQ("Rival", TextOf(rivalName));
    EXPECT_EQ("0", TextOf(playerScore));

    // The run starts the race: the clock stands at the limit until the machine moves.
    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Frames(20));
    EXPECT_TRUE(mode->get_RaceActive());
    ASSERT_NE(nullptr, CakeRaceMode::GetCurrentRecord());
    EXPECT_FALSE(mode->get_ClockStarted());
    EXPECT_FLOAT_EQ(30.0f, mode->get_TimeLeft());
    EXPECT_EQ("0:30.00", TextOf(clock));
    EXPECT_EQ("0", TextOf(rivalScore));
    EXPECT_EQ(0, g_ClockStarts);

    ASSERT_TRUE(s_Harness->Step([&] {
        back->Activate();
        front->Activate();
    }));
    for (int frame = 0; frame < 1200 && mode->get_RaceActive(); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_TRUE(mode->get_ClockStarted());
    EXPECT_EQ(1, g_ClockStarts);
    ASSERT_FALSE(mode->get_RaceActive()) << "the machine took " << mode->get_CollectedCount() << " of the cakes, at x " << back->Position().x << " y " << back->Position().y << " from " << startX;
    EXPECT_EQ(1, g_Finishes);

    // Both cakes were driven into; the last one finished the race with its own entry.
    CakeRaceRecord* record = CakeRaceMode::GetCurrentRecord();
    EXPECT_EQ(2, mode->get_CollectedCount());
    EXPECT_EQ(2, record->GetCollectedCount());
    EXPECT_EQ(2, record->GetEntryCount());
    const int first = record->GetEntry(0);
    const int second = record->GetEntry(1);
    EXPECT_GT(first, second);
    EXPECT_LT(first, 3000);
    EXPECT_EQ(CakeRaceRecord::EntryScore(false, first, record->level, false) + CakeRaceRecord::EntryScore(false, second, record->level, false), mode->get_Score());
    EXPECT_EQ(std::to_string(mode->get_Score()), TextOf(playerScore));
    EXPECT_EQ(2, player->get_StarsLit());
    EXPECT_EQ("Racer", CakeRaceRecord::FromText(record->ToText())->GetDisplayName());

    // The opponent's cake was credited as the clock passed 29.9 s; the player won.
    EXPECT_EQ(CakeRaceRecord::EntryScore(false, 2990, 1, false), mode->get_OpponentScore());
    EXPECT_EQ(std::to_string(mode->get_OpponentScore()), TextOf(rivalScore));
    EXPECT_EQ(1, rival->get_StarsLit());
    EXPECT_TRUE(mode->IsWinning());
    EXPECT_NE(-1, CakeRaceMode::GetLastReward());
    EXPECT_EQ(winsBefore + 1, Cobblecart::GameProgress::GetInt(Race::kTotalWinsKey, 0));

    // The track is the rotation's second: its best is the record driven.
    EXPECT_FALSE(Cobblecart::GameProgress::HasKey(CakeRaceMode::BestRecordKey(0)));
    ASSERT_TRUE(Cobblecart::GameProgress::HasKey(CakeRaceMode::BestRecordKey(1)));
    EXPECT_EQ(record->ToText(), Cobblecart::GameProgress::GetString(CakeRaceMode::BestRecordKey(1), ""));
    EXPECT_EQ(mode->get_Score(), CakeRaceMode::SumOfBests());
    // The clock stops with the race.
    const float stopped = mode->get_TimeLeft();
    ASSERT_TRUE(s_Harness->Frames(10));
    EXPECT_FLOAT_EQ(stopped, mode->get_TimeLeft());
}
}
