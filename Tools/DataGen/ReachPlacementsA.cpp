/*
 * Adds four separate extras to objects that already exist: a collision achievement on a crate, a
 * looping gust on a wind zone, a fizzing fuse on a crate and a reward badge on a menu panel. The
 * two sounds are computed here from noise with fixed seeds, so each run gives the same samples.
 * The sound functions first make a clip, then set up an audio source for it, then attach the
 * scripts that work beside that source. The badge joins a picture, a collider and scripts on one
 * object, with a touch button that names the method to call.
 */
#include "Tools/DataGen/levels/ReachPlacementsA.h"

#include "Content/Manifest/services/Offers.h"
#include "Content/Manifest/levels/TerrainLevels.h"
#include "Content/Manifest/levels/WindZones.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Physics/BoxCollider.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Game/achievements/CollisionAchievement.h"
#include "Scripts/Game/audio/AudioFader.h"
#include "Scripts/Game/audio/IntervalSoundPlayer.h"
#include "Scripts/Game/audio/SoundBehaviours.h"
#include "Scripts/Game/ads/AdOffers.h"
#include "Scripts/Game/rewards/DailyGiftDialog.h"
#include "Scripts/Game/ui/TouchWidgets.h"
#include "Tools/DataGen/services/DailyContent.h"
#include "Tools/DataGen/menus/MenuAuthoringHelpers.h"
#include "Tools/DataGen/art/SpriteArt.h"
#include "Tools/DataGen/art/AudioContent.h"
#include "Tools/DataGen/levels/GameLevelContent.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
// Gives the sample counts of both sounds and the rate of both clips, so their length and pitch
// hold together.
constexpr int kGustRate = 22050;
constexpr double kGustPi = 3.141592653589793;

