/*
 * Describes the woodpile level and builds the prefabs its special blocks stand for. The two halves
 * meet through the block kinds: AddBreakableLevel places blocks by kind, and
 * MakeBreakableLevelPrefabs stores a prefab in the loader's table under the same kind. The table
 * must therefore exist and reach those indices before the prefabs are made. Each prefab is an
 * inactive template with a drawn picture, physics components and a game script, and its parts are
 * listed in the content as they are added.
 */
#include "Tools/DataGen/levels/BreakableLevelContent.h"

#include "Content/Manifest/levels/Breakables.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/parts/PartTypes.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleSystemSettings.h"
#include "Modules/Physics/BoxCollider.h"
#include "Modules/Physics/Rigidbody.h"
#include "Modules/Physics/SphereCollider.h"
#include "Modules/Physics/SpringJoint.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Game/scene/BreakableObject.h"
#include "Scripts/Game/leveldata/LevelLoader.h"
#include "Scripts/Game/level/PartGoal.h"
#include "Scripts/Game/scene/TetheredFloater.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/hanging/RopeComponent.h"
#include "Tools/DataGen/parts/CharacterContent.h"
#include "Tools/DataGen/levels/EpisodeLevels.h"
#include "Tools/DataGen/levels/ReachPlacementsA.h"
#include "Tools/DataGen/art/SpriteArt.h"

namespace EpisodeLevels
{
void AddBreakableLevel(std::vector<Level>& levels)
{
    namespace PartTypes = Manifest::PartTypes;
    using Unit = Manifest::Level::LayoutUnit;
    // The woodpile: two stacked crates that break together when the machine rams the lower one,
    // a floater tethered over the track that the machine pops, and a gate before the flag that
    // ends the level for a machine driving on motor wheels.
    std::vector<Unit> layout = BaseLayout();
    std::vector<Unit> solution = DrivenLayout();
    const float goalX = 24.0f;
    // The members are filled by position, so their order must match Level's. The crates are 0.8
    // high with centres at 0.4 and 1.2: the lower spans 0 to 0.8 and the upper 0.8 to 1.6, so they
    // touch without overlapping. The gate's centre is at half its height, which puts its foot at
    // 0.
    Level level {"Woodpile", "Woodpile", {}, {}, {}, {}, {}, {PartTypes::kMotorWheel}, {2}, layout, solution, {PartTypes::kMotorWheel}, 8.0f, 0,
        {Block {kBreakable, "LowerCrate", {8.0f, 0.4f, 0.0f}, 0.0f, {0.8f, 0.8f, 1.0f}}, Block {kBreakable, "UpperCrate", {8.0f, 1.2f, 0.0f}, 0.0f, {0.8f, 0.8f, 1.0f}},
            Block {kFloater, "Floater", {15.0f, 1.1f, 0.0f}, 0.0f, {1.0f, 1.0f, 1.0f}},
            Block {kPartGate, "Gate", {Manifest::Breakables::kGateX, Manifest::Breakables::kGateSize[1] * 0.5f, 0.0f}, 0.0f, {1.0f, 1.0f, 1.0f}}}};
    // Has to come before push_back, which copies the level as it stands.
    PlaceGroundGoalAndPickup(level, goalX);
    levels.push_back(level);
}
}

