// The small scene behaviours on the player in the data set's level: the frame sequencer's frames
// in turn by the game clock and its stop at the end of a cycle, the cloner's layouts, the one-text
// label, the feedback player's clip, particles and sound, the analytics start-up component, and
// the debug screen button.
#include "Content/Manifest/Flow.h"
#include "Content/Manifest/GameAnimation.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/menus/Menus.h"
#include "Content/Manifest/menus/SceneTools.h"
#include "Platform/Core/AnalyticsClient.h"
#include "Platform/GLES/FrameCapture.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Platform/UI/View.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/scenery/AmbientBehaviours.h"
#include "Scripts/Game/screens/SmallUtilities.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Scripts/Game/testing/GameFlowTesting.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/screens/SceneTools.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/sprites/MeshSprite.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace game_scene_tools_startup_tests
{
namespace
{
using Cobblecart::AddComponentTo;
using Cobblecart::IsAlive;
using ZizavEngine::Vector3;
using Objects = std::vector<ZizavEngine::GameObject*>;

// Turns C text into the string type that SendMessage, AddClip and the components' text fields
// take.
System::String* S(const char* text)
{
    return System::String::New(text);
}

// One booted player, with one open level, serves the whole suite, since booting for each test
// would be slow. Tests change the scene inside a Step callback and check the outcome between
// steps. Whatever a test leaves changed in the level or the config is seen by the next one.
class GameSceneToolsStartup : public ::testing::Test
{
protected:
    // An ASSERT that fails here returns at once, so s_Level stays null and SetUp then fails each
    // test. The order matters: the harness is built on the bundle copy, and the level is opened
    // from the running menu.
    static void SetUpTestSuite()
    {
        // The checks read the presented frames back.
        SetPresentReadbackGLES(true);
        s_Bundle = CopyDataSetBundle("/tmp/cobble-scenetools-XXXXXX");
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootGamePlayer(*s_Harness));
        ASSERT_TRUE(WaitForMenu(*s_Harness));
        s_Level = EnterLevel();
        ASSERT_NE(nullptr, s_Level);
    }
    // The player ends before its bundle is removed, since it runs on the files in that copy.
    static void TearDownTestSuite()
    {
        SetPresentReadbackGLES(false);
        EndPlayer(s_Harness);
        RemoveBundle(s_Bundle);
    }
    // The level is null when the suite's start failed, or when the debug button test could not
    // open it again.
    void SetUp() override { ASSERT_NE(nullptr, s_Level); }
    void TearDown() override
    {
        // The list holds roots only, and destroying a root takes its children along. Some tests
        // destroy their own object, or have a component do it, hence the check that it is still
        // alive. The list is emptied so that the next test starts with none.
        ASSERT_TRUE(s_Harness->Step([] {
            for (ZizavEngine::GameObject* made : s_Made)
                if (IsAlive(made))
                    ZizavEngine::Object::DestroyImmediate(made);
            s_Made.clear();
        }));
    }

    // The data set's level, opened by itself as a player's first level, past its intro.
    static Cobblecart::LevelManager* EnterLevel()
    {
        return PointerTesting::OpenLevelPastIntro(*s_Harness);
    }

    // A new object, a child of `parent` when given, removed after the test.
    static ZizavEngine::GameObject* Made(const char* name, ZizavEngine::GameObject* parent = nullptr, Vector3 at = {})
    {
        // A child is not listed in s_Made, because it goes with its parent.
        auto* made = plat::do2rur::New<ZizavEngine::GameObject>(S(name));
        if (parent != nullptr)
            made->get_transform()->set_parent(parent->get_transform());
        else
            s_Made.push_back(made);
        // Set after the parent, so `at` is an offset from the parent and not a place in the world.
        made->get_transform()->set_localPosition(at);
        return made;
    }
    static Cobblecart::SequenceItem* Item(ZizavEngine::GameObject* target, float x, float y, bool visible)
    {
        // One change to one object within a frame. It carries only x and y, which is why Shown
        // expects the depth to stay. The target's transform is read here, so the object must still
        // be alive at this point.
        auto* item = plat::do2rur::New<Cobblecart::SequenceItem>();
        item->target = target->get_transform();
        item->x = x;
        item->y = y;
        item->visible = visible;
        return item;
    }
    static Cobblecart::SequenceFrame* Frame(float duration, std::vector<Cobblecart::SequenceItem*> items)
    {
        // The items keep the order given, so a test can put a destroyed target ahead of live ones.
        auto* frame = plat::do2rur::New<Cobblecart::SequenceFrame>();
        frame->duration = duration;
        frame->items = plat::do2rur::New<System::Collections::Generic::List<Cobblecart::SequenceItem*>>();
        for (Cobblecart::SequenceItem* item : items)
            frame->items->Add(item);
        return frame;
    }
    // Two half-second frames: the first shows `a` at (1, 2) and hides `b`, the second the
    // other way round, `b` at (3, 4); the first also names an object destroyed before the start.
    Cobblecart::FrameSequencer* MakeSequencer()
    {
        // Stays null if the step's body does not run, which the callers check for before they use
        // it.
        Cobblecart::FrameSequencer* sequencer = nullptr;
        EXPECT_TRUE(s_Harness->Step([&] {
            // The sequencer sits on the root and moves the children, so hiding A or B does not
            // switch off the sequencer itself.
            ZizavEngine::GameObject* root = Made("TestSequence");
            m_A = Made("A", root, Vector3 {0.0f, 0.0f, 5.0f});
            m_B = Made("B", root, Vector3 {0.0f, 0.0f, 7.0f});
            ZizavEngine::GameObject* gone = Made("Gone", root);
            // Added and given its frames within one step, so the list is complete by the time it
            // starts playing by itself.
            sequencer = AddComponentTo<Cobblecart::FrameSequencer>(root);
            sequencer->frames = plat::do2rur::New<System::Collections::Generic::List<Cobblecart::SequenceFrame*>>();
            // The gone target comes first on purpose: a sequencer that gave up at it would leave A
            // and B untouched, and Shown would return -1.
            sequencer->frames->Add(Frame(0.5f, {Item(gone, 9.0f, 9.0f, true), Item(m_A, 1.0f, 2.0f, true), Item(m_B, 0.0f, 0.0f, false)}));
            sequencer->frames->Add(Frame(0.5f, {Item(m_A, 0.0f, 0.0f, false), Item(m_B, 3.0f, 4.0f, true)}));
            // Destroyed only now, after Item has taken its transform, so the first frame holds a
            // reference to a dead object.
            ZizavEngine::Object::DestroyImmediate(gone);
        }));
        return sequencer;
    }
    // Which frame the two objects show: 0, 1, or -1 for neither.
    int Shown()
    {
        // A frame counts as shown only if one object is active at its exact place and the other is
        // inactive. The hidden object's x and y are not looked at. The depths 5 and 7 are checked
        // on each call, as a side effect for the calling test.
        Vector3 a = m_A->get_transform()->get_localPosition();
        Vector3 b = m_B->get_transform()->get_localPosition();
        EXPECT_FLOAT_EQ(5.0f, a.z) << "the depth stays";
        EXPECT_FLOAT_EQ(7.0f, b.z) << "the depth stays";
        if (m_A->get_activeSelf() && !m_B->get_activeSelf() && a.x == 1.0f && a.y == 2.0f)
            return 0;
        if (!m_A->get_activeSelf() && m_B->get_activeSelf() && b.x == 3.0f && b.y == 4.0f)
            return 1;
        return -1;
    }
    // Moves the game clock on by the seconds, in frames of a sixtieth.
    static bool Wait(double seconds) { return s_Harness->Frames(static_cast<int>(seconds * 60.0 + 0.5)); }

    // Filled by MakeSequencer and read by Shown, so Shown must not be called before it. Each test
    // gets its own pair, since the framework builds a new fixture object per test.
    ZizavEngine::GameObject* m_A = nullptr;
    ZizavEngine::GameObject* m_B = nullptr;

    // These statics outlive the single test, unlike the two members above.
    static inline std::filesystem::path* s_Bundle = nullptr;
    static inline plat::testing::LifecycleHarness* s_Harness = nullptr;
    // Replaced by the debug button test, which leaves the level and opens it anew.
    static inline Cobblecart::LevelManager* s_Level = nullptr;
    // Root objects made by the running test, destroyed in TearDown.
    static inline Objects s_Made;
};

TEST_F(GameSceneToolsStartup, AFrameSequencerShowsEachFrameForItsDurationRoundAndRoundSkippingAGoneTarget)
{
    Cobblecart::FrameSequencer* sequencer = MakeSequencer();
    ASSERT_NE(nullptr, sequencer);
    // One frame lets the new component start; nothing here calls Play.
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_TRUE(sequencer->isPlaying) << "it starts by itself";
    EXPECT_EQ(0, Shown());
    // 0.25 s gives 0.25 * 60 + 0.5 = 15.5, cut to 15 frames; the half seconds below give 30.
    ASSERT_TRUE(Wait(0.25));
    EXPECT_EQ(0, Shown());
    ASSERT_TRUE(Wait(0.5));
    EXPECT_EQ(1, Shown()) << "half a second later";
    ASSERT_TRUE(Wait(0.5));
    EXPECT_EQ(0, Shown()) << "and round again";
    // The index goes back to 0 with the new cycle instead of counting on to 2.
    EXPECT_EQ(0, sequencer->frameIndex);
    ASSERT_TRUE(Wait(0.5));
    EXPECT_EQ(1, Shown());
}

// Stop does not cut the cycle short: isPlaying drops at once, but the second frame still gets its
// turn. Play then starts from the first frame, not from where the cycle ended.
TEST_F(GameSceneToolsStartup, AStoppedSequencerEndsWithItsCycleAndPlaysAgainWhenAsked)
{
    Cobblecart::FrameSequencer* sequencer = MakeSequencer();
    ASSERT_NE(nullptr, sequencer);
    // About a quarter second in, the first frame is still showing, so Stop arrives with the second
    // frame yet to come.
    ASSERT_TRUE(Wait(0.25));
    ASSERT_EQ(0, Shown());
    // Sent by name, so the method has to keep the name "Stop" to be reached; the same goes for
    // "Play" below.
    ASSERT_TRUE(s_Harness->Step([&] { sequencer->SendMessage(S("Stop"), nullptr, 1); }));
    EXPECT_FALSE(sequencer->isPlaying);
    ASSERT_TRUE(Wait(0.5));
    EXPECT_EQ(1, Shown()) << "the running cycle finishes";
    ASSERT_TRUE(Wait(1.0));
    EXPECT_EQ(1, Shown()) << "and none follows";
    ASSERT_TRUE(s_Harness->Step([&] { sequencer->SendMessage(S("Play"), nullptr, 1); }));
    EXPECT_TRUE(sequencer->isPlaying);
    // Read with no Wait in between, so Play has to show its first frame straight away and not
    // after a delay.
    EXPECT_EQ(0, Shown());
    // Disabled, it stops too.
    ASSERT_TRUE(s_Harness->Step([&] { sequencer->set_enabled(false); }));
    EXPECT_FALSE(sequencer->isPlaying);
}

// A cycle without frames takes no time, so a loop that did not wait between cycles would never
// give control back. That Frames(3) returns at all is the main check; isPlaying then shows that
// the sequencer did not simply give up.
TEST_F(GameSceneToolsStartup, AnEmptySequencerWaitsAFramePerCycle)
{
    Cobblecart::FrameSequencer* sequencer = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        sequencer = AddComponentTo<Cobblecart::FrameSequencer>(Made("TestEmptySequence"));
        // An empty list, not an unset one.
        sequencer->frames = plat::do2rur::New<System::Collections::Generic::List<Cobblecart::SequenceFrame*>>();
    }));
    ASSERT_TRUE(s_Harness->Frames(3));
    EXPECT_TRUE(sequencer->isPlaying);
}

