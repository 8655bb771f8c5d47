/*
 * Supplies the content for wind and the parts that use it: the canopy's picture, body and sounds,
 * the wing's extra pieces, the wind area prefab and the level built around them. Pictures are
 * drawn on canvases and tones computed as samples, then attached to objects made through
 * AirObject, which records them in the content. The level and the prefab are tied together by the
 * kWindArea index and by kWindAreaCenter, which both of them use. A change to either has to be
 * made on both sides.
 */
#include "Tools/DataGen/levels/AirContent.h"

#include "Content/Manifest/parts/Air.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/parts/PartTypes.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Physics/BoxCollider.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Game/air/CanopyPart.h"
#include "Scripts/Game/air/WindArea.h"
#include "Scripts/Game/leveldata/LevelLoader.h"
#include "Tools/DataGen/art/AudioContent.h"
#include "Tools/DataGen/levels/EpisodeLevels.h"
#include "Tools/DataGen/art/SpriteArt.h"

#include <cmath>
#include <vector>

namespace
{
namespace Art = SpriteArt;
namespace Air = Manifest::Air;

// The fourth component is dropped and alpha is fixed at 1, so a part's body is opaque whatever
// alpha its colour carries.
Art::Colour AirColour(const float color[4])
{
    return Art::Colour {color[0], color[1], color[2], 1.0f};
}

Art::Style AirBody(const Art::Colour& colour, float top, float bottom)
{
    Art::Style style;
    style.fill = Art::VerticalGradient(Art::Shade(colour, 1.2f), top, Art::Shade(colour, 0.7f), bottom);
    style.outline = Art::Mix(Art::Shade(colour, 0.35f), Art::Rgb(20, 16, 12), 0.3f);
    style.outlineWidth = 0.035f;
    style.bevelWidth = 0.05f;
    style.bevelStrength = 0.3f;
    return style;
}

// The canopy part: a low seat box with the canopy's hinge on its top.
Art::Canvas CanopyPartPicture(const float color[4])
{
    Art::Canvas c(64, 1.0f);
    const Art::Colour base = AirColour(color);
    c.Draw(Art::RoundedRect(0.5f, 0.35f, 0.45f, 0.3f, 0.07f), AirBody(base, 0.65f, 0.05f));
    c.Draw(Art::RoundedRect(0.5f, 0.36f, 0.3f, 0.14f, 0.04f), AirBody(Art::Rgb(70, 80, 95), 0.5f, 0.22f));
    c.Draw(Art::Disc(0.5f, 0.66f, 0.07f), AirBody(Art::Rgb(200, 200, 210), 0.73f, 0.59f));
    return c;
}

// The canopy itself: a translucent dome, lit from the top left.
Art::Canvas CanopyDomePicture()
{
    Art::Canvas c(64, 1.0f);
    Art::Style dome;
    dome.fill = Art::RadialGradient(0.38f, 0.62f, 0.55f, Art::Rgb(235, 250, 255, 0.85f), Art::Rgb(90, 160, 210, 0.75f));
    dome.outline = Art::Rgb(30, 60, 90);
    dome.outlineWidth = 0.04f;
    dome.bevelWidth = 0.05f;
    dome.bevelStrength = 0.25f;
    // The rectangle covers heights 0.2 to 1.0, so the intersection cuts the ellipse at its centre
    // line of 0.2. That gives the dome its flat foot.
    c.Draw(Art::Intersection(Art::Ellipse(0.5f, 0.2f, 0.46f, 0.62f), Art::RoundedRect(0.5f, 0.6f, 0.5f, 0.4f, 0.0f)), dome);
    c.Draw(Art::Ellipse(0.34f, 0.58f, 0.06f, 0.14f), Art::Flat(Art::WithAlpha(Art::Rgb(255, 255, 255), 0.6f)));
    return c;
}

// The wing's pieces: the strut down to the part below, the strut up, and the flap at its trailing edge.
Art::Canvas WingPiecePicture(const char* name, const float color[4])
{
    Art::Canvas c(48, 1.0f);
    const Art::Colour base = AirColour(color);
    // Held as a std::string so that the comparison below is by text and not by pointer. Any name
    // other than the flap's gets the strut shape, whose grey is fixed; the part's colour reaches
    // the flap alone.
    const std::string piece = name;
    if (piece == Air::kWingFlap)
        c.Draw(Art::Polygon({{0.1f, 0.4f}, {0.9f, 0.45f}, {0.9f, 0.55f}, {0.1f, 0.6f}}), AirBody(Art::Shade(base, 0.85f), 0.6f, 0.4f));
    else
        c.Draw(Art::RoundedRect(0.5f, 0.5f, 0.12f, 0.45f, 0.05f), AirBody(Art::Rgb(120, 122, 132), 0.95f, 0.05f));
    return c;
}

// The moving air: three pale streaks curling forward.
Art::Canvas WindStreakPicture()
{
    // 128 by 32 pixels over 4 by 1 units is 32 pixels per unit, the figure MakeWindAreaPrefab
    // passes when it attaches the picture.
    Art::Canvas c(128, 32, 4.0f, 1.0f);
    Art::Style streak;
    streak.fill = Art::VerticalGradient(Art::Rgb(255, 255, 255, 0.55f), 0.7f, Art::Rgb(200, 230, 255, 0.3f), 0.3f);
    streak.outline = Art::Rgb(150, 190, 230, 0.5f);
    streak.outlineWidth = 0.02f;
    c.Draw(Art::Capsule(0.3f, 0.5f, 2.6f, 0.55f, 0.07f), streak);
    c.Draw(Art::Capsule(1.2f, 0.3f, 3.6f, 0.35f, 0.05f), streak);
    // Subtracting a smaller disc, shifted down and to the left, leaves a ring that is thicker on
    // its upper right: the curl at the end of the streak.
    c.Draw(Art::Difference(Art::Disc(3.3f, 0.62f, 0.22f), Art::Disc(3.25f, 0.58f, 0.15f)), streak);
    return c;
}

// Makes an object with just a Transform and records both in the content. The position is set
// before parenting, and kKeepLocalValues keeps it as an offset from the parent. A child takes its
// parent's layer. With a null parent the object is a root, and the caller has to add it to
// content.roots.
GameObject& AirObject(const char* name, GameObject* parent, const Vector3f& position, GameLevelContent& content)
{
    GameObject& object = CreateGameObjectWithComponents(name, "Transform", nullptr);
    object.GetTransform().SetLocalPosition(position);
    if (parent != nullptr)
    {
        object.GetTransform().SetParent(&parent->GetTransform(), Transform::kKeepLocalValues);
        object.SetLayer(parent->GetLayer());
    }
    content.objects.push_back(&object);
    content.objects.push_back(&object.GetTransform());
    return object;
}

// A short tone sliding from one pitch to another: the canopy's opening rises, its closing falls.
AudioSource& SlideSound(const char* name, float from, float to, GameLevelContent& content)
{
    constexpr int kRate = 22050;
    // A sixth of a second: 22050 / 6 is 3675 samples.
    std::vector<float> samples(kRate / 6);
    double phase = 0.0;
    for (size_t i = 0; i < samples.size(); ++i)
    {
        const double t = static_cast<double>(i) / static_cast<double>(samples.size());
        // The phase is summed step by step because the pitch changes with each sample. Multiplying
        // the current pitch by the elapsed time would bend the slide away from its end pitch.
        // Going from 420 to 760, the step halfway through is that of 590 Hz.
        phase += 2.0 * 3.141592653589793 * (from + (to - from) * t) / kRate;
        // The volume falls in a straight line from 0.35 to nearly zero, so the tone does not end
        // in a click.
        samples[i] = static_cast<float>(0.35 * (1.0 - t) * std::sin(phase));
    }
    return MakeClipPrefab(name, samples, kRate, false, content);
}

// The script fields hold the engine's script-side type, so the native source is exchanged for its
// wrapper here.
ZizavEngine::AudioSource* AirWrap(AudioSource& source)
{
    return static_cast<ZizavEngine::AudioSource*>(Scripting::ScriptingWrapperFor(&source));
}
}

