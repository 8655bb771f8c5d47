// The small presentation behaviours on the player, in the first level of the default data set,
// with the game paused and running: particles that emit and move on real time while the game is
// paused, a skeleton clocked by the game clock, the two render-queue setters, and a placeholder
// that leaves a prefab's copy in its place.
#include "Scripts/Game/testing/MachineTesting.h"

#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/clocks/GameClock.h"
#include "Scripts/Game/rewards/SkeletonAnimation.h"
#include "Scripts/Game/screens/PresentationBehaviours.h"

namespace game_paused_look_startup_tests
{
using namespace MachineTesting;

namespace
{
using Cobblecart::AddComponentTo;
using Cobblecart::GetComponentOf;
using Cobblecart::IsAlive;
using LookObject = ZizavEngine::GameObject;

System::String* S(const char* text)
{
    return System::String::New(text);
}

// Both skeletons of the clock test report to this one counter, so it tells how many ended but not
// which. The test asks the skeletons themselves for that.
int s_Ends = 0;
void CountEnd(System::Object*, Cobblecart::SkeletonAnimation*)
{
    ++s_Ends;
}

class GamePausedLookStartup : public MachineStartup
{
protected:
    // Each test gets a level of a single frame box, which supplies a running game and the sprites
    // OwnMaterial searches.
    void SetUp() override { ASSERT_NE(nullptr, Build({{0, 0, PartTypes::kFrameBox}})); }
    // Runs also when an ASSERT has left the test early, so a test that stops while paused does not
    // hand a paused game to the next one. The frame lets the game run once unpaused.
    void TearDown() override
    {
        EXPECT_TRUE(s_Harness->Step([] { Cobblecart::GameTime::SetPaused(false); }));
        EXPECT_TRUE(s_Harness->Frames(1));
    }
    // A material of the level's own sprites, copied so the level's stays as it is.
    static ZizavEngine::Material* OwnMaterial()
    {
        plat::do2rur::Array<ZizavEngine::Object*>* found = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<ZizavEngine::SpriteRenderer>());
        // No array at all ends the loop at once. The first live sprite with a live material is
        // taken; without one the result is null, which the caller asserts against.
        for (std::int32_t i = 0; found != nullptr && i < found->Length(); ++i)
            if (auto* sprite = plat::do2rur::As<ZizavEngine::SpriteRenderer>((*found)[i]); IsAlive(sprite) && IsAlive(sprite->get_sharedMaterial()))
                return plat::do2rur::New<ZizavEngine::Material>(sprite->get_sharedMaterial());
        return nullptr;
    }
};
}

TEST_F(GamePausedLookStartup, PausedParticlesEmitOnRealTimeAndMoveOnlyWhileThereAreAny)
{
    Cobblecart::PausedParticleEmitter* emitter = nullptr;
    ZizavEngine::ParticleSystem* particles = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        LookObject* holder = plat::do2rur::New<LookObject>(S("TestPausedParticles"));
        particles = AddComponentTo<ZizavEngine::ParticleSystem>(holder);
        // Stopped before the emitter is added, so the particles counted later come from the
        // emitter alone.
        particles->Stop(true, 0);
        // Added after the particle system, since the emitter takes the system it finds on its own
        // object, as the check below shows.
        emitter = AddComponentTo<Cobblecart::PausedParticleEmitter>(holder);
    }));
    ASSERT_NE(nullptr, emitter);
    EXPECT_FLOAT_EQ(1.0f, emitter->emitInterval);
    EXPECT_EQ(particles, emitter->particles);

    // Running, the behaviour leaves the system alone.
    emitter->emitCount = 3;
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(0, particles->get_particleCount());

    // Paused with nothing to emit and no particles: nothing moves.
    emitter->emitCount = 0;
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::GameTime::SetPaused(true); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    // Read after one paused frame, so that no motion from before the pause is counted against the
    // three frames that follow.
    const float still = particles->get_time();
    ASSERT_TRUE(s_Harness->Frames(3));
    EXPECT_EQ(0, particles->get_particleCount());
    EXPECT_FLOAT_EQ(still, particles->get_time());

    // Paused with three to emit: once, then not again within the interval; the live particles
    // step on the unscaled frame time.
    emitter->emitCount = 3;
    // Far enough back that the one-second interval has passed whatever the clock reads: at 0.4 s
    // since startup the last emission lies 10.4 s behind.
    emitter->lastEmitTime = -10.0f;
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(3, particles->get_particleCount());
    const float emittedAt = emitter->lastEmitTime;
    EXPECT_FLOAT_EQ(ZizavEngine::Time::get_realtimeSinceStartup(), emittedAt);
    const float before = particles->get_time();
    // Three frames stay inside the one-second interval, so a count above 3 would mean the emitter
    // had ignored it.
    ASSERT_TRUE(s_Harness->Frames(3));
    EXPECT_EQ(3, particles->get_particleCount());
    EXPECT_FLOAT_EQ(emittedAt, emitter->lastEmitTime);
    EXPECT_GT(particles->get_time(), before);

    // With none to emit the existing particles still move.
    emitter->emitCount = 0;
    const float later = particles->get_time();
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_GT(particles->get_time(), later);
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(emitter->get_gameObject()); }));
}