// The template's three children stand at x 1, 2 and 3.
TEST_F(GameSceneToolsStartup, AClonerFillsFromTheTemplatePlacingOnlyWithEnoughSavedPositions)
{
    // One run of Build: how many positions are saved, how many children the target already has,
    // how many it must have afterwards, and whether the clones stand at the saved positions.
    struct Case
    {
        const char* name;
        int saved;
        int existing;
        int childrenAfter;
        bool placed;
    };
    // Saved positions count only when there is one for each of the template's three children: two
    // saved leave the clones at the template's x 1, 2 and 3. A target that already has three
    // children gets no clones, while one with a single child gets all three and ends with four.
    const Case cases[] = {
        {"no saved positions", 0, 0, 3, false},
        {"fewer saved positions than children", 2, 0, 3, false},
        {"as many saved positions", 3, 0, 3, true},
        {"one child already there, kept", 3, 1, 4, true},
        {"as many children as the template", 3, 3, 3, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Cobblecart::ChildTemplateCloner* cloner = nullptr;
        ASSERT_TRUE(s_Harness->Step([&] {
            // Everything is made anew for each case; the objects of earlier cases stay in the
            // scene until TearDown, so the components are reached by pointer and not by name.
            ZizavEngine::GameObject* source = Made("TestTemplate");
            for (int i = 0; i < 3; ++i)
                Made(("Piece" + std::to_string(i)).c_str(), source, Vector3 {1.0f + i, 0.0f, 0.0f});
            ZizavEngine::GameObject* target = Made("TestClones");
            for (int i = 0; i < c.existing; ++i)
                Made("Existing", target, Vector3 {-5.0f, 0.0f, 0.0f});
            cloner = AddComponentTo<Cobblecart::ChildTemplateCloner>(target);
            cloner->templateObject = source;
            // With no saved positions the list itself is left unset, so the first case also covers
            // a cloner without a list.
            if (c.saved > 0)
            {
                cloner->savedPositions = plat::do2rur::New<System::Collections::Generic::List<Vector3>>();
                for (int i = 0; i < c.saved; ++i)
                    cloner->savedPositions->Add(Vector3 {0.0f, 10.0f + i, 0.0f});
            }
            // Built by name in the same step, after the template and the positions are set.
            cloner->SendMessage(S("Build"), nullptr, 1);
        }));
        ZizavEngine::Transform* target = cloner->get_transform();
        ASSERT_EQ(c.childrenAfter, target->get_childCount());
        // Nothing was cloned in this case, so there are no clones to look at and the child count
        // has said it all.
        if (c.existing == 3)
            continue;
        for (int i = 0; i < 3; ++i)
        {
            // Clones are added after the children already there: with one existing child they are
            // at indexes 1, 2 and 3.
            ZizavEngine::Transform* clone = target->GetChild(c.existing + i);
            // The clone keeps the name that instantiating gives it, such as "Piece0(Clone)".
            EXPECT_EQ(Text(S(("Piece" + std::to_string(i)).c_str())) + "(Clone)", Text(clone->get_gameObject()->get_name()));
            const Vector3 at = clone->get_localPosition();
            // The saved position is picked by the clone's own number, not by its child index: with
            // one child already there, the first clone is child 1 but still stands at y 10.
            EXPECT_FLOAT_EQ(c.placed ? 0.0f : 1.0f + i, at.x) << i;
            EXPECT_FLOAT_EQ(c.placed ? 10.0f + i : 0.0f, at.y) << i;
        }
        if (c.existing > 0)
        {
            // The child that was there before keeps both its index and its place.
            EXPECT_FLOAT_EQ(-5.0f, target->GetChild(0)->get_localPosition().x);
        }
    }
}

// Saving and clearing are separate: a layout can be saved, its children removed, and the positions
// still used for a later Build.
TEST_F(GameSceneToolsStartup, AClonerSavesItsChildrensPositionsInOrderAndClearsThemAll)
{
    Cobblecart::ChildTemplateCloner* cloner = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* target = Made("TestLayout");
        Made("First", target, Vector3 {1.0f, 2.0f, 3.0f});
        Made("Second", target, Vector3 {4.0f, 5.0f, 6.0f});
        cloner = AddComponentTo<Cobblecart::ChildTemplateCloner>(target);
        cloner->SavePositions();
    }));
    ASSERT_NE(nullptr, cloner->savedPositions);
    ASSERT_EQ(2, cloner->savedPositions->Count());
    // One coordinate of each is enough to prove the order: x 1 belongs to the first child, z 6 to
    // the second.
    EXPECT_FLOAT_EQ(1.0f, (*cloner->savedPositions)[0].x);
    EXPECT_FLOAT_EQ(6.0f, (*cloner->savedPositions)[1].z);
    ASSERT_TRUE(s_Harness->Step([&] { cloner->ClearChildren(); }));
    EXPECT_EQ(0, cloner->get_transform()->get_childCount()) << "gone at once, not at the frame's end";
    // Clearing again, now with no children, must do no harm and must leave the saved list alone.
    ASSERT_TRUE(s_Harness->Step([&] { cloner->ClearChildren(); }));
    EXPECT_EQ(2, cloner->savedPositions->Count()) << "the saved layout stays";
}

