#include "Tools/DataGen/levels/TerrainLevelContent.h"

#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/parts/PartTypes.h"
#include "Content/Manifest/levels/PowderKeg.h"
#include "Content/Manifest/levels/TerrainLevels.h"
#include "Content/Manifest/levels/WindZones.h"
#include "Modules/Physics/BoxCollider.h"
#include "Modules/Physics/Rigidbody.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Game/leveldata/LevelLoader.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/terrain/PathTerrain.h"
#include "Scripts/Game/terrain/TerrainProfiles.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Game/zones/ExplosiveCrate.h"
#include "Scripts/Game/zones/ForceZone.h"
#include "Tools/DataGen/levels/EpisodeLevels.h"
#include "Tools/DataGen/levels/ReachPlacementsA.h"
#include "Tools/DataGen/art/SpriteArt.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>

namespace EpisodeLevels
{
namespace
{
// Points of a hill lie about this far apart.
constexpr float kHillSpacing = 0.5f;

// A fixed sequence of uniform values, so a hill's profile is the same on every run.
Cobblecart::TerrainRandom SeededHillRandom(unsigned seed)
{
    auto state = std::make_shared<std::uint32_t>(seed * 2654435761u + 12345u);
    return [state] {
        *state = *state * 1664525u + 1013904223u;
        return static_cast<float>(*state >> 8) / 16777216.0f;
    };
}

std::vector<float> HillProfile(const Hill& hill, int count)
{
    std::vector<float> samples(static_cast<std::size_t>(count), 0.0f);
    const Cobblecart::ProfileQuad quad {hill.length, hill.height};
    const Cobblecart::TerrainRandom random = SeededHillRandom(hill.seed);
    switch (hill.profile)
    {
    case 0: Cobblecart::FillOctaveNoise(samples, *Cobblecart::PresetOf<Cobblecart::OctaveNoiseSettings>(Cobblecart::GeneratorSettings::kOctaveNoise, 0), quad, random); break;
    case 1: Cobblecart::FillDisplacement(samples, *Cobblecart::PresetOf<Cobblecart::DisplacementSettings>(Cobblecart::GeneratorSettings::kDisplacement, 0), {}, quad, random); break;
    case 2: Cobblecart::FillControlCurve(samples, *Cobblecart::PresetOf<Cobblecart::ControlCurveSettings>(Cobblecart::GeneratorSettings::kControlCurve, 0), {}, quad, random); break;
    default: Cobblecart::FillSlopeWalk(samples, *Cobblecart::PresetOf<Cobblecart::SlopeWalkSettings>(Cobblecart::GeneratorSettings::kSlopeWalk, 0), quad, random); break;
    }
    // Whatever range the generator gives, the hill takes it as 0..1.
    const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
    const float span = *high - *low;
    const float base = *low;
    for (float& value : samples)
        value = span > 1e-6f ? (value - base) / span : 0.5f;
    return samples;
}
}

std::vector<HillPoint> HillPath(const Hill& hill)
{
    const int count = std::max(8, static_cast<int>(hill.length / kHillSpacing) + 1);
    const std::vector<float> profile = HillProfile(hill, count);
    std::vector<HillPoint> points(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        const float t = static_cast<float>(i) / static_cast<float>(count - 1);
        // Eased to the ground at both ends, the profile shaping the top.
        const float ease = std::sin(3.14159265f * t);
        points[static_cast<std::size_t>(i)] = {t * hill.length, hill.height * ease * ease * (0.55f + 0.45f * profile[static_cast<std::size_t>(i)]), kGrassStyle};
    }
    points.front().y = 0.0f;
    points.back().y = 0.0f;
    // Flattened as a whole until no stretch is too steep to drive.
    float steepest = 0.0f;
    for (std::size_t i = 1; i < points.size(); ++i)
        steepest = std::max(steepest, std::fabs(points[i].y - points[i - 1].y) / (points[i].x - points[i - 1].x));
    if (steepest > kMaxHillSlope)
        for (HillPoint& point : points)
            point.y *= kMaxHillSlope / steepest;
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        points[i].style = std::fabs(points[i + 1].y - points[i].y) / (points[i + 1].x - points[i].x) > kSteepSlope ? kStoneStyle : kGrassStyle;
    points.back().style = points[points.size() - 2].style;
    return points;
}

float HillHeightAt(const std::vector<Hill>& hills, float x)
{
    float height = 0.0f;
    for (const Hill& hill : hills)
    {
        if (x < hill.x || x > hill.x + hill.length)
            continue;
        const std::vector<HillPoint> path = HillPath(hill);
        for (std::size_t i = 0; i + 1 < path.size(); ++i)
            if (x - hill.x >= path[i].x && x - hill.x <= path[i + 1].x)
                height = std::max(height, path[i].y + (path[i + 1].y - path[i].y) * (x - hill.x - path[i].x) / (path[i + 1].x - path[i].x));
    }
    return height;
}

namespace
{
namespace PartTypes = Manifest::PartTypes;
using Unit = Manifest::Level::LayoutUnit;

Level MakeTerrainLevel(const char* name, float goalX, int newPart, std::vector<int> types, std::vector<int> counts, int shift, std::vector<Unit> given, std::vector<Unit> extra,
    std::vector<int> activate, std::vector<Hill> hills, std::vector<Block> blocks, float targetTime)
{
    std::vector<Unit> layout = BaseLayout(shift);
    layout.insert(layout.end(), given.begin(), given.end());
    std::vector<Unit> solution = DrivenLayout(shift);
    // The motor wheels are switched on with the parts the level names.
    activate.insert(activate.begin(), PartTypes::kMotorWheel);
    solution.insert(solution.end(), given.begin(), given.end());
    solution.insert(solution.end(), extra.begin(), extra.end());
    Level level {name, name, {}, {}, {}, {}, {}, std::move(types), std::move(counts), std::move(layout), std::move(solution), std::move(activate), targetTime, newPart, std::move(blocks), std::move(hills)};
    // The pickup floats above the ground or hill under it, where the machine passes.
    PlaceGroundGoalAndPickup(level, goalX, HillHeightAt(level.hills, goalX - kPickupBeforeGoal));
    return level;
}
}

void AddTerrainLevels(std::vector<Level>& levels)
{
    // Every hill starts past the build screen's middle, so the machine starts on flat ground; the
    // time star asks about one and a half times the solution's run.
    using namespace PartTypes;
    // A rocket at the machine's front, turned to push it forward.
    const Unit frontRocket {3, 1, kRocket, 0, 3, false};
    // Dunes: rolling hills, a crate in the way before the goal and a powder keg past it; the tray
    // also offers the two explosive parts, a tapped one and one that goes off on impact, and the
    // rumbling drum.
    namespace K = Manifest::PowderKeg;
    const Block keg {kPowderKeg, K::kPrefab, {K::kLevelAt[0], K::kLevelAt[1], K::kLevelAt[2]}, 0.0f, {K::kLevelScale[0], K::kLevelScale[1], K::kLevelScale[2]}};
    levels.push_back(MakeTerrainLevel(K::kLevelName, 24.0f, 0, {kMotorWheel, kWheel, kExplosive, kImpactExplosive, kRolling}, {2, 1, 1, 1, 1}, 0, {}, {}, {}, {{6.0f, 12.0f, 1.2f, 2, 11u}}, {Crate(19.0f), keg}, 5.0f));
    // Launch: the rocket carries the machine over a long hill; the tray also offers the sticky
    // launcher, whose shot sticks to the hill ahead and reels the machine up it.
    levels.push_back(MakeTerrainLevel("Launch", 26.0f, kRocket, {kMotorWheel, kRocket, kStickyLauncher}, {2, 1, 1}, 0, {frontRocket}, {}, {kRocket}, {{6.0f, 16.0f, 2.0f, 0, 23u}}, {}, 4.0f));
    // Tow: the machine pulls a wheeled trailer on a rope over a hill.
    levels.push_back(MakeTerrainLevel("Tow", 26.0f, kRope, {kMotorWheel, kRope, kFrameBox, kWheel}, {2, 1, 1, 1}, 2, {},
        {{1, 1, kRope, 0, 0, false}, {0, 1, kFrameBox, 0, 0, false}, {0, 0, kWheel, 0, 0, false}}, {}, {{6.0f, 10.0f, 0.8f, 1, 5u}}, {}, 9.5f));
    // Quarry: a hanging weight keeps the machine's nose down past the crates.
    levels.push_back(MakeTerrainLevel("Quarry", 28.0f, kHangingWeight, {kMotorWheel, kFrameBox, kHangingWeight}, {2, 2, 1}, 0, {},
        {{2, 2, kFrameBox, 0, 0, false}, {3, 2, kFrameBox, 0, 0, false}, {3, 1, kHangingWeight, 0, 0, false}}, {}, {{6.0f, 9.0f, 1.0f, 2, 31u}}, {Crate(17.0f), Crate(22.0f)}, 9.0f));
    // Crown, the group's bonus level: the rocket over a high hill with a crate on the far side.
    levels.push_back(MakeTerrainLevel("Crown", 30.0f, 0, {kMotorWheel, kRocket, kWheel}, {2, 1, 1}, 0, {frontRocket}, {}, {kRocket},
        {{6.0f, 11.0f, 2.2f, 0, 41u}, {18.0f, 5.0f, 0.6f, 2, 43u}}, {Crate(25.0f)}, 5.5f));
}

Level GaleLevel()
{
    using namespace PartTypes;
    // The wind stands over the hill's rising side; the crate on the far side goes off when the
    // machine comes down onto it.
    const Block wind {kWindZone, "Wind", {10.0f, 2.5f, 0.0f}, 0.0f, {9.0f, 5.0f, 1.0f}};
    return MakeTerrainLevel(Manifest::WindZones::kLevelName, 30.0f, 0, {kMotorWheel, kWheel}, {2, 1}, 0, {}, {}, {}, {{6.0f, 14.0f, 2.6f, 3, 53u}}, {wind, Crate(24.0f)}, 6.0f);
}
}

