/*
 * Makes two button sounds and two button objects and files them among the level content's
 * resources. The sounds are computed sample by sample and go straight into the content. The
 * buttons share one material and one building routine, are gathered in a separate
 * GameLevelContent, and are then appended list by list. ButtonPlatePicture draws the plate for
 * both and can be called from outside as well.
 */
#include "Tools/DataGen/menus/ButtonContent.h"

#include "Content/Manifest/menus/Menus.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Modules/Physics/BoxCollider.h"
#include "Runtime/Animation/legacy/Animation.h"
#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Game/ui/ButtonHelpers.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Tools/DataGen/art/AudioContent.h"
#include "Tools/DataGen/art/SpriteArt.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
namespace Menus = Manifest::Menus;
using namespace SpriteArt;

constexpr float kButtonPixelsPerUnit = 100.0f;

// A short wooden tick: a falling tone with a quick decay over a touch of deterministic noise.
std::vector<float> ButtonClickSamples(int rate, double pitch)
{
    // A twentieth of a second: at a rate of 22050 the integer division gives 1102 samples.
    std::vector<float> samples(static_cast<size_t>(rate) / 20);
    std::uint32_t noise = 0x2545F491u;
    for (size_t i = 0; i < samples.size(); ++i)
    {
        const double t = static_cast<double>(i) / rate;
        // The fixed seed and the unsigned wrap-around make the noise identical on every run, so
        // the generated data does not change between builds.
        noise = noise * 1664525u + 1013904223u;
        // The shift keeps 24 bits, which the division and the subtraction bring into -1 up to just
        // under 1. This decay is much faster than the tone's, so the grain colours only the
        // attack: after 5 ms it is down to about 0.14.
        const double grain = (static_cast<double>(noise >> 8) / 8388608.0 - 1.0) * std::exp(-t * 400.0);
        // The phase is (pitch - 6000t) * t, so the heard frequency is its derivative, pitch -
        // 12000t. A pitch of 1800 falls to about 1200 Hz by the end, and 900 falls to about 300.
        const double tone = std::sin(2.0 * 3.141592653589793 * (pitch - 6000.0 * t) * t) * std::exp(-t * 90.0);
        // The two weights add up to 0.6, so a sample cannot leave the -1 to 1 range.
        samples[i] = static_cast<float>(0.45 * tone + 0.15 * grain);
    }
    return samples;
}

// The pulse: up to 1.15 and back to its size.
AnimationClip& ButtonPulseClip()
{
    AnimationClip* clip = CreateObjectOfType<AnimationClip>();
    clip->SetName(Menus::kPulseClip);
    clip->SetLegacy(true);
    clip->SetSampleRate(30.0f);
    clip->SetWrapMode(1);
    const float length = Menus::kPulseClipLength;
    // Only x and y swell; z stays at 1. The last key equals the first, so the button ends at the
    // size it started with.
    KeyframeTpl<Vector3f> keys[3] = {KeyframeTpl<Vector3f>(0.0f, Vector3f(1.0f, 1.0f, 1.0f)), KeyframeTpl<Vector3f>(length * 0.5f, Vector3f(1.15f, 1.15f, 1.0f)),
        KeyframeTpl<Vector3f>(length, Vector3f(1.0f, 1.0f, 1.0f))};
    Vector3Curve scale;
    scale.curve.Assign(keys, keys + 3);
    clip->GetScaleCurves().push_back(scale);
    return *clip;
}

// Builds what both buttons share: the object, its picture, a box to touch and the callback script.
// The width and height must be those the picture was drawn with, so that the box covers the plate.
// The collider is added directly and therefore has to be recorded in the part by hand.
GameObject& MakeResourceButton(const char* name, const Canvas& picture, float width, float height, Material& look, GameLevelContent& part)
{
    GameObject& root = MakeContentObject(name, nullptr, Vector3f(0, 0, 0), part);
    AttachContentPicture(root, name, picture, kButtonPixelsPerUnit, look, part);
    BoxCollider* box = static_cast<BoxCollider*>(AddComponent(root, TypeOf<BoxCollider>()));
    box->SetSize(Vector3f(width, height, 0.2f));
    part.objects.push_back(box);
    AttachContentScript<Cobblecart::CallbackHolder>(root, MakeContentScript(*Cobblecart::CallbackHolder::StaticClass(), part), part);
    return root;
}
}

