// Sources stored by older formats read into today's fields.
#include "Modules/Audio/Public/AudioTesting.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/CheckedReadTransfer.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"

namespace
{
// Writes the stored record with its type tree and reads it into the source.
template<class Stored>
void ReadInto(Stored& stored, AudioSource& source)
{
    // The tree is built from the stored struct, not from AudioSource, so the checked read meets
    // the old version number and field set. Source fields that the record lacks keep the values
    // they had before the read.
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    build.Transfer(stored, "Base");
    dynamic_array<uint8_t> bytes;
    BinaryWriteTransfer write(bytes, kSerializedFileTransfer);
    write.Transfer(stored, "Base");
    CheckedReadTransfer read(tree, bytes.data(), bytes.size(), kSerializedFileTransfer);
    source.TransferSafeRead(read);
}

// The first format: a rolloff factor between two volume limits.
struct Version1Source
{
    static const char* GetTypeString() { return "AudioSource"; }
    float volume = 1.0f, pitch = 1.0f, minVolume = 0.0f, maxVolume = 1.0f, rolloffFactor = 1.0f;
    bool loop = true;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // This number selects the TransferVersion1 branch in AudioSource::Transfer, which returns
        // before any of the later fields are read.
        transfer.SetVersion(1);
        transfer.Transfer(volume, "m_Volume");
        transfer.Transfer(pitch, "m_Pitch");
        transfer.Transfer(minVolume, "m_MinVolume");
        transfer.Transfer(maxVolume, "m_MaxVolume");
        transfer.Transfer(rolloffFactor, "m_RolloffFactor");
        transfer.Transfer(loop, "Loop");
    }
};

// A later format at the given version: curves over world distance up to version 2.
template<int Version>
struct CurvedSource
{
    static const char* GetTypeString() { return "AudioSource"; }
    float maxDistance = 50.0f;
    AnimationCurve rolloff;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(Version);
        // The source scales its curves by the MaxDistance it has just read, so this value sets the
        // expected key times: with 50, a key at 25 lands at 0.5.
        transfer.Transfer(maxDistance, "MaxDistance");
        transfer.Transfer(rolloff, "rolloffCustomCurve");
    }
};
}

class AudioSourceFormerVersionsTests : public AudioTests
{
};

TEST_F(AudioSourceFormerVersionsTests, TheFirstFormatsRolloffBecomesACustomCurveOverWorldDistance)
{
    AudioSource& source = AddComponentOf<AudioSource>(MakeObject("Old"));
    Version1Source stored;
    // A limit below 1 makes the clamp visible in the first keys.
    stored.maxVolume = 0.8f;
    ReadInto(stored, source);
    EXPECT_TRUE(source.WasLoadedFromOldVersion());
    EXPECT_EQ(AudioSource::kRolloffCustom, source.GetRolloffMode());
    EXPECT_TRUE(source.GetLoop());
    const AnimationCurve& curve = source.GetCustomRolloffCurve();
    // 0, then 0.1 doubling below 500 (13 keys), then 500.
    ASSERT_EQ(15, curve.GetKeyCount());
    EXPECT_FLOAT_EQ(0.0f, curve.GetKey(0).time);
    EXPECT_FLOAT_EQ(0.8f, curve.GetKey(0).value); // 1 / (1 + (0 - 1)) has no inverse: 1, held at the maximum
    EXPECT_FLOAT_EQ(0.0f, curve.GetKey(0).outSlope);
    EXPECT_FLOAT_EQ(0.8f, curve.GetKey(1).value);   // 1 / 0.1 held at the maximum
    // Key n, from 1 to 13, lies at 0.1 * 2^(n - 1), so key 4 is at 0.8 and key 5, at 1.6, is the
    // first whose gain falls below the limit.
    EXPECT_FLOAT_EQ(0.8f, curve.GetKey(4).value);   // at 0.8: 1.25 held
    EXPECT_FLOAT_EQ(0.625f, curve.GetKey(5).value); // at 1.6: 1 / 1.6
    EXPECT_FLOAT_EQ(1.6f, curve.GetKey(5).time);
    // Each slope is a one-sided difference over a tenth of the key's time: 0.16 at 1.6, so the
    // neighbours are 1.44 and 1.76. The in slope is about -0.434 and the out slope about -0.355.
    EXPECT_NEAR((1.0f / 1.6f - 1.0f / 1.44f) / 0.16f, curve.GetKey(5).inSlope, 1e-4);
    EXPECT_NEAR((1.0f / 1.76f - 1.0f / 1.6f) / 0.16f, curve.GetKey(5).outSlope, 1e-4);
    EXPECT_FLOAT_EQ(500.0f, curve.GetKey(14).time);
    EXPECT_FLOAT_EQ(0.002f, curve.GetKey(14).value);
}

TEST_F(AudioSourceFormerVersionsTests, SecondFormatCurvesAreBroughtToNormalizedDistanceAndOldSourcesTurn2D)
{
    struct Case
    {
        bool legacy3D;
        float blend;
    };
    for (const Case& c : {Case {false, 0.0f}, Case {true, 1.0f}})
    {
        AudioClip& clip = ToneClip(440.0f);
        clip.m_Legacy3D = c.legacy3D;
        AudioSource& source = AddComponentOf<AudioSource>(MakeObject("Second"));
        source.SetAudioClip(&clip);
        // Both cases start fully 3D, so a blend of 0 afterwards can only come from the conversion.
        source.SetSpatialBlend(1.0f);
        CurvedSource<2> stored;
        stored.rolloff.AddKey(Keyframe(25.0f, 0.5f));
        // Time shrinks by 50, so the slope must grow by 50 to keep the curve's shape: -0.02
        // becomes -1.
        stored.rolloff.GetKey(0).inSlope = -0.02f;
        ReadInto(stored, source);
        // This has to follow the read, which sets the old-version flag that lets CheckConsistency
        // turn the source 2D.
        source.CheckConsistency();
        const AnimationCurve& curve = source.GetCustomRolloffCurve();
        ASSERT_EQ(1, curve.GetKeyCount());
        EXPECT_FLOAT_EQ(0.5f, curve.GetKey(0).time);
        EXPECT_FLOAT_EQ(-1.0f, curve.GetKey(0).inSlope);
        EXPECT_FLOAT_EQ(c.blend, source.GetSpatialBlendCurve().GetKey(0).value) << c.legacy3D;
        EXPECT_FLOAT_EQ(c.blend, source.GetReverbZoneMixCurve().GetKey(0).value) << c.legacy3D;
    }
}

TEST_F(AudioSourceFormerVersionsTests, TheCurrentFormatKeepsItsCurvesAndItsBlend)
{
    AudioClip& clip = ToneClip(440.0f);
    AudioSource& source = AddComponentOf<AudioSource>(MakeObject("Current"));
    source.SetAudioClip(&clip);
    source.SetSpatialBlend(1.0f);
    // Version 4 is the one AudioSource::Transfer sets, so the flag stays false and the key stays
    // at 0.25; divided by the maximum distance of 50 it would be 0.005.
    CurvedSource<4> stored;
    stored.rolloff.AddKey(Keyframe(0.25f, 0.5f));
    ReadInto(stored, source);
    source.CheckConsistency();
    EXPECT_FALSE(source.WasLoadedFromOldVersion());
    EXPECT_FLOAT_EQ(0.25f, source.GetCustomRolloffCurve().GetKey(0).time);
    EXPECT_FLOAT_EQ(1.0f, source.GetSpatialBlendCurve().GetKey(0).value);
}