// Two seconds of wind: fixed-seed noise smoothed into a low rush that swells once over the loop,
// its end cross-faded into its start so that it loops without a click.
std::vector<float> GustSamples()
{
    // 44100 samples for the loop and 5512 for the cross-fade. The noise is made longer by the
    // overlap, so there is a natural continuation past the loop's end.
    const std::size_t length = static_cast<std::size_t>(2.0 * kGustRate), overlap = static_cast<std::size_t>(0.25 * kGustRate);
    std::vector<double> noise(length + overlap);
    std::uint32_t seed = 0x6C8E9CF5u;
    double low = 0.0, lower = 0.0;
    for (double& value : noise)
    {
        // The multiplication wraps at 32 bits, which the unsigned type allows. The low 8 bits are
        // dropped because they repeat soonest in such a generator, and the rest is scaled to
        // between -1 and 1.
        seed = seed * 1664525u + 1013904223u;
        const double white = static_cast<double>(seed >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
        // Two smoothing steps, passing roughly what is below 290 Hz and 35 Hz at this rate. Taking
        // half of the slower one away thins out the deepest rumble.
        low += 0.08 * (white - low);
        lower += 0.01 * (low - lower);
        value = low - 0.5 * lower;
    }
    std::vector<float> samples(length);
    for (std::size_t i = 0; i < length; ++i)
    {
        double value = noise[i];
        if (i < overlap)
        {
            // At i = 0 the sine is 0 and the cosine 1, so the first sample is noise[length], which
            // directly follows the loop's last sample noise[length - 1]. By the end of the overlap
            // the plain noise has taken over. Sine and cosine keep the loudness even, as their
            // squares add up to 1.
            const double mix = 0.5 * kGustPi * static_cast<double>(i) / static_cast<double>(overlap);
            value = noise[i] * std::sin(mix) + noise[length + i] * std::cos(mix);
        }
        // Runs from 0.75 up to 1, down to 0.5 and back to 0.75. It makes one whole turn over the
        // loop, so the level also matches at the join.
        const double swell = 0.75 + 0.25 * std::sin(2.0 * kGustPi * static_cast<double>(i) / static_cast<double>(length));
        samples[i] = static_cast<float>(1.6 * swell * value);
    }
    return samples;
}

// A fuse's fizz: a quarter second of crackling hiss, bright noise in short random bursts that
// dies away.
std::vector<float> FizzSamples()
{
    std::vector<float> samples(static_cast<std::size_t>(0.25 * kGustRate));
    std::uint32_t seed = 0x1B873593u;
    double previous = 0.0, burst = 0.0;
    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        const double white = static_cast<double>(seed >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
        // The noise less its previous sample: a hiss without the rumble.
        const double hiss = white - previous;
        // Kept after the difference is taken, for the next sample to subtract.
        previous = white;
        // A new loudness between 0.4 and 1 about every 10 ms. Index 0 counts too, so the sound
        // does not begin with a silent burst.
        if (i % 220 == 0)
            burst = 0.4 + 0.6 * static_cast<double>((seed >> 4) & 0xFF) / 255.0;
        const double t = static_cast<double>(i) / static_cast<double>(samples.size());
        // The fall is steep: halfway through, about 0.11 of the level is left. The factor 1 - t
        // brings the end close to zero, so it stops without a click. The hiss stays within 2
        // either way, so no sample goes beyond 0.5.
        samples[i] = static_cast<float>(0.25 * burst * hiss * std::exp(-3.0 * t) * (1.0 - t));
    }
    return samples;
}

// Must be the same for painting the badge and for attaching it, or its size would differ from the
// collider's.
constexpr float kBadgePixelsPerUnit = 96.0f;

// A wrapped box: a red parcel under a lid, tied with a gold ribbon and a bow.
SpriteArt::Canvas OnlineBoxPicture(float size)
{
    using namespace SpriteArt;
    // Every measure below is a share of the size, so the picture scales as a whole. Later shapes
    // cover earlier ones.
    Canvas canvas(static_cast<int>(size * kBadgePixelsPerUnit), size);
    const float c = size * 0.5f;
    Style box;
    box.fill = VerticalGradient(Rgb(230, 70, 60), size * 0.7f, Rgb(160, 30, 35), size * 0.1f);
    box.outline = Rgb(90, 15, 20);
    box.outlineWidth = 0.03f * size;
    box.shadowOffsetY = -0.03f * size;
    box.shadowSoftness = 0.04f * size;
    box.shadowAlpha = 0.3f;
    // The parcel reaches from 0.08 to 0.64 of the height and the lid starts at 0.60, so no gap
    // shows between them.
    canvas.Draw(RoundedRect(c, size * 0.36f, size * 0.34f, size * 0.28f, 0.04f * size), box);
    // Copied once the outline and shadow are set, so the lid shares them and changes its fill and
    // bevel.
    Style lid = box;
    lid.fill = VerticalGradient(Rgb(245, 95, 80), size * 0.78f, Rgb(190, 45, 45), size * 0.62f);
    lid.bevelWidth = 0.03f * size;
    lid.bevelStrength = 0.3f;
    canvas.Draw(RoundedRect(c, size * 0.68f, size * 0.4f, size * 0.08f, 0.03f * size), lid);
    Style ribbon;
    ribbon.fill = VerticalGradient(Rgb(255, 225, 110), size, Rgb(215, 160, 40), 0.0f);
    ribbon.outline = Rgb(130, 90, 20);
    ribbon.outlineWidth = 0.015f * size;
    // Runs from 0.08 to 0.76, the parcel's bottom to the lid's top.
    canvas.Draw(RoundedRect(c, size * 0.42f, size * 0.07f, size * 0.34f, 0.0f), ribbon);
    // The two loops meet at the middle, each being as far from it as its own half width; the knot
    // then covers the join.
    canvas.Draw(Ellipse(c - 0.12f * size, size * 0.84f, 0.12f * size, 0.07f * size), ribbon);
    canvas.Draw(Ellipse(c + 0.12f * size, size * 0.84f, 0.12f * size, 0.07f * size), ribbon);
    canvas.Draw(Disc(c, size * 0.82f, 0.05f * size), ribbon);
    return canvas;
}
}

void AddCrateBumpAchievement(GameObject& crate, GameLevelContent& content)
{
    AttachContentScript<Cobblecart::CollisionAchievement>(crate, MakeContentScript(*Cobblecart::CollisionAchievement::StaticClass(), content), content);
}

