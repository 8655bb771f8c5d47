// The dessert, the pickup that bursts at a tap and the level counter display on the player, in
// the first level of the default data set: the data set's dessert shows its cupcake, the
// machine collects it once with its sound and its two announcements; the data set's pickup
// ties itself to an anchor and bursts into the catalogue's crumbs at a tap on it; the display
// shows the level's counter and pulses at each dessert; the level's own display under its camera
// shows once the player turned it on.
#include "Scripts/Game/testing/MachineTesting.h"

#include "Content/Manifest/levels/Desserts.h"
#include "Content/Manifest/levels/Level.h"
#include "PlatformDependent/iPhonePlayer/TouchInput.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/scene/AnchoredMotion.h"
#include "Scripts/Game/scene/TetheredFloater.h"
#include "Scripts/Game/collectibles/Dessert.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/collectibles/LevelCounter.h"
#include "Scripts/Game/collectibles/LevelCollectibles.h"
#include "Scripts/Game/parts/BasePart.h"

#include <string>
#include <vector>

namespace game_dessert_startup_tests
{
using namespace MachineTesting;

namespace
{
namespace Names = Manifest::Desserts;
using Cobblecart::AddComponentTo;
using Cobblecart::GetComponentOf;
using Cobblecart::IsAlive;

// The listeners below are plain functions added with a null target, so what they hear is kept in
// these file-level variables. SetUp clears them for each test, and the table-driven touch test
// clears the dessert count again for each row.
int s_DessertEvents = 0;
int s_CollectedEvents = 0;
Cobblecart::Dessert* s_LastDessert = nullptr;

// Stores the pointer without following it. The display tests send the event with a null dessert,
// and the first test compares the pointer by address alone.
void HeardDessert(System::Object*, const Cobblecart::DessertCollectedEvent& event)
{
    ++s_DessertEvents;
    s_LastDessert = event.dessert;
}

// The value is checked inside the listener, so a dessert that announced anything other than 0
// fails whichever test is running. EXPECT lets the count still go up after such a failure.
void HeardCollected(System::Object*, const Cobblecart::CollectedEvent& event)
{
    EXPECT_EQ(0, event.value);
    ++s_CollectedEvents;
}

// Places an unrotated copy and switches it on at once. Callers run it inside a harness step and
// let a frame pass before they look at what the copy set up for itself. Where something has to be
// prepared before the copy goes live, the tests call Instantiate themselves instead.
ZizavEngine::GameObject* Copy(ZizavEngine::GameObject* prefab, ZizavEngine::Vector3 at)
{
    auto* copy = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab, at, ZizavEngine::Quaternion {0.0f, 0.0f, 0.0f, 1.0f}));
    copy->SetActive(true);
    return copy;
}

// Shown copies of the dessert's collect sparkle.
int ShownSparkles()
{
    // Instantiate adds "(Clone)" to the name of a copy, so comparing with the full name counts
    // copies and leaves out the prefab.
    const std::string name = std::string(Names::kDessertSparkle) + "(Clone)";
    int count = 0;
    plat::do2rur::Array<ZizavEngine::Object*>* all = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<ZizavEngine::GameObject>());
    for (std::int32_t i = 0; all != nullptr && i < all->Length(); ++i)
    {
        auto* object = plat::do2rur::As<ZizavEngine::GameObject>((*all)[i]);
        // The conditional binds more loosely than &&, so the whole chain picks 1 or 0 to add.
        // IsAlive stands first because the calls after it need a live object.
        count += IsAlive(object) && object->get_activeInHierarchy() && object->get_name()->ToUtf8() == name ? 1 : 0;
    }
    return count;
}

// With false as the second argument, SetParent keeps the child's local placement, so a new child
// sits at its parent's own position and turn.
ZizavEngine::GameObject* Child(ZizavEngine::GameObject* parent, const char* name)
{
    auto* child = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(name));
    child->get_transform()->SetParent(parent->get_transform(), false);
    return child;
}