namespace
{
namespace TerrainArt = SpriteArt;

constexpr int kTerrainGroundTag = TagManager::kFirstUserTag + 3;

// Soil darkening with depth, with pebbles: the fill spans it once over the hill's height.
TerrainArt::Canvas SoilPicture()
{
    TerrainArt::Canvas c(128, 128, 1.0f, 1.0f);
    c.Fill(TerrainArt::VerticalGradient(TerrainArt::Rgb(150, 112, 70), 1.0f, TerrainArt::Rgb(96, 68, 42), 0.0f));
    const float stones[][3] = {{0.15f, 0.3f, 0.04f}, {0.42f, 0.62f, 0.03f}, {0.7f, 0.2f, 0.05f}, {0.85f, 0.7f, 0.03f}, {0.3f, 0.8f, 0.025f}, {0.58f, 0.42f, 0.035f}};
    for (const auto& stone : stones)
    {
        TerrainArt::Style style;
        style.fill = TerrainArt::VerticalGradient(TerrainArt::Rgb(170, 160, 146), stone[1] + stone[2], TerrainArt::Rgb(120, 112, 100), stone[1] - stone[2]);
        style.outline = TerrainArt::Rgb(80, 60, 40);
        style.outlineWidth = 0.006f;
        c.Draw(TerrainArt::Ellipse(stone[0], stone[1], stone[2] * 1.4f, stone[2]), style);
    }
    return c;
}

// An edge style's strip: its top row is what the strip shows along the path.
TerrainArt::Canvas EdgePicture(const TerrainArt::Colour& top, const TerrainArt::Colour& bottom)
{
    TerrainArt::Canvas c(16, 64, 1.0f, 1.0f);
    c.Fill(TerrainArt::VerticalGradient(top, 1.0f, bottom, 0.0f));
    return c;
}

TerrainArt::Canvas CratePicture()
{
    TerrainArt::Canvas c(96, 1.0f);
    const TerrainArt::Colour wood = TerrainArt::Rgb(176, 118, 58);
    TerrainArt::Style body;
    body.fill = TerrainArt::VerticalGradient(TerrainArt::Shade(wood, 1.15f), 1.0f, TerrainArt::Shade(wood, 0.8f), 0.0f);
    body.outline = TerrainArt::Rgb(70, 40, 18);
    body.outlineWidth = 0.05f;
    body.bevelWidth = 0.08f;
    body.bevelStrength = 0.3f;
    c.Draw(TerrainArt::RoundedRect(0.5f, 0.5f, 0.46f, 0.46f, 0.05f), body);
    for (float y : {0.33f, 0.67f})
        c.Draw(TerrainArt::RoundedRect(0.5f, y, 0.4f, 0.012f, 0.0f), TerrainArt::Flat(TerrainArt::Shade(wood, 0.6f)));
    // The warning sign: a red disc with a yellow star.
    TerrainArt::Style sign;
    sign.fill = TerrainArt::RadialGradient(0.5f, 0.52f, 0.2f, TerrainArt::Rgb(235, 70, 50), TerrainArt::Rgb(160, 30, 20));
    sign.outline = TerrainArt::Rgb(90, 20, 10);
    sign.outlineWidth = 0.025f;
    c.Draw(TerrainArt::Disc(0.5f, 0.5f, 0.2f), sign);
    c.Draw(TerrainArt::Star(0.5f, 0.5f, 0.13f, 0.06f, 6), TerrainArt::Flat(TerrainArt::Rgb(255, 220, 60)));
    return c;
}

// The wind zone's look, in the proportions of the gale's zone: a faint blue haze with streaks
// and arrow heads rising along the push.
TerrainArt::Canvas WindPicture()
{
    constexpr float wide = 9.0f, high = 5.0f;
    TerrainArt::Canvas c(288, 160, wide, high);
    TerrainArt::Style haze;
    haze.fill = TerrainArt::VerticalGradient(TerrainArt::Rgb(190, 225, 255, 0.28f), high, TerrainArt::Rgb(150, 200, 245, 0.12f), 0.0f);
    haze.outline = TerrainArt::Rgb(120, 170, 220, 0.35f);
    haze.outlineWidth = 0.06f;
    c.Draw(TerrainArt::RoundedRect(wide * 0.5f, high * 0.5f, wide * 0.5f - 0.05f, high * 0.5f - 0.05f, 0.6f), haze);
    const float radians = Manifest::WindZones::kAngle * 3.14159265f / 180.0f;
    const float dx = std::cos(radians), dy = std::sin(radians);
    TerrainArt::Style streak;
    streak.fill = TerrainArt::VerticalGradient(TerrainArt::Rgb(255, 255, 255, 0.8f), high, TerrainArt::Rgb(220, 240, 255, 0.6f), 0.0f);
    streak.outline = TerrainArt::Rgb(90, 140, 200, 0.6f);
    streak.outlineWidth = 0.04f;
    const float starts[][2] = {{0.8f, 0.9f}, {2.2f, 2.6f}, {0.9f, 3.4f}, {4.2f, 1.2f}, {4.6f, 3.3f}};
    for (const auto& start : starts)
    {
        const float length = 2.6f;
        const float x1 = start[0] + dx * length, y1 = start[1] + dy * length;
        c.Draw(TerrainArt::Capsule(start[0], start[1], x1, y1, 0.07f), streak);
        // The head: a triangle past the streak's end, pointing along the push.
        const float nx = -dy, ny = dx;
        c.Draw(TerrainArt::Polygon({{x1 + dx * 0.45f, y1 + dy * 0.45f}, {x1 + nx * 0.22f, y1 + ny * 0.22f}, {x1 - nx * 0.22f, y1 - ny * 0.22f}}), streak);
    }
    return c;
}

Texture2D& AddTerrainTexture(const char* name, const TerrainArt::Canvas& canvas, GameLevelContent& content)
{
    Texture2D& texture = TerrainArt::MakeTexture(name, canvas);
    content.objects.push_back(&texture);
    content.assets.push_back(&texture);
    return texture;
}

GameObject& MakeWaitingPrefab(const char* name, GameLevelContent& content)
{
    GameObject& object = CreateGameObjectWithComponents(name, "Transform", nullptr);
    object.GetTransform().SetLocalPosition(Vector3f(0, -30, 0));
    content.roots.push_back(&object);
    content.objects.push_back(&object);
    content.objects.push_back(&object.GetTransform());
    return object;
}
}

