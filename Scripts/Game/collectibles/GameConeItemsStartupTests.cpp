// A level's hidden collectible of the second kind on the player and the default data set: a copy
// of the level's drawn lantern, reached by an area effect's trigger that
// reaches it collects it (a circle wherever it touches, a cone near its tip or within its
// opening angle, nothing else and nothing while the goal is reached); it grants experience (with
// the bonus once the kind's count is at its total), lights its own area and is remembered, so a
// later copy in the same scene starts collected with its colliders off and its area on.
#include "Scripts/Game/testing/MachineTesting.h"
#include "Content/Manifest/services/Progress.h"

#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/collectibles/ConeCollectible.h"
#include "Scripts/Game/effects/CurveEffect.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/collectibles/LevelCollectibles.h"
#include "Scripts/Game/progress/ExperienceMeter.h"
#include "Scripts/Game/screens/ProgressRevealPlate.h"

#include <string>

namespace game_cone_items_startup_tests
{
using namespace MachineTesting;

namespace
{
using Cobblecart::ConeCollectible;
using Cobblecart::CurveEffect;
using Cobblecart::GameProgress;
using ZizavEngine::Vector3;

class GameConeItemsStartup : public MachineStartup
{
protected:
    ConeCollectible* Place(Vector3 at)
    {
        ConeCollectible* item = nullptr;
        // A copy of the level's drawn lantern.
        EXPECT_TRUE(Cobblecart::IsAlive(Cobblecart::GetComponentOf<Cobblecart::LevelCollectibles>(m_Level->get_gameObject())->coneCollectiblePrefab));
        EXPECT_TRUE(s_Harness->Step([&] {
            auto* copy = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(Cobblecart::GetComponentOf<Cobblecart::LevelCollectibles>(m_Level->get_gameObject())->coneCollectiblePrefab, at, ZizavEngine::Quaternion {0, 0, 0, 1}));
            copy->SetActive(true);
            item = Cobblecart::GetComponentOf<ConeCollectible>(copy);
        }));
        EXPECT_TRUE(s_Harness->Frames(1));
        return item;
    }
    // An area effect of the kind at the point, turned by the angle about z, with its trigger.
    ZizavEngine::Collider* Toucher(std::int32_t kind, Vector3 at, float turn, float radius, Vector3 centre)
    {
        ZizavEngine::Collider* trigger = nullptr;
        EXPECT_TRUE(s_Harness->Step([&] {
            auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Aim"));
            object->get_transform()->set_position(at);
            object->get_transform()->set_rotation(ZizavEngine::QuaternionMath::Euler(0.0f, 0.0f, turn));
            auto* effect = Cobblecart::AddComponentTo<CurveEffect>(object);
            effect->kind = kind;
            effect->angle = 60.0f;
            effect->activeRadius = radius;
            effect->colliderCenter = centre;
            auto* sphere = Cobblecart::AddComponentTo<ZizavEngine::SphereCollider>(object);
            sphere->set_isTrigger(true);
            Cobblecart::AddComponentTo<Cobblecart::EffectTriggerRelay>(object)->set_Owner(effect);
            trigger = sphere;
        }));
        return trigger;
    }
    static bool ColliderOn(ConeCollectible* item)
    {
        auto* collider = Cobblecart::GetComponentOf<ZizavEngine::Collider>(item->get_gameObject());
        return collider != nullptr && collider->get_enabled();
    }
};

TEST_F(GameConeItemsStartup, AnAreaThatReachesTheItemCollectsItOnceAndTheLevelRemembersIt)
{
    ASSERT_NE(nullptr, Build({{0, 0, PartTypes::kFrameBox}, {1, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kCore}}));
    Cobblecart::GameDataTable::SetValue(Cobblecart::ExperienceMeter::ExperienceAmountTable, "ConeCollectibleTaken", "11");
    Cobblecart::GameDataTable::SetValue(Cobblecart::ExperienceMeter::ExperienceAmountTable, "ConeCollectiblesAll", "12");
    Cobblecart::GameDataTable::SetValue(Cobblecart::ExperienceMeter::LevelThresholdTable, "2", "1000");
    Cobblecart::ExperienceMeter* meter = nullptr;
    int counter = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        meter = Cobblecart::ExperienceMeter::get_Instance();
        meter->SetProgress(1, 0, -1);
        counter = GameProgress::GetCounterH();
        // One short of the kind's total.
        GameProgress::SetInt(Manifest::Progress::kCounterHKey, GameProgress::get_CounterTotalH() - 1);
    }));
    ASSERT_NE(nullptr, meter);
    const Vector3 at {m_Level->gridOrigin.x + 3.0f, m_Level->gridOrigin.y + 4.0f, 0.0f};
    ConeCollectible* item = Place(at);
    ASSERT_NE(nullptr, item);
    const std::string key = item->ProgressKey();
    ASSERT_TRUE(s_Harness->Step([&] { GameProgress::DeleteKey(key); }));
    ASSERT_NE(nullptr, item->get_Curve());
    EXPECT_FALSE(item->get_Collected());
    auto* look = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(item->get_gameObject());
    ASSERT_NE(nullptr, look);
    EXPECT_TRUE(look->get_enabled());

    // A collider that belongs to no area, and any area while the goal is reached, collect nothing.
    ZizavEngine::Collider* circle = Toucher(0, Vector3 {at.x + 1.0f, at.y, 0.0f}, 0.0f, 1.0f, Vector3 {0, 0, 0});
    ASSERT_TRUE(s_Harness->Step([&] {
        item->OnTriggerEnter(Cobblecart::GetComponentOf<ZizavEngine::Collider>(item->get_gameObject()));
        const std::int32_t state = m_Level->gameState;
        m_Level->gameState = Cobblecart::GameState::GoalReached;
        item->OnTriggerStay(circle);
        m_Level->gameState = state;
    }));
    EXPECT_FALSE(item->get_Inactive());
    EXPECT_EQ(0, meter->get_Points());

    // A circular area collects it: 11 points with the count one short, its own area lights up,
    // the count and the level's flag are written.
    ASSERT_TRUE(s_Harness->Step([&] { item->OnTriggerEnter(circle); }));
    EXPECT_TRUE(item->get_Inactive());
    EXPECT_EQ(11, meter->get_Points());
    EXPECT_TRUE(item->get_Curve()->IsActive());
    EXPECT_EQ(GameProgress::get_CounterTotalH(), GameProgress::GetCounterH());
    EXPECT_TRUE(GameProgress::GetBool(key, false));
    ASSERT_TRUE(s_Harness->Step([&] { item->Collect(); }));
    EXPECT_EQ(11, meter->get_Points());

    // The notice shows the lanterns lit out of all of them on its plate, plays its reveal and goes.
    for (int frame = 0; frame < 600 && !Cobblecart::IsAlive(item->get_Notice()); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ZizavEngine::GameObject* notice = item->get_Notice();
    ASSERT_TRUE(Cobblecart::IsAlive(notice));
    EXPECT_TRUE(notice->get_activeInHierarchy()) << "the notice's copy stays hidden";
    auto* reveal = Cobblecart::GetComponentOf<Cobblecart::ProgressRevealPlate>(notice);
    ASSERT_NE(nullptr, reveal) << "the notice shows no count";
    EXPECT_EQ(1, reveal->countMode);
    ZizavEngine::Transform* count = notice->get_transform()->Find(System::String::New(Cobblecart::ProgressRevealPlate::kCountChild));
    ASSERT_NE(nullptr, count);
    auto* countText = Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(count->get_gameObject());
    ASSERT_NE(nullptr, countText);
    EXPECT_EQ(Cobblecart::ProgressRevealPlate::CountText(GameProgress::get_CounterTotalH(), GameProgress::get_CounterTotalH()), countText->get_text()->ToUtf8());
    for (int frame = 0; frame < 600 && notice->get_activeSelf(); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(notice->get_activeSelf());

    // A later copy starts collected: colliders off, area on; it grants nothing.
    ConeCollectible* again = Place(at);
    ASSERT_NE(nullptr, again);
    EXPECT_TRUE(again->get_Collected());
    EXPECT_FALSE(ColliderOn(again));
    EXPECT_TRUE(again->get_Curve()->IsActive());
    ASSERT_TRUE(s_Harness->Step([&] { again->OnTriggerEnter(circle); }));
    EXPECT_EQ(11, meter->get_Points());

    // With the count at the total, a collection adds the bonus.
    ASSERT_TRUE(s_Harness->Step([&] { GameProgress::DeleteKey(key); }));
    ConeCollectible* last = Place(at);
    ASSERT_NE(nullptr, last);
    EXPECT_FALSE(last->get_Collected());
    EXPECT_TRUE(ColliderOn(last));
    ASSERT_TRUE(s_Harness->Step([&] { last->OnTriggerEnter(circle); }));
    EXPECT_EQ(11 + 11 + 12, meter->get_Points());

    ASSERT_TRUE(s_Harness->Step([&] {
        GameProgress::DeleteKey(key);
        GameProgress::SetInt(Manifest::Progress::kCounterHKey, counter);
    }));
}

TEST_F(GameConeItemsStartup, AConeCollectsNearItsTipOrWithinItsOpeningAngle)
{
    ASSERT_NE(nullptr, Build({{0, 0, PartTypes::kFrameBox}, {1, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kCore}}));
    const Vector3 origin {m_Level->gridOrigin.x, m_Level->gridOrigin.y + 4.0f, 0.0f};
    struct Case
    {
        const char* what;
        Vector3 item;   // from the cone's apex
        float turn;     // of the cone about z; at 0 it opens up
        Vector3 centre; // its tip's trigger centre, in its own frame
        bool collected;
    };
    const Case cases[] = {
        {"straight ahead", {0.0f, 3.0f, 0.0f}, 0.0f, {0.0f, 10.0f, 0.0f}, true},
        {"within half the opening", {1.0f, 3.0f, 0.0f}, 0.0f, {0.0f, 10.0f, 0.0f}, true},
        {"beside the opening", {3.0f, 1.0f, 0.0f}, 0.0f, {0.0f, 10.0f, 0.0f}, false},
        {"behind the apex", {0.0f, -3.0f, 0.0f}, 0.0f, {0.0f, 10.0f, 0.0f}, false},
        {"ahead of a turned cone", {-3.0f, 0.0f, 0.0f}, 90.0f, {0.0f, 10.0f, 0.0f}, true},
        {"inside the tip's radius though outside the angle", {3.0f, 1.0f, 0.0f}, 0.0f, {3.0f, 0.5f, 0.0f}, true},
    };
    for (const Case& c : cases)
    {
        const Vector3 at {origin.x + c.item.x, origin.y + c.item.y, 0.0f};
        ConeCollectible* item = Place(at);
        ASSERT_NE(nullptr, item);
        ASSERT_TRUE(s_Harness->Step([&] { GameProgress::DeleteKey(item->ProgressKey()); }));
        ZizavEngine::Collider* cone = Toucher(1, origin, c.turn, 1.0f, c.centre);
        ASSERT_TRUE(s_Harness->Step([&] {
            item->SetCollected(false);
            item->TestContact(cone);
        }));
        EXPECT_EQ(c.collected, item->get_Inactive()) << c.what;
        ASSERT_TRUE(s_Harness->Step([&] {
            GameProgress::DeleteKey(item->ProgressKey());
            ZizavEngine::Object::DestroyImmediate(item->get_gameObject());
            ZizavEngine::Object::DestroyImmediate(cone->get_gameObject());
        }));
    }
}
}
}