// Engine objects are created and changed inside Step, and Frames lets the game advance between
// steps. Results come out of a step through variables captured by reference. The listeners are
// added and removed with the same pair of null target and function, so no test leaves its ears on
// the channel for the next.
class GameDessertStartup : public MachineStartup
{
protected:
    void SetUp() override
    {
        // A box under the core: a touch of the box is the machine's.
        ASSERT_NE(nullptr, Build({{0, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kCore}}));
        // The build comes first and the listeners after it, so an announcement made while the
        // level loads is not counted.
        ASSERT_TRUE(s_Harness->Step([&] {
            s_DessertEvents = s_CollectedEvents = 0;
            s_LastDessert = nullptr;
            Cobblecart::TypedEvent<Cobblecart::DessertCollectedEvent>::AddListener(nullptr, &HeardDessert);
            Cobblecart::TypedEvent<Cobblecart::CollectedEvent>::AddListener(nullptr, &HeardCollected);
        }));
    }
    void TearDown() override
    {
        EXPECT_TRUE(s_Harness->Step([&] {
            Cobblecart::TypedEvent<Cobblecart::DessertCollectedEvent>::RemoveListener(nullptr, &HeardDessert);
            Cobblecart::TypedEvent<Cobblecart::CollectedEvent>::RemoveListener(nullptr, &HeardCollected);
            // TearDown also runs after a failed ASSERT has ended a test early, so a touch
            // published by that test is withdrawn here before the next one.
            PublishTouchesForTests(nullptr, 0);
        }));
    }
    // Plain sounds, or those placed somewhere.
    int Sounds(bool placed = false)
    {
        // The total includes whatever else has sounded, so callers take a count beforehand and
        // expect exactly one more.
        int count = 0;
        // EXPECT rather than ASSERT: an ASSERT returns without a value, which a function returning
        // int does not allow.
        EXPECT_TRUE(s_Harness->Step([&] {
            Cobblecart::GameSoundManager* sounds = Cobblecart::GenericSingleton<Cobblecart::GameSoundManager>::GetInstance();
            count = placed ? sounds->GetPositionedCount() : sounds->GetSoundCount();
        }));
        return count;
    }
    // A began touch at the world point as the main camera shows it.
    static ::Touch TouchAt(ZizavEngine::Vector3 world, int finger)
    {
        // Goes through the camera, so the touch follows wherever the camera stands at that moment;
        // callers are already inside a step. The finger id keeps two touches published together
        // apart.
        const ZizavEngine::Vector3 screen = Cobblecart::CachedBehaviour::get_mainCamera()->WorldToScreenPoint(world);
        ::Touch touch;
        touch.fingerId = finger;
        touch.position = Vector2f(screen.x, screen.y);
        touch.phase = ::Touch::kBegan;
        return touch;
    }
    // A point the main camera shows, in front of the level.
    ZizavEngine::Vector3 InView(float dx)
    {
        // Takes the camera's own x and y on the plane z = 0, shifted by dx. The tap test passes 0
        // to get a point that can be touched; the dessert tests pass 40 to stand clear of the
        // machine.
        ZizavEngine::Vector3 at {};
        EXPECT_TRUE(s_Harness->Step([&] {
            const ZizavEngine::Vector3 eye = Cobblecart::CachedBehaviour::get_mainCamera()->get_transform()->get_position();
            at = ZizavEngine::Vector3 {eye.x + dx, eye.y, 0.0f};
        }));
        return at;
    }
};
}

