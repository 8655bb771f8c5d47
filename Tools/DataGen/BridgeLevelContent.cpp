#include "Tools/DataGen/levels/BridgeLevelContent.h"

#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/levels/LevelArt.h"
#include "Content/Manifest/parts/PartTypes.h"
#include "Content/Manifest/levels/PlankBridge.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Physics/BoxCollider.h"
#include "Modules/Physics/HingeJoint.h"
#include "Modules/Physics/Rigidbody.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Game/leveldata/LevelLoader.h"
#include "Scripts/Game/scene/PlankBridge.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/results/RatePrompt.h"
#include "Scripts/Game/zones/ProximityFreeze.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Tools/DataGen/art/AudioContent.h"
#include "Tools/DataGen/levels/EpisodeLevels.h"
#include "Tools/DataGen/levels/GameLevelContent.h"
#include "Tools/DataGen/art/LevelArt.h"
#include "Tools/DataGen/art/SpriteArt.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace EpisodeLevels
{
void AddBridgeLevel(std::vector<Level>& levels)
{
    namespace PartTypes = Manifest::PartTypes;
    namespace Meadow = Manifest::Level;
    namespace Bridge = Manifest::PlankBridge;
    using Unit = Manifest::Level::LayoutUnit;
    // The footbridge: the ground ends in a gap, a bridge of hinged planks leads over it to the far
    // bank with the flag. The machine on its motor wheels drives across.
    std::vector<Unit> layout = BaseLayout();
    std::vector<Unit> solution = DrivenLayout();
    // Loaded planks sag and their joints give a little: the bridge leads down to the far bank,
    // which lies a step below its end, so the wheels roll down onto it rather than meet its edge.
    const float tilt = Bridge::kBridgeTilt;
    const float radians = tilt * 3.14159265f / 180.0f;
    const float startY = -Bridge::kPlankThickness * 0.5f;
    const float endX = Bridge::kBridgeStartX + Bridge::kSpan * std::cos(radians);
    const float endTop = startY + Bridge::kSpan * std::sin(radians) + Bridge::kPlankThickness * 0.5f;
    const float bankTop = endTop - Bridge::kFarBankStep;
    const float bankLength = Bridge::kGoalX + 16.0f - endX;
    const float brookTop = bankTop - 0.4f;
    const float brookDepth = Manifest::LevelArt::kGroundPictureDepth;
    Level level {Bridge::kLevelName, Bridge::kLevelName, {}, {}, {}, {}, {}, {PartTypes::kMotorWheel}, {2}, layout, solution, {PartTypes::kMotorWheel}, 8.0f, 0,
        {Block {kPlankBridge, "Bridge", {Bridge::kBridgeStartX, startY, 0.0f}, tilt, {1.0f, 1.0f, 1.0f}},
            Block {kFarBank, "FarBank", {endX + bankLength * 0.5f, bankTop - Meadow::kGroundSize[1] * 0.5f, Meadow::kGroundCenter[2]}, 0.0f,
                {bankLength, Meadow::kGroundSize[1], Meadow::kGroundSize[2]}},
            Block {kBrook, "Brook", {(Bridge::kBridgeStartX + endX) * 0.5f, brookTop - brookDepth * 0.5f, 0.0f}, 0.0f, {endX - Bridge::kBridgeStartX, brookDepth, 1.0f}}}};
    // The near bank reaches from behind the start to the bridge.
    const float left = -10.0f;
    PlaceGroundGoalAndPickup(level, (left + Bridge::kBridgeStartX) * 0.5f, Bridge::kBridgeStartX - left, Bridge::kGoalX, Bridge::kGoalX - 5.0f);
    levels.push_back(level);
}
}

