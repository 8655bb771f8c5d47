#include "Tools/DataGen/levels/FlightLevelContent.h"

#include "Content/Manifest/parts/Blowers.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/parts/PartTypes.h"
#include "Modules/Physics/BoxCollider.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Game/leveldata/LevelLoader.h"
#include "Scripts/Game/flight/WindBlower.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/Transform.h"
#include "Tools/DataGen/art/AudioContent.h"
#include "Tools/DataGen/parts/CharacterContent.h"
#include "Tools/DataGen/levels/EpisodeLevels.h"
#include "Tools/DataGen/levels/GameLevelContent.h"
#include "Tools/DataGen/art/SpriteArt.h"

#include <cmath>
#include <cstdint>

namespace EpisodeLevels
{
namespace
{
namespace PartTypes = Manifest::PartTypes;
using Unit = Manifest::Level::LayoutUnit;

// A level of the fourth group: the core on its row of frame boxes to start with (`shift`
// columns to the right), the solution's units added to it, the tray's parts and the parts a tap
// switches on.
Level MakeFlightLevel(const char* name, float goalX, int newPart, std::vector<int> types, std::vector<int> counts, std::vector<Unit> given, std::vector<Unit> extra,
    std::vector<int> activate, std::vector<Block> blocks, float targetTime, int shift = 0)
{
    std::vector<Unit> layout = BaseLayout(shift);
    layout.insert(layout.end(), given.begin(), given.end());
    std::vector<Unit> solution = layout;
    solution.insert(solution.end(), extra.begin(), extra.end());
    Level level {name, name, {}, {}, {}, {}, {}, std::move(types), std::move(counts), std::move(layout), std::move(solution), std::move(activate), targetTime, newPart, std::move(blocks)};
    PlaceGroundGoalAndPickup(level, goalX);
    return level;
}
}

void AddFlightLevels(std::vector<Level>& levels)
{
    using namespace PartTypes;
    // Plain wheels under the row's ends; the propeller at the front pulls, the rotor beside the core lifts.
    const Unit wheels[] = {{0, 0, kWheel, 0, 0, false}, {2, 0, kWheel, 0, 0, false}};
    const Unit motors[] = {{0, 0, kMotorWheel, 0, 0, false}, {2, 0, kMotorWheel, 0, 0, false}};
    const Unit propeller {3, 1, kPropeller, 0, 0, false};
    const Unit rotor {2, 2, kRotor, 0, 0, false};
    // Breeze: no motor at all; the propeller pulls the machine on its plain wheels.
    levels.push_back(MakeFlightLevel("Breeze", 22.0f, kPropeller, {kWheel, kPropeller}, {2, 1}, {}, {wheels[0], wheels[1], propeller}, {kPropeller}, {Bump(12.0f, 0.2f)}, 6.0f));
    // Hover: the rotor takes weight off the machine while the propeller and the motor wheels
    // share the core's power.
    levels.push_back(MakeFlightLevel("Hover", 22.0f, kRotor, {kMotorWheel, kPropeller, kRotor}, {2, 1, 1}, {}, {motors[0], motors[1], propeller, rotor},
        {kMotorWheel, kPropeller, kRotor}, {Bump(8.0f, 0.25f), Bump(14.0f, 0.25f)}, 8.0f));
    // Volley: the launcher fires its bomb ahead, past a crate in the way.
    const Unit launcher {3, 1, kLauncher, 0, 0, false};
    levels.push_back(MakeFlightLevel("Volley", 24.0f, kLauncher, {kMotorWheel, kLauncher}, {2, 1}, {}, {motors[0], motors[1], launcher}, {kMotorWheel, kLauncher},
        {Bump(8.0f, 0.2f), Crate(16.0f)}, 7.0f));
    // Split: the detacher lets the machine drop the dead weight it tows.
    levels.push_back(MakeFlightLevel("Split", 24.0f, kDetacher, {kMotorWheel, kDetacher, kFrameBox, kWheel}, {2, 1, 1, 1}, {},
        {{2, 0, kMotorWheel, 0, 0, false}, {4, 0, kMotorWheel, 0, 0, false}, {1, 1, kDetacher, 0, 0, false}, {0, 1, kFrameBox, 0, 0, false}, {0, 0, kWheel, 0, 0, false}},
        {kMotorWheel, kDetacher}, {Bump(12.0f, 0.2f)}, 7.0f, 2));
    // Gust, the group's bonus level: the propeller and a wind blower's tailwind on plain wheels.
    levels.push_back(MakeFlightLevel("Gust", 26.0f, 0, {kWheel, kPropeller}, {2, 1}, {}, {wheels[0], wheels[1], propeller}, {kPropeller},
        {Block {kBlower, "Blower", {5.0f, 1.5f, 0.0f}, -90.0f, {1.0f, 1.0f, 1.0f}}, Bump(16.0f, 0.2f)}, 7.0f));
}
}