namespace EpisodeLevels
{
void AddAirLevels(std::vector<Level>& levels)
{
    namespace Meadow = Manifest::Level;
    using namespace Manifest::PartTypes;
    using Unit = Meadow::LayoutUnit;
    // Updraft: the motor wheels drive into a tailwind that fills the canopy beside the core, the
    // wing on the core's other side lifts in it. The tray also offers a balloon, the part that lifts
    // the machine without the wind.
    std::vector<Unit> layout = BaseLayout();
    // Only the solution gains the canopy and the wing. The starting layout goes into the level
    // just as BaseLayout returned it.
    std::vector<Unit> solution = DrivenLayout();
    for (const Unit& unit : {Unit {0, 2, kCanopy, 0, 0, false}, Unit {2, 2, kWing, 0, 0, false}})
        solution.push_back(unit);
    const float goalX = 24.0f;
    // The values are positional and must follow the order of Level's fields. The part list and the
    // counts after it pair up by index: two motor wheels and one each of canopy, wing and balloon.
    // The wind block stands at kWindAreaCenter, which the prefab's wind vector relies on.
    Level level {Air::kLevelName, Air::kLevelName, {}, {}, {}, {}, {}, {kMotorWheel, kCanopy, kWing, kBalloon}, {2, 1, 1, 1}, layout, solution, {kMotorWheel}, 7.0f, kCanopy,
        {Block {kWindArea, "Wind", {Air::kWindAreaCenter[0], Air::kWindAreaCenter[1], Air::kWindAreaCenter[2]}, 0.0f, {1.0f, 1.0f, 1.0f}},
            Bump(18.0f, 0.2f)}};
    PlaceGroundGoalAndPickup(level, goalX);
    // The list receives a copy, so the goal and pickup have to be placed before this line.
    levels.push_back(level);
}
}

