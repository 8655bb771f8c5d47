/*
 * Draws the prize wheel in code and assembles it as two loadable resources: the wheel by itself,
 * and a dialog with the wheel, state ribbons and a reveal popup. Both go through BuildPrizeWheel,
 * where the disc's picture and the segment scripts read the same sector table and the same 60
 * degree step, so what is drawn agrees with what the scripts hold. The builders gather their
 * objects in a local content and append it to the caller's at the end. MakePrizeWheelContent also
 * merges the game data's tables into one sealed file and seals the reward boxes' contents into
 * another.
 */
#include "Tools/DataGen/services/PrizeWheelContent.h"
#include "Scripts/Game/text/LocalizedText.h"

#include "Tools/DataGen/levels/CakeRaceContent.h"
#include "Tools/DataGen/services/DailyContent.h"
#include "Tools/DataGen/menus/DialogContent.h"
#include "Tools/DataGen/services/RewardContent.h"

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Content/Manifest/Config.h"
#include "Content/Manifest/services/Rewards.h"
#include "Content/Manifest/services/Sections.h"
#include "Scripts/Game/saves/SaveDataCipher.h"
#include "Modules/Physics/Rigidbody.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/Transform.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Scripts/Game/rewards/LootWheel.h"
#include "Scripts/Game/rewards/PrizeWheelDialog.h"
#include "Scripts/Game/rewards/RewardReveal.h"
#include "Scripts/Game/rewards/SkeletonAnimation.h"
#include "Tools/DataGen/art/FontContent.h"
#include "Tools/DataGen/levels/GameLevelContent.h"
#include "Tools/DataGen/services/GrowthMeterContent.h"
#include "Tools/DataGen/art/SpriteArt.h"