// Covers three separate jobs of the label in turn: its text, its hidden part and its highlight.
TEST_F(GameSceneToolsStartup, AOneTextLabelWritesEveryTextMeshUnderItHidesItsPartAndMarksItsHighlight)
{
    Cobblecart::MultiTextLabel* label = nullptr;
    std::vector<ZizavEngine::TextMesh*> meshes;
    ZizavEngine::GameObject* late = nullptr;
    Cobblecart::MeshSpriteSelector* selectors[2] = {};
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* root = Made("TestLabel");
        ZizavEngine::GameObject* child = Made("Child", root);
        ZizavEngine::GameObject* hidden = Made("Hidden", child);
        // The meshes sit at three depths, on the label's own object, its child and a grandchild,
        // so a search of direct children alone would miss one.
        for (ZizavEngine::GameObject* holder : {root, child, hidden})
            meshes.push_back(AddComponentTo<ZizavEngine::TextMesh>(holder));
        // Made inactive before the label is added, so the label never sees this mesh active.
        hidden->SetActive(false);
        label = AddComponentTo<Cobblecart::MultiTextLabel>(root);
        // The part to hide is a child, not the label's own object, so the label stays active and
        // can show it again.
        label->hideTarget = child;
        // Each selector gets both animations and is used for one highlight value only, so the
        // second check cannot pass on what the first call left behind.
        for (auto*& selector : selectors)
        {
            selector = AddComponentTo<Cobblecart::MeshSpriteSelector>(Made("TestIcon"));
            selector->animations = plat::do2rur::New<System::Collections::Generic::List<Cobblecart::SpriteAnimation*>>();
            for (const char* name : {Manifest::SceneTools::NormalSpriteName, Manifest::SceneTools::HighlightedSpriteName})
            {
                auto* animation = plat::do2rur::New<Cobblecart::SpriteAnimation>();
                animation->name = S(name);
                selector->animations->Add(animation);
            }
        }
    }));
    // Gives the label a frame to start before its meshes are read.
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_NE(nullptr, label->get_Texts());
    EXPECT_EQ(3, label->get_Texts()->Length()) << "the inactive one too";
    ASSERT_TRUE(s_Harness->Step([&] {
        // Added under the label after it has gathered its meshes. The label does not search again
        // when the text changes, so text meshes have to be in place before it starts.
        late = Made("Late", label->get_gameObject());
        AddComponentTo<ZizavEngine::TextMesh>(late);
        // The text travels as the message's argument, so SetText has to take a single string.
        label->SendMessage(S("SetText"), S("Ready"), 1);
    }));
    for (ZizavEngine::TextMesh* mesh : meshes)
        EXPECT_EQ("Ready", Text(mesh->get_text()));
    EXPECT_NE("Ready", Text(Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(late)->get_text())) << "the meshes found first are kept";

    ASSERT_TRUE(s_Harness->Step([&] { label->SetHidden(true); }));
    EXPECT_FALSE(label->hideTarget->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([&] { label->SetHidden(false); }));
    EXPECT_TRUE(label->hideTarget->get_activeSelf());

    const bool on[2] = {true, false};
    const char* expected[2] = {Manifest::SceneTools::HighlightedSpriteName, Manifest::SceneTools::NormalSpriteName};
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_TRUE(s_Harness->Step([&] {
            // The selector is swapped before the call, since SetHighlighted acts on the one set at
            // that moment.
            label->spriteSelector = selectors[i];
            label->SetHighlighted(on[i]);
        }));
        // A name that matches none of the selector's animations could leave no current one, so
        // this is checked before its name is read.
        ASSERT_NE(nullptr, selectors[i]->get_Current());
        EXPECT_EQ(expected[i], Text(selectors[i]->get_Current()->name));
    }
}