// Gives the wind zone its sound. The source, the fader and the trigger zone sit on the same
// object.
void AddWindZoneGust(GameObject& wind, GameLevelContent& content)
{
    namespace W = Manifest::WindZones;
    AudioClip& clip = MakeClip(W::kGustSound, GustSamples(), kGustRate, content, content.objects);
    AudioSource* source = static_cast<AudioSource*>(AddComponent(wind, TypeOf<AudioSource>()));
    // Reset brings back the defaults, so it comes before the settings below.
    source->Reset();
    source->SetAudioClip(&clip);
    // Silent at first, and with no spatial blend it is equally loud at any distance.
    source->SetPlayOnAwake(false);
    source->SetSpatialBlend(0.0f);
    // The samples are built to join end to start, so looping is smooth.
    source->SetLoop(true);
    source->SetVolume(W::kGustVolume);
    content.objects.push_back(source);
    AttachContentScript<Cobblecart::AudioFader>(wind, MakeContentScript(*Cobblecart::AudioFader::StaticClass(), content), content).Ctor();
    auto& zone = AttachContentScript<Cobblecart::SoundTriggerZone>(wind, MakeContentScript(*Cobblecart::SoundTriggerZone::StaticClass(), content), content);
    zone.filterMode = Cobblecart::SoundTriggerZone::kPartsMode;
}

// Adds a child object to hold the fizz, half a unit above the crate's origin, so the crate itself
// gets no audio source.
void AddCrateFuseFizz(GameObject& crate, GameLevelContent& content)
{
    namespace T = Manifest::TerrainLevels;
    GameObject& fuse = CreateGameObjectWithComponents(T::kCrateFuse, "Transform", nullptr);
    // Keeps the local values, so the position set next is measured from the crate.
    fuse.GetTransform().SetParent(&crate.GetTransform(), Transform::kKeepLocalValues);
    fuse.GetTransform().SetLocalPosition(Vector3f(0.0f, 0.5f, 0.0f));
    // The object is made directly here, so it and its transform are both listed by hand.
    content.objects.push_back(&fuse);
    content.objects.push_back(&fuse.GetTransform());
    AudioClip& clip = MakeClip(T::kCrateFizzSound, FizzSamples(), kGustRate, content, content.objects);
    AudioSource* source = static_cast<AudioSource*>(AddComponent(fuse, TypeOf<AudioSource>()));
    source->Reset();
    source->SetAudioClip(&clip);
    source->SetPlayOnAwake(false);
    source->SetSpatialBlend(0.0f);
    // The clip is one short fizz; the repeats come from the interval player.
    source->SetLoop(false);
    source->SetVolume(T::kCrateFizzVolume);
    content.objects.push_back(source);
    // The player's own one to two seconds; each fizz plays under the fuse, so it goes with the crate.
    auto& player = AttachContentScript<Cobblecart::IntervalSoundPlayer>(fuse, MakeContentScript(*Cobblecart::IntervalSoundPlayer::StaticClass(), content), content);
    // The constructor runs before the field is set, so it cannot overwrite it.
    player.Ctor();
    player.followObject = true;
}

// Puts the reward badge on a menu panel. The collider gives the touch its area, and the button,
// the badge script and the controls all sit on the badge's own object.
void AddMenuOnlineReward(DailyMenuAuthoring& a, GameObject& panel)
{
    namespace Offers = Manifest::Offers;
    const float* at = Offers::kOnlineBadgeAt;
    GameObject& badgeObject = a.make(Offers::kOnlineBadgeObject, Vector3f(at[0], at[1], at[2]), &panel);
    AddMenuPicture(a, badgeObject, Offers::kOnlineBadgeObject, OnlineBoxPicture(Offers::kOnlineBadgeSize), kBadgePixelsPerUnit, 2);
    BoxCollider& box = *static_cast<BoxCollider*>(AddComponent(badgeObject, TypeOf<BoxCollider>()));
    // As wide and high as the picture, so the whole badge can be tapped.
    box.SetSize(Vector3f(Offers::kOnlineBadgeSize, Offers::kOnlineBadgeSize, 0.2f));
    a.add(&box);
    auto& badge = AttachMenuScript<Cobblecart::OnlineRewardBadge>(a, badgeObject);
    badge.boxKind = Offers::kOnlineBadgeBoxKind;
    badge.keyPrefix = System::String::New(Offers::kOnlineAchievementPrefix);
    // A tap calls the badge's claim through the button's binding.
    auto& presses = AttachMenuScript<Cobblecart::GiftDialogControls>(a, badgeObject);
    auto& touch = AttachMenuScript<Cobblecart::TouchButton>(a, badgeObject);
    touch.Ctor();
    touch.targetObject = WrapOf<ZizavEngine::GameObject>(badgeObject);
    // Taken from the class itself, so it follows a change of the class name. The method below is a
    // plain string that must match a method of the badge script.
    touch.componentName = System::String::New(Cobblecart::OnlineRewardBadge::StaticClass()->name);
    touch.methodName = System::String::New(Offers::kOnlineBadgeMethod);
    touch.listener = &presses;
}