void MakeButtonContent(GameLevelContent& content, const LevelMaterialMaker& makeMaterial)
{
    constexpr int kRate = 22050;
    MakeClipPrefab("ButtonClick", ButtonClickSamples(kRate, 1800.0), kRate, false, content, Menus::kClickSoundResource);
    // The press, lower and softer than the click.
    MakeClipPrefab("ButtonPress", ButtonClickSamples(kRate, 900.0), kRate, false, content, Menus::kPressSoundResource);

    // The buttons are made apart, then handed to the resources as a whole.
    GameLevelContent part;
    const float white[4] = {1, 1, 1, 1};
    // One untinted material serves both buttons, since their colours are already in the pictures.
    // The maker is not given the part, so the material is listed here by hand.
    Material& look = makeMaterial("ButtonLook", Manifest::Shaders::kSprite, white);
    part.objects.push_back(&look);
    part.assets.push_back(&look);

    // The pulse button: a green plate with a play mark; it pulses while held and sounds its press.
    const float w = 2.4f, h = 1.2f;
    // Marks are given in the plate's own units from its lower left corner, not as shares. Here the
    // triangle runs from x = 1.008 to its tip at x = 1.488, y = 0.6.
    const Shape play = Polygon({{w * 0.42f, h * 0.25f}, {w * 0.42f, h * 0.75f}, {w * 0.62f, h * 0.5f}});
    GameObject& pulse = MakeResourceButton("PulseButton", ButtonPlatePicture(w, h, Rgb(84, 176, 92), play, 0.4f), w, h, look, part);
    auto& player = AttachContentScript<Cobblecart::ButtonClipPlayer>(pulse, MakeContentScript(*Cobblecart::ButtonClipPlayer::StaticClass(), part), part);
    // The same constant names the clip in ButtonPulseClip, so the player's name and the clip stay
    // in step.
    player.ClipName = System::String::New(Menus::kPulseClip);
    AttachContentScript<Cobblecart::CallbackSoundHook>(pulse, MakeContentScript(*Cobblecart::CallbackSoundHook::StaticClass(), part), part);
    AnimationClip& clip = ButtonPulseClip();
    part.objects.push_back(&clip);
    part.assets.push_back(&clip);
    Animation* animation = static_cast<Animation*>(AddComponent(pulse, TypeOf<Animation>()));
    animation->SetPlayAutomatically(false);
    animation->AddClip(&clip, clip.GetName(), INT32_MIN, INT32_MAX, false);
    animation->SetClip(&clip);
    part.objects.push_back(animation);
    part.resources.emplace_back(Menus::kPulseButtonResource, &pulse);

    // The swipe button: a blue plate with an arrow to the right, activated by a swipe that way.
    const Shape arrow = Union(Capsule(w * 0.3f, h * 0.5f, w * 0.62f, h * 0.5f, h * 0.07f),
        Polygon({{w * 0.58f, h * 0.28f}, {w * 0.58f, h * 0.72f}, {w * 0.74f, h * 0.5f}}));
    GameObject& swipe = MakeResourceButton("SwipeButton", ButtonPlatePicture(w, h, Rgb(70, 120, 200), arrow, 0.4f), w, h, look, part);
    auto& swiper = AttachContentScript<Cobblecart::SwipeActivator>(swipe, MakeContentScript(*Cobblecart::SwipeActivator::StaticClass(), part), part);
    swiper.Direction = ZizavEngine::Vector3 {1.0f, 0.0f, 0.0f};
    swiper.DisableReleaseActivation = true;
    part.resources.emplace_back(Menus::kSwipeButtonResource, &swipe);

    // The part's objects go to resourceObjects, not to a list of the same name; the other three
    // lists match by name.
    content.resourceObjects.insert(content.resourceObjects.end(), part.objects.begin(), part.objects.end());
    content.assets.insert(content.assets.end(), part.assets.begin(), part.assets.end());
    content.roots.insert(content.roots.end(), part.roots.begin(), part.roots.end());
    content.resources.insert(content.resources.end(), part.resources.begin(), part.resources.end());
}

SpriteArt::Canvas ButtonPlatePicture(float width, float height, const SpriteArt::Colour& colour, const SpriteArt::Shape& mark, float cornerShare)
{
    using namespace SpriteArt;
    Canvas c(int(width * kButtonPixelsPerUnit), int(height * kButtonPixelsPerUnit), width, height);
    Style plate;
    plate.fill = VerticalGradient(Shade(colour, 1.25f), height, Shade(colour, 0.7f), 0.0f);
    plate.outline = Shade(colour, 0.35f);
    plate.outlineWidth = 0.06f;
    plate.bevelWidth = 0.1f;
    plate.bevelStrength = 0.4f;
    // The plate stops 0.04 units short of each canvas edge. For a height of 1.2 and a share of 0.4
    // the corner radius is 0.48.
    c.Draw(RoundedRect(width * 0.5f, height * 0.5f, width * 0.5f - 0.04f, height * 0.5f - 0.04f, height * cornerShare), plate);
    Style white;
    white.fill = VerticalGradient(Rgb(255, 255, 255), height, Rgb(214, 226, 236), 0.0f);
    white.outline = Shade(colour, 0.3f);
    white.outlineWidth = 0.03f;
    c.Draw(mark, white);
    return c;
}