// Each of the three effects is optional on its own, and a missing one must not keep the others
// from playing.
TEST_F(GameSceneToolsStartup, AFeedbackPlayerPlaysItsClipParticlesAndSoundEachOnlyWhenThere)
{
    Cobblecart::GameSoundManager* sounds = Cobblecart::GenericSingleton<Cobblecart::GameSoundManager>::GetInstance();
    ASSERT_NE(nullptr, sounds);
    ASSERT_NE(nullptr, Cobblecart::SoundLibrary::Shared());
    System::String* bob = S(Manifest::GameAnimation::kGoalMarkerBob);
    // Says which parts the holder gets and which clip name the player is given. The two are
    // independent: a clip name can be set without an Animation to play it.
    struct Case
    {
        const char* name;
        bool animation;
        const char* clip;
        bool particles;
        bool sound;
    };
    // The two middle cases are the halves of one rule: an Animation with an empty clip name plays
    // nothing, and a clip name without an Animation is passed over while the particles still play.
    const Case cases[] = {
        {"all three", true, Manifest::GameAnimation::kGoalMarkerBob, true, true},
        {"an animation without a clip name", true, "", false, false},
        {"particles alone", false, Manifest::GameAnimation::kGoalMarkerBob, true, false},
        {"nothing at all", false, "", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ZizavEngine::Animation* animation = nullptr;
        ZizavEngine::ParticleSystem* particles = nullptr;
        std::int32_t before = 0;
        ASSERT_TRUE(s_Harness->Step([&] {
            // The clip is borrowed from the goal marker in the level, so that object and its
            // Animation have to be there.
            ZizavEngine::GameObject* marker = ZizavEngine::GameObject::Find(S(Manifest::GameAnimation::kGoalMarker));
            auto* source = IsAlive(marker) ? Cobblecart::GetComponentOf<ZizavEngine::Animation>(marker) : nullptr;
            ASSERT_NE(nullptr, source);
            ZizavEngine::GameObject* holder = Made("TestFeedback");
            if (c.animation)
            {
                animation = AddComponentTo<ZizavEngine::Animation>(holder);
                // Otherwise the clip might start by itself and be taken for the player's doing.
                animation->set_playAutomatically(false);
                animation->AddClip(source->GetClip(bob), bob);
            }
            if (c.particles)
            {
                particles = AddComponentTo<ZizavEngine::ParticleSystem>(holder);
                // Stopped first, so that particles found playing afterwards were started by the
                // player.
                particles->Stop(true, 0);
            }
            auto* player = AddComponentTo<Cobblecart::FeedbackPlayer>(holder);
            player->clipName = S(c.clip);
            // Left unset in the other cases, where the sound count must not move.
            if (c.sound)
                player->soundPrefab = Cobblecart::SoundLibrary::Shared()->GetSound(Cobblecart::SoundLibrary::kBurstSound);
            // Taken right before the message and again for each case, so sounds from earlier cases
            // are not counted.
            before = sounds->GetSoundCount();
            holder->SendMessage(S("Play"), nullptr, 1);
        }));
        if (animation != nullptr)
        {
            // The clip is present in both cases with an Animation; only the name decides whether
            // it plays.
            EXPECT_EQ(c.clip[0] != '\0', animation->IsPlaying(bob));
        }
        if (particles != nullptr)
        {
            EXPECT_TRUE(particles->get_isPlaying());
        }
        // Exactly one more sound, or none: a sound played twice would fail as well.
        EXPECT_EQ(before + (c.sound ? 1 : 0), sounds->GetSoundCount());
    }
}

// The start-up component keeps its object over scene loads; with analytics on it reports its
// event through the one reporter the game already has, without a second one.
TEST_F(GameSceneToolsStartup, AnAnalyticsBootstrapKeepsItsObjectAndReportsItsStartOnlyWithAnalyticsOn)
{
    // The reporter the game already holds, kept to compare with after the component has run.
    Cobblecart::AnalyticsReporter* reporter = Cobblecart::GenericSingleton<Cobblecart::AnalyticsReporter>::GetStoredInstance();
    ASSERT_NE(nullptr, reporter) << "the data set's reporter";
    // The settings are shared by the whole player, so the old value is put back in each pass.
    const bool wasEnabled = Cobblecart::GameConfig::get_Settings()->AnalyticsEnabled;
    for (bool enabled : {true, false})
    {
        SCOPED_TRACE(enabled ? "analytics on" : "analytics off");
        // Set before the component is added, so that it is in force when the component starts.
        Cobblecart::GameConfig::get_Settings()->AnalyticsEnabled = enabled;
        // Events gathered earlier in the run stay in the list, so the check is on the growth and
        // not on the total.
        const size_t before = flow_testing::NativeEvents(Manifest::SceneTools::StartupEventName).size();
        ZizavEngine::GameObject* holder = nullptr;
        ASSERT_TRUE(s_Harness->Step([&] {
            holder = Made("TestAnalyticsStart");
            AddComponentTo<Cobblecart::AnalyticsBootstrap>(holder);
        }));
        ASSERT_TRUE(s_Harness->Frames(2));
        // Put back before the next ASSERT, which would leave the test on failure.
        Cobblecart::GameConfig::get_Settings()->AnalyticsEnabled = wasEnabled;
        ASSERT_TRUE(IsAlive(holder)) << "the object stays";
        // The scene is read from the native object behind the script one. The object must have
        // moved there with analytics off too: only the event depends on the setting.
        EXPECT_EQ(&GetSceneManager().GetDontDestroyOnLoadScene(), static_cast<::GameObject*>(holder->GetCachedPtr())->GetTransform().GetScene());
        // Neither a reporter on this object nor a change of the stored one: the component uses
        // what it finds.
        EXPECT_EQ(nullptr, Cobblecart::GetComponentOf<Cobblecart::AnalyticsReporter>(holder));
        EXPECT_EQ(reporter, Cobblecart::GenericSingleton<Cobblecart::AnalyticsReporter>::GetStoredInstance());
        EXPECT_EQ(before + (enabled ? 1 : 0), flow_testing::NativeEvents(Manifest::SceneTools::StartupEventName).size());
    }
}
}

