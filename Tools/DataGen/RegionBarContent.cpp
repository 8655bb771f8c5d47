/*
 * Builds the prefabs of four round menu buttons and, separately, the object that carries the bar's
 * script. The button function gathers its work in a local content record and appends it to the
 * caller's lists at the end, where the objects go to the resource objects instead of the plain
 * ones. The buttons share one material and one drawing routine, and differ in colour, mark and
 * name. The sound button is the exception in structure: its pictures hang on two children, of
 * which one starts hidden.
 */
#include "Tools/DataGen/menus/RegionBarContent.h"

#include "Content/Manifest/menus/MuteButton.h"
#include "Content/Manifest/menus/RegionBar.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Modules/Physics/BoxCollider.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Game/audio/SoundBehaviours.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/ui/PosedPartGroup.h"
#include "Tools/DataGen/services/ShopContent.h"
#include "Tools/DataGen/art/SpriteArt.h"

#include <string>

namespace
{
namespace Bar = Manifest::RegionBar;
using namespace SpriteArt;

// Sets the canvas resolution and is passed again when the picture is attached. The two uses must
// agree, or the button would not come out kButtonSize wide. A size of 1.5 units would give 120
// pixels.
constexpr float kRegionPixelsPerUnit = 80.0f;

// A round, bevelled button in the colour with a white mark on it.
Canvas RegionButtonPicture(const Colour& colour, const Shape& mark)
{
    const float size = Bar::kButtonSize;
    // Pixel count first, then the same side in units, so the shapes below are measured in button
    // units and not in pixels. The cast drops a fraction of a pixel.
    Canvas c(int(size * kRegionPixelsPerUnit), size);
    Style plate;
    // The bright centre lies left of and above the middle, at 0.4 and 0.62 of the size, so the
    // button looks lit from the upper left.
    plate.fill = RadialGradient(size * 0.4f, size * 0.62f, size * 0.6f, Shade(colour, 1.3f), Shade(colour, 0.7f));
    plate.outline = Shade(colour, 0.35f);
    plate.outlineWidth = 0.05f;
    plate.bevelWidth = 0.08f;
    plate.bevelStrength = 0.4f;
    plate.shadowOffsetY = -0.03f;
    plate.shadowSoftness = 0.05f;
    plate.shadowAlpha = 0.4f;
    // The radius stops 0.06 short of the canvas edge, which leaves a margin for the shadow that
    // falls outside the disc.
    c.Draw(Disc(size * 0.5f, size * 0.5f, size * 0.5f - 0.06f), plate);
    Style white;
    white.fill = VerticalGradient(Rgb(255, 255, 255), size, Rgb(210, 222, 232), 0.0f);
    white.outline = Shade(colour, 0.3f);
    white.outlineWidth = 0.025f;
    c.Draw(mark, white);
    return c;
}
}

