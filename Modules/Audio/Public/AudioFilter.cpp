/*
 * Drives the kit's DSP units from the fields of the effect components. A subclass constructor
 * picks the unit type, GetOrCreateDSP makes the unit on demand, and Update pushes the fields
 * through SetParameter, which does nothing until a unit exists. AddToManager and RemoveFromManager
 * switch the bypass, and the unit lives on until ReleaseDSP. CheckConsistency brings the fields
 * into range without touching the unit, so a changed field is heard only after the next Update.
 */
#include "Modules/Audio/Public/AudioFilter.h"

#include "Modules/Audio/Public/AudioKitCalls.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Serialize/CurveTransfers.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <algorithm>

IMPLEMENT_OBJECT_CLASS(AudioFilter)
IMPLEMENT_OBJECT_SERIALIZE(AudioFilter)
IMPLEMENT_OBJECT_CLASS(AudioLowPassFilter)
IMPLEMENT_OBJECT_SERIALIZE(AudioLowPassFilter)
IMPLEMENT_OBJECT_CLASS(AudioHighPassFilter)
IMPLEMENT_OBJECT_SERIALIZE(AudioHighPassFilter)
IMPLEMENT_OBJECT_CLASS(AudioEchoFilter)
IMPLEMENT_OBJECT_SERIALIZE(AudioEchoFilter)
IMPLEMENT_OBJECT_CLASS(AudioDistortionFilter)
IMPLEMENT_OBJECT_SERIALIZE(AudioDistortionFilter)
IMPLEMENT_OBJECT_CLASS(AudioChorusFilter)
IMPLEMENT_OBJECT_SERIALIZE(AudioChorusFilter)
IMPLEMENT_OBJECT_CLASS(AudioReverbFilter)
IMPLEMENT_OBJECT_SERIALIZE(AudioReverbFilter)

namespace
{
// Handed to AUDIO_KIT_CALL with each kit call in these methods.
const char* const kFilterFile = "Modules/Audio/Public/AudioFilter";
// A curve level, not hertz: CutoffForLevel turns it into 10 + 21990 x 0.22727273, about 5007.7 Hz.
constexpr float kDefaultLowpassLevel = 0.22727273f;

// Gives the manager only when it exists, audio is not disabled and the kit system is there. A
// non-null result therefore means that kit calls can be made, and the callers test nothing else.
AudioManager* FilterAudio()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && !manager->IsAudioDisabled() && manager->GetFMODSystem() != nullptr ? manager : nullptr;
}

