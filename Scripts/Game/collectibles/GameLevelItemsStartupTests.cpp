// A level's hidden collectible on the player and the default data set: a copy of the level's
// acorn token, collected, shows its burst, grants experience (with the bonus once the kind's
// count has reached its total), pops and is gone; the level remembers it, so a later copy in the
// same scene starts consumed; a notice badge appears in front of the camera half a second later.
#include "Scripts/Game/testing/MachineTesting.h"

#include "Runtime/Misc/LogCaptureTesting.h"

#include "Content/Manifest/services/Progress.h"
#include "Content/Manifest/levels/LevelItems.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/collectibles/LevelCollectibles.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/collectibles/Collectible.h"
#include "Scripts/Game/collectibles/LevelCollectible.h"
#include "Scripts/Game/progress/ExperienceMeter.h"
#include "Scripts/Game/screens/ProgressRevealPlate.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"

#include <string>
#include <vector>

namespace game_level_items_startup_tests
{
using namespace MachineTesting;

namespace
{
using Cobblecart::GameProgress;
using Cobblecart::IsAlive;
using Cobblecart::LevelCollectible;

class GameLevelItemsStartup : public MachineStartup
{
protected:
    LevelCollectible* Place(ZizavEngine::Vector3 at)
    {
        LevelCollectible* item = nullptr;
        EXPECT_TRUE(s_Harness->Step([&] {
            auto* copy = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(Cobblecart::GetComponentOf<Cobblecart::LevelCollectibles>(m_Level->get_gameObject())->collectiblePrefab, at, ZizavEngine::Quaternion {0, 0, 0, 1}));
            copy->SetActive(true);
            item = Cobblecart::GetComponentOf<LevelCollectible>(copy);
        }));
        // Its start runs with the next frame.
        EXPECT_TRUE(s_Harness->Frames(1));
        return item;
    }
    static bool RendererOn(LevelCollectible* item)
    {
        auto* renderer = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(item->get_gameObject());
        return renderer != nullptr && renderer->get_enabled();
    }
};

TEST_F(GameLevelItemsStartup, ACollectedItemGrantsExperiencePopsAwayAndStaysGoneInTheLevel)
{
    ASSERT_NE(nullptr, Build({{0, 0, PartTypes::kFrameBox}, {1, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kCore}}));
    ASSERT_TRUE(IsAlive(Cobblecart::GetComponentOf<Cobblecart::LevelCollectibles>(m_Level->get_gameObject())->collectiblePrefab));
    Cobblecart::ExperienceMeter* meter = nullptr;
    std::string key;
    int counter = 0;
    Cobblecart::GameDataTable::SetValue(Cobblecart::ExperienceMeter::ExperienceAmountTable, "LevelCollectibleTaken", "9");
    Cobblecart::GameDataTable::SetValue(Cobblecart::ExperienceMeter::ExperienceAmountTable, "LevelCollectiblesAll", "10");
    Cobblecart::GameDataTable::SetValue(Cobblecart::ExperienceMeter::LevelThresholdTable, "2", "1000");
    ASSERT_TRUE(s_Harness->Step([&] {
        meter = Cobblecart::ExperienceMeter::get_Instance();
        meter->SetProgress(1, 0, -1);
        counter = GameProgress::GetCounterG();
        // One short of the kind's total.
        GameProgress::SetInt(Manifest::Progress::kCounterGKey, GameProgress::get_CounterTotal() - 1);
    }));
    ASSERT_NE(nullptr, meter);

    const ZizavEngine::Vector3 at {m_Level->gridOrigin.x + 3.0f, m_Level->gridOrigin.y + 2.0f, 0.0f};
    LevelCollectible* item = Place(at);
    ASSERT_NE(nullptr, item);
    key = item->ProgressKey();
    ASSERT_TRUE(s_Harness->Step([&] { GameProgress::DeleteKey(key); }));
    EXPECT_FALSE(item->get_Inactive());
    EXPECT_TRUE(RendererOn(item));
    // Something that is not a part of the machine does not collect it.
    ASSERT_TRUE(s_Harness->Step([&] { item->OnTriggerEnter(Cobblecart::GetComponentOf<ZizavEngine::Collider>(item->get_gameObject())); }));
    EXPECT_FALSE(item->get_Inactive());

    // Collected with the count at 44: 9 points, no bonus; the count and the level's flag are
    // written; the burst stands where it was.
    const auto bursts = [] {
        int count = 0;
        plat::do2rur::Array<ZizavEngine::Object*>* all = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<ZizavEngine::GameObject>());
        for (std::int32_t i = 0; all != nullptr && i < all->Length(); ++i)
        {
            auto* object = plat::do2rur::As<ZizavEngine::GameObject>((*all)[i]);
            if (object->get_activeInHierarchy() && object->get_name()->ToUtf8().rfind(Manifest::LevelItems::kEffect, 0) == 0)
                ++count;
        }
        return count;
    };
    const int burstsBefore = bursts();
    ASSERT_TRUE(s_Harness->Step([&] { item->Collect(); }));
    EXPECT_EQ(9, meter->get_Points());
    EXPECT_EQ(GameProgress::get_CounterTotal(), GameProgress::GetCounterG());
    EXPECT_TRUE(GameProgress::GetBool(key, false));
    EXPECT_TRUE(item->get_Inactive());
    EXPECT_TRUE(item->get_Popping());
    EXPECT_EQ(burstsBefore + 1, bursts());
    // Collecting again does nothing.
    ASSERT_TRUE(s_Harness->Step([&] { item->Collect(); }));
    EXPECT_EQ(9, meter->get_Points());

