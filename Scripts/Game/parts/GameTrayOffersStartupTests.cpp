// The part types no level brings in as its own, offered in the trays of levels of the first
// episode beside those levels' parts, on the player and the default data set: each placed from
// its level's tray onto the machine the level starts with does its part in the run. Runs in a
// process of its own.
#include "Content/Manifest/parts/Air.h"
#include "Scripts/Game/level/LevelSetup.h"
#include "Scripts/Game/level/LevelFinish.h"
#include "Content/Manifest/parts/AreaEffects.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/parts/PartTypes.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/EpisodeSuiteTesting.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/contraption/PartTrayController.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/hanging/BalloonPart.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/parts/ExplosivePart.h"
#include "Scripts/Game/parts/SpringPusherPart.h"
#include "Scripts/Game/hanging/StickyLauncherPart.h"
#include "Scripts/Game/parts/RollingPart.h"
#include "Scripts/Game/parts/PartSinker.h"
#include "Scripts/Game/parts/SwitchableEffectPart.h"
#include "Scripts/Game/projectiles/StickyProjectile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace game_tray_offers_startup_tests
{
namespace
{
namespace PartTypes = Manifest::PartTypes;
using Cobblecart::IsAlive;

// A part placed from the tray onto the level's starting machine (frame boxes at (0..2, 1), the
// core at (1, 2)).
struct Placement
{
    int type;
    int x, y;
};

class GameTrayOffersStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-trayoffers-XXXXXX");
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootGamePlayer(*s_Harness));
        ASSERT_TRUE(episodesuite::OpenLevelSceneAndEnterEpisode(*s_Harness));
    }
    static void TearDownTestSuite()
    {
        EndPlayer(s_Harness);
        RemoveBundle(s_Bundle);
    }

    // The first episode's level of the name through the flow, once it builds; null when the
    // episode has none of the name.
    static Cobblecart::LevelManager* LoadNamedLevel(const std::string& name)
    {
        const std::vector<std::string> names = Cobblecart::LevelManager::GetLevelNames(0);
        const auto found = std::find(names.begin(), names.end(), name);
        if (found == names.end())
            return nullptr;
        return episodesuite::LoadLevel(*s_Harness, static_cast<int>(found - names.begin()));
    }

    // Each part placed from the level's tray, which offers the type once; the parts placed.
    static ::testing::AssertionResult PlaceFromTray(Cobblecart::LevelManager* level, const std::vector<Placement>& placements, std::vector<Cobblecart::BasePart*>& parts)
    {
        Cobblecart::PartTrayController* tray = Cobblecart::LevelSetup::Of(level)->GetBuildScreen();
        Cobblecart::ContraptionController* machine = level->get_Contraption();
        for (const Placement& place : placements)
        {
            const std::int32_t entry = tray->FindEntry(place.type);
            if (entry < 0)
                return ::testing::AssertionFailure() << "the tray does not offer part type " << place.type;
            if (tray->GetEntryCountLimit(entry) != 1)
                return ::testing::AssertionFailure() << "the tray offers " << tray->GetEntryCountLimit(entry) << " of part type " << place.type;
            bool placed = false;
            if (!s_Harness->Step([&] { placed = tray->TryPlaceFromTray(place.x, place.y, entry); }) || !placed)
                return ::testing::AssertionFailure() << "the tray refused part type " << place.type << " at " << place.x << "," << place.y;
            if (tray->GetRemaining(entry) != 0)
                return ::testing::AssertionFailure() << "part type " << place.type << " still remains in the tray";
            Cobblecart::BasePart* part = machine->FindPartAt(place.x, place.y);
            if (part == nullptr || part->partType != place.type)
                return ::testing::AssertionFailure() << "no part of type " << place.type << " at " << place.x << "," << place.y;
            parts.push_back(part);
        }
        return ::testing::AssertionSuccess();
    }

    static std::filesystem::path* s_Bundle;
    static plat::testing::LifecycleHarness* s_Harness;
};
std::filesystem::path* GameTrayOffersStartup::s_Bundle = nullptr;
plat::testing::LifecycleHarness* GameTrayOffersStartup::s_Harness = nullptr;

