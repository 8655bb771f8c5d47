// The small effect pieces on the player and the default data set, in the first level: the state
// switcher plays a state's particles and cross-fades its animations (an animation the next state
// keeps goes on, an unknown state stops everything), the time keeper brings a legacy animation
// back where it was, and the curve-effect routine shows an object's effect once and then removes
// the object. The goal marker's bobbing clip and the level's pop effect are the data used.
#include "Scripts/Game/testing/MachineTesting.h"

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/creatures/StateEffects.h"
#include "Scripts/Game/effects/CurveEffect.h"
#include "Scripts/Game/terrain/PathTerrain.h"
#include "Content/Manifest/GameAnimation.h"
#include "Scripts/Game/level/LevelFeedback.h"

namespace game_state_effects_startup_tests
{
using namespace MachineTesting;

namespace
{
using Cobblecart::AnimationEntry;
using Cobblecart::EffectState;
using Cobblecart::IsAlive;
using Cobblecart::StateEffectSwitcher;
namespace Anim = Manifest::GameAnimation;

System::String* S(const char* text)
{
    return System::String::New(text);
}

class GameStateEffectsStartup : public MachineStartup
{
protected:
    void SetUp() override { ASSERT_NE(nullptr, Build({{0, 0, PartTypes::kFrameBox}})); }

    // A copy of the goal's marker with its bobbing clip, and a second name for the same clip.
    static ZizavEngine::Animation* MarkerCopy()
    {
        ZizavEngine::GameObject* marker = ZizavEngine::GameObject::Find(S(Anim::kGoalMarker));
        EXPECT_NE(nullptr, marker);
        if (marker == nullptr)
            return nullptr;
        auto* copy = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(marker));
        auto* anim = Cobblecart::GetComponentOf<ZizavEngine::Animation>(copy);
        EXPECT_NE(nullptr, anim);
        if (anim != nullptr)
        {
            anim->Stop();
            anim->AddClip(anim->GetClip(S(Anim::kGoalMarkerBob)), S("BobAgain"));
        }
        return anim;
    }
    static ZizavEngine::ParticleSystem* PopCopy()
    {
        auto* source = plat::do2rur::As<ZizavEngine::ParticleSystem>(Cobblecart::LevelFeedback::PopEffectPrefab()->GetComponentInChildren(Cobblecart::TypeOfClass<ZizavEngine::ParticleSystem>(), true));
        EXPECT_NE(nullptr, source);
        if (source == nullptr)
            return nullptr;
        auto* copy = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(source->get_gameObject()));
        copy->SetActive(true);
        auto* particles = Cobblecart::GetComponentOf<ZizavEngine::ParticleSystem>(copy);
        particles->Stop(true, 0);
        return particles;
    }
    static EffectState* State(const char* name, ZizavEngine::ParticleSystem* particles, ZizavEngine::Animation* target, const char* clip)
    {
        auto* state = plat::do2rur::New<EffectState>();
        state->name = S(name);
        state->particles = plat::do2rur::NewArray<ZizavEngine::ParticleSystem*>(particles != nullptr ? 1 : 0);
        if (particles != nullptr)
            (*state->particles)[0] = particles;
        state->animations = plat::do2rur::NewArray<AnimationEntry*>(target != nullptr ? 1 : 0);
        if (target != nullptr)
        {
            auto* entry = plat::do2rur::New<AnimationEntry>();
            entry->target = target;
            entry->clipName = S(clip);
            entry->fadeLength = 0.1f;
            (*state->animations)[0] = entry;
        }
        return state;
    }
};

TEST_F(GameStateEffectsStartup, AStatePlaysItsParticlesAndCrossFadesAndAnUnknownOneStopsEverything)
{
    StateEffectSwitcher* switcher = nullptr;
    ZizavEngine::Animation* anim = nullptr;
    ZizavEngine::ParticleSystem* sparks = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        anim = MarkerCopy();
        sparks = PopCopy();
        ASSERT_NE(nullptr, anim);
        ASSERT_NE(nullptr, sparks);
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(S("Switcher"));
        switcher = Cobblecart::AddComponentTo<StateEffectSwitcher>(holder);
        switcher->states = plat::do2rur::NewArray<EffectState*>(3);
        (*switcher->states)[0] = State("Sleep", sparks, anim, Anim::kGoalMarkerBob);
        (*switcher->states)[1] = State("Awake", nullptr, anim, "BobAgain");
        // A second entry of a name is never found.
        (*switcher->states)[2] = State("Sleep", nullptr, nullptr, "");
        EXPECT_EQ((*switcher->states)[0], switcher->FindState(S("Sleep")));
        EXPECT_EQ(nullptr, switcher->FindState(S("Nap")));
        // No sprite selector: the state follows at once.
        switcher->SetState(S("Sleep"));
        EXPECT_EQ((*switcher->states)[0], switcher->get_CurrentState());
        EXPECT_TRUE(sparks->get_isPlaying());
    }));
    ASSERT_TRUE(s_Harness->Frames(5, 1.0f / 60.0f));
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_TRUE(anim->IsPlaying(S(Anim::kGoalMarkerBob)));
        // The next state keeps the marker's animation: it is not stopped but fades to its clip.
        switcher->ApplyState(S("Awake"));
        EXPECT_FALSE(sparks->get_isPlaying());
        EXPECT_TRUE(anim->get_isPlaying());
    }));
    ASSERT_TRUE(s_Harness->Frames(20, 1.0f / 60.0f));
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_TRUE(anim->IsPlaying(S("BobAgain")));
        EXPECT_FALSE(anim->IsPlaying(S(Anim::kGoalMarkerBob)));
        // An unknown state: the current one's animation stops and no state is left.
        switcher->ApplyState(S("Nap"));
        EXPECT_EQ(nullptr, switcher->get_CurrentState());
        EXPECT_FALSE(anim->get_isPlaying());
        // Back to the first: its particles and clip again.
        switcher->ApplyState(S("Sleep"));
        EXPECT_TRUE(sparks->get_isPlaying());
        EXPECT_TRUE(anim->IsPlaying(S(Anim::kGoalMarkerBob)));
        ZizavEngine::Object::Destroy(switcher->get_gameObject());
        ZizavEngine::Object::Destroy(anim->get_gameObject());
        ZizavEngine::Object::Destroy(sparks->get_gameObject());
    }));
}