namespace
{
namespace WheelNames = Manifest::Rewards;
// Used both for the canvas size and for the pixels per unit of the finished picture, so the two
// cancel and a picture keeps the size in units it was drawn with. They have to change together.
constexpr float kWheelPixelsPerUnit = 96.0f;
// The factor that turns degrees into radians: 60 times it is about 1.047.
constexpr float kWheelDegrees = 3.14159265f / 180.0f;

// The six segments' prize sets (the sector types: 1 and 2 gems, 3 and 4 and 5 collectibles, 6 a
// power-up); their prizes and chances come from the game data's wheel tables.
constexpr int kWheelSectorTypes[WheelNames::kPrizeWheelSectors] = {1, 3, 6, 2, 4, 5};

SpriteArt::Colour WheelSectorColour(int index)
{
    using SpriteArt::Rgb;
    static const SpriteArt::Colour colours[] = {Rgb(235, 80, 70), Rgb(250, 190, 50), Rgb(80, 180, 90), Rgb(70, 140, 230), Rgb(170, 90, 210), Rgb(245, 130, 40)};
    // The index wraps round, so a seventh sector would repeat the first colour.
    return colours[index % 6];
}

// The wedge between the two directions (degrees, counter-clockwise from the right).
SpriteArt::Shape WheelWedge(float cx, float cy, float radius, float from, float to)
{
    // The polygon reaches out to twice the radius and the disc then trims it, so the wedge's outer
    // edge is a true arc. Over 60 degrees the eight steps are 7.5 degrees each, and the chords
    // between them stay about 1.996 radii from the centre, well outside the disc.
    std::vector<std::pair<float, float>> corners {{cx, cy}};
    for (int i = 0; i <= 8; ++i)
    {
        const float a = (from + (to - from) * static_cast<float>(i) / 8.0f) * kWheelDegrees;
        corners.emplace_back(cx + 2.0f * radius * std::cos(a), cy + 2.0f * radius * std::sin(a));
    }
    return SpriteArt::Intersection(SpriteArt::Disc(cx, cy, radius), SpriteArt::Polygon(corners));
}

// A prize's sign at the point: a coin for collectibles, a gem for gems, a star for a power-up.
// The prize kind a sector type pays: 4 parts, 2 gems, 1 collectibles, 3 a power-up.
int WheelPrizeKind(int sectorType)
{
    // Indexed by the sector type, which must be from 0 to 6: types 1 and 2 give kind 2, types 3 to
    // 5 give kind 1, and type 6 gives kind 3.
    static constexpr int kinds[7] = {4, 2, 2, 1, 1, 1, 3};
    return kinds[sectorType];
}

// The sign is centred on the point and all its measures are shares of `size`, so it scales as a
// whole. Kinds 1 and 2 have their own shapes; any other kind, 3 and 4 included, gets the star.
void DrawWheelPrize(SpriteArt::Canvas& canvas, int kind, float x, float y, float size)
{
    using namespace SpriteArt;
    Style sign;
    sign.outline = Rgb(60, 40, 20);
    sign.outlineWidth = size * 0.08f;
    sign.shadowOffsetY = -size * 0.06f;
    sign.shadowSoftness = size * 0.08f;
    sign.shadowAlpha = 0.35f;
    if (kind == 1)
    {
        sign.fill = RadialGradient(x - size * 0.2f, y + size * 0.2f, size, Rgb(255, 245, 170), Rgb(220, 160, 20));
        canvas.Draw(Disc(x, y, size * 0.5f), sign);
        canvas.Draw(Disc(x, y, size * 0.3f), Flat(Rgb(240, 190, 40, 0.8f)));
    }
    else if (kind == 2)
    {
        sign.fill = VerticalGradient(Rgb(200, 250, 255), y + size * 0.5f, Rgb(40, 150, 220), y - size * 0.5f);
        // Replaces the brown outline set above for the other signs; the width and the shadow stay
        // shared.
        sign.outline = Rgb(20, 60, 110);
        canvas.Draw(Polygon({{x, y - size * 0.55f}, {x + size * 0.5f, y + size * 0.1f}, {x + size * 0.3f, y + size * 0.4f}, {x - size * 0.3f, y + size * 0.4f}, {x - size * 0.5f, y + size * 0.1f}}), sign);
    }
    else
    {
        sign.fill = RadialGradient(x, y, size * 0.6f, Rgb(255, 255, 220), Rgb(250, 200, 30));
        canvas.Draw(Star(x, y, size * 0.55f, size * 0.24f, 5), sign);
    }
}

// Sector i is centred on the direction 90 - 60 i degrees, so that it stands under the pointer at
// the top when the wheel's angle is 60 i.
SpriteArt::Canvas WheelDiscPicture(float radius)
{
    using namespace SpriteArt;
    // The extra 0.2 leaves a margin of 0.1 around the disc for the rim's outline and shadow, which
    // would otherwise be cut off. A radius of 2 gives 4.2 units and 403 pixels.
    const float size = radius * 2.0f + 0.2f;
    Canvas canvas(static_cast<int>(size * kWheelPixelsPerUnit + 0.5f), size);
    const float c = size * 0.5f;
    Style rim;
    rim.fill = RadialGradient(c - radius * 0.3f, c + radius * 0.3f, radius * 1.4f, Rgb(255, 230, 150), Rgb(170, 110, 30));
    rim.outline = Rgb(80, 50, 10);
    rim.outlineWidth = 0.04f;
    rim.shadowOffsetY = -0.05f;
    rim.shadowSoftness = 0.08f;
    rim.shadowAlpha = 0.35f;
    canvas.Draw(Disc(c, c, radius), rim);
    // The wedges end at 0.9 of the radius, which leaves the rim drawn before them visible as a
    // band.
    const float inner = radius * 0.9f;
    // Half a sector's angle, 30 degrees for six. This follows the sector count, but the 60 degree
    // steps in this function and in BuildPrizeWheel are written out, so another count needs both
    // changed.
    const float half = 180.0f / static_cast<float>(WheelNames::kPrizeWheelSectors);
    for (int i = 0; i < WheelNames::kPrizeWheelSectors; ++i)
    {
        // Sectors run clockwise from the top: 0 is centred on 90 degrees, 1 on 30, 2 on -30.
        // Turning the disc 60 degrees counter-clockwise brings sector 1 from 30 to 90.
        const float centre = 90.0f - 60.0f * static_cast<float>(i);
        Style wedge;
        const Colour colour = WheelSectorColour(i);
        // The centre colour is 0.6 of the sector's colour plus 0.4, so a channel of 0.5 becomes
        // 0.7. The channels cannot pass 1, as 0.6 + 0.4 is the most they reach.
        wedge.fill = RadialGradient(c, c, inner, Colour {colour.r * 0.6f + 0.4f, colour.g * 0.6f + 0.4f, colour.b * 0.6f + 0.4f, 1.0f}, colour);
        wedge.outline = Rgb(255, 250, 235);
        wedge.outlineWidth = 0.03f;
        wedge.bevelWidth = 0.05f;
        wedge.bevelStrength = 0.25f;
        canvas.Draw(WheelWedge(c, c, inner, centre - half, centre + half), wedge);
        const float a = centre * kWheelDegrees;
        // The sign stands at 0.62 of the wedge's length, about 0.56 of the wheel's radius, where
        // the wedge is wide enough for it. It is drawn upright in all sectors, not turned towards
        // the centre.
        DrawWheelPrize(canvas, WheelPrizeKind(kWheelSectorTypes[i]), c + std::cos(a) * inner * 0.62f, c + std::sin(a) * inner * 0.62f, radius * 0.28f);
    }
    for (int i = 0; i < WheelNames::kPrizeWheelSectors; ++i)
    {
        // Adding half a sector moves from the sector's middle to its border: for sector 0 that is
        // 120 degrees. At 0.95 of the radius the studs sit midway across the rim's band.
        const float a = (90.0f - 60.0f * static_cast<float>(i) + half) * kWheelDegrees;
        canvas.Draw(Disc(c + std::cos(a) * radius * 0.95f, c + std::sin(a) * radius * 0.95f, 0.05f), Flat(Rgb(255, 250, 220)));
    }
    Style hub;
    hub.fill = RadialGradient(c - 0.06f, c + 0.06f, radius * 0.2f, Rgb(255, 250, 230), Rgb(180, 130, 40));
    hub.outline = Rgb(80, 50, 10);
    hub.outlineWidth = 0.03f;
    hub.bevelWidth = 0.04f;
    hub.bevelStrength = 0.3f;
    // Drawn last, so that the hub covers the point where the wedges' tips and outlines meet.
    canvas.Draw(Disc(c, c, radius * 0.16f), hub);
    return canvas;
}

// A red pointer hanging down from its pin at the top of the wheel.
SpriteArt::Canvas WheelPointerPicture(float size)
{
    using namespace SpriteArt;
    Canvas canvas(static_cast<int>(size * kWheelPixelsPerUnit + 0.5f), size);
    const float c = size * 0.5f;
    Style arrow;
    arrow.fill = VerticalGradient(Rgb(255, 120, 110), size * 0.8f, Rgb(180, 20, 30), size * 0.1f);
    arrow.outline = Rgb(80, 0, 10);
    arrow.outlineWidth = 0.03f;
    arrow.bevelWidth = 0.03f;
    arrow.bevelStrength = 0.3f;
    arrow.shadowOffsetY = -0.03f;
    arrow.shadowSoftness = 0.04f;
    arrow.shadowAlpha = 0.35f;
    // The tip is at the bottom, at 0.05 of the size, and the widest part at 0.6, so the arrow
    // points down into the wheel.
    canvas.Draw(Polygon({{c, size * 0.05f}, {c + size * 0.28f, size * 0.6f}, {c, size * 0.9f}, {c - size * 0.28f, size * 0.6f}}), arrow);
    Style pin;
    pin.fill = RadialGradient(c - 0.02f, size * 0.66f, size * 0.12f, Rgb(255, 255, 240), Rgb(190, 170, 120));
    pin.outline = Rgb(70, 50, 20);
    pin.outlineWidth = 0.02f;
    // The pin's height of 0.62 is repeated in BuildPrizeWheel, where the picture is attached by
    // this point. Move both together or the pointer no longer hangs from its pin.
    canvas.Draw(Disc(c, size * 0.62f, size * 0.09f), pin);
    return canvas;
}

// The burst behind a shown prize: a soft golden glow under a white-edged sunburst.
SpriteArt::Canvas WheelDisplayBurst()
{
    using namespace SpriteArt;
    Canvas canvas(96, 1.0f);
    Style glow;
    // The outer colour has no opacity, so the glow fades out towards the canvas edge instead of
    // ending in a visible circle.
    glow.fill = RadialGradient(0.5f, 0.5f, 0.5f, Rgb(255, 250, 210), Rgb(255, 190, 60, 0.0f));
    canvas.Draw(Disc(0.5f, 0.5f, 0.48f), glow);
    Style burst;
    burst.fill = RadialGradient(0.45f, 0.55f, 0.45f, Rgb(255, 240, 160), Rgb(240, 150, 30));
    burst.outline = Rgb(255, 252, 240);
    burst.outlineWidth = 0.02f;
    burst.bevelWidth = 0.03f;
    burst.bevelStrength = 0.25f;
    canvas.Draw(Star(0.5f, 0.5f, 0.42f, 0.3f, 12), burst);
    return canvas;
}

// The ring that lights a display: a shaded golden hoop with a dark edge.
SpriteArt::Canvas WheelDisplayRing()
{
    using namespace SpriteArt;
    Canvas canvas(96, 1.0f);
    Style ring;
    ring.fill = VerticalGradient(Rgb(255, 245, 180), 0.95f, Rgb(210, 130, 20), 0.05f);
    ring.outline = Rgb(100, 60, 0);
    ring.outlineWidth = 0.02f;
    ring.bevelWidth = 0.03f;
    ring.bevelStrength = 0.3f;
    // The inner disc is cut out, so a prize inside the hoop is not covered by it.
    canvas.Draw(Difference(Disc(0.5f, 0.5f, 0.47f), Disc(0.5f, 0.5f, 0.38f)), ring);
    return canvas;
}

// The gem shown at a display's anchor for a gem prize.
SpriteArt::Canvas WheelGemIcon()
{
    SpriteArt::Canvas canvas(64, 1.0f);
    // Kind 2 is the gem. At size 0.8 it spans 0.4 to either side of the middle and leaves room for
    // its outline and shadow within the unit canvas.
    DrawWheelPrize(canvas, 2, 0.5f, 0.5f, 0.8f);
    return canvas;
}

// What callers need after building: the root to place or register, and the controller to wire up.
// The pointers are not owned here; the objects are recorded in the content that was passed to
// BuildPrizeWheel.
struct BuiltWheel
{
    GameObject* root;
    Cobblecart::LootWheel* loot;
};

// The wheel under the parent (a root without one): the disc on its body, the pointer, the six
// segments and the controller; the pictures' names begin with the stem.
BuiltWheel BuildPrizeWheel(GameObject* parent, const std::string& stem, Material& spriteLook, GameLevelContent& wheel)
{
    GameObject& root = MakeContentObject(WheelNames::kPrizeWheelPrefab, parent, Vector3f(0, 0, 0), wheel);
    GameObject& disc = MakeContentObject(WheelNames::kPrizeWheelDisc, &root, Vector3f(0, 0, 0), wheel);
    AttachContentPicture(disc, (stem + "Disc").c_str(), WheelDiscPicture(WheelNames::kPrizeWheelRadius), kWheelPixelsPerUnit, spriteLook, wheel);
    Rigidbody* body = static_cast<Rigidbody*>(AddComponent(disc, TypeOf<Rigidbody>()));
    // Kinematic and without gravity, so the disc neither falls nor is pushed by forces and turns
    // only as it is told to.
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    // The body is added directly and not through a content helper, so it has to be recorded here
    // to travel with the wheel's other objects.
    wheel.objects.push_back(body);
    // The pin of the pointer sits just above the rim.
    GameObject& pointer = MakeContentObject(WheelNames::kPrizeWheelPointer, &root, Vector3f(0, WheelNames::kPrizeWheelRadius + 0.05f, -0.1f), wheel);
    // The last two numbers are the pin's place in the picture, so the object's origin lies on the
    // pin. The tip is (0.62 - 0.05) * 0.7, about 0.4, lower; with the pin 0.05 above the rim it
    // reaches about 0.35 into the wheel.
    AttachContentPicture(pointer, (stem + "Pointer").c_str(), WheelPointerPicture(0.7f), kWheelPixelsPerUnit, spriteLook, wheel, 0.5f, 0.62f);

    auto* segments = plat::do2rur::NewArray<Cobblecart::LootWheelSegment*>(WheelNames::kPrizeWheelSectors);
    for (int i = 0; i < WheelNames::kPrizeWheelSectors; ++i)
    {
        // Holders hang under the disc, so whatever is attached to them turns with it.
        GameObject& holder = MakeContentObject(("Segment" + std::to_string(i)).c_str(), &disc, Vector3f(0, 0, 0), wheel);
        auto& segment = AttachContentScript<Cobblecart::LootWheelSegment>(holder, MakeContentScript(*Cobblecart::LootWheelSegment::StaticClass(), wheel), wheel);
        segment.sectorType = kWheelSectorTypes[i];
        segment.firstValue = 5;
        segment.secondValue = 1;
        // Three displays serve six segments: indices 0 to 5 give 1, 2, 3, 1, 2, 3. Segments that
        // share a display lie opposite each other on the wheel.
        segment.displayIndex = i % 3 + 1;
        // The turn that brings this segment under the pointer, in the same step as the drawn
        // sectors.
        segment.angle = 60.0f * static_cast<float>(i);
        // The power-up sector names its prize on the disc, inside its sign.
        if (kWheelSectorTypes[i] == 6)
        {
            // The same direction as the drawn sector, turned into a position on the disc. The
            // power-up is at index 2, so the angle is -30 degrees; with a radius of 2 the label
            // stands at about (0.66, -0.38), nearer the centre than its sign.
            const float a = (90.0f - 60.0f * static_cast<float>(i)) * kWheelDegrees;
            const float r = WheelNames::kPrizeWheelRadius * 0.38f;
            GameObject& label = MakeContentObject(WheelNames::kWheelPowerUpLabel, &holder, Vector3f(r * std::cos(a), r * std::sin(a), -0.05f), wheel);
            auto& text = AttachContentScript<Cobblecart::LocalizedText>(label, MakeContentScript(*Cobblecart::LocalizedText::StaticClass(), wheel), wheel);
            text.key = System::String::New(WheelNames::kWheelPowerUpKey);
            text.suffix = System::String::New("");
            text.baseCharacterSize = 0.05f;
            segment.powerUpLabel = ContentWrap(label);
        }
        (*segments)[i] = &segment;
    }
    auto& loot = AttachContentScript<Cobblecart::LootWheel>(root, MakeContentScript(*Cobblecart::LootWheel::StaticClass(), wheel), wheel);
    // Called before the fields are filled, so that nothing the constructor sets can replace the
    // values assigned below.
    loot.Ctor();
    // The wheel's transform is the disc and not the root. The pointer and the displays hang under
    // the root, so they stay still while the disc turns.
    loot.wheelTransform = static_cast<ZizavEngine::Transform*>(Scripting::ScriptingWrapperFor(&disc.GetTransform()));
    loot.pointerTransform = static_cast<ZizavEngine::Transform*>(Scripting::ScriptingWrapperFor(&pointer.GetTransform()));
    loot.segments = segments;
    // The three displays beside the wheel, top to bottom: display 1 is the last.
    auto* displays = plat::do2rur::NewArray<ZizavEngine::GameObject*>(3);
    auto* anchors = plat::do2rur::NewArray<ZizavEngine::Transform*>(3);
    const float x = WheelNames::kPrizeWheelRadius + 0.9f;
    for (int i = 0; i < 3; ++i)
    {
        // The displays stand 1.3 units apart around the wheel's middle: heights 1.3, 0 and -1.3.
        GameObject& holder = MakeContentObject(WheelNames::kPrizeWheelDisplayHolders[i], &root, Vector3f(x, 1.3f - 1.3f * static_cast<float>(i), -0.1f), wheel);
        GameObject& ring = AddPictureChild(holder, WheelNames::kWheelHighlightChild, Vector3f(0, 0, 0.02f), Vector3f(1.2f, 1.2f, 1), WheelDisplayRing(), spriteLook, wheel);
        ring.SetActive(false);
        GameObject& display = MakeContentObject(WheelNames::kPrizeWheelDisplay, &holder, Vector3f(0, 0, 0.01f), wheel);
        GameObject& shown = AddPictureChild(display, WheelNames::kWheelShownChild, Vector3f(0, 0, 0), Vector3f(1.1f, 1.1f, 1), WheelDisplayBurst(), spriteLook, wheel);
        auto& skeleton = AttachContentScript<Cobblecart::SkeletonAnimation>(shown, MakeContentScript(*Cobblecart::SkeletonAnimation::StaticClass(), wheel), wheel);
        skeleton.Ctor();
        // Names and seconds are parallel arrays: the entry at one index holds the name, the other
        // its duration. An animation added to one needs its partner in the other.
        skeleton.animationNames = plat::do2rur::NewArray<System::String*>(2);
        (*skeleton.animationNames)[0] = System::String::New(WheelNames::kWheelPrizeShowAnimation);
        (*skeleton.animationNames)[1] = System::String::New(WheelNames::kWheelCheerAnimation);
        skeleton.animationSeconds = plat::do2rur::NewArray<float>(2);
        (*skeleton.animationSeconds)[0] = WheelNames::kWheelPrizeShowSeconds;
        (*skeleton.animationSeconds)[1] = WheelNames::kWheelCheerSeconds;
        // The burst starts inactive while the display object above it, which is what the
        // controller is handed, stays active.
        shown.SetActive(false);
        // The anchor is a sibling of the display and a little nearer the viewer than the burst, so
        // a prize icon placed there is not behind it and does not depend on the display being
        // active.
        GameObject& anchor = MakeContentObject(WheelNames::kPrizeWheelAnchor, &holder, Vector3f(0, 0, -0.05f), wheel);
        (*displays)[i] = ContentWrap(display);
        (*anchors)[i] = static_cast<ZizavEngine::Transform*>(Scripting::ScriptingWrapperFor(&anchor.GetTransform()));
    }
    // A single gem is kept inactive under the root as the icon's prefab.
    GameObject& gem = AddPictureChild(root, WheelNames::kPrizeWheelGemIcon, Vector3f(0, 0, 0), Vector3f(0.6f, 0.6f, 1), WheelGemIcon(), spriteLook, wheel);
    gem.SetActive(false);
    loot.prizeDisplays = displays;
    loot.prizeAnchors = anchors;
    loot.currencyIconPrefab = ContentWrap(gem);
    // The standalone wheel plays the prize animation; the dialog replaces this name after
    // building.
    loot.prizeAnimation = System::String::New(WheelNames::kWheelPrizeShowAnimation);
    return BuiltWheel {&root, &loot};
}
}

