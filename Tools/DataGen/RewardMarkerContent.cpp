/*
 * Draws and assembles seven badge markers for the episode selection screen and fills a table of
 * level items. Each marker is an inactive object with a picture child, a time keeper and an
 * animation; one pulsing clip is shared by them all. The finished markers are handed to the
 * screen, kind 0 as the default and kinds 1 to 6 in an array. The table is independent of the
 * markers and takes its rows from the manifest.
 */
#include "Tools/DataGen/services/RewardMarkerContent.h"

#include "Content/Manifest/menus/Menus.h"
#include "Runtime/Animation/legacy/Animation.h"
#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Game/collectibles/LevelItemTable.h"
#include "Scripts/Game/creatures/StateEffects.h"
#include "Scripts/Game/levelselect/LevelSelectScreen.h"
#include "Tools/DataGen/services/DailyContent.h"
#include "Tools/DataGen/menus/MenuAuthoringHelpers.h"
#include "Tools/DataGen/art/SpriteArt.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
namespace Menus = Manifest::Menus;
using namespace SpriteArt;

constexpr float kMarkerSize = 1.0f;
// Used for the canvas and again when the picture is attached, so both must change together. With a
// marker size of 1 the picture is 160 by 160 pixels.
constexpr float kMarkerPixelsPerUnit = 160.0f;

// The two ends of a badge's radial gradient, from the highlight out to the rim.
struct MarkerLook
{
    Colour light;
    Colour dark;
};

// The badge: a bevelled disc in the kind's colours with a soft shadow, and its emblem in white.
Canvas MarkerPicture(int kind)
{
    // The kind indexes this table directly, so it must lie between 0 and 6. Another kind needs a
    // row here and a case in the switch below; without the case it would get the mark of kind 0.
    const MarkerLook looks[7] = {
        {Rgb(236, 238, 244), Rgb(140, 146, 160)},
        {Rgb(255, 236, 130), Rgb(214, 150, 30)},
        {Rgb(150, 214, 255), Rgb(40, 110, 200)},
        {Rgb(190, 250, 150), Rgb(60, 160, 50)},
        {Rgb(255, 160, 160), Rgb(196, 40, 50)},
        {Rgb(236, 196, 140), Rgb(150, 96, 44)},
        {Rgb(230, 170, 255), Rgb(130, 60, 190)},
    };
    const float s = kMarkerSize;
    const float m = s * 0.5f;
    Canvas c(int(s * kMarkerPixelsPerUnit), int(s * kMarkerPixelsPerUnit), s, s);
    Style badge;
    badge.fill = RadialGradient(m * 0.75f, m * 1.3f, m, looks[kind].light, looks[kind].dark);
    badge.outline = Rgb(50, 40, 30);
    badge.outlineWidth = 0.03f;
    badge.bevelWidth = 0.05f;
    badge.bevelStrength = 0.4f;
    badge.shadowOffsetX = 0.02f;
    badge.shadowOffsetY = -0.03f;
    badge.shadowSoftness = 0.03f;
    badge.shadowAlpha = 0.4f;
    c.Draw(Disc(m, m, m - 0.06f), badge);
    Style emblem;
    // The gradient runs over the emblem's own height, not the badge's: with r at 0.25 the emblem
    // lies between 0.25 and 0.75.
    emblem.fill = VerticalGradient(Rgb(255, 255, 255), s * 0.75f, Rgb(220, 224, 232), s * 0.25f);
    emblem.outline = Rgb(60, 50, 40, 0.8f);
    emblem.outlineWidth = 0.015f;
    const float r = m * 0.5f;
    Shape mark;
    switch (kind)
    {
    case 1: mark = Star(m, m, r, r * 0.45f, 5); break;
    // A gem with its point down at m - r and a flat top at m + 0.6 r.
    case 2: mark = Polygon({{m, m - r}, {m + r * 0.8f, m + r * 0.2f}, {m + r * 0.45f, m + r * 0.6f}, {m - r * 0.45f, m + r * 0.6f}, {m - r * 0.8f, m + r * 0.2f}}); break;
    case 3:
        // A lightning bolt in two pieces. The lower triangle starts at 0.05 r above the middle,
        // where the upper piece ends, and this small overlap joins them without a gap.
        mark = Union(Polygon({{m - r * 0.1f, m + r}, {m + r * 0.45f, m + r}, {m + r * 0.1f, m}, {m - r * 0.45f, m}}),
            Polygon({{m - r * 0.05f, m + r * 0.05f}, {m + r * 0.5f, m + r * 0.05f}, {m - r * 0.2f, m - r}}));
        break;
    case 4:
        // A heart: the discs' centres are 0.45 r to each side with radius 0.5 r, so they overlap
        // slightly in the middle. The triangle's upper corners at 0.92 r stay just inside the
        // discs' outer reach of 0.95 r.
        mark = Union(Union(Disc(m - r * 0.45f, m + r * 0.25f, r * 0.5f), Disc(m + r * 0.45f, m + r * 0.25f, r * 0.5f)),
            Polygon({{m - r * 0.92f, m + r * 0.05f}, {m + r * 0.92f, m + r * 0.05f}, {m, m - r * 0.9f}}));
        break;
    case 5: mark = Difference(RoundedRect(m, m, r * 0.8f, r * 0.8f, r * 0.12f), Capsule(m - r * 0.55f, m - r * 0.55f, m + r * 0.55f, m + r * 0.55f, r * 0.1f)); break;
    case 6:
        // A parcel with its ribbon cut out as a cross. The capsules are longer than the box, so
        // the cuts run from edge to edge.
        mark = Difference(RoundedRect(m, m - r * 0.1f, r * 0.8f, r * 0.7f, r * 0.1f),
            Union(Capsule(m, m - r, m, m + r, r * 0.1f), Capsule(m - r, m + r * 0.05f, m + r, m + r * 0.05f, r * 0.08f)));
        break;
    // Kind 0 ends up here: a large dot above a small one.
    default: mark = Union(Disc(m, m + r * 0.1f, r * 0.45f), Disc(m, m - r * 0.7f, r * 0.16f)); break;
    }
    c.Draw(mark, emblem);
    return c;
}

