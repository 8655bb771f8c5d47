/*
 * Builds the sparkler part for the game's data: its pictures are drawn in code, its looping sounds
 * are computed sample by sample. AttachPartPicture puts the canister on the prefab itself, and
 * AttachPart adds the head and effect children and the script that refers to the effects.
 * MakeLoopSounds works on the sound library alone and needs neither of the other two. Whatever is
 * made is registered in the GameLevelContent passed through the calls.
 */
#include "Tools/DataGen/parts/SwitchableEffectContent.h"

#include "Content/Manifest/parts/Sparkler.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/parts/SwitchableEffectPart.h"
#include "Tools/DataGen/art/AudioContent.h"
#include "Tools/DataGen/parts/CharacterContent.h"
#include "Tools/DataGen/art/SpriteArt.h"

#include <cmath>
#include <vector>

namespace
{
namespace Sparkler = Manifest::Sparkler;
using namespace SpriteArt;

// A striped canister on a base plate, its fuse rising from the lid.
Canvas CanisterPicture(const float color[4])
{
    Canvas c(64, 1.0f);
    // Only the first three components are read; the canister is opaque whatever alpha the caller
    // gives.
    const Colour base {color[0], color[1], color[2], 1.0f};
    const Colour dark = Shade(base, 0.6f);
    c.Draw(RoundedRect(0.5f, 0.12f, 0.42f, 0.07f, 0.03f), Bevelled(VerticalGradient(Rgb(120, 120, 128), 0.19f, Rgb(70, 70, 78), 0.05f), Rgb(30, 30, 34), 0.02f));
    // Spans y 0.17 to 0.83, so it overlaps the base plate, whose top is at 0.19, and hides the
    // seam because it is drawn later.
    const Shape body = RoundedRect(0.5f, 0.5f, 0.26f, 0.33f, 0.06f);
    c.Draw(body, Bevelled(VerticalGradient(Shade(base, 1.2f), 0.83f, dark, 0.17f), Shade(base, 0.35f), 0.03f));
    // The stripes are centred at y 0.3, 0.5 and 0.7. Their half-width of 0.3 exceeds the body's
    // 0.26, and the intersection trims them to the body's edge.
    for (int i = 0; i < 3; ++i)
        c.Draw(Intersection(body, RoundedRect(0.5f, 0.3f + 0.2f * float(i), 0.3f, 0.035f, 0.0f)), Bevelled(Flat(Rgb(245, 235, 210)), Rgb(245, 235, 210), 0.0f));
    c.Draw(Capsule(0.5f, 0.83f, 0.5f, 0.95f, 0.025f), Bevelled(Flat(Rgb(90, 70, 50)), Rgb(40, 30, 20), 0.01f));
    return c;
}

// The glowing head on the fuse: a star over a soft halo.
Canvas HeadPicture()
{
    Canvas c(64, 1.0f);
    c.Draw(Disc(0.5f, 0.5f, 0.45f), Bevelled(RadialGradient(0.5f, 0.5f, 0.45f, Colour {1.0f, 0.9f, 0.5f, 0.7f}, Colour {1.0f, 0.6f, 0.1f, 0.0f}), Colour {0, 0, 0, 0}, 0.0f));
    c.Draw(Star(0.5f, 0.5f, 0.34f, 0.14f, 6), Bevelled(RadialGradient(0.5f, 0.5f, 0.34f, Rgb(255, 255, 230), Rgb(255, 170, 40)), Rgb(200, 90, 20), 0.02f));
    return c;
}

GameObject& Child(const char* name, GameObject& parent, const Vector3f& at, GameLevelContent& content)
{
    GameObject& child = MakeContentObject(name, &parent, at, content);
    child.SetLayer(parent.GetLayer());
    return child;
}

// A humming loop: a tone with a slow tremble, one second long so that it repeats seamlessly.
AudioSource& LoopSound(const char* name, float tone, GameLevelContent& content, const char* resourcePath)
{
    constexpr int kRate = 22050;
    std::vector<float> samples(kRate);
    for (size_t i = 0; i < samples.size(); ++i)
    {
        const double t = static_cast<double>(i) / kRate;
        // Swings between 0.5 and 1.0 six times a second. Six whole cycles fit the one-second clip,
        // so the end meets the start; the tone needs a whole number of hertz for the same reason.
        // The peak sample is 0.25.
        const double tremble = 0.75 + 0.25 * std::sin(2.0 * 3.141592653589793 * 6.0 * t);
        samples[i] = static_cast<float>(0.25 * tremble * std::sin(2.0 * 3.141592653589793 * tone * t));
    }
    return MakeClipPrefab(name, samples, kRate, true, content, resourcePath);
}
}

namespace SwitchableEffectContent
{
void AttachPartPicture(GameObject& prefab, const float color[4], Material& spriteLook, GameLevelContent& content)
{
    AttachContentPicture(prefab, prefab.GetName(), CanisterPicture(color), 64.0f, spriteLook, content);
}

// The colour plays no part here, since the canister is drawn by AttachPartPicture.
Cobblecart::BasePart& AttachPart(GameObject& prefab, const float color[4], Material& spriteLook, GameLevelContent& content)
{
    (void)color;
    // The head comes first among the children: it is the one the part shakes.
    GameObject& head = Child(Sparkler::kHeadChild, prefab, Vector3f(0.0f, 0.42f, -0.1f), content);
    head.GetTransform().SetLocalScale(Vector3f(0.45f, 0.45f, 1.0f));
    head.GetTransform().SetSiblingIndex(0);
    AttachContentPicture(head, Sparkler::kHeadChild, HeadPicture(), 64.0f, spriteLook, content);
    auto& part = AttachContentScript<Cobblecart::SwitchableEffectPart>(prefab, MakeContentScript(*Cobblecart::SwitchableEffectPart::StaticClass(), content), content);
    // The effects are children of the prefab, not of the head, so moving the head leaves them in
    // place.
    part.particlesA = CharacterContent::EffectChild(prefab, Sparkler::kSparks, Vector3f(0.0f, 0.45f, -0.15f), content);
    part.particlesB = CharacterContent::EffectChild(prefab, Sparkler::kSmoke, Vector3f(0.0f, 0.5f, -0.12f), content);
    return part;
}

void MakeLoopSounds(Cobblecart::SoundLibrary& library, GameLevelContent& content)
{
    // Names and tones are paired by index, so kLoopTones needs at least as many entries as
    // kLoopSounds.
    for (size_t i = 0; i < std::size(Sparkler::kLoopSounds); ++i)
        LoopSound(Sparkler::kLoopSounds[i], Sparkler::kLoopTones[i], content,
            AddLibraryArraySound(library, Cobblecart::SoundLibrary::kSwitchableLoops, Sparkler::kLoopSounds[i]).c_str());
}
}