TEST_F(GamePausedLookStartup, ASkeletonOnTheGameClockRunsOutWhilePausedAndAScaledOneWaits)
{
    Cobblecart::SkeletonAnimation* scaled = nullptr;
    Cobblecart::SkeletonAnimation* clocked = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // Names and lengths are parallel arrays: entry 0 is "wave" and lasts 0.5 s. They are
        // filled before the animation starts, and the end handler is added before it too, so no
        // end can go by unheard. The animation does not loop, so it ends at most once.
        auto make = [](LookObject* holder, Cobblecart::SkeletonAnimation* skeleton) {
            skeleton->animationNames = plat::do2rur::NewArray<System::String*>(1);
            (*skeleton->animationNames)[0] = S("wave");
            skeleton->animationSeconds = plat::do2rur::NewArray<float>(1);
            (*skeleton->animationSeconds)[0] = 0.5f;
            skeleton->add_End(holder, &CountEnd);
            skeleton->SetAnimation(0, S("wave"), false);
        };
        LookObject* a = plat::do2rur::New<LookObject>(S("TestScaledSkeleton"));
        scaled = AddComponentTo<Cobblecart::SkeletonAnimation>(a);
        make(a, scaled);
        LookObject* b = plat::do2rur::New<LookObject>(S("TestClockedSkeleton"));
        clocked = AddComponentTo<Cobblecart::GameTimeSkeletonAnimation>(b);
        make(b, clocked);
        // Paused in the same Step that starts both animations, so neither gets a frame of running
        // time first.
        Cobblecart::GameTime::SetPaused(true);
    }));
    ASSERT_NE(nullptr, clocked);
    s_Ends = 0;
    // Stops at the first end. The bound of 600 frames turns an animation that never ends into a
    // failed check instead of an endless loop.
    for (int frame = 0; frame < 600 && s_Ends == 0; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    // Only the clocked one ran its half second out; the scaled one stands at its start.
    EXPECT_EQ(1, s_Ends);
    // The count alone could have come from either skeleton: the clocked one has no current
    // animation left, while the scaled one still names "wave".
    EXPECT_EQ(nullptr, clocked->get_Current());
    EXPECT_STREQ("wave", scaled->get_StateText()->ToUtf8().c_str());
    // More frames show that the finished animation does not report its end twice and that the
    // scaled one still waits.
    ASSERT_TRUE(s_Harness->Frames(5));
    EXPECT_EQ(1, s_Ends);
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::Destroy(scaled->get_gameObject());
        ZizavEngine::Object::Destroy(clocked->get_gameObject());
    }));
}