// The hider adds its event at the end of its state's clip, or of the default clip without a
// state name; the target goes as the clip ends, not before.
TEST_F(GameSceneToolsStartup, AnAnimationEndHiderHidesItsTargetAsItsStatesOrTheDefaultClipEnds)
{
    // The first pass gives the hider a state name; the second leaves it empty and sets the
    // Animation's default clip instead.
    for (bool named : {true, false})
    {
        SCOPED_TRACE(named ? "named state" : "default clip");
        ZizavEngine::GameObject* holder = nullptr;
        ZizavEngine::GameObject* target = nullptr;
        ZizavEngine::Animation* animation = nullptr;
        float length = 0.0f;
        System::String* played = nullptr;
        ASSERT_TRUE(s_Harness->Step([&] {
            ZizavEngine::GameObject* marker = ZizavEngine::GameObject::Find(S(Manifest::GameAnimation::kGoalMarker));
            auto* source = IsAlive(marker) ? Cobblecart::GetComponentOf<ZizavEngine::Animation>(marker) : nullptr;
            ASSERT_NE(nullptr, source);
            // A copy of the clip: the event goes on the copy alone.
            auto* clip = plat::do2rur::As<ZizavEngine::AnimationClip>(ZizavEngine::Object::Instantiate(source->GetClip(S(Manifest::GameAnimation::kGoalMarkerBob))));
            ASSERT_NE(nullptr, clip);
            // Read from the copy and used below to time both checks.
            length = clip->get_length();
            holder = Made("TestHideAtEnd");
            // Kept inactive until its parts are wired, so the hider does not start before its
            // target, state name and clip are set.
            holder->SetActive(false);
            target = Made("TestHideAtEndTarget", holder);
            animation = AddComponentTo<ZizavEngine::Animation>(holder);
            animation->set_playAutomatically(false);
            // A state of another name plays a copy of the clip; the default clip keeps its own.
            played = named ? S("Hide") : clip->get_name();
            animation->AddClip(clip, played);
            // Only the pass without a state name needs a default clip, and only there is Play
            // called without a name.
            if (!named)
                animation->set_clip(clip);
            auto* hider = AddComponentTo<Cobblecart::HideOnAnimationEnd>(holder);
            hider->target = target;
            hider->stateName = S(named ? "Hide" : "");
            holder->SetActive(true);
        }));
        // A very short clip could pass from nine tenths to its end within a single frame, and the
        // first check below would then mean nothing.
        ASSERT_GT(length, 0.1f);
        // Gives the hider a frame to add its event before the clip plays.
        ASSERT_TRUE(s_Harness->Frames(1));
        ASSERT_TRUE(s_Harness->Step([&] { EXPECT_TRUE(named ? animation->Play(played) : animation->Play()); }));
        // The state's own time, read between frames.
        const auto time = [&] {
            float seconds = 0.0f;
            EXPECT_TRUE(s_Harness->Step([&] { seconds = animation->GetState(played)->get_time(); }));
            return seconds;
        };
        // Runs up to nine tenths of the clip. For a clip of one second that is about 54 frames of
        // a sixtieth, with some six still to go. The limit of 600 keeps a clip that does not
        // advance from hanging the test.
        for (int frame = 0; frame < 600 && time() < length * 0.9f; ++frame)
            ASSERT_TRUE(s_Harness->Frames(1));
        EXPECT_TRUE(target->get_activeSelf());
        // Goes a little past the end, so the frame in which the event falls is surely over. Should
        // the state's time stop short of that, the limit ends the loop and the check is still
        // made.
        for (int frame = 0; frame < 600 && time() < length + 0.05f; ++frame)
            ASSERT_TRUE(s_Harness->Frames(1));
        EXPECT_FALSE(target->get_activeSelf());
        // The target is a child of the holder and goes with it, so the next pass starts afresh.
        ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::DestroyImmediate(holder); }));
    }
}