// A beat of the badge: it swells and settles, then rests, over and over.
AnimationClip& MarkerBeatClip()
{
    AnimationClip* clip = CreateObjectOfType<AnimationClip>();
    clip->SetName(Menus::kRewardMarkerClip);
    clip->SetLegacy(true);
    clip->SetSampleRate(30.0f);
    clip->SetWrapMode(2);
    std::vector<KeyframeTpl<Vector3f>> frames;
    // The badge grows to 1.18 at a quarter second, dips to 0.96 and is back at 1 after 0.7
    // seconds. The equal keys at 0.7 and 1.8 make the rest of 1.1 seconds. First and last size are
    // the same, so a repeat starts without a jump.
    for (const auto& [time, size] : {std::pair<float, float> {0.0f, 1.0f}, {0.25f, 1.18f}, {0.5f, 0.96f}, {0.7f, 1.0f}, {1.8f, 1.0f}})
        frames.emplace_back(time, Vector3f(size, size, 1.0f));
    Vector3Curve scale;
    scale.curve.Assign(frames.data(), frames.data() + frames.size());
    clip->GetScaleCurves().push_back(scale);
    return *clip;
}

// Script fields hold the script-side wrapper of an object, not the native object itself.
ZizavEngine::GameObject* MarkerWrap(GameObject& object)
{
    return static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&object));
}
}

void AddRewardMarkers(DailyMenuAuthoring& a, Cobblecart::EpisodeSelectionScreen& screen)
{
    AnimationClip& clip = MarkerBeatClip();
    // The clip is registered once, before the loop, because the seven markers share it.
    a.asset(&clip);
    // Six slots for kinds 1 to 6, as kind 0 has a field of its own. Kind 3, for example, lands in
    // slot 2.
    screen.kindPrefabs = plat::do2rur::NewArray<ZizavEngine::GameObject*>(6);
    for (int kind = 0; kind < 7; ++kind)
    {
        GameObject& marker = a.make(Menus::kRewardMarkerNames[kind], Vector3f(0, 0, 0), nullptr);
        // The marker stands on the button's corner; its picture sits inside the button's plate
        // there, not out between the buttons.
        GameObject& picture = a.make("Picture", Vector3f(Menus::kRewardMarkerInset[0], Menus::kRewardMarkerInset[1], 0), &marker);
        AddMenuPicture(a, picture, (std::string("Menu") + Menus::kRewardMarkerNames[kind]).c_str(), MarkerPicture(kind), kMarkerPixelsPerUnit, 4);
        // A marker hidden with its screen beats on from where it was when it shows again; the
        // keeper stands before the animation, so it hears the hiding while the beat still runs.
        AttachMenuScript<Cobblecart::AnimationTimeKeeper>(a, marker);
        Animation* animation = static_cast<Animation*>(AddComponent(marker, TypeOf<Animation>()));
        animation->SetPlayAutomatically(false);
        // The widest possible frame range keeps the clip whole.
        animation->AddClip(&clip, clip.GetName(), INT32_MIN, INT32_MAX, false);
        animation->SetClip(&clip);
        a.add(animation);
        // The marker serves the screen as a template, so it stays inactive itself.
        marker.SetActive(false);
        if (kind == 0)
            screen.defaultKindPrefab = MarkerWrap(marker);
        else
            (*screen.kindPrefabs)[kind - 1] = MarkerWrap(marker);
    }
    GameObject& holder = a.make(Menus::kLevelItemTableObject, Vector3f(0, 0, 0), nullptr);
    auto& table = AttachMenuScript<Cobblecart::LevelItemTable>(a, holder);
    // The count follows the manifest's array, so a row added there gets an entry without a change
    // here.
    const int count = int(std::size(Menus::kLevelItemMarks));
    table.entries = plat::do2rur::NewArray<Cobblecart::LevelItemEntry*>(count);
    for (int i = 0; i < count; ++i)
    {
        const Menus::LevelItemMark& mark = Menus::kLevelItemMarks[i];
        auto* entry = plat::do2rur::New<Cobblecart::LevelItemEntry>();
        entry->identifier = System::String::New(mark.identifier);
        // Each entry gets episode index 0; the level, kind and flags come from the manifest's row.
        entry->episodeIndex = 0;
        entry->levelIndex = mark.level;
        entry->kind = mark.kind;
        entry->flagA = mark.flagA;
        entry->flagB = mark.flagB;
        (*table.entries)[i] = entry;
    }
}