TEST_F(GamePausedLookStartup, RenderQueueSettersWriteOncePerRequestAndKeepReadingTheMaterial)
{
    ZizavEngine::Material* material = OwnMaterial();
    ASSERT_NE(nullptr, material);
    Cobblecart::RenderQueueSetter* setter = nullptr;
    Cobblecart::SharedRenderQueue* shared = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // A known starting queue, so that the 3000 both components report can only have been read
        // from this material.
        material->set_renderQueue(3000);
        LookObject* holder = plat::do2rur::New<LookObject>(S("TestQueueSetter"));
        // Set as the shared material, so the components write to the very object the test holds
        // and reads back.
        AddComponentTo<ZizavEngine::SpriteRenderer>(holder)->set_sharedMaterial(material);
        setter = AddComponentTo<Cobblecart::RenderQueueSetter>(holder);
        shared = AddComponentTo<Cobblecart::SharedRenderQueue>(holder);
    }));
    ASSERT_NE(nullptr, setter);
    EXPECT_EQ(-1, setter->targetQueue);
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(3000, setter->currentQueue);
    EXPECT_EQ(3000, shared->renderQueue);

    setter->targetQueue = 3100;
    // The flag is the request: the next frame writes targetQueue to the material and clears the
    // flag. Setting targetQueue alone asks for nothing.
    setter->apply = true;
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(3100, material->get_renderQueue());
    EXPECT_FALSE(setter->apply);
    // Once per request: a queue set since stays, and is what the setter reports.
    material->set_renderQueue(2000);
    // targetQueue still holds 3100 here. With the flag down it is not written again, so 2000
    // stays.
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(2000, material->get_renderQueue());
    EXPECT_EQ(2000, setter->currentQueue);

    // For this component one field serves both ways: it reports the material's queue while idle
    // and holds the wanted one when a request is raised.
    shared->renderQueue = 2500;
    shared->apply = true;
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(2500, material->get_renderQueue());
    EXPECT_FALSE(shared->apply);
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(setter->get_gameObject()); }));
}

TEST_F(GamePausedLookStartup, APlaceholderLeavesAPrefabsCopyInItsOwnPlaceAndGoes)
{
    LookObject* parent = nullptr;
    LookObject* prefab = nullptr;
    LookObject* placeholder = nullptr;
    LookObject* empty = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        parent = plat::do2rur::New<LookObject>(S("TestReplacerParent"));
        // The parent stands away from the origin so that local and world places differ: local (1,
        // 2, 3) is (11, 2, 3) in the world. A copy placed by the wrong one would show in the
        // checks below.
        parent->get_transform()->set_position(ZizavEngine::Vector3 {10.0f, 0.0f, 0.0f});
        prefab = plat::do2rur::New<LookObject>(S("TestReplacerPrefab"));
        // A place of the prefab's own that must not carry over to the copy.
        prefab->get_transform()->set_position(ZizavEngine::Vector3 {-50.0f, 7.0f, 1.0f});
        placeholder = plat::do2rur::New<LookObject>(S("TestPlaceholder"));
        // False keeps the local values as they are instead of preserving the world position.
        placeholder->get_transform()->SetParent(parent->get_transform(), false);
        placeholder->get_transform()->set_localPosition(ZizavEngine::Vector3 {1.0f, 2.0f, 3.0f});
        placeholder->get_transform()->set_localRotation(ZizavEngine::QuaternionMath::Euler(0.0f, 0.0f, 30.0f));
        placeholder->get_transform()->set_localScale(ZizavEngine::Vector3 {2.0f, 0.5f, 1.0f});
        AddComponentTo<Cobblecart::PrefabReplacer>(placeholder)->prefab = prefab;
        // Without a prefab the placeholder stays.
        empty = plat::do2rur::New<LookObject>(S("TestEmptyPlaceholder"));
        AddComponentTo<Cobblecart::PrefabReplacer>(empty);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_FALSE(IsAlive(placeholder));
    EXPECT_TRUE(IsAlive(empty));
    ZizavEngine::Transform* parentTransform = parent->get_transform();
    // Exactly one child: the placeholder has gone and a single copy stands in for it. The next
    // check makes sure that the prefab itself was not moved in.
    ASSERT_EQ(1, parentTransform->get_childCount());
    ZizavEngine::Transform* copy = parentTransform->GetChild(0);
    EXPECT_NE(prefab->get_transform(), copy);
    const ZizavEngine::Vector3 at = copy->get_localPosition();
    EXPECT_FLOAT_EQ(1.0f, at.x);
    EXPECT_FLOAT_EQ(2.0f, at.y);
    EXPECT_FLOAT_EQ(3.0f, at.z);
    // Compared with a tolerance, because the angle goes through a quaternion and back.
    EXPECT_NEAR(30.0f, ZizavEngine::QuaternionMath::EulerAngles(copy->get_localRotation()).z, 1e-3f);
    EXPECT_FLOAT_EQ(2.0f, copy->get_localScale().x);
    EXPECT_FLOAT_EQ(0.5f, copy->get_localScale().y);
    ASSERT_TRUE(s_Harness->Step([&] {
        // The copy is the parent's child and goes with it.
        ZizavEngine::Object::Destroy(parent);
        ZizavEngine::Object::Destroy(prefab);
        ZizavEngine::Object::Destroy(empty);
    }));
}
}