// Room, RoomHF, DecayTime, DecayHFRatio, ReflectionsLevel, ReverbLevel, ReverbDelay, Diffusion,
// Density; HFReference 5000, LFReference 250 and RoomLF 0 in every row.
struct ReverbPresetRow
{
    int room, roomHF;
    float decayTime, decayHFRatio;
    int reflectionsLevel, reverbLevel;
    float reverbDelay;
    int diffusion, density;
};
// Indexed by m_ReverbPreset, so the row order is the meaning of the preset numbers and must not
// change. The row count has to equal kUserPreset, because ApplyPreset accepts every number below
// it as an index.
const ReverbPresetRow kReverbPresets[27] = {
    {-10000, -10000, 1.0f, 1.0f, -2602, 200, 0.011f, 0, 0},
    {-1000, -100, 1.49f, 0.83f, -2602, 200, 0.011f, 100, 100},
    {-1000, -6000, 0.17f, 0.1f, -1204, 207, 0.002f, 100, 100},
    {-1000, -454, 0.4f, 0.83f, -1646, 53, 0.003f, 100, 100},
    {-1000, -1200, 1.49f, 0.54f, -370, 1030, 0.011f, 100, 60},
    {-1000, -6000, 0.5f, 0.1f, -1376, -1104, 0.004f, 100, 100},
    {-1000, -300, 2.31f, 0.64f, -711, 83, 0.017f, 100, 100},
    {-1000, -476, 4.32f, 0.59f, -789, -289, 0.03f, 100, 100},
    {-1000, -500, 3.92f, 0.7f, -1230, -2, 0.029f, 100, 100},
    {-1000, 0, 2.91f, 1.3f, -602, -302, 0.022f, 100, 100},
    {-1000, -698, 7.24f, 0.33f, -1166, 16, 0.03f, 100, 100},
    {-1000, -1000, 10.05f, 0.23f, -602, 198, 0.03f, 100, 100},
    {-1000, -4000, 0.3f, 0.1f, -1831, -1630, 0.03f, 100, 100},
    {-1000, -300, 1.49f, 0.59f, -1219, 441, 0.011f, 100, 100},
    {-1000, -237, 2.7f, 0.79f, -1214, 395, 0.02f, 100, 100},
    {-1000, -270, 1.49f, 0.86f, -1204, -4, 0.011f, 100, 100},
    {-1000, -3300, 1.49f, 0.54f, -2560, -229, 0.088f, 79, 100},
    {-1000, -800, 1.49f, 0.67f, -2273, -1691, 0.011f, 50, 100},
    {-1000, -2500, 1.49f, 0.21f, -2780, -1434, 0.1f, 27, 100},
    {-1000, -1000, 1.49f, 0.83f, -10000, 500, 0.025f, 100, 100},
    {-1000, -2000, 1.49f, 0.5f, -2466, -1926, 0.1f, 21, 100},
    {-1000, 0, 1.65f, 1.5f, -1363, -1153, 0.012f, 100, 100},
    {-1000, -1000, 2.81f, 0.14f, 429, 1023, 0.021f, 80, 60},
    {-1000, -4000, 1.49f, 0.1f, -449, 1700, 0.011f, 100, 100},
    {-1000, 0, 8.39f, 1.39f, -115, 985, 0.03f, 100, 100},
    {-1000, -400, 17.23f, 0.56f, -1713, -613, 0.03f, 100, 100},
    {-1000, -151, 7.56f, 0.91f, -626, 774, 0.03f, 100, 100},
};
}

// ---- AudioFilter ----

void AudioFilter::RegisterClass()
{
    RegisterObjectClass<AudioFilter>(181, "AudioFilter", {.isAbstract = true});
}

// The type stays unknown until the subclass constructor body sets it, which happens before a unit
// can be requested.
AudioFilter::AudioFilter(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
    , m_Type(plat::audiokit::kDspTypeUnknown)
    , m_DSP(nullptr)
{
}

// An existing unit is returned as it is, with no new push of parameters. With no usable audio and
// no unit, or when creation fails, the result is null, so callers have to check it.
plat::audiokit::DSP* AudioFilter::GetOrCreateDSP()
{
    AudioManager* manager = FilterAudio();
    if (manager == nullptr || m_DSP != nullptr)
        return m_DSP;
    // After a failure the pointer is put back to null, which keeps SetParameter idle and lets a
    // later call try again.
    if (AUDIO_KIT_CALL(kFilterFile, manager->GetFMODSystem()->createDSPByType(m_Type, &m_DSP)) != plat::audiokit::kOk)
    {
        m_DSP = nullptr;
        return nullptr;
    }
    // The unit starts bypassed when the component is disabled. Update has to come after m_DSP is
    // set, since values sent without a unit are dropped.
    AUDIO_KIT_CALL(kFilterFile, m_DSP->setBypass(!GetEnabled()));
    Update();
    return m_DSP;
}

// The kit is called only while the audio system is available, but the pointer is cleared in either
// case. A second call then does nothing, and GetOrCreateDSP can build a new unit later.
void AudioFilter::ReleaseDSP()
{
    if (m_DSP != nullptr && FilterAudio() != nullptr)
        AUDIO_KIT_CALL(kFilterFile, m_DSP->release());
    m_DSP = nullptr;
}

// Without a unit the value is dropped, not queued. Nothing is lost, because the field keeps it and
// GetOrCreateDSP pushes all parameters when the unit is made.
void AudioFilter::SetParameter(int index, float value)
{
    if (m_DSP != nullptr)
        AUDIO_KIT_CALL(kFilterFile, m_DSP->setParameter(index, value));
}

void AudioFilter::PreDestroyCleanup()
{
    ReleaseDSP();
    Super::PreDestroyCleanup();
}

void AudioFilter::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    // Brings a unit that already exists in line with the loaded fields; without one this has no
    // effect.
    Update();
}