// One dessert lies on the machine's first part and is taken as soon as the run brings contact; a
// second stands aside as the control that must stay untouched. Sounds and events are compared
// before the run, after the first collection and after a repeated request.
TEST_F(GameDessertStartup, TheMachineCollectsADessertOnceWithItsSoundAndBothAnnouncements)
{
    ASSERT_NE(nullptr, Cobblecart::GetComponentOf<Cobblecart::LevelCollectibles>(m_Level->get_gameObject())->dessertPrefab);
    ASSERT_NE(nullptr, Cobblecart::SoundLibrary::Shared());
    Cobblecart::BasePart* part = m_Level->get_Contraption()->GetPart(0);
    ASSERT_NE(nullptr, part);
    Cobblecart::Dessert* dessert = nullptr;
    Cobblecart::Dessert* placed = nullptr;
    const ZizavEngine::Vector3 aside = InView(40.0f);
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_NE(nullptr, Cobblecart::SoundLibrary::Shared()->GetSound(Cobblecart::SoundLibrary::kDessertSound)) << "the data set's dessert sound";
        // Standing exactly where the part stands, the dessert needs no driving to be touched. It
        // also overlaps the machine during the build, which gives the later check for zero events
        // its meaning.
        dessert = GetComponentOf<Cobblecart::Dessert>(Copy(Cobblecart::GetComponentOf<Cobblecart::LevelCollectibles>(m_Level->get_gameObject())->dessertPrefab, part->get_transform()->get_position()));
        // A dessert whose visual the scene already placed.
        ZizavEngine::GameObject* other = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(Cobblecart::GetComponentOf<Cobblecart::LevelCollectibles>(m_Level->get_gameObject())->dessertPrefab));
        // The child is attached before the object is switched on. Had it come after the first
        // frame, the dessert would already have received a visual of its own and would hold two
        // children.
        Child(other, "PlacedVisual");
        other->get_transform()->set_position(aside);
        other->SetActive(true);
        placed = GetComponentOf<Cobblecart::Dessert>(other);
    }));
    // The copies have started once this frame is over, and the visual exists from then on.
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_EQ(1, dessert->get_transform()->get_childCount());
    ZizavEngine::Transform* visual = dessert->get_transform()->GetChild(0);
    EXPECT_EQ(std::string(Names::kDessertVisual) + "(Clone)", visual->get_gameObject()->get_name()->ToUtf8());
    EXPECT_TRUE(visual->get_gameObject()->get_activeInHierarchy());
    EXPECT_NE(nullptr, GetComponentOf<ZizavEngine::SpriteRenderer>(visual->get_gameObject())) << "the cupcake is drawn";
    // The difference is compared rather than the visual's own z, because the dessert took its z
    // from the part.
    EXPECT_FLOAT_EQ(-0.2f, visual->get_position().z - dessert->get_transform()->get_position().z);
    EXPECT_EQ(1, placed->get_transform()->get_childCount()) << "no second visual";
    EXPECT_EQ(0, s_DessertEvents) << "nothing collects it in the build";

    // The level's own state sounds (the greeter's chirp as the run starts) would add to the count.
    ASSERT_TRUE(s_Harness->Step([] {
        plat::do2rur::Array<ZizavEngine::Object*>* own = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<Cobblecart::StateSound>());
        for (std::int32_t i = 0; own != nullptr && i < own->Length(); ++i)
            ZizavEngine::Object::Destroy(plat::do2rur::As<Cobblecart::StateSound>((*own)[i])->get_gameObject());
    }));
    // Destroy takes effect at the end of a frame, so the sound sources are really gone only after
    // this one, and the count below is taken after that.
    ASSERT_TRUE(s_Harness->Frames(1));
    // Taken before the run starts, so any sound between here and the check counts against the
    // single one expected.
    const int before = Sounds();
    ASSERT_TRUE(Run());
    // Ends at the first event or after 120 frames. If contact never comes, the checks below fail
    // instead of the test hanging.
    for (int frame = 0; frame < 120 && s_DessertEvents == 0; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(1, s_DessertEvents);
    EXPECT_EQ(1, s_CollectedEvents);
    // The event has to carry this very dessert, not the one standing aside.
    EXPECT_EQ(dessert, s_LastDessert);
    EXPECT_TRUE(dessert->inactive);
    EXPECT_TRUE(dessert->IsHidden());
    EXPECT_FALSE(visual->get_gameObject()->get_activeSelf()) << "its cupcake goes with it";
    EXPECT_EQ(before + 1, Sounds());
    EXPECT_EQ("", dessert->Id());
    // Its sparkle shows where it was taken, then goes (the prefab waits switched off).
    int sparkles = 0;
    // The search touches engine objects, so it runs inside a step and hands its number out through
    // the captured variable.
    ASSERT_TRUE(s_Harness->Step([&] { sparkles = ShownSparkles(); }));
    EXPECT_EQ(1, sparkles);

    // Touched or asked again, it stays collected and silent.
    ASSERT_TRUE(s_Harness->Step([&] { dessert->Collect(); }));
    // Five frames give a delayed sound or a second announcement time to show before the counts are
    // read again.
    ASSERT_TRUE(s_Harness->Frames(5));
    EXPECT_EQ(1, s_DessertEvents);
    EXPECT_EQ(1, s_CollectedEvents);
    EXPECT_EQ(before + 1, Sounds());
    EXPECT_FALSE(placed->inactive) << "the machine never reached the other";
    ASSERT_TRUE(s_Harness->Step([&] { sparkles = ShownSparkles(); }));
    EXPECT_EQ(1, sparkles) << "a second collect shows none";
    // At most 12 frames of 0.25 each, 3 seconds of game time, and fewer if the sparkle goes
    // sooner. The check after the loop fails if it is still there.
    for (int quarter = 0; quarter < 12 && sparkles > 0; ++quarter)
    {
        ASSERT_TRUE(s_Harness->Frames(1, 0.25));
        ASSERT_TRUE(s_Harness->Step([&] { sparkles = ShownSparkles(); }));
    }
    EXPECT_EQ(0, sparkles) << "the sparkle goes after its moment";
}