// The idle animation waits its random delay, then plays its clip unless it already plays; an
// empty name plays nothing.
TEST_F(GameSceneToolsStartup, AnIdleAnimationPlaysItsClipAfterItsDelayAndNothingWithoutAName)
{
    // Both passes have the clip in the Animation; only the name given to the component differs.
    for (bool named : {true, false})
    {
        SCOPED_TRACE(named ? "named" : "no name");
        ZizavEngine::GameObject* holder = nullptr;
        ZizavEngine::Animation* animation = nullptr;
        System::String* bob = S(Manifest::GameAnimation::kGoalMarkerBob);
        ASSERT_TRUE(s_Harness->Step([&] {
            ZizavEngine::GameObject* marker = ZizavEngine::GameObject::Find(S(Manifest::GameAnimation::kGoalMarker));
            auto* source = IsAlive(marker) ? Cobblecart::GetComponentOf<ZizavEngine::Animation>(marker) : nullptr;
            ASSERT_NE(nullptr, source);
            holder = Made("TestIdleAnimation");
            // Inactive until the name and the delays are set, so the component cannot draw its
            // delay from other values.
            holder->SetActive(false);
            animation = AddComponentTo<ZizavEngine::Animation>(holder);
            animation->set_playAutomatically(false);
            animation->AddClip(source->GetClip(bob), bob);
            auto* idle = AddComponentTo<Cobblecart::RandomIdleAnimation>(holder);
            idle->animationName = S(named ? Manifest::GameAnimation::kGoalMarkerBob : "");
            // Equal limits make the random delay exactly half a second, so the test can tell
            // before from after.
            idle->minDelay = 0.5f;
            idle->maxDelay = 0.5f;
            holder->SetActive(true);
        }));
        // A quarter of a second in, nothing plays yet; past the half second the clip plays.
        const auto playing = [&] {
            bool on = false;
            EXPECT_TRUE(s_Harness->Step([&] { on = animation->IsPlaying(bob); }));
            return on;
        };
        // Sums the game's own frame times instead of counting frames, so the check follows the
        // clock that the delay is measured against.
        float waited = 0.0f;
        ASSERT_TRUE(s_Harness->Step([&] { waited = 0.0f; }));
        for (int frame = 0; frame < 600 && waited < 0.25f; ++frame)
        {
            ASSERT_TRUE(s_Harness->Frames(1));
            ASSERT_TRUE(s_Harness->Step([&] { waited += ZizavEngine::Time::get_deltaTime(); }));
        }
        EXPECT_FALSE(playing());
        // Carries on with the same sum, from 0.25 to 0.75 s, and so crosses the delay's end at 0.5
        // s.
        for (int frame = 0; frame < 600 && waited < 0.75f; ++frame)
        {
            ASSERT_TRUE(s_Harness->Frames(1));
            ASSERT_TRUE(s_Harness->Step([&] { waited += ZizavEngine::Time::get_deltaTime(); }));
        }
        // The clip must still be running up to about a quarter second after its start, so this
        // relies on a clip that is longer than that or loops.
        EXPECT_EQ(named, playing());
        ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::DestroyImmediate(holder); }));
    }
}