TEST_F(GameTrayOffersStartup, EveryPartTypeWithAPrefabIsOfferedByALevelOfTheFirstEpisode)
{
    Cobblecart::LevelCatalog* catalog = episodesuite::Flow()->levelData;
    ASSERT_NE(nullptr, catalog);
    Cobblecart::EpisodeData* episode = catalog->GetEpisode(0);
    ASSERT_NE(nullptr, episode);
    ASSERT_NE(nullptr, episode->levels);
    std::vector<int> offered;
    for (std::int32_t i = 0; i < episode->levels->Length(); ++i)
        if (Cobblecart::LevelRecord* record = (*episode->levels)[i]; record != nullptr && record->trayPartTypes != nullptr)
            for (std::int32_t j = 0; j < record->trayPartTypes->Length(); ++j)
                offered.push_back((*record->trayPartTypes)[j]);
    for (int type : Manifest::Level::kPrefabTypes)
    {
        // The core is on every machine a level starts with; no tray hands out a second. The race
        // flag is handed out by races alone.
        if (type == PartTypes::kCore || type == PartTypes::kRaceFlag)
            continue;
        EXPECT_TRUE(std::find(offered.begin(), offered.end(), type) != offered.end()) << "part type " << type;
    }
}

TEST_F(GameTrayOffersStartup, EachOfferedPartPlacedFromItsLevelsTrayActsInTheRun)
{
    // After the run started: the first part tapped (when `tap`), then frames until `acted` holds,
    // at most 120.
    const struct
    {
        const char* level;
        std::vector<Placement> placements;
        bool tap;
        std::function<bool(const std::vector<Cobblecart::BasePart*>&)> acted;
        const char* what;
    } cases[] = {
        // The balloon over a frame box flies, tied to the box below it.
        {Manifest::Air::kLevelName, {{PartTypes::kBalloon, 0, 2}}, false,
            [](const std::vector<Cobblecart::BasePart*>& parts) {
                auto* balloon = plat::do2rur::As<Cobblecart::BalloonPart>(parts[0]);
                return balloon != nullptr && balloon->partType == Cobblecart::BalloonPart::kFlyingType && balloon->GetSpring() != nullptr &&
                       balloon->GetAnchor() != nullptr && balloon->GetAnchor()->partType == PartTypes::kFrameBox;
            },
            "a balloon tied to a frame box"},
        // The pusher over a frame box shoots its piston out at it.
        {"Spring", {{PartTypes::kPusher, 0, 2}}, true,
            [](const std::vector<Cobblecart::BasePart*>& parts) {
                auto* pusher = plat::do2rur::As<Cobblecart::SpringPusherPart>(parts[0]);
                return pusher != nullptr && pusher->IsFired() && pusher->GetFrontPart() != nullptr && IsAlive(pusher->GetPiston()) &&
                       pusher->GetPiston()->get_activeInHierarchy();
            },
            "a fired pusher"},
        // The tapped impact explosive goes off, and its blast sets off the explosive beside it.
        {"Dunes", {{PartTypes::kImpactExplosive, 2, 2}, {PartTypes::kExplosive, 0, 2}}, true,
            [](const std::vector<Cobblecart::BasePart*>& parts) {
                auto* impact = plat::do2rur::As<Cobblecart::ImpactExplosivePart>(parts[0]);
                auto* explosive = plat::do2rur::As<Cobblecart::ExplosivePart>(parts[1]);
                return impact != nullptr && explosive != nullptr && impact->HasExploded() && explosive->HasExploded();
            },
            "both explosives gone off"},
        // The tapped sparkler switches on and sparkles.
        {Manifest::AreaEffects::kLevelName, {{PartTypes::kSparkler, 0, 2}}, true,
            [](const std::vector<Cobblecart::BasePart*>& parts) {
                auto* sparkler = plat::do2rur::As<Cobblecart::SwitchableEffectPart>(parts[0]);
                return sparkler != nullptr && sparkler->get_IsOn() && sparkler->particlesA->get_isPlaying();
            },
            "a sparkler switched on"},
        // The tapped sticky launcher beside the core fires its shot, which sticks ahead of the
        // machine and holds it on the line.
        {"Launch", {{PartTypes::kStickyLauncher, 2, 2}}, true,
            [](const std::vector<Cobblecart::BasePart*>& parts) {
                auto* launcher = plat::do2rur::As<Cobblecart::StickyLauncherPart>(parts[0]);
                return launcher != nullptr && launcher->state == Cobblecart::StickyLauncherPart::kHooked && IsAlive(launcher->get_Projectile()) &&
                       launcher->get_Projectile()->get_StickState() != Cobblecart::StickyProjectile::kFree &&
                       launcher->get_Projectile()->get_transform()->get_position().x > launcher->Position().x;
            },
            "a sticky shot stuck ahead"},
        // The drum under the core rolls with the machine, its rolling sound playing under it.
        {"Dunes", {{PartTypes::kRolling, 1, 0}}, false,
            [](const std::vector<Cobblecart::BasePart*>& parts) {
                auto* drum = plat::do2rur::As<Cobblecart::RollingPart>(parts[0]);
                ZizavEngine::AudioSource* sound = drum != nullptr ? drum->get_RollingSound() : nullptr;
                return IsAlive(sound) && sound->get_isPlaying() && sound->get_transform()->get_parent() == drum->get_transform() && drum->GetBody() != nullptr &&
                       drum->GetBody()->get_drag() == Cobblecart::RollingPart::kDrag;
            },
            "a rolling drum with its rolling sound"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.level);
        Cobblecart::LevelManager* level = LoadNamedLevel(c.level);
        ASSERT_NE(nullptr, level);
        std::vector<Cobblecart::BasePart*> parts;
        ASSERT_TRUE(PlaceFromTray(level, c.placements, parts));
        // Nothing acts while building.
        EXPECT_FALSE(c.acted(parts)) << c.what;
        bool started = false;
        ASSERT_TRUE(s_Harness->Step([&] { started = Cobblecart::LevelFinish::Of(level)->StartRun(); }));
        ASSERT_TRUE(started);
        ASSERT_TRUE(s_Harness->Frames(10));
        if (c.tap)
        {
            ASSERT_TRUE(s_Harness->Step([&] { parts[0]->Activate(); }));
        }
        bool acted = false;
        for (int frame = 0; frame < 120 && !acted; ++frame)
        {
            ASSERT_TRUE(s_Harness->Step([&] { acted = c.acted(parts); }));
            if (!acted)
            {
                ASSERT_TRUE(s_Harness->Frames(1));
            }
        }
        EXPECT_TRUE(acted) << c.what;
    }
}