TEST_F(GameStateEffectsStartup, TheTimeKeeperBringsAPlayingAnimationBackWhereItWasAndAStoppedOneFromItsStart)
{
    ZizavEngine::Animation* anim = nullptr;
    Cobblecart::AnimationTimeKeeper* keeper = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Animation* marker = MarkerCopy();
        ASSERT_NE(nullptr, marker);
        ZizavEngine::AnimationClip* bob = marker->GetClip(S(Anim::kGoalMarkerBob));
        // The keeper stands before the animation: it hears the disabling while the clip still runs.
        auto* object = plat::do2rur::New<ZizavEngine::GameObject>(S("Kept"));
        object->SetActive(false);
        keeper = Cobblecart::AddComponentTo<Cobblecart::AnimationTimeKeeper>(object);
        anim = Cobblecart::AddComponentTo<ZizavEngine::Animation>(object);
        anim->set_playAutomatically(false);
        anim->AddClip(bob, S(Anim::kGoalMarkerBob));
        anim->set_clip(bob);
        object->SetActive(true);
        EXPECT_TRUE(anim->Play(S(Anim::kGoalMarkerBob)));
        ZizavEngine::Object::Destroy(marker->get_gameObject());
    }));
    ASSERT_TRUE(s_Harness->Frames(30, 1.0f / 60.0f));
    float before = 0.0f;
    ASSERT_TRUE(s_Harness->Step([&] {
        before = anim->get_Item(S(Anim::kGoalMarkerBob))->get_time();
        EXPECT_GT(before, 0.2f);
        anim->get_gameObject()->SetActive(false);
        EXPECT_FLOAT_EQ(before, keeper->get_SavedTime());
        anim->get_gameObject()->SetActive(true);
        EXPECT_TRUE(anim->get_isPlaying());
        EXPECT_FLOAT_EQ(before, anim->get_Item(S(Anim::kGoalMarkerBob))->get_time());
        // Stopped, nothing is kept: it comes back at its start, not playing.
        anim->Stop();
        anim->get_gameObject()->SetActive(false);
        EXPECT_FLOAT_EQ(0.0f, keeper->get_SavedTime());
        anim->get_gameObject()->SetActive(true);
        EXPECT_FALSE(anim->get_isPlaying());
        EXPECT_FLOAT_EQ(0.0f, anim->get_Item(S(Anim::kGoalMarkerBob))->get_time());
        ZizavEngine::Object::Destroy(anim->get_gameObject());
    }));
}

TEST_F(GameStateEffectsStartup, TheCurveEffectRoutineHidesTheObjectShowsItsEffectOnceAndThenRemovesIt)
{
    ZizavEngine::GameObject* object = nullptr;
    ZizavEngine::GameObject* bare = nullptr;
    ZizavEngine::SpriteRenderer* look = nullptr;
    Cobblecart::CurveEffect* effect = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        object = plat::do2rur::New<ZizavEngine::GameObject>(S("Puff"));
        object->get_transform()->set_position(ZizavEngine::Vector3 {-200.0f, 40.0f, 0.0f});
        look = Cobblecart::AddComponentTo<ZizavEngine::SpriteRenderer>(object);
        effect = Cobblecart::AddComponentTo<Cobblecart::CurveEffect>(object);
        effect->visual = object->get_transform();
        effect->animate = true;
        effect->range = 1.0f;
        // Without a curve effect nothing happens to the object.
        bare = plat::do2rur::New<ZizavEngine::GameObject>(S("Bare"));
        auto* bareLook = Cobblecart::AddComponentTo<ZizavEngine::SpriteRenderer>(bare);
        auto* runner = Cobblecart::AddComponentTo<Cobblecart::MarkerBehaviour>(plat::do2rur::New<ZizavEngine::GameObject>(S("Runner")));
        runner->StartCoroutine(Cobblecart::CurveEffectRunner::Run(bareLook));
        runner->StartCoroutine(Cobblecart::CurveEffectRunner::Run(look));
    }));
    ASSERT_TRUE(s_Harness->Frames(2, 1.0f / 60.0f));
    ASSERT_TRUE(IsAlive(object));
    EXPECT_FALSE(look->get_enabled());
    EXPECT_TRUE(effect->IsActive());
    int frames = 0;
    for (; frames < 300 && IsAlive(object); ++frames)
        ASSERT_TRUE(s_Harness->Frames(1, 1.0f / 60.0f));
    EXPECT_FALSE(IsAlive(object));
    // Shown and hidden again (0.3 s each by default) before it went.
    EXPECT_GT(frames, 20);
    EXPECT_LT(frames, 120);
    ASSERT_TRUE(IsAlive(bare));
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_TRUE(Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(bare)->get_enabled());
        ZizavEngine::Object::Destroy(bare);
    }));
}
}
}