// The game data's tables section as the game ships it, sealed in the streaming-assets folder:
// the wheel's prize amounts and multipliers and its tuning.
std::string WheelTablesText()
{
    // Amounts and multipliers are filled from the same rows, so both tables have the same keys.
    // The ordered JSON type keeps the rows' order, which makes the text the same on repeated
    // builds. If a key occurs twice, the later row's values stand.
    nlohmann::ordered_json amounts = nlohmann::ordered_json::object();
    nlohmann::ordered_json multipliers = nlohmann::ordered_json::object();
    for (const WheelNames::WheelTableRow& row : WheelNames::kWheelTableRows)
    {
        amounts[row.key] = row.amount;
        multipliers[row.key] = row.multiplier;
    }
    return nlohmann::ordered_json {{WheelNames::kWheelAmountTable, amounts}, {WheelNames::kWheelMultiplierTable, multipliers},
        {WheelNames::kWheelTuningTable, {{WheelNames::kWheelTuningA, WheelNames::kWheelTuningValues[0]}, {WheelNames::kWheelTuningB, WheelNames::kWheelTuningValues[1]}}}}
        .dump();
}

// Writes the sealed tables first and then the standalone wheel. The texts being merged must be
// valid JSON objects, since parsing throws on malformed text.
void MakePrizeWheelContent(Material& spriteLook, GameLevelContent& content)
{
    const Cobblecart::SaveDataCipher cipher(Manifest::Sections::kPassword);
    // The section holds the race's, the growth meter's, the collectible groups', the daily
    // challenges' experience and the coins' tables beside the wheel's.
    nlohmann::ordered_json tables = nlohmann::ordered_json::parse(WheelTablesText());
    // Merging works on the top level: a table whose name is already present is replaced whole, not
    // combined. The texts must therefore use different table names, or the later one wins.
    tables.update(nlohmann::ordered_json::parse(CakeRaceTablesText()));
    tables.update(nlohmann::ordered_json::parse(GrowthMeterTablesText()));
    tables.update(nlohmann::ordered_json::parse(CollectibleGroupTablesText()));
    tables.update(nlohmann::ordered_json::parse(DailyExperienceTablesText()));
    tables.update(nlohmann::ordered_json::parse(CoinTablesText()));
    // The path starts as a std::string so that the parts after it are joined as text.
    content.dataFiles.emplace_back(std::string("Raw/") + Manifest::Sections::kLocalFolder + Manifest::Config::kTablesPath, Cobblecart::SealedData::Seal(cipher, tables.dump()));
    content.dataFiles.emplace_back(std::string("Raw/") + Manifest::Sections::kLocalFolder + Manifest::Rewards::kBoxContentsSection, Cobblecart::SealedData::Seal(cipher, RewardBoxContentsText()));
    // A separate content keeps the wheel's objects apart from the level's own, so they can be
    // appended to the resource objects below.
    GameLevelContent wheel;
    const BuiltWheel built = BuildPrizeWheel(nullptr, "PrizeWheel", spriteLook, wheel);
    // The pointer's face is also offered as a texture of its own, made from the same picture and
    // size as the wheel's pointer. It is recorded by hand as both object and asset because no
    // content helper makes it.
    Texture2D& face = SpriteArt::MakeTexture("PrizeWheelPointerFace", WheelPointerPicture(0.7f));
    wheel.objects.push_back(&face);
    wheel.assets.push_back(&face);
    wheel.resources.emplace_back(WheelNames::kPrizeWheelPointerTexture, &face);
    wheel.resources.emplace_back(WheelNames::kPrizeWheelResource, built.root);
    // The objects go into `resourceObjects` and not into the level's `objects`. Four lists are
    // carried over; anything a helper put into another member of the local content would not reach
    // the caller.
    content.resourceObjects.insert(content.resourceObjects.end(), wheel.objects.begin(), wheel.objects.end());
    content.assets.insert(content.assets.end(), wheel.assets.begin(), wheel.assets.end());
    content.roots.insert(content.roots.end(), wheel.roots.begin(), wheel.roots.end());
    content.resources.insert(content.resources.end(), wheel.resources.begin(), wheel.resources.end());
}