// A touch collects when the touching part is an effect toggle or one of the machine's own gearboxes,
// or when a part of its connected component lies less than 2.5 units from the core part (2.5
// itself is not near enough); never
// while the dessert is hidden or once the goal is reached. A gearbox the machine does not hold
// (loose, of no machine) collects only by that nearness.
TEST_F(GameDessertStartup, ATouchCollectsOnlyForAPartWhoseComponentComesNearTheCoreOrForAToggleOrGearbox)
{
    // The distances follow from the cells, one unit apart: from the core at (0, 1) to a box at (2,
    // 0) is the root of 4 + 1, about 2.24, which is near enough; to a box at (3, 0) it is the root
    // of 9 + 1, about 3.16, which is not.
    const struct
    {
        const char* what;
        std::vector<Cell> machine;
        // Has to name a cell that is also in the row's machine, with the same part type; the test
        // checks both before it uses the part.
        Cell touching;
        // The rows fill these by position: hidden, goal reached, part taken off its machine, and
        // last the expected result. A new flag added between them would shift the meaning of every
        // row.
        bool hidden, goalReached, foreign, collects;
        // When above zero, the core is moved this far straight above the touching part.
        float coreAbove = 0.0f;
    } cases[] = {
        {"a box under the core", {{0, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kCore}}, {0, 0, PartTypes::kFrameBox}, false, false, false, true},
        {"a lone box 2.2 from the core", {{0, 1, PartTypes::kCore}, {2, 0, PartTypes::kFrameBox}}, {2, 0, PartTypes::kFrameBox}, false, false, false, true},
        {"a lone box 3.2 from the core", {{0, 1, PartTypes::kCore}, {3, 0, PartTypes::kFrameBox}}, {3, 0, PartTypes::kFrameBox}, false, false, false, false},
        {"a lone box just under 2.5 from the core", {{0, 1, PartTypes::kCore}, {3, 0, PartTypes::kFrameBox}}, {3, 0, PartTypes::kFrameBox}, false, false, false, true, 2.49f},
        {"a lone box 2.5 from the core", {{0, 1, PartTypes::kCore}, {3, 0, PartTypes::kFrameBox}}, {3, 0, PartTypes::kFrameBox}, false, false, false, false, 2.5f},
        {"a box without a core", {{0, 0, PartTypes::kFrameBox}}, {0, 0, PartTypes::kFrameBox}, false, false, false, false},
        {"a gearbox without a core", {{0, 0, PartTypes::kGearbox}}, {0, 0, PartTypes::kGearbox}, false, false, false, true},
        {"a gearbox the machine does not hold", {{0, 0, PartTypes::kGearbox}}, {0, 0, PartTypes::kGearbox}, false, false, true, false},
        {"a toggle without a core", {{0, 0, PartTypes::kEffectToggle}}, {0, 0, PartTypes::kEffectToggle}, false, false, false, true},
        {"a hidden dessert", {{0, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kCore}}, {0, 0, PartTypes::kFrameBox}, true, false, false, false},
        {"the goal reached", {{0, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kCore}}, {0, 0, PartTypes::kFrameBox}, false, true, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Replaces the machine that SetUp built, so no row depends on the one before.
        Cobblecart::ContraptionController* machine = Build(c.machine);
        ASSERT_NE(nullptr, machine);
        ASSERT_TRUE(Run());
        // Far from the running machine, so no real contact can collect the dessert before the test
        // passes its own touch.
        const ZizavEngine::Vector3 aside = InView(40.0f);
        Cobblecart::Dessert* dessert = nullptr;
        ASSERT_TRUE(s_Harness->Step([&] { dessert = GetComponentOf<Cobblecart::Dessert>(Copy(Cobblecart::GetComponentOf<Cobblecart::LevelCollectibles>(m_Level->get_gameObject())->dessertPrefab, aside)); }));
        ASSERT_TRUE(s_Harness->Frames(1));
        ASSERT_NE(nullptr, dessert);
        ASSERT_FALSE(dessert->inactive);
        // The count carries over from the row before, and the check below expects exactly 0 or 1
        // for this row alone.
        s_DessertEvents = 0;
        ASSERT_TRUE(s_Harness->Step([&] {
            Cobblecart::BasePart* part = machine->FindPartAt(c.touching.x, c.touching.y);
            // An ASSERT inside the lambda leaves the lambda and not the test; the rest of the step
            // is then skipped, while the checks after it still run.
            ASSERT_NE(nullptr, part);
            ASSERT_EQ(c.touching.partType, part->partType);
            // Searches the part and its children, since a collider may sit on a child object. The
            // first one found stands for the whole part.
            plat::do2rur::Array<ZizavEngine::Component*>* colliders = part->get_gameObject()->GetComponentsInChildren(Cobblecart::TypeOfClass<ZizavEngine::Collider>(), false);
            ASSERT_TRUE(colliders != nullptr && colliders->Length() > 0);
            // Zero leaves the core where it was built. The two rows that set a height use the same
            // machine and differ only in 2.49 against 2.5, so they test the limit from both sides.
            if (c.coreAbove > 0.0f)
            {
                Cobblecart::BasePart* core = machine->FindPartOfType10();
                ASSERT_NE(nullptr, core);
                // The core keeps the part's x and z, so the distance between the two is the height
                // alone.
                const ZizavEngine::Vector3 at = part->Position();
                core->get_transform()->set_position(ZizavEngine::Vector3 {at.x, at.y + c.coreAbove, at.z});
                // Compared exactly on purpose: a rounding error could push 2.5 just below the
                // limit and turn the row's result around. The move and the touch share one step,
                // so no frame can shift the parts in between.
                ASSERT_EQ(c.coreAbove, Distance(part->Position(), core->Position()));
            }
            if (c.hidden)
                dessert->SetHidden(true);
            if (c.goalReached)
                m_Level->SetGameState(Cobblecart::GameState::GoalReached);
            // Cleared after the state changes above, so a refusal in the hidden or goal row cannot
            // come from the dessert already counting as collected.
            dessert->inactive = false;
            // Remembered because a row may take the part off its machine for the touch. It is
            // given back within the same step, before another frame runs with a part that has no
            // owner.
            Cobblecart::ContraptionController* owner = part->get_Contraption();
            if (c.foreign)
                part->SetContraption(nullptr);
            // Called directly and answered at once. In the loose gearbox row there is no core
            // either, so neither the gearbox rule nor nearness applies and nothing is collected.
            dessert->OnTouched(plat::do2rur::As<ZizavEngine::Collider>((*colliders)[0]));
            part->SetContraption(owner);
        }));
        EXPECT_EQ(c.collects ? 1 : 0, s_DessertEvents);
        // A collected dessert hides itself, and the row that hid it beforehand expects it to stay
        // hidden without an event.
        EXPECT_EQ(c.collects || c.hidden, dessert->IsHidden());
        ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(dessert->get_gameObject()); }));
    }
}