namespace
{
namespace Art = SpriteArt;
namespace B = Manifest::Breakables;

// A slatted wooden crate, nailed at the corners.
Art::Canvas BreakableCratePicture()
{
    // 96 pixels for one unit, matching the 96 given when the picture is attached.
    Art::Canvas c(96, 1.0f);
    const Art::Colour wood = Art::Rgb(196, 150, 90);
    Art::Style body;
    body.fill = Art::VerticalGradient(Art::Shade(wood, 1.15f), 1.0f, Art::Shade(wood, 0.78f), 0.0f);
    body.outline = Art::Rgb(80, 50, 24);
    body.outlineWidth = 0.05f;
    body.bevelWidth = 0.07f;
    body.bevelStrength = 0.3f;
    c.Draw(Art::RoundedRect(0.5f, 0.5f, 0.46f, 0.46f, 0.04f), body);
    // Dark seams 0.02 high that divide the face into slats.
    for (float y : {0.3f, 0.5f, 0.7f})
        c.Draw(Art::RoundedRect(0.5f, y, 0.42f, 0.01f, 0.0f), Art::Flat(Art::Shade(wood, 0.55f)));
    // The diagonal brace, drawn as a row of small slats.
    for (int i = 0; i < 9; ++i)
        c.Draw(Art::RoundedRect(0.14f + 0.09f * float(i), 0.14f + 0.09f * float(i), 0.05f, 0.035f, 0.01f), Art::Flat(Art::Shade(wood, 0.7f)));
    // The two loops give the four corners. The nails come last so that they lie over the brace,
    // which runs from 0.14 to 0.86.
    for (float x : {0.12f, 0.88f})
        for (float y : {0.12f, 0.88f})
            c.Draw(Art::Disc(x, y, 0.025f), Art::Flat(Art::Rgb(90, 90, 100)));
    return c;
}

// A round, shiny float, lit from the upper left.
Art::Canvas FloaterPicture()
{
    Art::Canvas c(96, 1.0f);
    Art::Style ball;
    ball.fill = Art::RadialGradient(0.38f, 0.64f, 0.5f, Art::Rgb(120, 220, 255), Art::Rgb(20, 90, 170));
    ball.outline = Art::Rgb(10, 40, 80);
    ball.outlineWidth = 0.04f;
    c.Draw(Art::Disc(0.5f, 0.5f, 0.44f), ball);
    c.Draw(Art::Ellipse(0.36f, 0.66f, 0.1f, 0.06f), Art::Flat(Art::Rgb(235, 250, 255)));
    // The knot at the foot: it spans 0.03 to 0.11 and so overlaps the ball's lowest point at 0.06,
    // close to where the string begins.
    c.Draw(Art::RoundedRect(0.5f, 0.07f, 0.06f, 0.04f, 0.02f), Art::Flat(Art::Rgb(10, 40, 80)));
    return c;
}

// The gate: two striped posts under a green banner with a wheel on it.
Art::Canvas GatePicture()
{
    Art::Canvas c(128, 1.0f);
    Art::Style post;
    post.fill = Art::VerticalGradient(Art::Rgb(245, 245, 245), 1.0f, Art::Rgb(190, 190, 195), 0.0f);
    post.outline = Art::Rgb(60, 60, 70);
    post.outlineWidth = 0.015f;
    for (float x : {0.12f, 0.88f})
    {
        c.Draw(Art::RoundedRect(x, 0.45f, 0.06f, 0.45f, 0.02f), post);
        // Stripes at 0.08 to 0.78, all below the banner. They are slightly narrower than the post,
        // so its edges stay visible.
        for (int i = 0; i < 6; ++i)
            c.Draw(Art::RoundedRect(x, 0.08f + 0.14f * float(i), 0.055f, 0.03f, 0.0f), Art::Flat(Art::Rgb(220, 60, 50)));
    }
    Art::Style banner;
    banner.fill = Art::VerticalGradient(Art::Rgb(90, 200, 90), 1.0f, Art::Rgb(40, 130, 50), 0.0f);
    banner.outline = Art::Rgb(20, 60, 25);
    banner.outlineWidth = 0.02f;
    banner.bevelWidth = 0.03f;
    banner.bevelStrength = 0.3f;
    // Drawn after the posts: it spans 0.82 to 0.98 and covers their tops, which end at 0.9.
    c.Draw(Art::RoundedRect(0.5f, 0.9f, 0.44f, 0.08f, 0.03f), banner);
    Art::Style wheel;
    wheel.fill = Art::RadialGradient(0.5f, 0.9f, 0.06f, Art::Rgb(90, 90, 100), Art::Rgb(30, 30, 35));
    wheel.outline = Art::Rgb(10, 10, 10);
    wheel.outlineWidth = 0.01f;
    c.Draw(Art::Disc(0.5f, 0.9f, 0.06f), wheel);
    c.Draw(Art::Disc(0.5f, 0.9f, 0.02f), Art::Flat(Art::Rgb(230, 200, 60)));
    return c;
}

// Starts a prefab with nothing but a transform, parked 30 units down, and lists the object and its
// transform. Components added with AddComponent afterwards are not listed by this; the caller has
// to push them to content.objects.
GameObject& MakeBreakablePrefab(const char* name, GameLevelContent& content)
{
    GameObject& object = CreateGameObjectWithComponents(name, "Transform", nullptr);
    object.GetTransform().SetLocalPosition(Vector3f(0, -30, 0));
    content.roots.push_back(&object);
    content.objects.push_back(&object);
    content.objects.push_back(&object.GetTransform());
    return object;
}
}