namespace
{
// Base sorting order of the dialog's pictures, and below it the step added for passing the
// reveal's root. The step has to exceed the depth of the rest of the hierarchy for the reveal to
// stay on top.
constexpr int kWheelDialogOrder = 60;
constexpr int kWheelRevealOrder = 20;

// The dialog's plate: a deep blue rounded panel with a golden rim and a lighter inner field.
SpriteArt::Canvas WheelDialogPlate(float width, float height)
{
    using namespace SpriteArt;
    Canvas canvas(static_cast<int>(width * 48.0f), static_cast<int>(height * 48.0f), width, height);
    Style rim;
    rim.fill = VerticalGradient(Rgb(255, 225, 120), height, Rgb(190, 120, 30), 0.0f);
    rim.outline = Rgb(90, 55, 10);
    rim.outlineWidth = 0.05f;
    rim.bevelWidth = 0.06f;
    rim.bevelStrength = 0.3f;
    rim.shadowOffsetY = -0.06f;
    rim.shadowSoftness = 0.1f;
    rim.shadowAlpha = 0.4f;
    // The rim stops 0.12 short of the canvas edge, which leaves room for the shadow. The inner
    // field starts at 0.3, so the golden band is 0.18 wide.
    canvas.Draw(RoundedRect(width * 0.5f, height * 0.5f, width * 0.5f - 0.12f, height * 0.5f - 0.12f, 0.4f), rim);
    Style field;
    field.fill = RadialGradient(width * 0.5f, height * 0.6f, height * 0.6f, Rgb(90, 140, 230), Rgb(30, 50, 130));
    field.outline = Rgb(20, 30, 80);
    field.outlineWidth = 0.03f;
    canvas.Draw(RoundedRect(width * 0.5f, height * 0.5f, width * 0.5f - 0.3f, height * 0.5f - 0.3f, 0.3f), field);
    return canvas;
}

// A ribbon of the state pair: green for a spin to come, grey for none.
SpriteArt::Canvas WheelStateRibbon(bool on)
{
    using namespace SpriteArt;
    // 48 pixels per unit on both axes. The dialog scales the ribbon to 3.2 by 0.8, which keeps
    // this 4 to 1 shape.
    Canvas canvas(192, 48, 4.0f, 1.0f);
    Style band;
    band.fill = on ? VerticalGradient(Rgb(150, 240, 120), 1.0f, Rgb(40, 150, 50), 0.0f) : VerticalGradient(Rgb(210, 210, 215), 1.0f, Rgb(120, 120, 130), 0.0f);
    band.outline = on ? Rgb(20, 70, 20) : Rgb(60, 60, 70);
    band.outlineWidth = 0.04f;
    band.bevelWidth = 0.05f;
    band.bevelStrength = 0.3f;
    canvas.Draw(Polygon({{0.1f, 0.15f}, {3.9f, 0.15f}, {3.6f, 0.5f}, {3.9f, 0.85f}, {0.1f, 0.85f}, {0.4f, 0.5f}}), band);
    return canvas;
}

// The reveal's frame of a reward kind: a shaded medallion in the kind's colour.
SpriteArt::Canvas WheelRevealFrame(int kind)
{
    using namespace SpriteArt;
    // One colour per reward kind; the kind is used as the index and must be from 0 to 3.
    static const Colour colours[4] = {Rgb(250, 190, 50), Rgb(70, 160, 240), Rgb(170, 90, 210), Rgb(240, 110, 60)};
    Canvas canvas(128, 2.0f);
    Style medal;
    medal.fill = RadialGradient(0.75f, 1.25f, 1.1f, Mix(colours[kind], Rgb(255, 255, 255), 0.6f), colours[kind]);
    medal.outline = Shade(colours[kind], 0.4f);
    medal.outlineWidth = 0.05f;
    medal.bevelWidth = 0.08f;
    medal.bevelStrength = 0.35f;
    medal.shadowOffsetY = -0.05f;
    medal.shadowSoftness = 0.08f;
    medal.shadowAlpha = 0.35f;
    canvas.Draw(Star(1.0f, 1.0f, 0.95f, 0.75f, 12), medal);
    // The pale disc in the middle gives a reward's icon a quiet ground inside the coloured star.
    canvas.Draw(Disc(1.0f, 1.0f, 0.55f), Flat(Mix(colours[kind], Rgb(255, 255, 255), 0.8f)));
    return canvas;
}

// The figure that cheers a prize: a small golden star with a face of two dots.
SpriteArt::Canvas WheelCheerFigure()
{
    using namespace SpriteArt;
    Canvas canvas(96, 1.0f);
    Style star;
    star.fill = RadialGradient(0.4f, 0.6f, 0.6f, Rgb(255, 250, 200), Rgb(240, 170, 20));
    star.outline = Rgb(110, 60, 0);
    star.outlineWidth = 0.03f;
    star.bevelWidth = 0.04f;
    star.bevelStrength = 0.3f;
    canvas.Draw(Star(0.5f, 0.5f, 0.45f, 0.2f, 5), star);
    for (float x : {0.43f, 0.57f})
        canvas.Draw(Disc(x, 0.55f, 0.03f), Flat(Rgb(60, 30, 0)));
    return canvas;
}
}