// Level event 1 puts a started dessert back where it started, unless it was collected; the
// level sends it as its objects are reset on the way back to building.
TEST_F(GameDessertStartup, TheLevelsResetPutsAStartedDessertBackWhereItStartedUnlessItWasCollected)
{
    const ZizavEngine::Vector3 start = InView(40.0f);
    Cobblecart::Dessert* dessert = nullptr;
    Cobblecart::Dessert* taken = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        dessert = GetComponentOf<Cobblecart::Dessert>(Copy(Cobblecart::GetComponentOf<Cobblecart::LevelCollectibles>(m_Level->get_gameObject())->dessertPrefab, start));
        // Starts 5 units to the right, while both are later moved to 1.5 units right of the first.
        // Going back would therefore change its x visibly, from start + 1.5 to start + 5.
        taken = GetComponentOf<Cobblecart::Dessert>(Copy(Cobblecart::GetComponentOf<Cobblecart::LevelCollectibles>(m_Level->get_gameObject())->dessertPrefab, ZizavEngine::Vector3 {start.x + 5.0f, start.y, start.z}));
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    // The reset acts on started desserts, so this has to hold before any event is sent.
    ASSERT_TRUE(dessert->started);
    const ZizavEngine::Vector3 away {start.x + 1.5f, start.y + 2.0f, start.z};
    // Used again before the second half, because by then the first reset has already returned the
    // uncollected dessert to its start.
    const auto moveAway = [&] {
        dessert->get_transform()->set_position(away);
        taken->get_transform()->set_position(away);
    };
    ASSERT_TRUE(s_Harness->Step([&] {
        // Collected first and moved afterwards, so its position at the end can only be the one
        // given by the move.
        taken->Collect();
        moveAway();
        // Other values leave it where it is.
        Cobblecart::TypedEvent<Cobblecart::LevelEvent>::Send(Cobblecart::LevelEvent {2});
    }));
    EXPECT_FLOAT_EQ(away.x, dessert->get_transform()->get_position().x);
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::LevelEvent>::Send(Cobblecart::LevelEvent {1}); }));
    EXPECT_FLOAT_EQ(start.x, dessert->get_transform()->get_position().x);
    EXPECT_FLOAT_EQ(start.y, dessert->get_transform()->get_position().y);
    EXPECT_FLOAT_EQ(away.x, taken->get_transform()->get_position().x) << "a collected one stays";
    // A run and the way back to building.
    ASSERT_TRUE(Run());
    // Without this second move the dessert would still stand at its start, and the checks below
    // would pass even if no reset came.
    ASSERT_TRUE(s_Harness->Step([&] { moveAway(); }));
    ASSERT_TRUE(s_Harness->Step([&] { m_Level->SetGameState(Cobblecart::GameState::Building); }));
    ASSERT_EQ(Cobblecart::GameState::Building, m_Level->get_GameState());
    EXPECT_FLOAT_EQ(start.x, dessert->get_transform()->get_position().x);
    EXPECT_FLOAT_EQ(away.x, taken->get_transform()->get_position().x);
    // Once destroyed it hears no more.
    const std::int32_t listeners = Cobblecart::TypedEvent<Cobblecart::LevelEvent>::ListenerCount();
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::Destroy(dessert->get_gameObject());
        ZizavEngine::Object::Destroy(taken->get_gameObject());
    }));
    // Destroy is carried out during this frame; counting before it would still find both desserts
    // listening.
    ASSERT_TRUE(s_Harness->Frames(1));
    // Two fewer, one for each copy: the collected dessert was still listening too, although the
    // reset no longer moved it.
    EXPECT_EQ(listeners - 2, Cobblecart::TypedEvent<Cobblecart::LevelEvent>::ListenerCount());
}