namespace
{
namespace Art = SpriteArt;

// The blower's housing: a round grille on a stand, seen from the side.
Art::Canvas BlowerPicture()
{
    Art::Canvas c(96, 1.0f);
    const Art::Colour steel = Art::Rgb(120, 150, 170);
    Art::Style stand;
    stand.fill = Art::VerticalGradient(Art::Shade(steel, 0.9f), 0.3f, Art::Shade(steel, 0.6f), 0.0f);
    stand.outline = Art::Rgb(40, 50, 60);
    stand.outlineWidth = 0.03f;
    c.Draw(Art::RoundedRect(0.5f, 0.12f, 0.3f, 0.1f, 0.03f), stand);
    Art::Style housing;
    housing.fill = Art::RadialGradient(0.45f, 0.6f, 0.4f, Art::Shade(steel, 1.25f), Art::Shade(steel, 0.75f));
    housing.outline = Art::Rgb(40, 50, 60);
    housing.outlineWidth = 0.04f;
    housing.bevelWidth = 0.06f;
    housing.bevelStrength = 0.3f;
    c.Draw(Art::Disc(0.5f, 0.55f, 0.36f), housing);
    for (int i = 0; i < 4; ++i)
        c.Draw(Art::RoundedRect(0.5f, 0.37f + 0.12f * float(i), 0.3f - 0.04f * float(i % 2), 0.012f, 0.0f), Art::Flat(Art::Rgb(60, 70, 80)));
    return c;
}

// The blades: a pale two-bladed fan across the housing.
Art::Canvas BladesPicture()
{
    Art::Canvas c(64, 1.0f);
    Art::Style blade;
    blade.fill = Art::VerticalGradient(Art::Rgb(235, 235, 240), 1.0f, Art::Rgb(170, 170, 180), 0.0f);
    blade.outline = Art::Rgb(60, 60, 70);
    blade.outlineWidth = 0.03f;
    c.Draw(Art::Ellipse(0.5f, 0.5f, 0.46f, 0.1f), blade);
    c.Draw(Art::Disc(0.5f, 0.5f, 0.08f), Art::Flat(Art::Rgb(70, 70, 80)));
    return c;
}

// The blower's sounds, air smoothed out of noise: a whoosh that swells and falls at a gust's
// start, or the even rush of its loop. The same bytes every time.
std::vector<float> WindSamples(int rate, float seconds, bool swell)
{
    std::vector<float> samples(static_cast<size_t>(static_cast<float>(rate) * seconds));
    std::uint32_t seed = 0x2545F491u;
    float smooth = 0.0f;
    for (size_t i = 0; i < samples.size(); ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        const float white = static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
        smooth += 0.08f * (white - smooth);
        const float t = static_cast<float>(i) / static_cast<float>(samples.size());
        samples[i] = (swell ? 1.6f * std::sin(3.1415927f * t) : 1.0f) * smooth;
    }
    return samples;
}

GameObject& MakeBlowerObject(const char* name, const Vector3f& position, GameLevelContent& content)
{
    GameObject& object = CreateGameObjectWithComponents(name, "Transform", nullptr);
    object.GetTransform().SetLocalPosition(position);
    content.objects.push_back(&object);
    content.objects.push_back(&object.GetTransform());
    return object;
}
}

void MakeFlightLevelPrefabs(Cobblecart::LevelLoader& loader, Material& spriteLook, GameLevelContent& content)
{
    namespace B = Manifest::Blowers;
    GameObject& blower = MakeBlowerObject(B::kPrefab, Vector3f(0, -30, 0), content);
    content.roots.push_back(&blower);
    // The stream: a trigger box along the blower's up axis.
    BoxCollider* stream = static_cast<BoxCollider*>(AddComponent(blower, TypeOf<BoxCollider>()));
    stream->SetSize(Vector3f(B::kStreamSize[0], B::kStreamSize[1], B::kStreamSize[2]));
    stream->SetCenter(Vector3f(0.0f, B::kStreamSize[1] * 0.5f, 0.0f));
    stream->SetIsTrigger(true);
    content.objects.push_back(stream);
    GameObject& housing = MakeBlowerObject("BlowerHousing", Vector3f(0, 0, 0.5f), content);
    housing.GetTransform().SetParent(&blower.GetTransform(), Transform::kKeepLocalValues);
    housing.GetTransform().SetLocalScale(Vector3f(1.4f, 1.4f, 1.0f));
    AttachContentPicture(housing, B::kPrefab, BlowerPicture(), 96.0f, spriteLook, content);
    GameObject& blades = MakeBlowerObject(B::kBlades, Vector3f(0, 0.2f, 0.4f), content);
    blades.GetTransform().SetParent(&blower.GetTransform(), Transform::kKeepLocalValues);
    blades.GetTransform().SetLocalScale(Vector3f(1.2f, 1.2f, 1.0f));
    AttachContentPicture(blades, B::kBlades, BladesPicture(), 64.0f, spriteLook, content);
    auto& wind = AttachContentScript<Cobblecart::WindBlower>(blower, MakeContentScript(*Cobblecart::WindBlower::StaticClass(), content), content);
    wind.blades = ContentWrap(blades);
    wind.maxStrength = B::kMaxStrength;
    wind.spinUpTime = B::kSpinUpTime;
    wind.gustDuration = B::kGustDuration;
    wind.gustPause = B::kGustPause;
    wind.firstGustDelay = 0.0f;
    wind.audibleDistance = 1000.0f;
    wind.bladeStep = ZizavEngine::Vector3 {0, 10, 0};
    // The stream's air, and the sounds of a gust, heard near the blower's own housing.
    wind.airParticles = CharacterContent::EffectChild(blower, B::kStream, Vector3f(0.0f, 0.5f, 0.3f), content);
    constexpr int kRate = 22050;
    wind.startSound = static_cast<ZizavEngine::AudioSource*>(Scripting::ScriptingWrapperFor(&MakeClipPrefab(B::kStartSound, WindSamples(kRate, 0.6f, true), kRate, false, content)));
    wind.loopSoundPrefab = static_cast<ZizavEngine::AudioSource*>(Scripting::ScriptingWrapperFor(&MakeClipPrefab(B::kLoopSound, WindSamples(kRate, 1.0f, false), kRate, true, content)));
    wind.listener = static_cast<ZizavEngine::Transform*>(Scripting::ScriptingWrapperFor(&housing.GetTransform()));
    blower.SetActive(false);
    (*loader.prefabs)[EpisodeLevels::kBlower] = ContentWrap(blower);
}