// Builds the crate, the floater and the gate in turn. Each is switched off once complete and then
// entered in the loader's table.
void MakeBreakableLevelPrefabs(Cobblecart::LevelLoader& loader, Material& spriteLook, GameLevelContent& content)
{
    GameObject& crate = MakeBreakablePrefab(B::kPrefab, content);
    // Scales picture and collider together: the one-unit picture ends up 0.8 wide, the size the
    // level gives its crate blocks.
    crate.GetTransform().SetLocalScale(Vector3f(0.8f, 0.8f, 1.0f));
    content.objects.push_back(AddComponent(crate, TypeOf<BoxCollider>()));
    Rigidbody* body = static_cast<Rigidbody*>(AddComponent(crate, TypeOf<Rigidbody>()));
    body->SetMass(B::kMass);
    // The same constraints as the machine's parts, so crates and parts are held to the same
    // freedom of movement.
    body->SetConstraints(Cobblecart::BasePart::kConstraints);
    content.objects.push_back(body);
    AttachContentPicture(crate, B::kPrefab, BreakableCratePicture(), 96.0f, spriteLook, content);
    auto& breakable = AttachContentScript<Cobblecart::BreakableObject>(crate, MakeContentScript(*Cobblecart::BreakableObject::StaticClass(), content), content);
    // Runs before the fields are set, so that nothing it initialises can overwrite them.
    breakable.Ctor();
    breakable.breakThreshold = B::kThreshold;
    breakable.breakEffect = CharacterContent::EffectChild(crate, B::kSplinters, Vector3f(0.0f, 0.0f, -0.2f), content);
    breakable.chainBreak = true;
    breakable.impactSoundKind = 1;
    breakable.playBreakSound = true;
    AddCrateBumpAchievement(crate, content);
    crate.SetActive(false);
    (*loader.prefabs)[EpisodeLevels::kBreakable] = ContentWrap(crate);

    GameObject& floater = MakeBreakablePrefab(B::kFloaterPrefab, content);
    SphereCollider* ball = static_cast<SphereCollider*>(AddComponent(floater, TypeOf<SphereCollider>()));
    ball->SetRadius(B::kFloaterRadius);
    content.objects.push_back(ball);
    Rigidbody* floating = static_cast<Rigidbody*>(AddComponent(floater, TypeOf<Rigidbody>()));
    floating->SetMass(B::kFloaterMass);
    floating->SetConstraints(Cobblecart::BasePart::kConstraints);
    content.objects.push_back(floating);
    // Tied to the world below it where the level puts it: the string's end is the floater's foot.
    Zizav::SpringJoint* tether = static_cast<Zizav::SpringJoint*>(AddComponent(floater, TypeOf<Zizav::SpringJoint>()));
    // In the floater's own space, the lowest point of its collider. No connected body is set, so
    // the other end is held by the world.
    tether->SetAnchor(Vector3f(0.0f, -B::kFloaterRadius, 0.0f));
    // The world end is worked out from the floater's position, so the prefab needs no stored point
    // and can be placed anywhere.
    tether->SetAutoConfigureConnectedAnchor(true);
    content.objects.push_back(tether);
    // Makes the 96-pixel picture exactly as wide as the collider. A radius of 0.4 would give 120
    // pixels to the unit, and 96 / 120 is 0.8, the diameter.
    AttachContentPicture(floater, B::kFloaterPrefab, FloaterPicture(), 96.0f / (2.0f * B::kFloaterRadius), spriteLook, content);
    auto& string = AttachContentScript<Cobblecart::RopeComponent>(floater, MakeContentScript(*Cobblecart::RopeComponent::StaticClass(), content), content);
    // The same point as the spring's anchor, so the visible string starts where the pull acts.
    string.startPoint = ZizavEngine::Vector3 {0.0f, -B::kFloaterRadius, 0.0f};
    auto& lift = AttachContentScript<Cobblecart::TetheredFloater>(floater, MakeContentScript(*Cobblecart::TetheredFloater::StaticClass(), content), content);
    lift.liftForce = B::kFloaterLift;
    lift.popSpeed = B::kFloaterPopSpeed;
    floater.SetActive(false);
    (*loader.prefabs)[EpisodeLevels::kFloater] = ContentWrap(floater);

    GameObject& gate = MakeBreakablePrefab(B::kGatePrefab, content);
    BoxCollider* passage = static_cast<BoxCollider*>(AddComponent(gate, TypeOf<BoxCollider>()));
    passage->SetSize(Vector3f(B::kGateSize[0], B::kGateSize[1], B::kGateSize[2]));
    // As a trigger the box notices the machine without blocking it.
    passage->SetIsTrigger(true);
    content.objects.push_back(passage);
    // The picture gets its own child so that its scale leaves the gate's collider alone. This
    // child is not made by MakeBreakablePrefab, so it and its transform are listed by hand.
    GameObject& look = CreateGameObjectWithComponents("GateLook", "Transform", nullptr);
    look.GetTransform().SetParent(&gate.GetTransform(), Transform::kKeepLocalValues);
    look.GetTransform().SetLocalPosition(Vector3f(0.0f, 0.0f, 0.6f));
    // The picture is one unit square at 128 pixels, so the scale is its final size: as high as the
    // gate and 0.8 of that wide. A height of 2.5 would give a width of 2.
    look.GetTransform().SetLocalScale(Vector3f(0.8f * B::kGateSize[1], B::kGateSize[1], 1.0f));
    content.objects.push_back(&look);
    content.objects.push_back(&look.GetTransform());
    AttachContentPicture(look, B::kGatePrefab, GatePicture(), 128.0f, spriteLook, content);
    auto& goal = AttachContentScript<Cobblecart::PartGoal>(gate, MakeContentScript(*Cobblecart::PartGoal::StaticClass(), content), content);
    // Must be a part the level hands out; AddBreakableLevel offers the motor wheel and uses it in
    // the solution.
    goal.requiredPartType = Manifest::PartTypes::kMotorWheel;
    // Its glints play from the start and stop once the gate is passed.
    goal.goalParticles = CharacterContent::EffectChild(gate, B::kGateGlints, Vector3f(0.0f, 0.0f, 0.3f), content);
    // Without an effect there is nothing to start, and the gate still works as a goal. The setting
    // is made on the native particle system behind the wrapper.
    if (goal.goalParticles != nullptr)
        static_cast<ParticleSystem*>(goal.goalParticles->GetCachedPtr())->GetSettings().playOnAwake = true;
    gate.SetActive(false);
    (*loader.prefabs)[EpisodeLevels::kPartGate] = ContentWrap(gate);
}
