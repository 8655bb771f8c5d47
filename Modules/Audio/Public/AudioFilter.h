/*
 * Splits the effects into a base that handles the life of the unit and six subclasses that add
 * parameters, defaults and limits. Transfer moves the public fields to or from serialized data,
 * CheckConsistency clamps them and Update hands them to the unit. Code that writes a field
 * directly must call Update itself for the change to be heard. The Transfer bodies are templates,
 * so they stay here where code that instantiates them can see them.
 */
#pragma once

// The built-in effect components: each owns one kit DSP unit of a fixed type and pushes its
// serialized parameters into it.

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Serialize/CurveTransfers.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"

#include <cstdint>

// Subclasses supply m_Type and Update; creation, bypass and release are handled here. The type has
// to be set before the first GetOrCreateDSP, as an existing unit is not rebuilt when it changes.
class AudioFilter : public Behaviour
{
    DECLARE_OBJECT_CLASS(AudioFilter, Behaviour)
    DECLARE_OBJECT_SERIALIZE()
public:
    AudioFilter(MemLabelId label, ObjectCreationMode mode);

    void PreDestroyCleanup() override;
    void OnLoaded(int mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Creates the unit when audio runs and there is none yet (bypassed while disabled).
    plat::audiokit::DSP* GetOrCreateDSP();
    // Creates nothing: null until GetOrCreateDSP has succeeded, and null again after ReleaseDSP.
    // The filter keeps ownership.
    plat::audiokit::DSP* GetDSP() const { return m_DSP; }
    void ReleaseDSP();
    // Pushes the parameters into the unit.
    virtual void Update() {}

protected:
    void SetParameter(int index, float value);
    // A kit DSP type constant, set in each subclass constructor.
    int m_Type;
    // Owned by this component and given back in ReleaseDSP, which PreDestroyCleanup calls.
    plat::audiokit::DSP* m_DSP;
};

// Keeps its cutoff as a level on a curve, not as a frequency, unlike the high-pass filter.
class AudioLowPassFilter : public AudioFilter
{
    DECLARE_OBJECT_CLASS(AudioLowPassFilter, AudioFilter)
    DECLARE_OBJECT_SERIALIZE()
public:
    AudioLowPassFilter(MemLabelId label, ObjectCreationMode mode);
    void OnLoaded(int mode) override;
    void Reset() override;
    void CheckConsistency() override;
    void Update() override;
    // 10 + 21990 x the curve's first key value (at most 1; 10 Hz when negative).
    float GetCutoffFrequency() const;
    void SetCutoffFrequency(float hz);
    // The cutoff for a curve value, as the source's distance curve drives it.
    static float CutoffForLevel(float level);
    const AnimationCurve& GetCurve() const { return m_LowpassLevelCustomCurve; }

    // From 1 to 10 after CheckConsistency.
    float m_LowpassResonanceQ;
    // Values are levels, with 0 to 1 covering 10 to 22000 Hz. Key times are fractions of the
    // source's maximum distance once any rescale is done.
    AnimationCurve m_LowpassLevelCustomCurve;
    // True while the key times are still world distances. Transfer does not carry it.
    bool m_NeedsCurveRescale;
};

class AudioHighPassFilter : public AudioFilter
{
    DECLARE_OBJECT_CLASS(AudioHighPassFilter, AudioFilter)
    DECLARE_OBJECT_SERIALIZE()
public:
    AudioHighPassFilter(MemLabelId label, ObjectCreationMode mode);
    void Reset() override;
    void CheckConsistency() override;
    void Update() override;

    // In hertz, sent to the unit without conversion.
    float m_CutoffFrequency;
    float m_HighpassResonanceQ;
};

class AudioEchoFilter : public AudioFilter
{
    DECLARE_OBJECT_CLASS(AudioEchoFilter, AudioFilter)
    DECLARE_OBJECT_SERIALIZE()
public:
    AudioEchoFilter(MemLabelId label, ObjectCreationMode mode);
    void Reset() override;
    void CheckConsistency() override;
    void Update() override;

    // A whole number from 10 to 5000, turned into a float when pushed.
    uint32_t m_Delay;
    float m_DecayRatio;
    float m_DryMix;
    float m_WetMix;
};

class AudioDistortionFilter : public AudioFilter
{
    DECLARE_OBJECT_CLASS(AudioDistortionFilter, AudioFilter)
    DECLARE_OBJECT_SERIALIZE()
public:
    AudioDistortionFilter(MemLabelId label, ObjectCreationMode mode);
    void Reset() override;
    void CheckConsistency() override;
    void Update() override;

