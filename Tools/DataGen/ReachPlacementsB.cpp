#include "Tools/DataGen/levels/ReachPlacementsB.h"

#include "Content/Manifest/menus/MenuAmbience.h"
#include "Content/Manifest/Project.h"
#include "Content/Manifest/levels/TapCollect.h"
#include "Modules/Physics/BoxCollider.h"
#include "Runtime/Animation/legacy/Animation.h"
#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Scripts/Game/scenery/AmbientBehaviours.h"
#include "Scripts/Game/screens/SceneBehaviours.h"
#include "Scripts/Game/screens/TapToCollect.h"
#include "Scripts/Game/menus/ItemsMenu.h"
#include "Tools/DataGen/services/DailyContent.h"
#include "Tools/DataGen/levels/GameLevelContent.h"
#include "Tools/DataGen/menus/MenuAuthoringHelpers.h"
#include "Tools/DataGen/art/SpriteArt.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

namespace
{
namespace HiddenAcorn = Manifest::TapCollect;
constexpr float kHiddenAcornPixelsPerUnit = 96.0f;

// An acorn: a glossy brown nut under a darker, cross-hatched cap with its stalk.
SpriteArt::Canvas HiddenAcornPicture(float size)
{
    using namespace SpriteArt;
    Canvas canvas(static_cast<int>(size * kHiddenAcornPixelsPerUnit), size);
    const float c = size * 0.5f;
    Style nut;
    nut.fill = RadialGradient(c - 0.08f * size, c - 0.02f * size, size * 0.45f, Rgb(215, 150, 75), Rgb(140, 80, 30));
    nut.outline = Rgb(80, 45, 15);
    nut.outlineWidth = 0.03f * size;
    nut.shadowOffsetY = -0.03f * size;
    nut.shadowSoftness = 0.04f * size;
    nut.shadowAlpha = 0.3f;
    canvas.Draw(Ellipse(c, c - 0.08f * size, size * 0.3f, size * 0.34f), nut);
    Style cap;
    cap.fill = VerticalGradient(Rgb(150, 105, 55), c + 0.3f * size, Rgb(95, 60, 25), c + 0.05f * size);
    cap.outline = Rgb(60, 35, 10);
    cap.outlineWidth = 0.03f * size;
    cap.bevelWidth = 0.04f * size;
    cap.bevelStrength = 0.35f;
    canvas.Draw(Ellipse(c, c + 0.16f * size, size * 0.36f, size * 0.15f), cap);
    Style hatch;
    hatch.fill = Flat(Rgb(75, 45, 15));
    for (int i = -2; i <= 2; ++i)
        canvas.Draw(Disc(c + static_cast<float>(i) * 0.12f * size, c + 0.16f * size, 0.025f * size), hatch);
    Style stalk;
    stalk.fill = Flat(Rgb(90, 55, 20));
    stalk.outline = Rgb(55, 30, 10);
    stalk.outlineWidth = 0.015f * size;
    canvas.Draw(Capsule(c, c + 0.3f * size, c + 0.06f * size, c + 0.42f * size, 0.035f * size), stalk);
    return canvas;
}

// A quick swell of the acorn's scale and back, played once per tap.
AnimationClip& HiddenAcornTapClip()
{
    AnimationClip* clip = CreateObjectOfType<AnimationClip>();
    clip->SetName(HiddenAcorn::kMenuTapClip);
    clip->SetLegacy(true);
    clip->SetSampleRate(30.0f);
    clip->SetWrapMode(1);
    std::vector<KeyframeTpl<Vector3f>> frames;
    for (const auto& [time, size] : {std::pair<float, float> {0.0f, 1.0f}, {0.08f, 1.25f}, {0.2f, 1.0f}})
        frames.emplace_back(time, Vector3f(size, size, 1.0f));
    Vector3Curve scale;
    scale.curve.Assign(frames.data(), frames.data() + frames.size());
    clip->GetScaleCurves().push_back(scale);
    return *clip;
}

// A sun's ring of twelve rays round a warm disc.
SpriteArt::Canvas EpisodeSunRaysPicture(float size)
{
    using namespace SpriteArt;
    Canvas canvas(static_cast<int>(size * kHiddenAcornPixelsPerUnit * 0.5f), size);
    const float c = size * 0.5f;
    Style rays;
    rays.fill = RadialGradient(c, c, size * 0.5f, Rgb(255, 220, 110), Rgb(255, 170, 50));
    rays.outline = Rgb(220, 120, 30);
    rays.outlineWidth = 0.02f * size;
    canvas.Draw(Star(c, c, size * 0.48f, size * 0.3f, 12), rays);
    Style disc;
    disc.fill = RadialGradient(c - 0.06f * size, c + 0.06f * size, size * 0.3f, Rgb(255, 250, 190), Rgb(255, 195, 60));
    disc.outline = Rgb(230, 140, 30);
    disc.outlineWidth = 0.02f * size;
    disc.bevelWidth = 0.03f * size;
    disc.bevelStrength = 0.3f;
    canvas.Draw(Disc(c, c, size * 0.26f), disc);
    return canvas;
}

// The sun's face: two eyes (the left one shut in a wink) and a smile, drawn on a clear square
// the size of the disc.
SpriteArt::Canvas EpisodeSunFacePicture(float size, bool wink)
{
    using namespace SpriteArt;
    Canvas canvas(static_cast<int>(size * kHiddenAcornPixelsPerUnit * 0.5f), size);
    const float c = size * 0.5f;
    const Paint ink = Flat(Rgb(150, 75, 20));
    if (wink)
        canvas.Draw(Capsule(c - 0.28f * size, c + 0.12f * size, c - 0.12f * size, c + 0.12f * size, 0.025f * size), ink);
    else
        canvas.Draw(Ellipse(c - 0.2f * size, c + 0.12f * size, 0.06f * size, 0.09f * size), ink);
    canvas.Draw(Ellipse(c + 0.2f * size, c + 0.12f * size, 0.06f * size, 0.09f * size), ink);
    canvas.Draw(Difference(Disc(c, c - 0.02f * size, 0.3f * size), Union(Disc(c, c + 0.04f * size, 0.25f * size), RoundedRect(c, c + 0.2f * size, 0.4f * size, 0.22f * size, 0.0f))), ink);
    Style cheek;
    cheek.fill = Flat(Rgb(255, 150, 110));
    canvas.Draw(Disc(c - 0.34f * size, c - 0.12f * size, 0.07f * size), cheek);
    canvas.Draw(Disc(c + 0.34f * size, c - 0.12f * size, 0.07f * size), cheek);
    return canvas;
}

int HiddenAcornLayer()
{
    const auto found = std::find_if(std::begin(Manifest::kLayers), std::end(Manifest::kLayers), [](const char* name) { return std::strcmp(name, HiddenAcorn::TapLayerName) == 0; });
    return static_cast<int>(TagManager::kFirstUserLayer) + static_cast<int>(found - std::begin(Manifest::kLayers));
}
}

