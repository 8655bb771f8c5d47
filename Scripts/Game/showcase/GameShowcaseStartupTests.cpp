// The showcase on the player and the default data set: its director loads the saved machines of
// the data set's showcase folder, rebuilds one with one look per part type and runs it, moves
// its camera in, follows, pulls back and hands over to the next machine, while the one shown
// runs on for four seconds and is then taken apart a part every 0.05 s until it is gone. Runs in
// a process of its own, in the first level's scene, whose parts the showcase builds with.
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/services/Showcase.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/TextAsset.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/testing/EpisodeSuiteTesting.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/testing/GcStressTesting.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/contraption/ListContainer.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/parts/MotorWheel.h"
#include "Scripts/Game/showcase/DemoContraption.h"
#include "Scripts/Game/showcase/ShowcaseDirector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace game_showcase_startup_tests
{
namespace
{
using Cobblecart::DemoContraption;
using Cobblecart::IsAlive;
using Cobblecart::ShowcaseDirector;

std::string NameOf(ZizavEngine::Object* object)
{
    return IsAlive(object) ? object->get_name()->ToUtf8() : std::string("<gone>");
}

class ShowcaseStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-showcase-XXXXXX");
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootGamePlayer(*s_Harness));
        ASSERT_TRUE(episodesuite::OpenLevelSceneAndEnterEpisode(*s_Harness));
        ASSERT_NE(nullptr, episodesuite::LoadLevel(*s_Harness, 0));
        // The stress run's collections start with the showcase's own steps.
        StressCollectorFromHere();
    }
    static void TearDownTestSuite()
    {
        EndPlayer(s_Harness);
        RemoveBundle(s_Bundle);
    }
    // The camera tagged for the showcase, an inactive showcase template and the director.
    static ShowcaseDirector* MakeShowcase()
    {
        ShowcaseDirector* director = nullptr;
        EXPECT_TRUE(s_Harness->Step([&] {
            auto* eye = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("ShowcaseEye"));
            eye->get_transform()->set_position(ZizavEngine::Vector3 {0.0f, 5.0f, -10.0f});
            eye->set_tag(System::String::New(Manifest::Showcase::ShowcaseCameraTag));
            auto* camera = Cobblecart::AddComponentTo<ZizavEngine::Camera>(eye);
            camera->set_orthographic(true);
            camera->set_orthographicSize(ShowcaseDirector::kWideSize);
            auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("ShowcaseTemplate"));
            holder->SetActive(false);
            auto* shown = Cobblecart::AddComponentTo<DemoContraption>(holder);
            shown->gameAssets = Cobblecart::CachedBehaviour::get_sceneRef4();
            // The showcase's road: the level's ground begins right of the left screen edge,
            // where the showcase puts its machines down.
            auto* road = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("ShowcaseRoad"));
            road->get_transform()->set_position(ZizavEngine::Vector3 {70.0f, -0.5f, 0.0f});
            road->set_layer(Manifest::Level::kGroundLayer);
            road->set_tag(System::String::New(Manifest::Level::kGroundTag));
            Cobblecart::AddComponentTo<ZizavEngine::BoxCollider>(road)->set_size(ZizavEngine::Vector3 {400.0f, 1.0f, 20.0f});
            auto* stage = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Showcase"));
            stage->get_transform()->set_position(ZizavEngine::Vector3 {0.0f, 3.0f, 0.0f});
            director = Cobblecart::AddComponentTo<ShowcaseDirector>(stage);
            director->showcasePrefab = shown;
            ZizavEngine::Random::InitState(11);
        }));
        EXPECT_TRUE(s_Harness->Frames(1));
        return director;
    }
    // Frames of the step until the director is in the mode; false when it never gets there.
    static bool FramesUntilMode(ShowcaseDirector* director, std::int32_t mode, int limit, float step)
    {
        for (int frame = 0; frame < limit && director->mode != mode; ++frame)
            if (!s_Harness->Frames(1, step))
                return false;
        return director->mode == mode;
    }

    static inline plat::testing::LifecycleHarness* s_Harness = nullptr;
    static inline std::filesystem::path* s_Bundle = nullptr;
};