namespace
{
namespace BridgeArt = SpriteArt;
namespace Bridge = Manifest::PlankBridge;
// The ground's tag: the fourth of the project's tags, numbered from the first user tag.
constexpr int kBridgeGroundTag = TagManager::kFirstUserTag + 3;
constexpr float kBridgePixelsPerUnit = 80.0f;
constexpr float kBridgePlankMass = 0.3f;

// The crack of wood giving way: a sharp burst of noise that dies at once over a short low thump.
// The same bytes every time.
std::vector<float> CrackSamples(int rate)
{
    std::vector<float> samples(static_cast<size_t>(rate) * 3 / 10);
    std::uint32_t seed = 0x9E3779B9u;
    for (size_t i = 0; i < samples.size(); ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        const float white = static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        const float thump = std::sin(2.0f * 3.1415927f * 70.0f * t) * std::exp(-t * 18.0f);
        samples[i] = 0.7f * white * std::exp(-t * 60.0f) + 0.5f * thump;
    }
    return samples;
}

// A weathered plank, its grain along it and a nail at each end.
BridgeArt::Canvas PlankPicture()
{
    const float w = Bridge::kPlankLength, h = Bridge::kPlankThickness;
    BridgeArt::Canvas c(int(w * kBridgePixelsPerUnit), int(h * kBridgePixelsPerUnit), w, h);
    const BridgeArt::Colour wood = BridgeArt::Rgb(176, 122, 70);
    BridgeArt::Style board;
    board.fill = BridgeArt::VerticalGradient(BridgeArt::Shade(wood, 1.2f), h, BridgeArt::Shade(wood, 0.75f), 0.0f);
    board.outline = BridgeArt::Rgb(70, 42, 20);
    board.outlineWidth = 0.02f;
    board.bevelWidth = 0.03f;
    board.bevelStrength = 0.3f;
    c.Draw(BridgeArt::RoundedRect(w * 0.5f, h * 0.5f, w * 0.5f - 0.01f, h * 0.5f - 0.01f, 0.03f), board);
    for (float y : {h * 0.35f, h * 0.62f})
        c.Draw(BridgeArt::RoundedRect(w * 0.5f, y, w * 0.38f, 0.005f, 0.0f), BridgeArt::Flat(BridgeArt::WithAlpha(BridgeArt::Shade(wood, 0.5f), 0.7f)));
    c.Draw(BridgeArt::Ellipse(w * 0.3f, h * 0.48f, 0.05f, 0.025f), BridgeArt::Flat(BridgeArt::Shade(wood, 0.6f)));
    for (float x : {0.07f, w - 0.07f})
        c.Draw(BridgeArt::Disc(x, h * 0.5f, 0.022f), BridgeArt::Flat(BridgeArt::Rgb(95, 95, 105)));
    return c;
}

// The brook at the bottom of the gap, a unit square the level stretches: a rippled surface over
// water darkening with depth.
BridgeArt::Canvas BrookPicture()
{
    const float width = 1.0f, depth = 1.0f;
    BridgeArt::Canvas c(128, 128, width, depth);
    BridgeArt::Style water;
    water.fill = BridgeArt::VerticalGradient(BridgeArt::Rgb(90, 170, 230), depth, BridgeArt::Rgb(20, 50, 110), 0.0f);
    water.outline = BridgeArt::Rgb(30, 80, 140);
    water.outlineWidth = 0.01f;
    c.Draw(BridgeArt::RoundedRect(width * 0.5f, depth * 0.5f, width * 0.5f, depth * 0.5f, 0.0f), water);
    for (int i = 0; i < 4; ++i)
        c.Draw(BridgeArt::Ellipse(width * (0.15f + 0.23f * float(i)), depth - 0.015f - 0.01f * float(i % 2), 0.08f, 0.004f), BridgeArt::Flat(BridgeArt::Rgb(210, 240, 255, 0.7f)));
    return c;
}

GameObject& MakeBridgeRoot(const char* name, GameLevelContent& content)
{
    GameObject& object = CreateGameObjectWithComponents(name, "Transform", nullptr);
    object.GetTransform().SetLocalPosition(Vector3f(0, -30, 0));
    content.roots.push_back(&object);
    content.objects.push_back(&object);
    content.objects.push_back(&object.GetTransform());
    return object;
}

// A picture on a child of the holder: the picture's `width` by `height` units stand at `at` in
// the holder's own units, whatever the holder's scale.
void AddBridgePicture(GameObject& holder, const char* name, const BridgeArt::Canvas& canvas, float pixelsPerUnit, const Vector3f& at, const Vector3f& scale, Material& spriteLook,
    GameLevelContent& content)
{
    GameObject& look = MakeContentObject(name, &holder, at, content);
    look.GetTransform().SetLocalScale(scale);
    look.SetLayer(holder.GetLayer());
    AttachContentPicture(look, name, canvas, pixelsPerUnit, spriteLook, content);
}
}