void MakeTerrainLevelPrefabs(Cobblecart::LevelLoader& loader, GameObject* explosionEffect, Material& spriteLook, GameLevelContent& content)
{
    namespace T = Manifest::TerrainLevels;
    // The hill: path terrain on the ground layer, built by the loader from each level's path.
    GameObject& hill = MakeWaitingPrefab(T::kHillPrefab, content);
    hill.SetLayer(Manifest::Level::kGroundLayer);
    hill.SetTag(kTerrainGroundTag);
    auto& terrain = AttachContentScript<Cobblecart::PathTerrain>(hill, MakeContentScript(*Cobblecart::PathTerrain::StaticClass(), content), content);
    terrain.fillTexture = static_cast<ZizavEngine::Texture2D*>(Scripting::ScriptingWrapperFor(&AddTerrainTexture(T::kSoilTexture, SoilPicture(), content)));
    terrain.fillUvScale = ZizavEngine::Vector2 {T::kFillUvScale[0], T::kFillUvScale[1]};
    const TerrainArt::Canvas grass = EdgePicture(TerrainArt::Rgb(96, 170, 60), TerrainArt::Rgb(60, 120, 40));
    const TerrainArt::Canvas stone = EdgePicture(TerrainArt::Rgb(150, 144, 134), TerrainArt::Rgb(100, 96, 90));
    for (const auto& [name, picture, width] : {std::tuple {T::kGrassTexture, &grass, T::kGrassWidth}, std::tuple {T::kStoneTexture, &stone, T::kStoneWidth}})
    {
        auto* style = plat::do2rur::New<Cobblecart::EdgeStyle>(static_cast<ZizavEngine::Texture2D*>(Scripting::ScriptingWrapperFor(&AddTerrainTexture(name, *picture, content))));
        style->width = width;
        terrain.styles->Add(style);
    }
    hill.SetActive(false);
    (*loader.prefabs)[EpisodeLevels::kTerrain] = ContentWrap(hill);

    // The crate: a loose box that a hard knock sets off.
    GameObject& crate = MakeWaitingPrefab(T::kCratePrefab, content);
    crate.GetTransform().SetLocalScale(Vector3f(0.8f, 0.8f, 1.0f));
    BoxCollider* box = static_cast<BoxCollider*>(AddComponent(crate, TypeOf<BoxCollider>()));
    content.objects.push_back(box);
    Rigidbody* body = static_cast<Rigidbody*>(AddComponent(crate, TypeOf<Rigidbody>()));
    body->SetMass(T::kCrateMass);
    body->SetConstraints(Cobblecart::BasePart::kConstraints);
    content.objects.push_back(body);
    AttachContentPicture(crate, T::kCratePrefab, CratePicture(), 96.0f, spriteLook, content);
    auto& explosive = AttachContentScript<Cobblecart::ExplosiveCrate>(crate, MakeContentScript(*Cobblecart::ExplosiveCrate::StaticClass(), content), content);
    explosive.explosionForce = T::kCrateForce;
    explosive.explosionRadius = T::kCrateRadius;
    explosive.triggerSpeed = T::kCrateTriggerSpeed;
    if (explosionEffect != nullptr)
        explosive.explosionEffect = static_cast<ZizavEngine::Component*>(Scripting::ScriptingWrapperFor(&explosionEffect->GetTransform()));
    // A run knocks the crate away or blows it up; each return to building sets a fresh one at
    // its place.
    AttachContentScript<Cobblecart::ResettableObject>(crate, MakeContentScript(*Cobblecart::ResettableObject::StaticClass(), content), content);
    AddCrateFuseFizz(crate, content);
    crate.SetActive(false);
    (*loader.prefabs)[EpisodeLevels::kCrate] = ContentWrap(crate);

    // The wind zone: a unit trigger box the level scales, pushing every body inside; its look on a
    // child just behind the machine's parts.
    namespace W = Manifest::WindZones;
    GameObject& wind = MakeWaitingPrefab(W::kPrefab, content);
    BoxCollider* stream = static_cast<BoxCollider*>(AddComponent(wind, TypeOf<BoxCollider>()));
    stream->SetSize(Vector3f(1.0f, 1.0f, W::kDepth));
    stream->SetIsTrigger(true);
    content.objects.push_back(stream);
    GameObject& look = CreateGameObjectWithComponents(W::kPicture, "Transform", nullptr);
    look.GetTransform().SetParent(&wind.GetTransform(), Transform::kKeepLocalValues);
    look.GetTransform().SetLocalPosition(Vector3f(0.0f, 0.0f, 0.3f));
    content.objects.push_back(&look);
    content.objects.push_back(&look.GetTransform());
    // Drawn over 9 by 5 units, shown a unit square: the level's scale gives its proportions back.
    const TerrainArt::Canvas windLook = WindPicture();
    look.GetTransform().SetLocalScale(Vector3f(1.0f / 9.0f, 1.0f / 5.0f, 1.0f));
    AttachContentPicture(look, W::kPicture, windLook, 32.0f, spriteLook, content);
    auto& zone = AttachContentScript<Cobblecart::ForceZone>(wind, MakeContentScript(*Cobblecart::ForceZone::StaticClass(), content), content);
    zone.mode = Cobblecart::ForceZone::kModePush;
    zone.strength = W::kStrength;
    zone.angle = W::kAngle;
    AddWindZoneGust(wind, content);
    wind.SetActive(false);
    (*loader.prefabs)[EpisodeLevels::kWindZone] = ContentWrap(wind);
}