TEST(ShowcaseEasing, EasesInAndOutOverTheDurationAndGoesOnPastItsEnd)
{
    const struct
    {
        float elapsed, duration, eased;
    } cases[] = {{0.0f, 4.0f, 0.0f}, {1.0f, 4.0f, 0.125f}, {2.0f, 4.0f, 0.5f}, {3.0f, 4.0f, 0.875f}, {4.0f, 4.0f, 1.0f}, {5.0f, 4.0f, 0.875f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(c.eased, ShowcaseDirector::EaseInOutQuad(c.elapsed, c.duration)) << c.elapsed << " of " << c.duration;
}

TEST_F(ShowcaseStartup, TheShowcaseRebuildsASavedMachineRunsItUnderItsCameraAndTakesItApartPartByPart)
{
    ShowcaseDirector* director = MakeShowcase();
    ASSERT_NE(nullptr, director);
    // Both saved machines of the data set's folder are there to show.
    std::set<std::string> names;
    for (std::int32_t i = 0; i < director->datasets->Count(); ++i)
        names.insert(NameOf((*director->datasets)[i]));
    EXPECT_EQ((std::set<std::string>(std::begin(Manifest::Showcase::kDatasetNames), std::end(Manifest::Showcase::kDatasetNames))), names);

    // The first machine stands rebuilt, one part per unit of its file, running under physics,
    // and the camera's focus is its core part.
    DemoContraption* first = director->showcase;
    ASSERT_NE(nullptr, first);
    Cobblecart::ContraptionController* machine = first->controller;
    ASSERT_NE(nullptr, machine);
    Cobblecart::ListContainer saved;
    ASSERT_TRUE(saved.FromXml(first->datasetAsset->get_text()->ToUtf8(), nullptr));
    EXPECT_EQ(static_cast<std::int32_t>(saved.GetUnits().size()), machine->GetPartCount());
    EXPECT_TRUE(machine->get_IsPhysicsActive());
    ASSERT_NE(nullptr, machine->FindPartOfType10());
    EXPECT_EQ(machine->FindPartOfType10()->get_gameObject(), director->focus);
    // Every part of one type wears the same look.
    std::map<std::int32_t, std::string> looks;
    for (std::int32_t i = 0; i < machine->GetPartCount(); ++i)
    {
        Cobblecart::BasePart* part = machine->GetPart(i);
        const auto [look, added] = looks.emplace(part->partType, NameOf(part->get_gameObject()));
        EXPECT_EQ(look->second, NameOf(part->get_gameObject())) << "part type " << part->partType;
    }

    const float start = machine->FindPartOfType10()->Position().x;
    // The approach: four seconds from the wide view in to size 8 on the machine.
    ASSERT_EQ(1, director->mode);
    ASSERT_TRUE(s_Harness->Frames(8, 0.25f));
    EXPECT_EQ(1, director->mode);
    EXPECT_FLOAT_EQ(ShowcaseDirector::kWideSize + (ShowcaseDirector::kCloseSize - ShowcaseDirector::kWideSize) * 0.5f, director->showCamera->get_orthographicSize());
    ASSERT_TRUE(s_Harness->Frames(8, 0.25f));
    EXPECT_EQ(1, director->mode);
    EXPECT_FLOAT_EQ(ShowcaseDirector::kCloseSize, director->showCamera->get_orthographicSize());
    // Following, the camera keeps two thirds of the way from its home to the machine.
    ASSERT_TRUE(s_Harness->Frames(1, 0.25f));
    EXPECT_EQ(2, director->mode);
    for (int frame = 0; frame < 3; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1, 0.25f));
        if (director->mode != 2)
            break;
        const ZizavEngine::Vector3 at = director->focus->get_transform()->get_position();
        const ZizavEngine::Vector3 eye = director->showCamera->get_transform()->get_position();
        EXPECT_NEAR(0.666f * at.x + 0.334f * director->homePosition.x, eye.x, 1e-3);
        EXPECT_NEAR(0.666f * at.y + 0.334f * director->homePosition.y, eye.y, 1e-3);
        EXPECT_FLOAT_EQ(director->homePosition.z, eye.z);
    }

    // The follow ends as the machine leaves the view or after thirty seconds: the shown machine
    // runs four seconds more while the camera pulls back to the wide view over three.
    ASSERT_TRUE(FramesUntilMode(director, 3, 130, 0.25f));
    // It ended as the machine drove out of the view to the right, before thirty seconds.
    ASSERT_TRUE(IsAlive(director->focus));
    EXPECT_GT(director->focus->get_transform()->get_position().x, start + 10.0f);
    EXPECT_TRUE(first->running);
    EXPECT_FLOAT_EQ(ShowcaseDirector::kAfterRun, first->runDuration);
    ASSERT_TRUE(s_Harness->Frames(12, 0.25f));
    EXPECT_EQ(3, director->mode);
    EXPECT_FLOAT_EQ(ShowcaseDirector::kWideSize, director->showCamera->get_orthographicSize());
    EXPECT_TRUE(first->running);
    ASSERT_TRUE(s_Harness->Frames(1, 0.25f));
    EXPECT_EQ(4, director->mode);
    // The hand-over: the other saved machine is already built.
    DemoContraption* second = director->showcase;
    ASSERT_NE(nullptr, second);
    EXPECT_NE(first, second);
    EXPECT_NE(NameOf(first->datasetAsset), NameOf(second->datasetAsset));
    EXPECT_EQ(0, director->nextIndex);

    // Its run over, the first machine is taken apart: each 0.05 s one more part moves far off
    // to the right, until none is left and the showcase and its machine are gone.
    for (int frame = 0; frame < 100 && !first->dismantling; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1, 0.01f));
    ASSERT_TRUE(first->dismantling);
    EXPECT_FALSE(first->running);
    const std::int32_t parts = first->partsToRemove->Count();
    EXPECT_EQ(machine->GetPartCount(), parts);
    ZizavEngine::GameObject* machineObject = machine->get_gameObject();
    for (int removed = 1; removed <= parts; ++removed)
    {
        Cobblecart::BasePart* next = (*first->partsToRemove)[0];
        const float x = next->Position().x;
        ASSERT_TRUE(s_Harness->Frames(1, 0.05f));
        EXPECT_EQ(parts - removed, first->partsToRemove->Count());
        // Far off to the right; the joints it still has pull on it and its neighbours.
        EXPECT_GT(next->Position().x, x + DemoContraption::kRemovalDistance / 2.0f) << "part " << removed;
    }
    EXPECT_TRUE(IsAlive(first));
    ASSERT_TRUE(s_Harness->Frames(2, 0.05f));
    EXPECT_FALSE(IsAlive(first));
    EXPECT_FALSE(IsAlive(machineObject));

    // The next machine is followed close in after its five-second hand-over.
    ASSERT_TRUE(FramesUntilMode(director, 2, 30, 0.25f));
    EXPECT_NEAR(ShowcaseDirector::kCloseSize, director->showCamera->get_orthographicSize(), 0.1);
}
// The scene's slider: its x runs back and forth between 0 and 14 with the engine's time.
TEST_F(ShowcaseStartup, ThePingPongMoverSlidesItsObjectBetweenZeroAndFourteen)
{
    Cobblecart::PingPongMover* mover = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* slider = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("ShowcaseSlider"));
        slider->get_transform()->set_position(ZizavEngine::Vector3 {-3.0f, 2.0f, 1.5f});
        mover = Cobblecart::AddComponentTo<Cobblecart::PingPongMover>(slider);
    }));
    float lowest = 100.0f;
    float highest = -100.0f;
    for (int frame = 0; frame < 300; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1, 0.1f));
        const ZizavEngine::Vector3 at = mover->get_transform()->get_position();
        EXPECT_FLOAT_EQ(ZizavEngine::Mathf::PingPong(ZizavEngine::Time::get_time(), Cobblecart::PingPongMover::kLength), at.x) << frame;
        EXPECT_FLOAT_EQ(2.0f, at.y);
        EXPECT_FLOAT_EQ(1.5f, at.z);
        lowest = std::min(lowest, at.x);
        highest = std::max(highest, at.x);
    }
    // Thirty seconds, more than a way there and back, take it to both ends.
    EXPECT_LT(lowest, 1.0f);
    EXPECT_GT(highest, 13.0f);
}
}
}