    // It grows, then shrinks, then hides; the notice appears 50 units before the camera.
    const float startScale = item->get_transform()->get_localScale().x;
    float largest = startScale;
    for (int frame = 0; frame < 600 && item->get_Popping(); ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        largest = std::max(largest, item->get_transform()->get_localScale().x);
    }
    EXPECT_FALSE(item->get_Popping());
    EXPECT_GT(largest, startScale + 0.1f);
    EXPECT_LT(item->get_transform()->get_localScale().x, startScale);
    EXPECT_FALSE(RendererOn(item));
    ASSERT_TRUE(IsAlive(item->get_Notice()));
    ZizavEngine::Camera* camera = Cobblecart::CachedBehaviour::get_taggedCamera();
    ASSERT_NE(nullptr, camera);
    EXPECT_NEAR(camera->get_transform()->get_position().z + 50.0f, item->get_Notice()->get_transform()->get_position().z, 1e-3f);
    // The notice shows the acorns collected out of all of them on its plate, plays its reveal and
    // goes.
    ZizavEngine::GameObject* notice = item->get_Notice();
    EXPECT_TRUE(notice->get_activeInHierarchy());
    auto* reveal = Cobblecart::GetComponentOf<Cobblecart::ProgressRevealPlate>(notice);
    ASSERT_NE(nullptr, reveal) << "the notice shows no count";
    EXPECT_EQ(0, reveal->countMode);
    ZizavEngine::Transform* count = notice->get_transform()->Find(System::String::New(Cobblecart::ProgressRevealPlate::kCountChild));
    ASSERT_NE(nullptr, count);
    auto* countText = Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(count->get_gameObject());
    ASSERT_NE(nullptr, countText);
    EXPECT_EQ(Cobblecart::ProgressRevealPlate::CountText(GameProgress::get_CounterTotal(), GameProgress::get_CounterTotal()), countText->get_text()->ToUtf8());
    for (int frame = 0; frame < 600 && notice->get_activeSelf(); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(notice->get_activeSelf());

    // A later copy in the scene starts consumed and grants nothing.
    LevelCollectible* again = Place(at);
    ASSERT_NE(nullptr, again);
    EXPECT_TRUE(again->get_Inactive());
    EXPECT_FALSE(RendererOn(again));
    ASSERT_TRUE(s_Harness->Step([&] { again->Collect(); }));
    EXPECT_EQ(9, meter->get_Points());

    // With the count at the total, a collection adds the bonus.
    ASSERT_TRUE(s_Harness->Step([&] { GameProgress::DeleteKey(key); }));
    LevelCollectible* last = Place(at);
    ASSERT_NE(nullptr, last);
    EXPECT_FALSE(last->get_Inactive());
    ASSERT_TRUE(s_Harness->Step([&] { last->Collect(); }));
    EXPECT_EQ(9 + 9 + 10, meter->get_Points());
    EXPECT_EQ(GameProgress::get_CounterTotal() + 1, GameProgress::GetCounterG());

    ASSERT_TRUE(s_Harness->Frames(90));
    ASSERT_TRUE(s_Harness->Step([&] {
        GameProgress::DeleteKey(key);
        GameProgress::SetInt(Manifest::Progress::kCounterGKey, counter);
        meter->SetProgress(1, 0, -1);
    }));
    Cobblecart::GameDataTable::Clear();
}
}