    float m_DistortionLevel;
};

class AudioChorusFilter : public AudioFilter
{
    DECLARE_OBJECT_CLASS(AudioChorusFilter, AudioFilter)
    DECLARE_OBJECT_SERIALIZE()
public:
    AudioChorusFilter(MemLabelId label, ObjectCreationMode mode);
    void Reset() override;
    void CheckConsistency() override;
    void Update() override;

    // The chorus fields are first set by Reset, which the constructor calls.
    float m_DryMix;
    float m_WetMix1;
    float m_WetMix2;
    float m_WetMix3;
    // From 0.1 to 100, and fractional, unlike the echo filter's delay.
    float m_Delay;
    float m_Rate;
    float m_Depth;
};

class AudioReverbFilter : public AudioFilter
{
    DECLARE_OBJECT_CLASS(AudioReverbFilter, AudioFilter)
    DECLARE_OBJECT_SERIALIZE()
public:
    // Equals the number of preset rows, so it is the first number without one and means that the
    // fields are used as they stand.
    static constexpr int kUserPreset = 27;

    AudioReverbFilter(MemLabelId label, ObjectCreationMode mode);
    void Reset() override;
    void CheckConsistency() override;
    void Update() override;
    // Rows 0 to 26 overwrite the fields and reach the unit at once; with other numbers the current
    // fields are pushed.
    void SetReverbPreset(int preset);

    // In parameter order.
    float m_DryLevel;
    float m_Room;
    float m_RoomHF;
    float m_DecayTime;
    float m_DecayHFRatio;
    float m_ReflectionsLevel;
    float m_ReflectionsDelay;
    float m_ReverbLevel;
    float m_ReverbDelay;
    float m_Diffusion;
    float m_Density;
    float m_HFReference;
    float m_RoomLF;
    float m_LFReference;
    int32_t m_ReverbPreset;

private:
    // Runs at each Update as well as on a change of preset.
    void ApplyPreset();
};

// The type and the unit are left out: the constructor sets the first, and the second is made at
// run time.
template<class TransferFunction>
void AudioFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

template<class TransferFunction>
void AudioLowPassFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_LowpassResonanceQ, "m_LowpassResonanceQ");
    // This name has no m_ prefix, unlike the others here. The transfer sees the string and not the
    // field's name, so it must stay as it is.
    transfer.Transfer(m_LowpassLevelCustomCurve, "lowpassLevelCustomCurve");
}

template<class TransferFunction>
void AudioHighPassFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_CutoffFrequency, "m_CutoffFrequency");
    transfer.Transfer(m_HighpassResonanceQ, "m_HighpassResonanceQ");
}

template<class TransferFunction>
void AudioEchoFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Delay, "m_Delay");
    transfer.Transfer(m_DecayRatio, "m_DecayRatio");
    // The wet mix goes before the dry mix, the reverse of the declaration; a transfer that works
    // by position depends on this.
    transfer.Transfer(m_WetMix, "m_WetMix");
    transfer.Transfer(m_DryMix, "m_DryMix");
}

template<class TransferFunction>
void AudioDistortionFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DistortionLevel, "m_DistortionLevel");
}

template<class TransferFunction>
void AudioChorusFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DryMix, "m_DryMix");
    transfer.Transfer(m_WetMix1, "m_WetMix1");
    transfer.Transfer(m_WetMix2, "m_WetMix2");
    transfer.Transfer(m_WetMix3, "m_WetMix3");
    transfer.Transfer(m_Delay, "m_Delay");
    transfer.Transfer(m_Rate, "m_Rate");
    transfer.Transfer(m_Depth, "m_Depth");
}

template<class TransferFunction>
void AudioReverbFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DryLevel, "m_DryLevel");
    transfer.Transfer(m_Room, "m_Room");
    transfer.Transfer(m_RoomHF, "m_RoomHF");
    transfer.Transfer(m_DecayTime, "m_DecayTime");
    transfer.Transfer(m_DecayHFRatio, "m_DecayHFRatio");
    transfer.Transfer(m_ReflectionsLevel, "m_ReflectionsLevel");
    transfer.Transfer(m_ReverbLevel, "m_ReverbLevel");
    transfer.Transfer(m_ReverbDelay, "m_ReverbDelay");
    transfer.Transfer(m_Diffusion, "m_Diffusion");
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_HFReference, "m_HFReference");
    transfer.Transfer(m_RoomLF, "m_RoomLF");
    transfer.Transfer(m_LFReference, "m_LFReference");
    // Comes after the other levels and not at its place in the parameter order, so this list
    // cannot be matched line by line with the array in Update.
    transfer.Transfer(m_ReflectionsDelay, "m_ReflectionsDelay");
    // When this holds a row number, the next Update replaces the values transferred above that the
    // row covers.
    transfer.Transfer(m_ReverbPreset, "m_ReverbPreset", 0x800000);
}