// The first pickup is left to make its own anchor, the second is given one by the scene. Both then
// see the same tap, and the second shows that a tap elsewhere leaves a pickup alone.
TEST_F(GameDessertStartup, ThePickupTiesItselfToAnAnchorAndBurstsIntoCrumbsOnlyAtATapOnIt)
{
    ASSERT_NE(nullptr, Cobblecart::GetComponentOf<Cobblecart::LevelCollectibles>(m_Level->get_gameObject())->tapBurstPickupPrefab);
    Cobblecart::LevelCatalog* catalog = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { catalog = Cobblecart::CachedBehaviour::get_sceneRef4(); }));
    ASSERT_NE(nullptr, catalog);
    ASSERT_NE(nullptr, catalog->burstEffectPrefab);
    // The camera's own x and y, so the touches made from this point land on the screen.
    const ZizavEngine::Vector3 at = InView(0.0f);
    Cobblecart::TapBurstPickup* pickup = nullptr;
    Cobblecart::TapBurstPickup* anchored = nullptr;
    ZizavEngine::Transform* sceneAnchor = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        pickup = GetComponentOf<Cobblecart::TapBurstPickup>(Copy(Cobblecart::GetComponentOf<Cobblecart::LevelCollectibles>(m_Level->get_gameObject())->tapBurstPickupPrefab, at));
        // One given its anchor by the scene, off to the side.
        ZizavEngine::GameObject* other = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(Cobblecart::GetComponentOf<Cobblecart::LevelCollectibles>(m_Level->get_gameObject())->tapBurstPickupPrefab));
        other->get_transform()->set_position(ZizavEngine::Vector3 {at.x + 4.0f, at.y, at.z});
        sceneAnchor = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestAnchor"))->get_transform();
        sceneAnchor->set_position(ZizavEngine::Vector3 {at.x + 7.0f, at.y + 1.0f, at.z - 2.0f});
        anchored = GetComponentOf<Cobblecart::TapBurstPickup>(other);
        // Set while the object is still switched off, because the pickup settles its anchor when
        // it starts. This is why the copy is not made with Copy, which switches it on immediately.
        anchored->anchor = sceneAnchor;
        other->SetActive(true);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::AnchoredMotion* motion = pickup->get_Motion();
        ASSERT_NE(nullptr, motion);
        EXPECT_EQ(motion, GetComponentOf<Cobblecart::AnchoredMotion>(pickup->get_gameObject()));
        EXPECT_FLOAT_EQ(1.0f, motion->value);
        EXPECT_FLOAT_EQ(-0.5f, motion->offset.y);
        EXPECT_FLOAT_EQ(1.1f, motion->offset.z);
        ASSERT_NE(nullptr, motion->anchor);
        EXPECT_EQ(Names::AnchorChildName, motion->anchor->get_gameObject()->get_name()->ToUtf8());
        EXPECT_EQ(pickup->get_transform(), motion->anchor->get_parent());
        EXPECT_FLOAT_EQ(-2.5f, motion->anchor->get_localPosition().y);
        // The pickup's own anchor hangs below it, yet the height stored is 0: the drop in height
        // applies to this anchor as well.
        EXPECT_NEAR(0.0f, motion->anchorPoint.y, 1e-4f);
        Cobblecart::AnchoredMotion* other = anchored->get_Motion();
        EXPECT_EQ(sceneAnchor, other->anchor);
        // The pickup stands at x + 4 and the anchor at x + 7, y + 1, z - 2. The anchor is neither
        // turned nor scaled, so the pickup lies at (-3, -1, 2) in its space, and with the height
        // dropped (-3, 0, 2) remains. The tolerance covers rounding from adding these to the
        // camera's position.
        EXPECT_NEAR(-3.0f, other->anchorPoint.x, 1e-4f);
        EXPECT_NEAR(0.0f, other->anchorPoint.y, 1e-4f) << "its height in the anchor's space is dropped";
        EXPECT_NEAR(2.0f, other->anchorPoint.z, 1e-4f);
    }));

    // Two touches begin together: only the later one, off the pickup, is tried.
    ASSERT_TRUE(s_Harness->Step([&] {
        // The touch on the pickup comes first in the array and the one 6 units to its left second.
        // If the first were tried, the pickup would burst and the check for it being alive would
        // fail.
        const ::Touch touches[2] = {TouchAt(at, 1), TouchAt(ZizavEngine::Vector3 {at.x - 6.0f, at.y, at.z}, 2)};
        PublishTouchesForTests(touches, 2);
        pickup->CheckTap();
        // Withdrawn within the same step, so the pickup's own Update does not see the touches
        // again in the next frame.
        PublishTouchesForTests(nullptr, 0);
    }));
    // A burst would remove the pickup by the end of this frame, so being alive afterwards shows
    // that none happened.
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(IsAlive(pickup));
    const int before = Sounds(true);
    ZizavEngine::GameObject* crumbs = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        const ::Touch touch = TouchAt(at, 3);
        PublishTouchesForTests(&touch, 1);
        // Both pickups are asked about the same touch, and only the one under it may react.
        pickup->CheckTap();
        anchored->CheckTap();
        PublishTouchesForTests(nullptr, 0);
        // Looked up in the same step as the tap: the crumbs have to exist as soon as the pickup
        // bursts.
        crumbs = ZizavEngine::GameObject::Find(System::String::New((std::string(Names::kBurstEffect) + "(Clone)").c_str()));
    }));
    ASSERT_NE(nullptr, crumbs) << "the catalogue's crumbs are left";
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(IsAlive(pickup)) << "the tapped pickup is gone";
    EXPECT_TRUE(IsAlive(anchored)) << "the tap was not on the other";
    EXPECT_EQ(before + 1, Sounds(true)) << "the burst sounds at the tagged camera";
    ASSERT_TRUE(s_Harness->Step([&] {
        const ZizavEngine::Vector3 place = crumbs->get_transform()->get_position();
        EXPECT_FLOAT_EQ(at.x, place.x);
        EXPECT_FLOAT_EQ(at.y, place.y);
        // The particle system may sit on a child of the effect, so the children are searched too.
        auto* particles = plat::do2rur::As<ZizavEngine::ParticleSystem>(crumbs->GetComponentInChildren(Cobblecart::TypeOfClass<ZizavEngine::ParticleSystem>()));
        ASSERT_NE(nullptr, particles);
        EXPECT_TRUE(particles->get_isPlaying());
        // The tapped pickup is already gone, so its twin from the same prefab supplies the layer
        // to compare with.
        EXPECT_EQ(anchored->get_gameObject()->get_layer(), particles->get_gameObject()->get_layer());
        ZizavEngine::Object::Destroy(crumbs);
        ZizavEngine::Object::Destroy(anchored->get_gameObject());
        ZizavEngine::Object::Destroy(sceneAnchor->get_gameObject());
    }));
}