TEST_F(GameTrayOffersStartup, TheSwitchyardsReedsSinkOnlyWhenItsEffectToggleReachesThemInTheStoredSolutionsRun)
{
    Cobblecart::LevelManager* level = LoadNamedLevel(Manifest::AreaEffects::kLevelName);
    ASSERT_NE(nullptr, level);
    plat::do2rur::Array<ZizavEngine::Object*>* found = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<Cobblecart::PartSinker>());
    ASSERT_NE(nullptr, found);
    ASSERT_EQ(1, found->Length());
    auto* sinker = plat::do2rur::As<Cobblecart::PartSinker>((*found)[0]);
    ASSERT_NE(nullptr, sinker);
    ZizavEngine::ParticleSystem* effect = sinker->get_Effect();
    ASSERT_TRUE(Cobblecart::IsAlive(effect));
    const ZizavEngine::Vector3 start = sinker->get_transform()->get_position();
    solutiontesting::Solution solution;
    ASSERT_TRUE(episodesuite::PlaceStoredSolution(*s_Harness, *s_Bundle / "Data", level, solution));
    Cobblecart::ContraptionController* machine = level->get_Contraption();
    Cobblecart::BasePart* toggle = nullptr;
    for (int i = 0; i < machine->GetPartCount(); ++i)
        if (Cobblecart::BasePart* part = machine->GetPart(i); part != nullptr && part->partType == Cobblecart::PartSinker::kSinkingPartType)
            toggle = part;
    ASSERT_NE(nullptr, toggle);
    // The machine's front parts pass through the reeds first; they sink as the toggle at its
    // back reaches them, leaving their effect playing where they stood.
    float frontX = -1000.0f;
    float toggleX = 0.0f;
    bool playing = false;
    bool unparented = false;
    bool sunk = false;
    ASSERT_TRUE(solutiontesting::RunSolutionToGoal(*s_Harness, level, solution, 3000, [&] {
        if (sunk || !sinker->get_Sunk())
        {
            for (int i = 0; !sunk && i < machine->GetPartCount(); ++i)
                if (Cobblecart::BasePart* part = machine->GetPart(i); part != nullptr)
                    frontX = std::max(frontX, part->Position().x);
            return;
        }
        sunk = true;
        toggleX = toggle->Position().x;
        playing = effect->get_isPlaying();
        unparented = effect->get_transform()->get_parent() == nullptr;
    }));
    ASSERT_TRUE(sunk);
    EXPECT_GT(frontX, start.x + 1.0f);
    EXPECT_NEAR(start.x, toggleX, 1.0f);
    EXPECT_TRUE(playing);
    EXPECT_TRUE(unparented);
    EXPECT_NEAR(start.y - Cobblecart::PartSinker::kSinkDepth, sinker->get_transform()->get_position().y, 1e-2f);
    ZizavEngine::Rigidbody* body = Cobblecart::GetComponentOf<ZizavEngine::Rigidbody>(sinker->get_gameObject());
    ASSERT_NE(nullptr, body);
    EXPECT_TRUE(body->get_isKinematic());
}
}
} // namespace game_tray_offers_startup_tests