void MakeRegionButtonContent(GameLevelContent& content, const LevelMaterialMaker& makeMaterial)
{
    // The helpers below file what they make in the record they are given. A separate one keeps
    // these prefabs out of the caller's plain objects.
    GameLevelContent part;
    const float white[4] = {1, 1, 1, 1};
    Material& look = makeMaterial("RegionButtonLook", Manifest::Shaders::kSprite, white);
    // The material maker is not handed the local record, so its result is entered by hand, as an
    // object and as an asset.
    part.objects.push_back(&look);
    part.assets.push_back(&look);
    const float s = Bar::kButtonSize;
    const float c = s * 0.5f;
    // A shopping bag, three dots, a speaker and a star.
    const Shape bag = Union(RoundedRect(c, c * 0.86f, s * 0.2f, s * 0.17f, s * 0.04f), Difference(Disc(c, c * 1.16f, s * 0.12f), Disc(c, c * 1.16f, s * 0.07f)));
    const Shape dots = Union(Union(Disc(c - s * 0.2f, c, s * 0.07f), Disc(c, c, s * 0.07f)), Disc(c + s * 0.2f, c, s * 0.07f));
    const Shape cone = Polygon({{c - s * 0.22f, c - s * 0.08f}, {c - s * 0.22f, c + s * 0.08f}, {c - s * 0.08f, c + s * 0.08f}, {c + s * 0.06f, c + s * 0.2f},
        {c + s * 0.06f, c - s * 0.2f}, {c - s * 0.08f, c - s * 0.08f}});
    // The sound wave is a ring between radii 0.16 s and 0.22 s around the cone's mouth. The
    // rectangle reaches from c - 0.18 s to c + 0.06 s and so cuts away the ring's left half, which
    // starts at c - 0.16 s.
    const Shape speaker = Union(cone, Difference(Disc(c + s * 0.06f, c, s * 0.22f), Union(Disc(c + s * 0.06f, c, s * 0.16f), RoundedRect(c - s * 0.06f, c, s * 0.12f, s * 0.3f, 0.0f))));
    // The sound button's other face, while the sound is off: the speaker crossed out.
    const Shape mutedSpeaker = Union(cone, Union(Capsule(c + s * 0.1f, c - s * 0.12f, c + s * 0.3f, c + s * 0.12f, s * 0.035f),
                                               Capsule(c + s * 0.1f, c + s * 0.12f, c + s * 0.3f, c - s * 0.12f, s * 0.035f)));
    const Shape star = Star(c, c, s * 0.27f, s * 0.12f, 5);
    const struct
    {
        const char* name;
        Colour colour;
        Shape mark;
    } buttons[] = {{Bar::kButtonA, Rgb(230, 120, 60), bag}, {Bar::kButtonB, Rgb(120, 120, 140), dots}, {Bar::kButtonC, Rgb(70, 150, 210), speaker}, {Bar::kButtonD, Rgb(200, 170, 40), star}};
    for (const auto& entry : buttons)
    {
        GameObject& button = MakeContentObject(entry.name, nullptr, Vector3f(0, 0, 0), part);
        // The name is a character pointer; wrapping it in a string makes the comparison one of
        // text and not of addresses.
        if (std::string(entry.name) == Bar::kButtonC)
        {
            // The sound button shows the face of the sound's state (the mute toggle's icons).
            namespace Mute = Manifest::MuteButton;
            GameObject& on = MakeContentObject(Mute::kUnmutedIcon, &button, Vector3f(0, 0, 0), part);
            AttachContentPicture(on, Mute::kUnmutedIcon, RegionButtonPicture(entry.colour, entry.mark), kRegionPixelsPerUnit, look, part);
            GameObject& off = MakeContentObject(Mute::kMutedIcon, &button, Vector3f(0, 0, 0), part);
            AttachContentPicture(off, "RegionSoundOff", RegionButtonPicture(entry.colour, mutedSpeaker), kRegionPixelsPerUnit, look, part);
            // Both faces stand at the same spot, so one of them has to start hidden.
            off.SetActive(false);
            AttachContentScript<Cobblecart::MuteToggleButton>(button, MakeContentScript(*Cobblecart::MuteToggleButton::StaticClass(), part), part);
        }
        else
            AttachContentPicture(button, entry.name, RegionButtonPicture(entry.colour, entry.mark), kRegionPixelsPerUnit, look, part);
        // The collider is the full square, so the corners outside the drawn disc count as part of
        // the button too.
        BoxCollider* box = static_cast<BoxCollider*>(AddComponent(button, TypeOf<BoxCollider>()));
        box->SetSize(Vector3f(s, s, 0.2f));
        part.objects.push_back(box);
        AttachContentScript<Cobblecart::CallbackHolder>(button, MakeContentScript(*Cobblecart::CallbackHolder::StaticClass(), part), part);
        // The prefab is filed under the prefix followed by the button's own name, so renaming a
        // button also changes its resource path.
        part.resources.emplace_back(std::string(Bar::kResourcePrefix) + entry.name, &button);
    }
    // These four lists are the ones carried over. If a step above starts to fill another list of
    // the local record, it needs its own line here, or its entries are lost on return.
    content.resourceObjects.insert(content.resourceObjects.end(), part.objects.begin(), part.objects.end());
    content.assets.insert(content.assets.end(), part.assets.begin(), part.assets.end());
    content.roots.insert(content.roots.end(), part.roots.begin(), part.roots.end());
    content.resources.insert(content.resources.end(), part.resources.begin(), part.resources.end());
}

void MakeRegionBarContent(ShopAuthoring& a, GameObject& mainPanel)
{
    // The buttons come 3 units behind the bar: it stands that far in front of the panel.
    GameObject& bar = a.Make(Bar::kObject, Vector3f(Bar::kAt[0], Bar::kAt[1], -3.2f), &mainPanel);
    // The script is attached with none of its fields set, and the bar gets no reference to the
    // button prefabs here.
    a.Attach(bar, *Cobblecart::RegionButtonBar::StaticClass());
}