// The display has to show only when the level offers it and the player chose it, so the two other
// cases turn off one condition each. For the case that shows, the test follows the text and the
// effect from the first frame, through an event, to the display's destruction.
TEST_F(GameDessertStartup, TheCounterDisplayShowsTheLevelsCounterFromTheFirstFrameAndPulsesAtEachDessert)
{
    struct Case
    {
        bool enabled;
        bool chosen;
        bool shown;
    };
    for (const Case& c : {Case {true, true, true}, Case {true, false, false}, Case {false, true, false}})
    {
        SCOPED_TRACE(std::to_string(c.enabled) + "/" + std::to_string(c.chosen));
        Cobblecart::LevelCounterDisplay* display = nullptr;
        ZizavEngine::TextMesh* labels[2] = {};
        ZizavEngine::ParticleSystem* sparks = nullptr;
        ASSERT_TRUE(s_Harness->Step([&] {
            // The level's flag, the count and the player's choice are all in place before the
            // display is created, as it decides from them whether to show.
            Cobblecart::LevelCounter::Of(m_Level)->counterDisplayEnabled = c.enabled;
            Cobblecart::LevelCounter::Of(m_Level)->levelCounter = 7;
            Cobblecart::GameProgress::SetBool(Names::CounterVisibleKey, c.chosen, Cobblecart::kStorageLocal);
            auto* root = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestCounter"));
            // The children get the names the display works with, and the display itself is added
            // last, when they are all there.
            for (int i = 0; i < 2; ++i)
                labels[i] = AddComponentTo<ZizavEngine::TextMesh>(Child(root, Names::CounterLabelNames[i]));
            AddComponentTo<ZizavEngine::Animation>(Child(root, Names::CounterEffectNames[0]));
            sparks = AddComponentTo<ZizavEngine::ParticleSystem>(Child(root, Names::CounterEffectNames[1]));
            // Stopped here so that when the sparks play after the event, the display must have
            // started them.
            sparks->Stop(true, 1);
            display = AddComponentTo<Cobblecart::LevelCounterDisplay>(root);
        }));
        ASSERT_TRUE(s_Harness->Frames(1));
        ASSERT_TRUE(IsAlive(display));
        EXPECT_EQ(c.shown, display->get_gameObject()->get_activeSelf());
        if (!c.shown)
        {
            // A hidden display has nothing more to check, but it is removed so that it does not
            // hear the events of the next case.
            ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(display->get_gameObject()); }));
            continue;
        }
        // The display starts with its text marked as pending, so its first Update writes the 7 on
        // both labels.
        for (ZizavEngine::TextMesh* label : labels)
            EXPECT_EQ("7", label->get_text()->ToUtf8()) << "without any event";
        // The effect is not marked as pending at the start, so writing the first text sets off no
        // pulse.
        EXPECT_FALSE(sparks->get_isPlaying());
        ASSERT_TRUE(s_Harness->Step([&] {
            // The test sets the new count itself; the event only tells the display that something
            // changed, which is why it can carry a null dessert.
            Cobblecart::LevelCounter::Of(m_Level)->levelCounter = 12;
            Cobblecart::TypedEvent<Cobblecart::DessertCollectedEvent>::Send(Cobblecart::DessertCollectedEvent {nullptr});
            // The event just raises the two flags; the labels and the effect follow in the next
            // Update. The flags are therefore read in this same step, before a frame clears them.
            EXPECT_TRUE(display->get_TextPending());
            EXPECT_TRUE(display->get_EffectPending());
        }));
        ASSERT_TRUE(s_Harness->Frames(1));
        for (ZizavEngine::TextMesh* label : labels)
            EXPECT_EQ("12", label->get_text()->ToUtf8());
        EXPECT_TRUE(sparks->get_isPlaying());
        EXPECT_FALSE(display->get_EffectPending());
        // Gone, it hears no more.
        ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(display->get_gameObject()); }));
        ASSERT_TRUE(s_Harness->Frames(1));
        // The callback receives the display as its target, so a listener left behind would be
        // called here with a destroyed object.
        ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::DessertCollectedEvent>::Send(Cobblecart::DessertCollectedEvent {nullptr}); }));
    }
    // The player's choice is stored outside the level and would outlast this test, while the next
    // one expects the display to be hidden at first.
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::GameProgress::DeleteKey(Names::CounterVisibleKey); }));
}