namespace
{
// The level objects' base: the start records the place, the rigid body and the components; a
// reset goes back to the start while the item is not inactive; a part is found from a collider
// of its own or of a child; hiding switches the behaviours off and the rigid body kinematic.
// However many collectibles a level holds, each one is listed and counted in the level's total.
TEST_F(GameLevelItemsStartup, EveryCollectibleOfALevelIsListedAndCountedHoweverManyThereAre)
{
    ASSERT_NE(nullptr, Build({{0, 0, PartTypes::kCore}}));
    constexpr int kItems = 150;
    plat::do2rur::Array<ZizavEngine::GameObject*>* objects = nullptr;
    std::int32_t listedBefore = 0;
    std::int32_t totalBefore = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        listedBefore = Cobblecart::Collectible::get_Count();
        totalBefore = Cobblecart::CollectedCounter::LevelTotal();
        objects = plat::do2rur::NewArray<ZizavEngine::GameObject*>(kItems);
        for (int i = 0; i < kItems; ++i)
        {
            auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(("Item" + std::to_string(i)).c_str()));
            object->get_transform()->set_position(ZizavEngine::Vector3 {100.0f + i, 50.0f, 0.0f});
            Cobblecart::AddComponentTo<Cobblecart::Collectible>(object);
            (*objects)[i] = object;
        }
    }));
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_EQ(listedBefore + kItems, Cobblecart::Collectible::get_Count());
        EXPECT_EQ(totalBefore + kItems, Cobblecart::CollectedCounter::LevelTotal());
        auto* last = Cobblecart::GetComponentOf<Cobblecart::Collectible>((*objects)[kItems - 1]);
        EXPECT_EQ(last, Cobblecart::Collectible::Get(Cobblecart::Collectible::get_Count() - 1)) << "the last item made was left out";
        for (int i = 0; i < kItems; ++i)
            ZizavEngine::Object::Destroy((*objects)[i]);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(listedBefore, Cobblecart::Collectible::get_Count());
}

// A kind without start or destroy handlers of its own (the plain collectible) is started and
// stopped by the base: it records its start, hears the level's reset and, once gone, no more.
TEST_F(GameLevelItemsStartup, AKindWithoutItsOwnStartIsStartedByTheBaseAndHearsTheLevelsResetUntilDestroyed)
{
    ASSERT_NE(nullptr, Build({{0, 0, PartTypes::kCore}}));
    const ZizavEngine::Vector3 at {m_Level->gridOrigin.x + 8.0f, m_Level->gridOrigin.y + 5.0f, 0.0f};
    Cobblecart::Collectible* item = nullptr;
    std::int32_t listeners = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        listeners = Cobblecart::TypedEvent<Cobblecart::LevelEvent>::ListenerCount();
        auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("PlainItem"));
        object->get_transform()->set_position(at);
        item = Cobblecart::AddComponentTo<Cobblecart::Collectible>(object);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_NE(nullptr, item);
    EXPECT_TRUE(item->started);
    EXPECT_EQ(at, item->StartPosition());
    ASSERT_NE(nullptr, item->childComponents);
    EXPECT_EQ(listeners + 1, Cobblecart::TypedEvent<Cobblecart::LevelEvent>::ListenerCount());
    ASSERT_TRUE(s_Harness->Step([&] {
        item->get_transform()->set_position(ZizavEngine::Vector3 {at.x + 3.0f, at.y - 1.0f, at.z});
        Cobblecart::TypedEvent<Cobblecart::LevelEvent>::Send(Cobblecart::LevelEvent {1});
    }));
    EXPECT_EQ(at, item->get_transform()->get_position());
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(item->get_gameObject()); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(listeners, Cobblecart::TypedEvent<Cobblecart::LevelEvent>::ListenerCount());
}