void AudioFilter::AddToManager()
{
    if (FilterAudio() == nullptr)
        return;
    GetOrCreateDSP();
    // Needed for a unit made earlier: GetOrCreateDSP returns that one without pushing, and fields
    // may have changed while it was bypassed.
    Update();
    // Lifts the bypass that RemoveFromManager set. The unit can still be null here if creation
    // failed.
    if (m_DSP != nullptr)
        AUDIO_KIT_CALL(kFilterFile, m_DSP->setBypass(false));
}

// The unit is bypassed, not released, so AddToManager can switch the same one on again.
void AudioFilter::RemoveFromManager()
{
    if (m_DSP != nullptr && FilterAudio() != nullptr)
        AUDIO_KIT_CALL(kFilterFile, m_DSP->setBypass(true));
}

// ---- AudioLowPassFilter ----

void AudioLowPassFilter::RegisterClass()
{
    RegisterObjectClass<AudioLowPassFilter>(169, "AudioLowPassFilter");
}

AudioLowPassFilter::AudioLowPassFilter(MemLabelId label, ObjectCreationMode mode)
    : AudioFilter(label, mode)
    , m_LowpassResonanceQ(1.0f)
    , m_NeedsCurveRescale(false)
{
    m_Type = plat::audiokit::kDspTypeLowPass;
    // A single key is enough, as GetCutoffFrequency reads just the first one.
    m_LowpassLevelCustomCurve.AddKeySmoothed(0.0f, kDefaultLowpassLevel);
}

void AudioLowPassFilter::Reset()
{
    Super::Reset();
    m_LowpassResonanceQ = 1.0f;
    m_NeedsCurveRescale = false;
    // Empties the curve first; otherwise the default key would join the old ones.
    m_LowpassLevelCustomCurve.Assign(nullptr, nullptr);
    m_LowpassLevelCustomCurve.AddKeySmoothed(0.0f, kDefaultLowpassLevel);
}

// A curve authored over world distances is brought to the source's normalized distance once.
void AudioLowPassFilter::OnLoaded(int mode)
{
    // With a maximum distance of 500, a key at 250 moves to 0.5. Clearing the flag keeps a second
    // load from scaling again. Without a source, or with a maximum distance of 0, the flag stays
    // set and the next load tries once more, which also avoids dividing by zero.
    if (m_NeedsCurveRescale)
        if (const AudioSource* source = GetGameObject().QueryComponent<AudioSource>(); source != nullptr && source->GetMaxDistance() > 0.0f)
        {
            m_LowpassLevelCustomCurve.ScaleTime(1.0f / source->GetMaxDistance());
            m_NeedsCurveRescale = false;
        }
    Super::OnLoaded(mode);
}

void AudioLowPassFilter::CheckConsistency()
{
    Super::CheckConsistency();
    m_LowpassResonanceQ = std::clamp(m_LowpassResonanceQ, 1.0f, 10.0f);
    // A loaded curve may have no keys; the default key then gives 5007.7 Hz instead of the 10 Hz
    // an empty curve would mean.
    if (m_LowpassLevelCustomCurve.GetKeyCount() == 0)
        m_LowpassLevelCustomCurve.AddKeySmoothed(0.0f, kDefaultLowpassLevel);
}