// Its object goes once its sound is silent; while the sound plays, or without a source, it
// stays.
TEST_F(GameSceneToolsStartup, ASilentSoundsObjectRemovesItselfAndAPlayingOneStays)
{
    // The three cases: a source that is not playing, one that plays, and no source at all.
    ZizavEngine::GameObject* silent = nullptr;
    ZizavEngine::GameObject* playing = nullptr;
    ZizavEngine::GameObject* bare = nullptr;
    ZizavEngine::AudioSource* sound = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::AudioSource* library = Cobblecart::SoundLibrary::Shared()->GetSound(Cobblecart::SoundLibrary::kBurstSound);
        ASSERT_NE(nullptr, library);
        silent = Made("TestSilentSound");
        // Has a clip but is never played, so it is silent from the start.
        AddComponentTo<ZizavEngine::AudioSource>(silent)->set_clip(library->get_clip());
        AddComponentTo<Cobblecart::DestroyWhenSilent>(silent);
        playing = Made("TestPlayingSound");
        sound = AddComponentTo<ZizavEngine::AudioSource>(playing);
        sound->set_clip(library->get_clip());
        // Looped, so that it cannot run out by itself during the test; only the Stop below
        // silences it.
        sound->set_loop(true);
        sound->Play();
        AddComponentTo<Cobblecart::DestroyWhenSilent>(playing);
        // Without a source there is nothing to fall silent, and the object is left for the test to
        // remove.
        bare = Made("TestNoSound");
        AddComponentTo<Cobblecart::DestroyWhenSilent>(bare);
    }));
    ASSERT_TRUE(s_Harness->Frames(3));
    EXPECT_FALSE(IsAlive(silent));
    EXPECT_TRUE(IsAlive(playing));
    EXPECT_TRUE(IsAlive(bare));
    // The object that stayed while its sound played now has to go, which shows that the check is
    // made again over time and not only at the start.
    ASSERT_TRUE(s_Harness->Step([&] { sound->Stop(); }));
    ASSERT_TRUE(s_Harness->Frames(3));
    EXPECT_FALSE(IsAlive(playing));
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::DestroyImmediate(bare); }));
}

namespace
{
// The view point of a GUI pixel (top-left origin, y down, as the view's points are).
plat::ui::Point ViewPointOfGUIPixel(float x, float y)
{
    // Screen pixels and view points can differ in scale. On a screen 960 pixels wide shown in a
    // view 480 points wide, x 120 becomes 60.
    const plat::ui::View* view = shell::GameView();
    return plat::ui::Point {x / ZizavEngine::Screen::get_width() * view->Bounds().size.width, y / ZizavEngine::Screen::get_height() * view->Bounds().size.height};
}

// The presented frame's red, green and blue at a GUI pixel.
std::array<int, 3> FrameColourAt(float x, float y)
{
    // Works only while present readback is on, which the suite's start sees to.
    const plat::CapturedFrame frame = plat::LastPresentedFrame();
    // With no frame there is no colour; -1 lies far more than the allowed 3 from each channel of
    // the button's face, so this never passes for the button.
    if (frame.Empty())
        return {-1, -1, -1};
    // The captured frame may have another size than the screen: x 126 on a screen 960 wide is
    // column 63 of a frame 480 wide. The row is not flipped, so both count from the top.
    const auto px = std::uint32_t(x * float(frame.width) / float(ZizavEngine::Screen::get_width()));
    const auto py = std::uint32_t(y * float(frame.height) / float(ZizavEngine::Screen::get_height()));
    const std::uint32_t pixel = frame.Pixel(px, py);
    // Red is in the highest byte and the lowest one is dropped: 0x6078A8FF gives 96, 120 and 168.
    return {int(pixel >> 24), int((pixel >> 16) & 0xFF), int((pixel >> 8) & 0xFF)};
}

// Allows a difference of up to 3 in each channel, to leave room for rounding in drawing: 96 and 99
// are near, 96 and 100 are not.
bool Near(const std::array<int, 3>& a, const std::array<int, 3>& b)
{
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > 3)
            return false;
    return true;
}
}