TEST_F(GameLevelItemsStartup, ALevelObjectReturnsToItsStartAndHidingSwitchesItsComponentsAndRigidBody)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {1, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kCore}});
    ASSERT_NE(nullptr, machine);
    const ZizavEngine::Vector3 at {m_Level->gridOrigin.x + 6.0f, m_Level->gridOrigin.y + 4.0f, 0.0f};
    LevelCollectible* item = nullptr;
    std::string key;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* copy = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(Cobblecart::GetComponentOf<Cobblecart::LevelCollectibles>(m_Level->get_gameObject())->collectiblePrefab, at, ZizavEngine::Quaternion {0, 0, 0, 1}));
        copy->SetActive(true);
        item = Cobblecart::GetComponentOf<LevelCollectible>(copy);
        key = item->ProgressKey();
        GameProgress::DeleteKey(key);
        // Held still by a rigid body of its own.
        Cobblecart::AddComponentTo<ZizavEngine::Rigidbody>(copy)->set_isKinematic(true);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_NE(nullptr, item);
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_TRUE(item->started);
        EXPECT_TRUE(item->hasRigidbody);
        ASSERT_NE(nullptr, item->childComponents);
        EXPECT_GE(item->childComponents->Length(), 3); // transform, item, renderer at least
        EXPECT_EQ(at, item->StartPosition());
        item->get_transform()->set_position(ZizavEngine::Vector3 {at.x + 2.0f, at.y, at.z});
        item->ResetPosition();
        EXPECT_EQ(at, item->get_transform()->get_position());

        // A part's own collider or a child's finds the part; the item's own finds none.
        Cobblecart::BasePart* box = machine->FindPartAt(0, 0);
        ASSERT_NE(nullptr, box);
        auto* boxCollider = box->get_gameObject()->GetComponentInChildren(Cobblecart::TypeOfClass<ZizavEngine::Collider>(), false);
        ASSERT_NE(nullptr, boxCollider);
        EXPECT_EQ(box, LevelCollectible::FindPartInParents(plat::do2rur::As<ZizavEngine::Collider>(boxCollider)));
        EXPECT_EQ(nullptr, LevelCollectible::FindPartInParents(Cobblecart::GetComponentOf<ZizavEngine::Collider>(item->get_gameObject())));
        EXPECT_EQ(nullptr, LevelCollectible::FindPartInParents(nullptr));

        auto* body = Cobblecart::GetComponentOf<ZizavEngine::Rigidbody>(item->get_gameObject());
        {
            ScopedLogCapture log;
            item->SetHidden(true);
            const std::string warning = std::string(Manifest::LevelItems::HiddenWarningPrefix) + item->get_gameObject()->get_name()->ToUtf8() +
                                        Manifest::LevelItems::HiddenWarningMiddle + "True";
            EXPECT_EQ(std::vector<std::string> {warning}, log.Messages());
        }
        EXPECT_FALSE(item->get_enabled());
        EXPECT_TRUE(body->get_isKinematic());
        // Inactive: a reset leaves it where it is.
        item->get_transform()->set_position(ZizavEngine::Vector3 {at.x + 2.0f, at.y, at.z});
        item->ResetPosition();
        EXPECT_EQ(at.x + 2.0f, item->get_transform()->get_position().x);
        item->SetHidden(false);
        EXPECT_TRUE(item->get_enabled());
        EXPECT_FALSE(body->get_isKinematic());
        GameProgress::DeleteKey(key);
        ZizavEngine::Object::Destroy(item->get_gameObject());
    }));
}
// A rigid body the object did not have of its own at start (one on a child) is made kinematic
// when the object hides and stays kinematic when it shows again; each change is logged.
TEST_F(GameLevelItemsStartup, AChildsRigidBodyIsHeldKinematicWhenTheObjectHidesAndStaysSoWhenItShows)
{
    ASSERT_NE(nullptr, Build({{0, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kCore}}));
    const ZizavEngine::Vector3 at {m_Level->gridOrigin.x + 6.0f, m_Level->gridOrigin.y + 4.0f, 0.0f};
    LevelCollectible* item = nullptr;
    ZizavEngine::Rigidbody* body = nullptr;
    std::string key;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* copy = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(Cobblecart::GetComponentOf<Cobblecart::LevelCollectibles>(m_Level->get_gameObject())->collectiblePrefab, at, ZizavEngine::Quaternion {0, 0, 0, 1}));
        copy->SetActive(true);
        item = Cobblecart::GetComponentOf<LevelCollectible>(copy);
        key = item->ProgressKey();
        GameProgress::DeleteKey(key);
        auto* weight = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("ItemWeight"));
        weight->get_transform()->SetParent(copy->get_transform(), false);
        body = Cobblecart::AddComponentTo<ZizavEngine::Rigidbody>(weight);
        body->set_isKinematic(false);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_NE(nullptr, item);
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_TRUE(item->started);
        EXPECT_FALSE(item->hasRigidbody);
        const std::string warning = std::string(Manifest::LevelItems::HiddenWarningPrefix) + "ItemWeight" + Manifest::LevelItems::HiddenWarningMiddle + "True";
        for (const bool hide : {true, false})
        {
            ScopedLogCapture log;
            item->SetHidden(hide);
            EXPECT_EQ(std::vector<std::string> {warning}, log.Messages()) << hide;
            EXPECT_TRUE(body->get_isKinematic()) << hide;
        }
        GameProgress::DeleteKey(key);
        ZizavEngine::Object::Destroy(item->get_gameObject());
    }));
}
}
}