// A level of 0.5 gives 10 + 10995 = 11005 Hz, and 1 or more gives 22000 Hz.
float AudioLowPassFilter::CutoffForLevel(float level)
{
    return level < 0.0f ? 10.0f : 10.0f + 21990.0f * std::min(level, 1.0f);
}

float AudioLowPassFilter::GetCutoffFrequency() const
{
    // An empty curve counts as level 0, so key 0 is never read from a curve without keys.
    const float level = m_LowpassLevelCustomCurve.GetKeyCount() > 0 ? m_LowpassLevelCustomCurve.GetKey(0).value : 0.0f;
    return CutoffForLevel(level);
}

// Replaces the whole curve with one key, so a shape authored over distance is lost.
void AudioLowPassFilter::SetCutoffFrequency(float hz)
{
    m_LowpassLevelCustomCurve.Assign(nullptr, nullptr);
    m_LowpassLevelCustomCurve.AddKeySmoothed(0.0f, std::clamp(hz / 21990.0f, 0.0f, 1.0f));
    Update();
}

void AudioLowPassFilter::Update()
{
    SetParameter(plat::audiokit::LowPass::kCutoff, GetCutoffFrequency());
    SetParameter(plat::audiokit::LowPass::kResonance, m_LowpassResonanceQ);
}

// ---- AudioHighPassFilter ----

void AudioHighPassFilter::RegisterClass()
{
    RegisterObjectClass<AudioHighPassFilter>(165, "AudioHighPassFilter");
}

AudioHighPassFilter::AudioHighPassFilter(MemLabelId label, ObjectCreationMode mode)
    : AudioFilter(label, mode)
    , m_CutoffFrequency(5000.0f)
    , m_HighpassResonanceQ(1.0f)
{
    m_Type = plat::audiokit::kDspTypeHighPass;
}

void AudioHighPassFilter::Reset()
{
    Super::Reset();
    m_CutoffFrequency = 5000.0f;
    m_HighpassResonanceQ = 1.0f;
}

// The cutoff is held to 10 to 22000 Hz, the same span that CutoffForLevel can produce for the
// low-pass filter.
void AudioHighPassFilter::CheckConsistency()
{
    Super::CheckConsistency();
    m_CutoffFrequency = std::clamp(m_CutoffFrequency, 10.0f, 22000.0f);
    m_HighpassResonanceQ = std::clamp(m_HighpassResonanceQ, 1.0f, 10.0f);
}

void AudioHighPassFilter::Update()
{
    SetParameter(plat::audiokit::HighPass::kCutoff, m_CutoffFrequency);
    SetParameter(plat::audiokit::HighPass::kResonance, m_HighpassResonanceQ);
}

// ---- AudioEchoFilter ----

void AudioEchoFilter::RegisterClass()
{
    RegisterObjectClass<AudioEchoFilter>(168, "AudioEchoFilter");
}

// The defaults are written out again in Reset, so a change has to be made in both places.
AudioEchoFilter::AudioEchoFilter(MemLabelId label, ObjectCreationMode mode)
    : AudioFilter(label, mode)
    , m_Delay(500)
    , m_DecayRatio(0.5f)
    , m_DryMix(1.0f)
    , m_WetMix(1.0f)
{
    m_Type = plat::audiokit::kDspTypeEcho;
}

void AudioEchoFilter::Reset()
{
    Super::Reset();
    m_Delay = 500;
    m_DecayRatio = 0.5f;
    m_DryMix = 1.0f;
    m_WetMix = 1.0f;
}

void AudioEchoFilter::CheckConsistency()
{
    Super::CheckConsistency();
    // The bounds are unsigned literals because std::clamp takes one type for all three arguments.
    m_Delay = std::clamp(m_Delay, 10u, 5000u);
    m_DecayRatio = std::clamp(m_DecayRatio, 0.0f, 1.0f);
    m_DryMix = std::clamp(m_DryMix, 0.0f, 1.0f);
    m_WetMix = std::clamp(m_WetMix, 0.0f, 1.0f);
}