void MakeBridgeLevelPrefabs(Cobblecart::LevelLoader& loader, Material& spriteLook, GameLevelContent& content)
{
    namespace A = Manifest::LevelArt;
    namespace Meadow = Manifest::Level;
    // The far bank: a block of the level's ground, its earth and grass drawn down as far as the
    // near bank's.
    GameObject& bank = MakeBridgeRoot(Bridge::kBankPrefab, content);
    bank.SetLayer(Meadow::kGroundLayer);
    bank.SetTag(kBridgeGroundTag);
    content.objects.push_back(AddComponent(bank, TypeOf<BoxCollider>()));
    {
        const BridgeArt::Canvas earth = LevelArt::GroundPicture(A::kGroundPictureDepth);
        const float pictureWide = float(earth.Width()) / 48.0f;
        // The bank's own units: one across and one high before the level scales it.
        const float high = Meadow::kGroundSize[1];
        const float deep = Meadow::kGroundSize[2];
        AddBridgePicture(bank, "FarBankEarth", earth, 48.0f, Vector3f(0.0f, 0.5f - A::kGroundPictureDepth * 0.5f / high, (A::kGroundDepth - Meadow::kGroundCenter[2]) / deep),
            Vector3f(1.0f / pictureWide, 1.0f / high, 1.0f / deep), spriteLook, content);
    }
    {
        // Over the bank's whole top, as high as the machine stands: the first part that gets
        // there completes the crossing's achievement. Off the ground layer, which the level's
        // ground queries look at.
        const float high = Meadow::kGroundSize[1];
        GameObject& crossing = MakeContentObject(Bridge::kCrossingTrigger, &bank, Vector3f(0.0f, 0.5f + Bridge::kCrossingHeight * 0.5f / high, 0.0f), content);
        BoxCollider* zone = static_cast<BoxCollider*>(AddComponent(crossing, TypeOf<BoxCollider>()));
        zone->SetSize(Vector3f(1.0f, Bridge::kCrossingHeight / high, 1.0f));
        zone->SetIsTrigger(true);
        content.objects.push_back(zone);
        auto& trigger = AttachContentScript<Cobblecart::AchievementTrigger>(crossing, MakeContentScript(*Cobblecart::AchievementTrigger::StaticClass(), content), content);
        trigger.achievementId = System::String::New(Bridge::kCrossingAchievement);
    }
    bank.SetActive(false);
    (*loader.prefabs)[EpisodeLevels::kFarBank] = ContentWrap(bank);

    // The plank the bridge lays in a row: a body on a hinge at its near end, on the bridge's plane.
    GameObject& plank = MakeBridgeRoot(Bridge::kPlankPrefab, content);
    plank.SetLayer(Meadow::kGroundLayer);
    plank.SetTag(kBridgeGroundTag);
    BoxCollider* board = static_cast<BoxCollider*>(AddComponent(plank, TypeOf<BoxCollider>()));
    board->SetSize(Vector3f(Bridge::kPlankLength, Bridge::kPlankThickness, Meadow::kGroundSize[2]));
    content.objects.push_back(board);
    Rigidbody* body = static_cast<Rigidbody*>(AddComponent(plank, TypeOf<Rigidbody>()));
    body->SetMass(kBridgePlankMass);
    body->SetConstraints(Cobblecart::BasePart::kConstraints);
    content.objects.push_back(body);
    Zizav::HingeJoint* hinge = static_cast<Zizav::HingeJoint*>(AddComponent(plank, TypeOf<Zizav::HingeJoint>()));
    hinge->SetAnchor(Vector3f(-(Bridge::kPlankLength + Bridge::kPlankGap) * 0.5f, 0.0f, 0.0f));
    hinge->SetAxis(Vector3f(0.0f, 0.0f, 1.0f));
    hinge->SetBreakForce(Bridge::kPlankBreakForce);
    hinge->SetBreakTorque(Bridge::kPlankBreakTorque);
    JointLimits swing;
    swing.min = -Bridge::kPlankSwing;
    swing.max = Bridge::kPlankSwing;
    hinge->SetLimits(swing);
    hinge->SetUseLimits(true);
    content.objects.push_back(hinge);
    // The plank turns on its hinge alone: what the solver leaves in its frozen turns is undone.
    AttachContentScript<Cobblecart::RotationLock>(plank, MakeContentScript(*Cobblecart::RotationLock::StaticClass(), content), content);
    AttachContentPicture(plank, Bridge::kPlankPrefab, PlankPicture(), kBridgePixelsPerUnit, spriteLook, content);
    plank.SetActive(false);

    // The bridge: its planks' holder, and its end point on the far bank, held still, whose hinge
    // takes the last plank; the brook runs below.
    GameObject& bridge = MakeBridgeRoot(Bridge::kPrefab, content);
    MakeContentObject(Bridge::kPlankRoot, &bridge, Vector3f(0.0f, 0.0f, 0.0f), content);
    GameObject& end = MakeContentObject(Bridge::kEndPoint, &bridge, Vector3f(Bridge::kSpan, 0.0f, 0.0f), content);
    Rigidbody* endBody = static_cast<Rigidbody*>(AddComponent(end, TypeOf<Rigidbody>()));
    endBody->SetIsKinematic(true);
    content.objects.push_back(endBody);
    Zizav::HingeJoint* endHinge = static_cast<Zizav::HingeJoint*>(AddComponent(end, TypeOf<Zizav::HingeJoint>()));
    endHinge->SetAxis(Vector3f(0.0f, 0.0f, 1.0f));
    endHinge->SetBreakForce(Bridge::kPlankBreakForce);
    endHinge->SetBreakTorque(Bridge::kPlankBreakTorque);
    content.objects.push_back(endHinge);
    auto& planks = AttachContentScript<Cobblecart::PlankBridge>(bridge, MakeContentScript(*Cobblecart::PlankBridge::StaticClass(), content), content);
    planks.Ctor();
    planks.plankPrefab = ContentWrap(plank);
    planks.plankLength = Bridge::kPlankLength;
    planks.gap = Bridge::kPlankGap;
    constexpr int kRate = 22050;
    planks.breakSound = static_cast<ZizavEngine::AudioSource*>(Scripting::ScriptingWrapperFor(&MakeClipPrefab(Bridge::kBreakSound, CrackSamples(kRate), kRate, false, content)));
    // Added after the planks' builder, so that it finds the planks built at its start.
    auto& freeze = AttachContentScript<Cobblecart::ProximityFreeze>(bridge, MakeContentScript(*Cobblecart::ProximityFreeze::StaticClass(), content), content);
    freeze.wakeRangeSquared = Bridge::kWakeRange * Bridge::kWakeRange;
    freeze.stayAwake = true;
    bridge.SetActive(false);
    (*loader.prefabs)[EpisodeLevels::kPlankBridge] = ContentWrap(bridge);

    // The brook in the gap: a picture one unit across that the level stretches over the gap,
    // behind the parts with the ground's pictures.
    GameObject& brook = MakeBridgeRoot(Bridge::kBrookPrefab, content);
    AddBridgePicture(brook, "BrookWater", BrookPicture(), 128.0f, Vector3f(0.0f, 0.0f, A::kGroundDepth), Vector3f(1.0f, 1.0f, 1.0f), spriteLook, content);
    brook.SetActive(false);
    (*loader.prefabs)[EpisodeLevels::kBrook] = ContentWrap(brook);
}