// Builds a second, independent wheel inside a dialog, then connects wheel, reveal and dialog. The
// order matters: the wiring needs the finished parts, the sorting pass needs the complete object
// list, and the lists are appended to the caller's at the end.
void MakePrizeWheelDialogContent(GameLevelContent& content, const FontContent& fonts, const LevelMaterialMaker& makeMaterial)
{
    const float white[4] = {1, 1, 1, 1};
    Material& look = makeMaterial("PrizeWheelDialogLook", Manifest::Shaders::kSprite, white);
    GameLevelContent made;
    // The material comes from the caller's maker, so it is recorded here to be carried over
    // together with the pictures that use it.
    made.objects.push_back(&look);
    made.assets.push_back(&look);
    const float width = WheelNames::kWheelDialogSize[0];
    const float height = WheelNames::kWheelDialogSize[1];
    GameObject& root = MakeContentObject(WheelNames::kPrizeWheelDialogPrefab, nullptr, Vector3f(0, 0, 0), made);
    AddPictureChild(root, WheelNames::kWheelDialogPlate, Vector3f(0, 0, 0.2f), Vector3f(width, height, 1), WheelDialogPlate(width, height), look, made);

    // The wheel on the plate, with the figure that cheers its prizes.
    const BuiltWheel wheel = BuildPrizeWheel(&root, "PrizeWheelDialog", look, made);
    // Raising and shrinking the wheel's root moves the disc, pointer and displays together and
    // leaves the lower part of the plate to the ribbon and its labels.
    wheel.root->GetTransform().SetLocalPosition(Vector3f(0, 0.4f, 0));
    wheel.root->GetTransform().SetLocalScale(Vector3f(0.6f, 0.6f, 1));
    GameObject& cheer = AddPictureChild(root, WheelNames::kWheelCheer, Vector3f(width * 0.5f - 0.9f, height * 0.5f - 0.9f, -0.1f), Vector3f(0.9f, 0.9f, 1), WheelCheerFigure(), look, made);
    auto& cheerSkeleton = AttachContentScript<Cobblecart::SkeletonAnimation>(cheer, MakeContentScript(*Cobblecart::SkeletonAnimation::StaticClass(), made), made);
    cheerSkeleton.Ctor();
    cheerSkeleton.animationNames = plat::do2rur::NewArray<System::String*>(1);
    (*cheerSkeleton.animationNames)[0] = System::String::New(WheelNames::kWheelCheerAnimation);
    cheerSkeleton.animationSeconds = plat::do2rur::NewArray<float>(1);
    (*cheerSkeleton.animationSeconds)[0] = WheelNames::kWheelCheerSeconds;

    // The state ribbons and the label pair under the wheel.
    GameObject& stateOn = AddPictureChild(root, WheelNames::kWheelDialogStateOn, Vector3f(0, -height * 0.5f + 1.1f, -0.05f), Vector3f(3.2f, 0.8f, 1), WheelStateRibbon(true), look, made);
    GameObject& stateOff = AddPictureChild(root, WheelNames::kWheelDialogStateOff, Vector3f(0, -height * 0.5f + 1.1f, -0.05f), Vector3f(3.2f, 0.8f, 1), WheelStateRibbon(false), look, made);
    // The labels have their own holder at the ribbons' position but nearer the viewer, and each
    // label of the pair is switched separately.
    GameObject& labels = MakeContentObject(WheelNames::kWheelDialogLabels, &root, Vector3f(0, -height * 0.5f + 1.1f, -0.1f), made);
    const uint8_t light[4] = {255, 250, 235, 255};
    GameObject& labelOn = AddContentLabel(labels, WheelNames::kWheelDialogLabelOn, Vector3f(0, 0, 0), WheelNames::kWheelDialogLabelOnText, 0.12f, light, fonts, made);
    GameObject& labelOff = AddContentLabel(labels, WheelNames::kWheelDialogLabelOff, Vector3f(0, 0, 0), WheelNames::kWheelDialogLabelOffText, 0.1f, light, fonts, made);

    // The reveal popup, hidden until a prize is won: its items' place and a drawn frame per kind
    // (the power-up's with its badge and count label).
    GameObject& revealRoot = MakeContentObject(WheelNames::kWheelReveal, &root, Vector3f(0, 0.4f, -0.5f), made);
    // The scale applies to the items and the frames alike: a frame of scale 1 is enlarged 2.6
    // times.
    revealRoot.GetTransform().SetLocalScale(Vector3f(2.6f, 2.6f, 1));
    GameObject& items = MakeContentObject(WheelNames::kWheelRevealItems, &revealRoot, Vector3f(0, 0, -0.1f), made);
    auto* frames = plat::do2rur::NewArray<ZizavEngine::GameObject*>(4);
    for (int kind = 0; kind < 4; ++kind)
    {
        GameObject& frame = AddPictureChild(revealRoot, WheelNames::kWheelRevealFrames[kind], Vector3f(0, 0, 0), Vector3f(1, 1, 1), WheelRevealFrame(kind), look, made);
        // Kind 3 is the power-up, as in WheelPrizeKind. The badge and the count holder take their
        // names from RewardReveal's own constants, so the content and the script cannot drift
        // apart in spelling.
        if (kind == 3)
        {
            MakeContentObject(Cobblecart::RewardReveal::kBadgeName, &frame, Vector3f(0.35f, 0.35f, -0.05f), made);
            GameObject& count = MakeContentObject(Cobblecart::RewardReveal::kCountLabelName, &frame, Vector3f(0.35f, 0.35f, -0.06f), made);
            AddContentLabel(count, "Count", Vector3f(0, 0, 0), "1", 0.08f, light, fonts, made);
        }
        // The frames are switched off one by one in addition to their root, so showing the popup
        // does not bring up all four at once.
        frame.SetActive(false);
        (*frames)[kind] = ContentWrap(frame);
    }
    auto& reveal = AttachContentScript<Cobblecart::RewardReveal>(revealRoot, MakeContentScript(*Cobblecart::RewardReveal::StaticClass(), made), made);
    reveal.itemParent = static_cast<ZizavEngine::Transform*>(Scripting::ScriptingWrapperFor(&items.GetTransform()));
    reveal.framePrefabs = frames;

    auto& dialog = AttachContentScript<Cobblecart::PrizeWheelDialog>(root, MakeContentScript(*Cobblecart::PrizeWheelDialog::StaticClass(), made), made);
    dialog.wheel = wheel.loot;
    dialog.stateOn = ContentWrap(stateOn);
    dialog.stateOff = ContentWrap(stateOff);
    dialog.labelOn = ContentWrap(labelOn);
    dialog.labelOff = ContentWrap(labelOff);
    // The wheel and the dialog refer to each other, so both scripts must exist before this point.
    // The standalone wheel is built without these links.
    wheel.loot->revealPopup = &reveal;
    wheel.loot->wheelDialog = &dialog;
    wheel.loot->prizeSkeleton = &cheerSkeleton;
    // Replaces the animation name set by BuildPrizeWheel, because the cheering figure's skeleton
    // has just the cheer animation.
    wheel.loot->prizeAnimation = System::String::New(WheelNames::kWheelCheerAnimation);
    // The limit equals the number of sectors, so it follows if the wheel gets more of them.
    wheel.loot->spinLimit = WheelNames::kPrizeWheelSectors;
    // In front of the menu it opens over: each level of the hierarchy one step above its parent,
    // and the reveal above the whole dialog.
    for (Object* object : made.objects)
        if (Renderer* renderer = dynamic_cast<Renderer*>(object))
        {
            // The order is the base plus one for each ancestor, with 20 for the reveal's root. The
            // plate gets 60 + 1 = 61, the wheel's disc 62, a display's burst 64, and a reveal
            // frame 60 + 20 + 1 = 81, above all of them. Renderers added after this loop would not
            // get an order from it.
            int order = kWheelDialogOrder;
            for (Transform* up = renderer->GetGameObject().GetTransform().GetParent(); up != nullptr; up = up->GetParent())
                order += &up->GetGameObject() == &revealRoot ? kWheelRevealOrder : 1;
            renderer->SetSortingOrder(order);
        }
    // Ribbons and labels lie over each other in pairs, so the off half is hidden here and the
    // dialog starts in its on state.
    stateOff.SetActive(false);
    labelOff.SetActive(false);
    revealRoot.SetActive(false);

    // The whole dialog is loaded through its root, under this resource name.
    made.resources.emplace_back(WheelNames::kPrizeWheelDialogResource, &root);
    content.resourceObjects.insert(content.resourceObjects.end(), made.objects.begin(), made.objects.end());
    content.assets.insert(content.assets.end(), made.assets.begin(), made.assets.end());
    content.roots.insert(content.roots.end(), made.roots.begin(), made.roots.end());
    content.resources.insert(content.resources.end(), made.resources.begin(), made.resources.end());
}