void AudioEchoFilter::Update()
{
    SetParameter(plat::audiokit::Echo::kDelay, static_cast<float>(m_Delay));
    SetParameter(plat::audiokit::Echo::kDecay, m_DecayRatio);
    SetParameter(plat::audiokit::Echo::kDryMix, m_DryMix);
    SetParameter(plat::audiokit::Echo::kWetMix, m_WetMix);
}

// ---- AudioDistortionFilter ----

void AudioDistortionFilter::RegisterClass()
{
    RegisterObjectClass<AudioDistortionFilter>(170, "AudioDistortionFilter");
}

AudioDistortionFilter::AudioDistortionFilter(MemLabelId label, ObjectCreationMode mode)
    : AudioFilter(label, mode)
    , m_DistortionLevel(0.5f)
{
    m_Type = plat::audiokit::kDspTypeDistortion;
}

void AudioDistortionFilter::Reset()
{
    Super::Reset();
    m_DistortionLevel = 0.5f;
}

void AudioDistortionFilter::CheckConsistency()
{
    Super::CheckConsistency();
    m_DistortionLevel = std::clamp(m_DistortionLevel, 0.0f, 1.0f);
}

void AudioDistortionFilter::Update()
{
    SetParameter(plat::audiokit::Distortion::kLevel, m_DistortionLevel);
}

// ---- AudioChorusFilter ----

void AudioChorusFilter::RegisterClass()
{
    RegisterObjectClass<AudioChorusFilter>(166, "AudioChorusFilter");
}

AudioChorusFilter::AudioChorusFilter(MemLabelId label, ObjectCreationMode mode)
    : AudioFilter(label, mode)
{
    m_Type = plat::audiokit::kDspTypeChorus;
    // The fields have no initializers, so this call gives them their first values. Inside a
    // constructor it runs this class's Reset, not that of a further derived class.
    Reset();
}

void AudioChorusFilter::Reset()
{
    Super::Reset();
    m_DryMix = m_WetMix1 = m_WetMix2 = m_WetMix3 = 0.5f;
    m_Delay = 40.0f;
    m_Rate = 0.8f;
    m_Depth = 0.03f;
}

void AudioChorusFilter::CheckConsistency()
{
    Super::CheckConsistency();
    // The depth is in this loop because it shares the 0 to 1 range of the mixes.
    for (float* mix : {&m_DryMix, &m_WetMix1, &m_WetMix2, &m_WetMix3, &m_Depth})
        *mix = std::clamp(*mix, 0.0f, 1.0f);
    m_Delay = std::clamp(m_Delay, 0.1f, 100.0f);
    m_Rate = std::clamp(m_Rate, 0.0f, 20.0f);
}

void AudioChorusFilter::Update()
{
    using namespace plat::audiokit;
    SetParameter(Chorus::kDryMix, m_DryMix);
    SetParameter(Chorus::kWetMix1, m_WetMix1);
    SetParameter(Chorus::kWetMix2, m_WetMix2);
    SetParameter(Chorus::kWetMix3, m_WetMix3);
    SetParameter(Chorus::kDelay, m_Delay);
    SetParameter(Chorus::kRate, m_Rate);
    SetParameter(Chorus::kDepth, m_Depth);
}

// ---- AudioReverbFilter ----

void AudioReverbFilter::RegisterClass()
{
    RegisterObjectClass<AudioReverbFilter>(164, "AudioReverbFilter");
}

AudioReverbFilter::AudioReverbFilter(MemLabelId label, ObjectCreationMode mode)
    : AudioFilter(label, mode)
{
    m_Type = plat::audiokit::kDspTypeSfxReverb;
    // Gives the fields their first values, as in the chorus filter.
    Reset();
}