namespace AirContent
{
// Gives the prefab the seat box picture alone. The dome and the script come from AttachCanopy. The
// 64 matches the canvas, 64 pixels to one unit.
void AttachCanopyPicture(GameObject& prefab, const float color[4], Material& spriteLook, GameLevelContent& content)
{
    AttachContentPicture(prefab, "CanopyPart", CanopyPartPicture(color), 64.0f, spriteLook, content);
}

// Builds two nested objects so that the pivot and the visible body are separate: turning the outer
// one swings the dome about its foot. The script sits on the prefab itself and is returned as its
// part. The colour has no effect here because the dome's colours are fixed.
Cobblecart::BasePart& AttachCanopy(GameObject& prefab, const float color[4], Material& spriteLook, GameLevelContent& content)
{
    (void)color;
    // The canopy turns about its foot on the part's top; its body carries the picture and the box.
    GameObject& canopy = AirObject(Air::kCanopy, &prefab, Vector3f(0, 0.25f, -0.08f), content);
    GameObject& body = AirObject(Air::kCanopyBody, &canopy, Vector3f(0, 0.2f, 0), content);
    body.GetTransform().SetLocalScale(Vector3f(0.9f, 0.5f, 1.0f));
    AttachContentPicture(body, Air::kCanopyBody, CanopyDomePicture(), 64.0f, spriteLook, content);
    BoxCollider* box = static_cast<BoxCollider*>(AddComponent(body, TypeOf<BoxCollider>()));
    // The size is in the body's local units and is scaled with it: 0.9 by 0.3 becomes 0.81 wide
    // and 0.15 high, with the depth staying at 0.5.
    box->SetSize(Vector3f(0.9f, 0.3f, 0.5f));
    content.objects.push_back(box);
    auto& part = AttachContentScript<Cobblecart::CanopyPart>(prefab, MakeContentScript(*Cobblecart::CanopyPart::StaticClass(), content), content);
    part.force = 8.0f;
    // Opening slides up from 420 to 760 Hz. Closing starts where that ended and drops a little
    // lower, to 380.
    part.openSound = AirWrap(SlideSound(Air::kCanopyOpenSound, 420.0f, 760.0f, content));
    part.closeSound = AirWrap(SlideSound(Air::kCanopyCloseSound, 760.0f, 380.0f, content));
    return part;
}

void AddWingPieces(GameObject& prefab, const float color[4], Material& spriteLook, GameLevelContent& content)
{
    // Each row gives a name, height, depth and scale. The struts have the larger z, which places
    // them behind the prefab, and the flap's negative z places it in front.
    const struct
    {
        const char* name;
        float y, z;
        float scaleX, scaleY;
    } pieces[] = {{Air::kWingUpper, 0.35f, 0.05f, 0.3f, 0.4f}, {Air::kWingLower, -0.3f, 0.05f, 0.3f, 0.5f}, {Air::kWingFlap, 0.05f, -0.06f, 0.35f, 0.25f}};
    for (const auto& piece : pieces)
    {
        // This compares pointers, not text. It works because the table takes its name from the
        // same constant; a copy of the string would be placed at -0.1 like the struts.
        GameObject& child = AirObject(piece.name, &prefab, Vector3f(piece.name == Air::kWingFlap ? 0.4f : -0.1f, piece.y, piece.z), content);
        child.GetTransform().SetLocalScale(Vector3f(piece.scaleX, piece.scaleY, 1.0f));
        AttachContentPicture(child, piece.name, WingPiecePicture(piece.name, color), 48.0f, spriteLook, content);
    }
}

// Builds the template that the loader finds under kWindArea, the index the level's wind block
// names. It has no parent, so it is added to the roots by hand.
void MakeWindAreaPrefab(Cobblecart::LevelLoader& loader, Material& spriteLook, GameLevelContent& content)
{
    GameObject& area = AirObject(Air::kWindAreaPrefab, nullptr, Vector3f(0, -30, 0), content);
    content.roots.push_back(&area);
    BoxCollider* box = static_cast<BoxCollider*>(AddComponent(area, TypeOf<BoxCollider>()));
    box->SetSize(Vector3f(Air::kWindAreaSize[0], Air::kWindAreaSize[1], Air::kWindAreaSize[2]));
    // A trigger reports overlaps without pushing back, so the machine can drive through the area.
    box->SetIsTrigger(true);
    content.objects.push_back(box);
    // The streaks stand behind the machine, spread over the area.
    for (int i = 0; i < 6; ++i)
    {
        // The streaks step 2.2 units to the right from 2 units inside the left edge, so the last
        // stands 13 units from it. An area much narrower than that would leave some outside.
        const float x = -Air::kWindAreaSize[0] * 0.5f + 2.0f + 2.2f * float(i);
        // The remainder runs 0, 1, 2, 3, 0, 1, which puts the streaks 1 to 4 units above the lower
        // edge in a staggered pattern.
        const float y = -Air::kWindAreaSize[1] * 0.5f + 1.0f + float((i * 5) % 4);
        GameObject& streak = AirObject("WindStreak", &area, Vector3f(x, y, 0.8f), content);
        streak.GetTransform().SetLocalScale(Vector3f(0.6f, 0.6f, 1.0f));
        AttachContentPicture(streak, "WindStreak", WindStreakPicture(), 32.0f, spriteLook, content);
    }
    // The stored vector is centre plus flow. With a centre x of 10 and a flow x of 3 it holds 13,
    // and taking away the area's place gives 3 again. An area placed anywhere else would therefore
    // get a different flow.
    auto& wind = AttachContentScript<Cobblecart::WindArea>(area, MakeContentScript(*Cobblecart::WindArea::StaticClass(), content), content);
    // The flow is the wind vector less the area's place: the level puts the area at its centre.
    wind.windVector = ZizavEngine::Vector3 {Air::kWindAreaCenter[0] + Air::kWindFlow[0], Air::kWindAreaCenter[1] + Air::kWindFlow[1], Air::kWindAreaCenter[2] + Air::kWindFlow[2]};
    wind.strength = Air::kWindStrength;
    wind.enabledFlag = true;
    // The template is switched off so that it does not act in the level itself.
    area.SetActive(false);
    (*loader.prefabs)[EpisodeLevels::kWindArea] = ContentWrap(area);
}
}