void AddMenuHiddenAcorn(DailyMenuAuthoring& a, GameObject& panel)
{
    const float* at = HiddenAcorn::kMenuAt;
    GameObject& acorn = a.make(HiddenAcorn::kMenuObject, Vector3f(at[0], at[1], at[2]), &panel);
    acorn.SetLayer(HiddenAcornLayer());
    AddMenuPicture(a, acorn, HiddenAcorn::kMenuObject, HiddenAcornPicture(HiddenAcorn::kMenuSize), kHiddenAcornPixelsPerUnit, 1);
    BoxCollider& box = *static_cast<BoxCollider*>(AddComponent(acorn, TypeOf<BoxCollider>()));
    box.SetSize(Vector3f(HiddenAcorn::kMenuSize, HiddenAcorn::kMenuSize, 0.2f));
    a.add(&box);
    AnimationClip& clip = HiddenAcornTapClip();
    a.asset(&clip);
    Animation* pop = static_cast<Animation*>(AddComponent(acorn, TypeOf<Animation>()));
    pop->SetPlayAutomatically(false);
    pop->AddClip(&clip, clip.GetName(), INT32_MIN, INT32_MAX, false);
    pop->SetClip(&clip);
    a.add(pop);
    // The saved key and the three taps are the collector's own; the ray camera is the menu's
    // camera, taken at the start.
    Cobblecart::TapToCollect& collector = AttachMenuScript<Cobblecart::TapToCollect>(a, acorn);
    collector.tapAnimation = WrapOf<ZizavEngine::Animation>(*pop);
    // Now and then it pops by itself, at the idle's own two to five seconds.
    Cobblecart::RandomIdleAnimation& idle = AttachMenuScript<Cobblecart::RandomIdleAnimation>(a, acorn);
    idle.animationName = System::String::New(HiddenAcorn::kMenuTapClip);
}

void AddEpisodeSelectSun(DailyMenuAuthoring& a)
{
    namespace Ambience = Manifest::MenuAmbience;
    const float* at = Ambience::kEpisodeSunAt;
    GameObject& sun = a.make(Ambience::kEpisodeSun, Vector3f(at[0], at[1], at[2]), nullptr);
    AddMenuPicture(a, sun, Ambience::kEpisodeSun, EpisodeSunRaysPicture(Ambience::kEpisodeSunSize), kHiddenAcornPixelsPerUnit * 0.5f, -5);
    Cobblecart::RandomSpinner& spin = AttachMenuScript<Cobblecart::RandomSpinner>(a, sun);
    spin.minSpeed = Ambience::kEpisodeSunMinSpeed;
    spin.maxSpeed = Ambience::kEpisodeSunMaxSpeed;
    // The face looks out upright while the rays turn behind it.
    const float faceSize = Ambience::kEpisodeSunSize * 0.52f;
    GameObject& face = a.make(Ambience::kEpisodeSunFace, Vector3f(0, 0, -0.05f), &sun);
    AttachMenuScript<Cobblecart::ResetRotation>(a, face);
    // One of its looks shows, drawn as the scene wakes.
    Cobblecart::RandomVariantSelector& looks = AttachMenuScript<Cobblecart::RandomVariantSelector>(a, face);
    looks.variants = plat::do2rur::New<System::Collections::Generic::List<ZizavEngine::GameObject*>>();
    for (size_t i = 0; i < std::size(Ambience::kEpisodeSunLooks); ++i)
    {
        GameObject& look = a.make(Ambience::kEpisodeSunLooks[i], Vector3f(0, 0, 0), &face);
        AddMenuPicture(a, look, Ambience::kEpisodeSunLooks[i], EpisodeSunFacePicture(faceSize, i == 1), kHiddenAcornPixelsPerUnit * 0.5f, -4);
        looks.variants->Add(WrapOf<ZizavEngine::GameObject>(look));
    }
}

void AddRealtimeOpening(GameObject& dialog, Animation& opening, GameLevelContent& content)
{
    auto& player = AttachContentScript<Cobblecart::RealtimeAnimation>(dialog, MakeContentScript(*Cobblecart::RealtimeAnimation::StaticClass(), content), content);
    player.animation = WrapOf<ZizavEngine::Animation>(opening);
}