void AudioReverbFilter::Reset()
{
    Super::Reset();
    m_DryLevel = 0;
    m_Room = 0;
    m_RoomHF = 0;
    m_DecayTime = 1.0f;
    m_DecayHFRatio = 0.5f;
    m_ReflectionsLevel = -10000;
    m_ReflectionsDelay = 0;
    m_ReverbLevel = 0;
    m_ReverbDelay = 0.04f;
    m_Diffusion = 100;
    m_Density = 100;
    m_HFReference = 5000;
    m_RoomLF = 0;
    m_LFReference = 250;
    // With a row number here, the next Update would replace the defaults above by that row.
    m_ReverbPreset = kUserPreset;
}

void AudioReverbFilter::CheckConsistency()
{
    Super::CheckConsistency();
    m_DryLevel = std::clamp(m_DryLevel, -10000.0f, 0.0f);
    m_Room = std::clamp(m_Room, -10000.0f, 0.0f);
    m_RoomHF = std::clamp(m_RoomHF, -10000.0f, 0.0f);
    m_DecayTime = std::clamp(m_DecayTime, 0.1f, 20.0f);
    m_DecayHFRatio = std::clamp(m_DecayHFRatio, 0.1f, 2.0f);
    m_ReflectionsLevel = std::clamp(m_ReflectionsLevel, -10000.0f, 1000.0f);
    m_ReverbLevel = std::clamp(m_ReverbLevel, -10000.0f, 2000.0f);
    m_ReverbDelay = std::clamp(m_ReverbDelay, 0.0f, 0.1f);
    m_Diffusion = std::clamp(m_Diffusion, 0.0f, 100.0f);
    m_Density = std::clamp(m_Density, 0.0f, 100.0f);
    m_HFReference = std::clamp(m_HFReference, 20.0f, 20000.0f);
    m_RoomLF = std::clamp(m_RoomLF, -10000.0f, 0.0f);
    m_LFReference = std::clamp(m_LFReference, 20.0f, 10000.0f);
}

// A number outside 0 to 26 leaves the fields alone, which also guards the table index. The dry
// level and the reflections delay have no column in the table and keep their values under every
// preset.
void AudioReverbFilter::ApplyPreset()
{
    if (m_ReverbPreset < 0 || m_ReverbPreset >= kUserPreset)
        return;
    const ReverbPresetRow& row = kReverbPresets[m_ReverbPreset];
    m_Room = static_cast<float>(row.room);
    m_RoomHF = static_cast<float>(row.roomHF);
    m_RoomLF = 0;
    m_DecayTime = row.decayTime;
    m_DecayHFRatio = row.decayHFRatio;
    m_ReflectionsLevel = static_cast<float>(row.reflectionsLevel);
    m_ReverbLevel = static_cast<float>(row.reverbLevel);
    m_ReverbDelay = row.reverbDelay;
    m_HFReference = 5000;
    m_LFReference = 250;
    m_Diffusion = static_cast<float>(row.diffusion);
    m_Density = static_cast<float>(row.density);
}

void AudioReverbFilter::SetReverbPreset(int preset)
{
    // The number is stored as given, even when no row belongs to it.
    m_ReverbPreset = preset;
    ApplyPreset();
    Update();
}

void AudioReverbFilter::Update()
{
    using namespace plat::audiokit;
    // A chosen preset is written over the fields at every push, so hand-set values last only under
    // kUserPreset. With preset 1, a decay time set to 5 goes back to 1.49 here.
    ApplyPreset();
    // The position in this array is the parameter index the loop sends, so the order must follow
    // the kit's numbering.
    const float values[SfxReverb::kParameterCount] = {m_DryLevel, m_Room, m_RoomHF, m_DecayTime, m_DecayHFRatio, m_ReflectionsLevel, m_ReflectionsDelay,
        m_ReverbLevel, m_ReverbDelay, m_Diffusion, m_Density, m_HFReference, m_RoomLF, m_LFReference};
    for (int i = 0; i < SfxReverb::kParameterCount; ++i)
        SetParameter(i, values[i]);
}
