#include "Tools/DataGen/art/AudioContent.h"

#include "Content/Manifest/Audio.h"
#include "Content/Manifest/parts/Variants.h"
#include "Content/Manifest/menus/Counters.h"
#include "Content/Manifest/levels/Level.h"
#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Platform/AudioKit/WavEncoder.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/audio/AudioFader.h"
#include "Scripts/Game/audio/RandomPitch.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Tools/DataGen/levels/GameLevelContent.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>

namespace
{
constexpr double kPi = 3.141592653589793;
constexpr int kRate = 22050;

// A note's frequency from its number (69 = A at 440 Hz).
double NoteFrequency(int note)
{
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// A soft plucked voice: a triangle with a little of its octave, a short attack and a decay.
double Voice(double frequency, double t, double length)
{
    if (t < 0.0 || t >= length)
        return 0.0;
    const double phase = std::fmod(frequency * t, 1.0);
    const double triangle = 4.0 * std::fabs(phase - 0.5) - 1.0;
    const double octave = std::sin(2.0 * kPi * 2.0 * frequency * t);
    const double attack = std::min(1.0, t / 0.01);
    const double decay = std::exp(-3.0 * t / length);
    const double release = std::min(1.0, (length - t) / 0.02);
    return (0.8 * triangle + 0.2 * octave) * attack * decay * release;
}

struct Note
{
    int note;  // 0: a rest
    int beats; // in eighths
};

// A looping track: a melody over a bass line, both in eighths at the tempo, the melody's notes
// repeated until the bass line's end.
std::vector<float> Track(const std::vector<Note>& melody, const std::vector<Note>& bass, double beatsPerMinute)
{
    const double eighth = 30.0 / beatsPerMinute;
    int total = 0;
    for (const Note& n : bass)
        total += n.beats;
    std::vector<float> samples(static_cast<size_t>(std::lround(total * eighth * kRate)));
    const auto add = [&](const std::vector<Note>& line, double level) {
        int at = 0;
        for (size_t i = 0; at < total; i = (i + 1) % line.size())
        {
            const Note& n = line[i];
            const double start = at * eighth, length = n.beats * eighth;
            at += n.beats;
            if (n.note == 0)
                continue;
            const double frequency = NoteFrequency(n.note);
            const size_t first = static_cast<size_t>(std::lround(start * kRate));
            const size_t count = static_cast<size_t>(std::lround(length * kRate));
            for (size_t k = 0; k < count && first + k < samples.size(); ++k)
                samples[first + k] += static_cast<float>(level * Voice(frequency, static_cast<double>(k) / kRate, length));
        }
    };
    add(melody, 0.28);
    add(bass, 0.22);
    return samples;
}

// A sweep between two pitches with a bright top: the run's start rises over a third of a second,
// the view's zooms glide shorter.
std::vector<float> Sweep(double from, double to, double length)
{
    std::vector<float> samples(static_cast<size_t>(length * kRate));
    double phase = 0.0;
    for (size_t i = 0; i < samples.size(); ++i)
    {
        const double t = static_cast<double>(i) / kRate;
        const double frequency = from + (to - from) * (t / length);
        phase += frequency / kRate;
        const double envelope = std::min(1.0, t / 0.02) * std::min(1.0, (length - t) / 0.08);
        samples[i] = static_cast<float>(0.4 * envelope * (0.7 * std::sin(2.0 * kPi * phase) + 0.3 * std::sin(4.0 * kPi * phase)));
    }
    return samples;
}

// A struck bell: a sine with a quieter inharmonic partial, a 3 ms attack and an exponential ring.
double Bell(double frequency, double t, double ring)
{
    if (t < 0.0)
        return 0.0;
    const double attack = std::min(1.0, t / 0.003);
    return attack * std::exp(-t / ring) * (0.75 * std::sin(2.0 * kPi * frequency * t) + 0.25 * std::sin(2.0 * kPi * 2.76 * frequency * t));
}

// The fade over the last 20 ms that ends a clip on silence.
double Tail(size_t i, size_t count)
{
    return std::min(1.0, static_cast<double>(count - i) / (0.02 * kRate));
}

// The coin chime: two bell strikes a fourth apart (B5, then E6 80 ms later), ringing out.
std::vector<float> CoinChime()
{
    std::vector<float> samples(static_cast<size_t>(0.45 * kRate));
    for (size_t i = 0; i < samples.size(); ++i)
    {
        const double t = static_cast<double>(i) / kRate;
        const double v = 0.5 * Bell(NoteFrequency(83), t, 0.06) + 0.5 * Bell(NoteFrequency(88), t - 0.08, 0.12);
        samples[i] = static_cast<float>(0.9 * v * Tail(i, samples.size()));
    }
    return samples;
}

// A chosen variant's sound: one struck bell at its pitch, ringing out.
std::vector<float> VariantBell(double frequency)
{
    std::vector<float> samples(static_cast<size_t>(0.35 * kRate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(0.8 * Bell(frequency, static_cast<double>(i) / kRate, 0.08) * Tail(i, samples.size()));
    return samples;
}

// The reveal sparkle: a quick rising arpeggio of small bells (C6 E6 G6 C7 E7), 45 ms apart.
std::vector<float> RevealSparkle()
{
    const int notes[] = {84, 88, 91, 96, 100};
    std::vector<float> samples(static_cast<size_t>(0.6 * kRate));
    for (size_t i = 0; i < samples.size(); ++i)
    {
        const double t = static_cast<double>(i) / kRate;
        double v = 0.0;
        for (size_t n = 0; n < std::size(notes); ++n)
            v += Bell(NoteFrequency(notes[n]), t - 0.045 * static_cast<double>(n), 0.09);
        samples[i] = static_cast<float>(0.22 * v * Tail(i, samples.size()));
    }
    return samples;
}

// The page turn: a soft rustle of noise from a fixed-seed generator, smoothed into a paper's hiss,
// swelling over its first third and dying away, with a faint flap at its end.
std::vector<float> PageTurn()
{
    std::vector<float> samples(static_cast<size_t>(0.28 * kRate));
    std::uint32_t seed = 0x2545F491u;
    double low = 0.0, lower = 0.0;
    for (size_t i = 0; i < samples.size(); ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        const double noise = static_cast<double>(seed >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
        low += 0.35 * (noise - low);
        lower += 0.08 * (low - lower);
        // A band of the noise: the smoothed noise without its lowest rumble.
        const double hiss = low - lower;
        const double t = static_cast<double>(i) / kRate, length = static_cast<double>(samples.size()) / kRate;
        const double swell = t < length / 3.0 ? t / (length / 3.0) : std::exp(-5.0 * (t - length / 3.0) / length);
        const double flap = 0.25 * std::exp(-std::pow((t - 0.8 * length) / 0.012, 2.0)) * std::sin(2.0 * kPi * 180.0 * t);
        samples[i] = static_cast<float>((0.7 * swell * hiss + flap) * Tail(i, samples.size()));
    }
    return samples;
}
}

AudioClip& MakeClip(const char* name, const std::vector<float>& samples, int rate, GameLevelContent& content, std::vector<Object*>& into)
{
    const std::vector<uint8_t> wav = plat::audiokit::EncodeWav16(samples.data(), samples.size(), 1, rate);
    AudioClip* clip = CreateObjectOfType<AudioClip>();
    clip->SetName(name);
    clip->m_Frequency = rate;
    clip->m_Channels = 1;
    clip->m_BitsPerSample = 16;
    clip->m_Length = static_cast<float>(samples.size()) / static_cast<float>(rate);
    clip->m_LoadType = SampleClip::kDecompressOnLoad;
    clip->m_Resource.m_Source = Manifest::Level::kSoundResourceFile;
    clip->m_Resource.m_Offset = content.soundResource.size();
    clip->m_Resource.m_Size = wav.size();
    content.soundResource.insert(content.soundResource.end(), wav.begin(), wav.end());
    into.push_back(clip);
    content.assets.push_back(clip);
    return *clip;
}

AudioSource& MakeClipPrefab(const char* name, const std::vector<float>& samples, int rate, bool looping, GameLevelContent& content, const char* resourcePath)
{
    std::vector<Object*>& into = resourcePath != nullptr ? content.resourceObjects : content.objects;
    AudioClip* clip = &MakeClip(name, samples, rate, content, into);
    GameObject& holder = CreateGameObjectWithComponents(name, "Transform", nullptr);
    content.roots.push_back(&holder);
    into.push_back(&holder);
    into.push_back(&holder.GetTransform());
    AudioSource* source = static_cast<AudioSource*>(AddComponent(holder, TypeOf<AudioSource>()));
    source->Reset();
    source->SetAudioClip(clip);
    source->SetPlayOnAwake(false);
    source->SetSpatialBlend(0.0f);
    source->SetLoop(looping);
    into.push_back(source);
    holder.SetActive(false);
    if (resourcePath != nullptr)
        content.resources.emplace_back(resourcePath, &holder);
    return *source;
}

namespace
{
// A random pitch on a resource prefab's holder, kept among the prefab's own objects.
void AddChimePitch(AudioSource& source, GameLevelContent& content)
{
    GameLevelContent made;
    auto& pitch = AttachContentScript<Cobblecart::RandomPitch>(source.GetGameObject(), MakeContentScript(*Cobblecart::RandomPitch::StaticClass(), made), made);
    pitch.pitchMin = Manifest::Counters::kChimePitch[0];
    pitch.pitchMax = Manifest::Counters::kChimePitch[1];
    content.resourceObjects.insert(content.resourceObjects.end(), made.objects.begin(), made.objects.end());
    content.assets.insert(content.assets.end(), made.assets.begin(), made.assets.end());
}

// A fader on a looping prefab: the sound manager fades its copies in as it starts them.
AudioSource& AddFadeIn(AudioSource& source, GameLevelContent& content)
{
    AttachContentScript<Cobblecart::AudioFader>(source.GetGameObject(), MakeContentScript(*Cobblecart::AudioFader::StaticClass(), content), content).Ctor();
    return source;
}
}

void AddGameAudio(GameLevelContent& content, Cobblecart::SoundLibrary& library)
{
    namespace Audio = Manifest::Audio;
    using Sounds = Cobblecart::SoundLibrary;
    MakeClipPrefab(Audio::kRunSound, Sweep(330.0, 990.0, 0.35), kRate, false, content, SetLibrarySingle(library, Sounds::kRunSound, Audio::kRunSound).c_str());
    MakeClipPrefab(Audio::kOverviewSound, Sweep(700.0, 400.0, 0.2), kRate, false, content, SetLibrarySingle(library, Sounds::kOverviewSound, Audio::kOverviewSound).c_str());
    MakeClipPrefab(Audio::kBuildViewSound, Sweep(400.0, 700.0, 0.2), kRate, false, content, SetLibrarySingle(library, Sounds::kBuildViewSound, Audio::kBuildViewSound).c_str());
    // The prize wheel: a sparkle as a display shows its prize, a chime as the prize is presented.
    MakeClipPrefab(Audio::kWheelShowSound, RevealSparkle(), kRate, false, content, SetLibrarySingle(library, Sounds::kWheelShowSound, Audio::kWheelShowSound).c_str());
    MakeClipPrefab(Audio::kWheelPrizeSound, CoinChime(), kRate, false, content, SetLibrarySingle(library, Sounds::kWheelPrizeSound, Audio::kWheelPrizeSound).c_str());

    // The menu: an easy tune in C major over a slow bass, eight bars of eighths at 96 beats.
    const std::vector<Note> menuMelody = {{72, 2}, {76, 2}, {79, 2}, {76, 2}, {74, 2}, {77, 2}, {81, 4}, {79, 2}, {76, 2}, {72, 2}, {74, 2}, {76, 4},
        {0, 4}, {72, 2}, {71, 2}, {69, 2}, {71, 2}, {72, 4}, {76, 4}, {74, 2}, {72, 2}, {71, 2}, {67, 2}, {72, 8}};
    const std::vector<Note> menuBass = {{48, 8}, {53, 8}, {55, 8}, {48, 8}, {45, 8}, {50, 8}, {43, 8}, {48, 8}};
    // The level: a brisk tune in G over a walking bass, at 132 beats.
    const std::vector<Note> levelMelody = {{67, 1}, {71, 1}, {74, 2}, {71, 1}, {74, 1}, {79, 2}, {78, 2}, {76, 2}, {74, 4}, {72, 1}, {76, 1}, {79, 2},
        {76, 2}, {74, 2}, {71, 2}, {72, 2}, {74, 4}, {0, 2}};
    const std::vector<Note> levelBass = {{43, 2}, {47, 2}, {50, 2}, {47, 2}, {48, 2}, {52, 2}, {55, 2}, {52, 2}, {50, 2}, {54, 2}, {57, 2}, {54, 2},
        {43, 2}, {47, 2}, {50, 2}, {55, 2}, {43, 2}, {47, 2}, {50, 2}, {47, 2}, {48, 2}, {52, 2}, {55, 2}, {52, 2}, {50, 2}, {54, 2}, {57, 2}, {54, 2},
        {55, 2}, {50, 2}, {47, 2}, {43, 2}};
    // The leagues: a march in D at 120 beats; in December a bell-like tune in F at 108.
    const std::vector<Note> specialMelody = {{74, 2}, {74, 1}, {76, 1}, {78, 2}, {81, 2}, {79, 2}, {78, 2}, {76, 4}, {74, 2}, {78, 2}, {81, 2}, {86, 2},
        {85, 2}, {81, 2}, {74, 4}};
    const std::vector<Note> specialBass = {{50, 4}, {57, 4}, {50, 4}, {57, 4}, {55, 4}, {57, 4}, {50, 4}, {45, 4}};
    const std::vector<Note> seasonalMelody = {{77, 2}, {81, 2}, {84, 4}, {82, 2}, {81, 2}, {79, 4}, {77, 2}, {79, 2}, {81, 2}, {77, 2}, {76, 4}, {77, 4}};
    const std::vector<Note> seasonalBass = {{53, 8}, {58, 8}, {48, 8}, {53, 8}};
    // The items: a bright tune in A at 112; the credits: a slow farewell in C at 84; the
    // alternative: a quieter tune in A minor at 104.
    const std::vector<Note> resultMelody = {{69, 1}, {73, 1}, {76, 2}, {81, 2}, {80, 2}, {78, 2}, {76, 2}, {73, 4}, {74, 2}, {78, 2}, {76, 2}, {73, 2},
        {71, 2}, {69, 4}, {0, 2}};
    const std::vector<Note> resultBass = {{45, 4}, {52, 4}, {50, 4}, {52, 4}, {45, 4}, {50, 4}, {52, 4}, {45, 4}};
    const std::vector<Note> finalMelody = {{72, 4}, {71, 2}, {72, 2}, {76, 4}, {74, 4}, {72, 4}, {69, 2}, {71, 2}, {72, 8}};
    const std::vector<Note> finalBass = {{48, 8}, {45, 8}, {41, 8}, {43, 8}};
    const std::vector<Note> alternativeMelody = {{69, 2}, {72, 2}, {76, 2}, {74, 2}, {72, 2}, {71, 2}, {69, 4}, {67, 2}, {69, 2}, {71, 2}, {72, 2},
        {71, 4}, {0, 4}};
    const std::vector<Note> alternativeBass = {{45, 8}, {41, 8}, {43, 8}, {40, 8}};
    const struct
    {
        const char* name;
        std::vector<float> samples;
    } tracks[] = {{Audio::kMenuTrack, Track(menuMelody, menuBass, 96.0)}, {Audio::kLevelTrack, Track(levelMelody, levelBass, 132.0)},
        {Audio::kSpecialTrack, Track(specialMelody, specialBass, 120.0)}, {Audio::kSeasonalTrack, Track(seasonalMelody, seasonalBass, 108.0)},
        {Audio::kResultTrack, Track(resultMelody, resultBass, 112.0)}, {Audio::kFinalTrack, Track(finalMelody, finalBass, 84.0)},
        {Audio::kAlternativeTrack, Track(alternativeMelody, alternativeBass, 104.0)}};
    for (const auto& track : tracks)
    {
        const std::string path = std::string(Audio::kMusicResourcePrefix) + track.name;
        AudioSource& source = MakeClipPrefab(track.name, track.samples, kRate, true, content, path.c_str());
        source.SetVolume(Audio::kMusicVolume);
    }
    // The coin counter's chimes: a bright rise as a coin lands, a soft one as it leaves. They ring
    // in quick runs, each copy at a pitch of its own so that a run does not drone.
    AddChimePitch(MakeClipPrefab("CoinArrival", Sweep(1320.0, 1760.0, 0.12), kRate, false, content, Manifest::Counters::kArrivalSound), content);
    AddChimePitch(MakeClipPrefab("CoinLaunch", Sweep(880.0, 990.0, 0.08), kRate, false, content, Manifest::Counters::kLaunchSound), content);
}

void AddCatalogSounds(GameLevelContent& content, Cobblecart::LevelCatalog& catalog)
{
    namespace Audio = Manifest::Audio;
    const auto wrap = [](AudioSource& source) { return static_cast<ZizavEngine::AudioSource*>(Scripting::ScriptingWrapperFor(&source)); };
    catalog.purchaseSound = wrap(MakeClipPrefab(Audio::kPurchaseSound, CoinChime(), kRate, false, content));
    catalog.revealSound = wrap(MakeClipPrefab(Audio::kRevealSound, RevealSparkle(), kRate, false, content));
    catalog.pageTurnSound = wrap(MakeClipPrefab(Audio::kPageTurnSound, PageTurn(), kRate, false, content));
    namespace Variants = Manifest::Variants;
    catalog.variantSounds = plat::do2rur::NewArray<ZizavEngine::AudioSource*>(static_cast<std::int32_t>(std::size(Variants::kVariantSounds)));
    for (size_t i = 0; i < std::size(Variants::kVariantSounds); ++i)
        (*catalog.variantSounds)[static_cast<std::int32_t>(i)] = wrap(MakeClipPrefab(Variants::kVariantSounds[i], VariantBell(Variants::kVariantSoundPitches[i]), kRate, false, content));
    const auto list = [](std::size_t count) { return plat::do2rur::NewArray<ZizavEngine::AudioSource*>(static_cast<std::int32_t>(count)); };
    catalog.raceEventSounds = list(std::size(Audio::kRaceEventSounds));
    for (std::size_t i = 0; i < std::size(Audio::kRaceEventSounds); ++i)
        (*catalog.raceEventSounds)[static_cast<std::int32_t>(i)] = wrap(MakeClipPrefab(Audio::kRaceEventSounds[i], VariantBell(Audio::kRaceEventPitches[i]), kRate, false, content));
    catalog.raceCheerSounds = list(1);
    (*catalog.raceCheerSounds)[0] = wrap(MakeClipPrefab(Audio::kRaceCheerSounds[0], RevealSparkle(), kRate, false, content));
    catalog.raceRandomSounds = list(2);
    (*catalog.raceRandomSounds)[0] = (*catalog.raceCheerSounds)[0];
    (*catalog.raceRandomSounds)[1] = wrap(MakeClipPrefab(Audio::kRaceCheerSounds[1], CoinChime(), kRate, false, content));
    // The lost tune sinks, the won one rises; both loop until the results go, fading in as they
    // start.
    catalog.raceResultLoops = list(2);
    (*catalog.raceResultLoops)[0] = wrap(AddFadeIn(MakeClipPrefab(Audio::kRaceResultLoops[0], Sweep(392.0, 262.0, 1.6), kRate, true, content), content));
    (*catalog.raceResultLoops)[1] = wrap(AddFadeIn(MakeClipPrefab(Audio::kRaceResultLoops[1], Sweep(262.0, 523.0, 1.6), kRate, true, content), content));
    catalog.raceBalanceSound = wrap(MakeClipPrefab(Audio::kRaceBalanceSound, Sweep(300.0, 700.0, 0.3), kRate, false, content));
}

void AddCatalogSoundsToScene(GameLevelContent& sounds, std::vector<Object*>& sceneObjects, std::vector<Object*>& sceneAssets, GameObject& parent,
    Cobblecart::LevelCatalog& catalog)
{
    const size_t objects = sounds.objects.size(), roots = sounds.roots.size(), assets = sounds.assets.size();
    AddCatalogSounds(sounds, catalog);
    sceneObjects.insert(sceneObjects.end(), sounds.objects.begin() + static_cast<std::ptrdiff_t>(objects), sounds.objects.end());
    sounds.objects.resize(objects);
    sceneAssets.insert(sceneAssets.end(), sounds.assets.begin() + static_cast<std::ptrdiff_t>(assets), sounds.assets.end());
    sounds.assets.resize(assets);
    // Under the parent they go with it, destroyed once after writing.
    for (size_t i = roots; i < sounds.roots.size(); ++i)
        sounds.roots[i]->GetTransform().SetParent(&parent.GetTransform(), Transform::kKeepLocalValues);
    sounds.roots.resize(roots);
}