// The debug button sits at (0, 80, 120, 100) in GUI pixels: with both debug flags off it is not
// there; with one on it is drawn, a tap beside it does nothing, and a tap on it opens the debug
// screen once.
TEST_F(GameSceneToolsStartup, ADebugButtonShowsWithADebugFlagAndATapOnItOpensTheDebugScreenOnce)
{
    namespace Tools = Manifest::SceneTools;
    auto* flow = Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance();
    ASSERT_NE(nullptr, flow);
    // The live settings, not a copy: writing a flag through this pointer takes effect in the
    // running game, so both old values are kept and put back.
    Cobblecart::GameConfigData* config = Cobblecart::GameConfig::get_Settings();
    const bool flag4 = config->Flag4, flag5 = config->Flag5;
    // Added once and kept through the whole test; the flags alone make it appear and disappear.
    ASSERT_TRUE(s_Harness->Step([&] { AddComponentTo<Cobblecart::DebugScreenButton>(Made("TestDebugButton")); }));
    // Used as x, y, width and height, so with the rectangle above the right edge is at x 120 and
    // the bottom at y 180.
    const float* r = Tools::kDebugButtonRect;
    // The upper half of its face, clear of the label; the face's upper colour.
    const float faceX = r[0] + 6.0f, faceY = r[1] + 8.0f;
    const std::array<int, 3> face = {96, 120, 168};
    // A press, a frame, the release and two more frames, so that the game sees press and release
    // in separate frames. The chain stops at the first part that fails and the tap then counts as
    // failed.
    const auto tap = [&](float x, float y) {
        const plat::ui::Point at = ViewPointOfGUIPixel(x, y);
        return s_Harness->Touches({{7, plat::ui::kTouchPhaseBegan, at}}) && s_Harness->Frames(1) && s_Harness->Touches({{7, plat::ui::kTouchPhaseEnded, at}}) &&
               s_Harness->Frames(2);
    };

    config->Flag4 = false;
    config->Flag5 = false;
    // Two frames, so that the frame read back was drawn with the new flags.
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_FALSE(Near(face, FrameColourAt(faceX, faceY))) << "nothing drawn";
    // The base for all later counts, taken before the first tap.
    const std::int32_t loads = flow->get_LoadCount();
    ASSERT_TRUE(tap(faceX, faceY + 40.0f));
    EXPECT_EQ(loads, flow->get_LoadCount()) << "a tap where the button would be does nothing";

    // Each flag is tried alone. Flag4 comes last and stays on after the loop, so the button is
    // still there for the tap that opens the screen.
    for (bool* flag : {&config->Flag5, &config->Flag4})
    {
        config->Flag4 = false;
        config->Flag5 = false;
        *flag = true;
        ASSERT_TRUE(s_Harness->Frames(2));
        EXPECT_TRUE(Near(face, FrameColourAt(faceX, faceY))) << "drawn";
        // Four pixels past the right edge, at x 124.
        EXPECT_FALSE(Near(face, FrameColourAt(r[0] + r[2] + 4.0f, faceY))) << "and no wider";
        // One tap to the right of the button at (130, 128) and one above it at (60, 70), so both
        // directions of the hit area are tried.
        ASSERT_TRUE(tap(r[0] + r[2] + 10.0f, faceY + 40.0f));
        ASSERT_TRUE(tap(60.0f, r[1] - 10.0f));
        EXPECT_EQ(loads, flow->get_LoadCount()) << "taps beside it do nothing";
    }

    // The same point as the first tap, which did nothing while both flags were off.
    ASSERT_TRUE(tap(faceX, faceY + 40.0f));
    // Put back before the checks and the scene change, so later tests find the settings as they
    // were.
    config->Flag4 = flag4;
    config->Flag5 = flag5;
    EXPECT_EQ(loads + 1, flow->get_LoadCount()) << "a tap on it opens the debug screen once";
    // Reads the state the flow has been asked for, since the scene itself may take more frames to
    // come up.
    EXPECT_EQ(Cobblecart::kFlowScreen8, flow->get_PendingState());
    // Back to the level for the tests after this one.
    for (int frame = 0; frame < 600 && Text(ZizavEngine::SceneManagement::SceneManager::GetActiveScene().get_name()) != Manifest::Flow::kScreen8Scene; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    // The wait above ends after 600 frames at the latest, so this tells a finished load from one
    // that never came.
    EXPECT_EQ(Manifest::Flow::kScreen8Scene, Text(ZizavEngine::SceneManagement::SceneManager::GetActiveScene().get_name()));
    // Emptied before the level opens again, so that TearDown has nothing left from the scene just
    // closed.
    s_Made.clear();
    // The old pointer belongs to a level that is gone. If opening fails, the null stored here
    // makes the tests that follow fail in SetUp.
    s_Level = EnterLevel();
}
}