// The level's own display waits hidden under the camera's corner until the player turns it on;
// then a fresh load shows the count from its first frame, and a dessert the machine takes pulses
// its plate and throws its sparks.
TEST_F(GameDessertStartup, TheLevelsOwnCounterDisplayShowsOnceThePlayerTurnedItOnAndPulsesAtADessertTheMachineTakes)
{
    // Goes from the camera through its transform because that also finds a child that is switched
    // off, as the display is at first. It gives null if the camera or the holder is not there.
    const auto display = [] {
        ZizavEngine::GameObject* camera = ZizavEngine::GameObject::Find(System::String::New(Manifest::Level::kCamera));
        ZizavEngine::Transform* holder = IsAlive(camera) ? camera->get_transform()->Find(System::String::New(Names::kCounterObject)) : nullptr;
        return IsAlive(holder) ? GetComponentOf<Cobblecart::LevelCounterDisplay>(holder->get_gameObject()) : nullptr;
    };
    Cobblecart::LevelCounterDisplay* shown = display();
    ASSERT_NE(nullptr, shown);
    EXPECT_TRUE(Cobblecart::LevelCounter::Of(m_Level)->counterDisplayEnabled) << "the level offers its display";
    EXPECT_FALSE(shown->get_gameObject()->get_activeSelf()) << "hidden until the player turns it on";

    // Written before the level is built again, since a display already hidden in the loaded level
    // is not expected to appear by itself.
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::GameProgress::SetBool(Names::CounterVisibleKey, true, Cobblecart::kStorageLocal); }));
    ASSERT_NE(nullptr, Build({{0, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kCore}}));
    // Looked up again: the build loads the level anew, and the earlier pointer belongs to the
    // display from before.
    shown = display();
    ASSERT_NE(nullptr, shown);
    EXPECT_TRUE(shown->get_gameObject()->get_activeInHierarchy());
    ZizavEngine::TextMesh* labels[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        ZizavEngine::Transform* label = shown->get_transform()->Find(System::String::New(Names::CounterLabelNames[i]));
        ASSERT_NE(nullptr, label) << Names::CounterLabelNames[i];
        labels[i] = GetComponentOf<ZizavEngine::TextMesh>(label->get_gameObject());
        ASSERT_NE(nullptr, labels[i]);
        EXPECT_EQ("0", labels[i]->get_text()->ToUtf8()) << "the count, from the first frame";
    }
    auto* pulse = GetComponentOf<ZizavEngine::Animation>(shown->get_transform()->Find(System::String::New(Names::CounterEffectNames[0]))->get_gameObject());
    auto* sparks = GetComponentOf<ZizavEngine::ParticleSystem>(shown->get_transform()->Find(System::String::New(Names::CounterEffectNames[1]))->get_gameObject());
    ASSERT_NE(nullptr, pulse);
    ASSERT_NE(nullptr, sparks);
    EXPECT_FALSE(pulse->get_isPlaying());
    EXPECT_FALSE(sparks->get_isPlaying()) << "no sparks before a change";

    Cobblecart::BasePart* part = m_Level->get_Contraption()->GetPart(0);
    ASSERT_NE(nullptr, part);
    ASSERT_TRUE(s_Harness->Step([&] {
        // The labels are expected to read 4 after the dessert is taken, so taking one announces
        // itself but adds nothing to this counter.
        Cobblecart::LevelCounter::Of(m_Level)->levelCounter = 4;
        Copy(GetComponentOf<Cobblecart::LevelCollectibles>(m_Level->get_gameObject())->dessertPrefab, part->get_transform()->get_position());
    }));
    ASSERT_TRUE(Run());
    for (int frame = 0; frame < 120 && s_DessertEvents == 0; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_EQ(1, s_DessertEvents);
    // The collection may come after the display's Update in the same frame, so one more frame lets
    // it act on the event.
    ASSERT_TRUE(s_Harness->Frames(1));
    for (ZizavEngine::TextMesh* label : labels)
        EXPECT_EQ("4", label->get_text()->ToUtf8());
    EXPECT_TRUE(pulse->get_isPlaying());
    EXPECT_TRUE(sparks->get_isPlaying());
    // Removes the choice again, so that later tests find the display hidden as a new player would.
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::GameProgress::DeleteKey(Names::CounterVisibleKey); }));
}
}
