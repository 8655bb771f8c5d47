#include "Tools/DataGen/ReachPlacementsA.h"

#include "Content/Manifest/TerrainLevels.h"
#include "Content/Manifest/WindZones.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Game/achievements/CollisionAchievement.h"
#include "Scripts/Game/audio/AudioFader.h"
#include "Scripts/Game/audio/IntervalSoundPlayer.h"
#include "Scripts/Game/audio/SoundBehaviours.h"
#include "Tools/DataGen/AudioContent.h"
#include "Tools/DataGen/GameLevelContent.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
constexpr int kGustRate = 22050;
constexpr double kGustPi = 3.141592653589793;

// Two seconds of wind: fixed-seed noise smoothed into a low rush that swells once over the loop,
// its end cross-faded into its start so that it loops without a click.
std::vector<float> GustSamples()
{
    const std::size_t length = static_cast<std::size_t>(2.0 * kGustRate), overlap = static_cast<std::size_t>(0.25 * kGustRate);
    std::vector<double> noise(length + overlap);
    std::uint32_t seed = 0x6C8E9CF5u;
    double low = 0.0, lower = 0.0;
    for (double& value : noise)
    {
        seed = seed * 1664525u + 1013904223u;
        const double white = static_cast<double>(seed >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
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
            const double mix = 0.5 * kGustPi * static_cast<double>(i) / static_cast<double>(overlap);
            value = noise[i] * std::sin(mix) + noise[length + i] * std::cos(mix);
        }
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
        previous = white;
        if (i % 220 == 0)
            burst = 0.4 + 0.6 * static_cast<double>((seed >> 4) & 0xFF) / 255.0;
        const double t = static_cast<double>(i) / static_cast<double>(samples.size());
        samples[i] = static_cast<float>(0.25 * burst * hiss * std::exp(-3.0 * t) * (1.0 - t));
    }
    return samples;
}
}

void AddCrateBumpAchievement(GameObject& crate, GameLevelContent& content)
{
    AttachContentScript<Cobblecart::CollisionAchievement>(crate, MakeContentScript(*Cobblecart::CollisionAchievement::StaticClass(), content), content);
}

void AddWindZoneGust(GameObject& wind, GameLevelContent& content)
{
    namespace W = Manifest::WindZones;
    AudioClip& clip = MakeClip(W::kGustSound, GustSamples(), kGustRate, content, content.objects);
    AudioSource* source = static_cast<AudioSource*>(AddComponent(wind, TypeOf<AudioSource>()));
    source->Reset();
    source->SetAudioClip(&clip);
    source->SetPlayOnAwake(false);
    source->SetSpatialBlend(0.0f);
    source->SetLoop(true);
    source->SetVolume(W::kGustVolume);
    content.objects.push_back(source);
    AttachContentScript<Cobblecart::AudioFader>(wind, MakeContentScript(*Cobblecart::AudioFader::StaticClass(), content), content).Ctor();
    auto& zone = AttachContentScript<Cobblecart::SoundTriggerZone>(wind, MakeContentScript(*Cobblecart::SoundTriggerZone::StaticClass(), content), content);
    zone.filterMode = Cobblecart::SoundTriggerZone::kPartsMode;
}

void AddCrateFuseFizz(GameObject& crate, GameLevelContent& content)
{
    namespace T = Manifest::TerrainLevels;
    GameObject& fuse = CreateGameObjectWithComponents(T::kCrateFuse, "Transform", nullptr);
    fuse.GetTransform().SetParent(&crate.GetTransform(), Transform::kKeepLocalValues);
    fuse.GetTransform().SetLocalPosition(Vector3f(0.0f, 0.5f, 0.0f));
    content.objects.push_back(&fuse);
    content.objects.push_back(&fuse.GetTransform());
    AudioClip& clip = MakeClip(T::kCrateFizzSound, FizzSamples(), kGustRate, content, content.objects);
    AudioSource* source = static_cast<AudioSource*>(AddComponent(fuse, TypeOf<AudioSource>()));
    source->Reset();
    source->SetAudioClip(&clip);
    source->SetPlayOnAwake(false);
    source->SetSpatialBlend(0.0f);
    source->SetLoop(false);
    source->SetVolume(T::kCrateFizzVolume);
    content.objects.push_back(source);
    // The player's own one to two seconds; each fizz plays under the fuse, so it goes with the crate.
    auto& player = AttachContentScript<Cobblecart::IntervalSoundPlayer>(fuse, MakeContentScript(*Cobblecart::IntervalSoundPlayer::StaticClass(), content), content);
    player.Ctor();
    player.followObject = true;
}
