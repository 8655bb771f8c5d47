/*
 * Checks that clip constants and the records they reach survive being stored and read back. The
 * usual path fills a value, writes it to bytes with its Transfer, builds a type tree from the same
 * Transfer, and reads the bytes through the binary reader and through the checked reader that
 * follows the tree. Older data is imitated by lowering a version in the tree while the bytes stay
 * as written. The clip tests repeat this through AnimationClip, where curve positions and counts
 * that do not fit the stored arrays are also dropped. Records live in blob allocators, so an
 * allocator must outlive each constant read from it. The last tests cover those allocators and the
 * first stored form of a curve binding.
 */
#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/Animation/avatar/AnimationHumanoidNames.h"
#include "Runtime/Animation/clips/ClipMuscleConstantTransfer.h"
#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Serialize/CommonStringTable.h"
#include "Runtime/Serialize/ObjectReading.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
using namespace vuzuriz;
using namespace vuzuriz::animation;

// The tree comes from the same Transfer that writes the bytes, so the two agree field by field
// until a test edits the tree. `value` is a non-const reference because Transfer is shared by
// readers and writers and is not a const member.
template<class T>
TypeTree MuscleTreeOf(T& value)
{
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    build.Transfer(value, "Base");
    return tree;
}

template<class T>
dynamic_array<uint8_t> MuscleBytesOf(T& value)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    BinaryWriteTransfer write(bytes, 0);
    write.Transfer(value, "Base");
    return bytes;
}

// Changes every node whose type name matches, nested ones included, and leaves the bytes alone.
// Data in today's layout is thus taken for older data, and any difference after the read comes
// from the version conversion.
void SetNodeVersion(TypeTree& tree, const char* type, int16_t version)
{
    for (int node = 0; node < tree.NodeCount(); ++node)
        if (std::strcmp(tree.Type(node), type) == 0)
            tree.Node(node).m_Version = version;
}

// A constant read by the checked reader over `tree`, its records from `allocator`.
ClipMuscleConstant* ReadChecked(const TypeTree& tree, const dynamic_array<uint8_t>& bytes, memory::Allocator& allocator)
{
    ClipMuscleConstant* constant = NewBlobRecord<ClipMuscleConstant>(allocator);
    // The scope must be open while the transfer runs: the constant's own record is already made,
    // but the records behind its offset pointers are built during the read, from whichever
    // allocator is current. Using the same one gives the root and its parts one lifetime.
    ScopedBlobTransferAllocator scope(&allocator);
    CheckedReadTransfer read(tree, bytes.data(), bytes.size(), 0);
    read.Transfer(*constant, "Base");
    return constant;
}

// Reads without a type tree, so the bytes must be in today's layout. The caller never deletes the
// result: it belongs to `allocator` and goes with it.
ClipMuscleConstant* ReadBinary(const dynamic_array<uint8_t>& bytes, memory::Allocator& allocator, bool* overrun = nullptr)
{
    // The root is allocated before anything the read builds, so in a fresh allocator it sits at
    // the very front. The one-buffer test relies on this when it compares the result with the
    // buffer's start.
    ClipMuscleConstant* constant = NewBlobRecord<ClipMuscleConstant>(allocator);
    ScopedBlobTransferAllocator scope(&allocator);
    BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
    read.Transfer(*constant, "Base");
    // Both directions of mismatch count: reading past the end, and stopping early with bytes left
    // over. Callers start their flag at true, so a false afterwards shows that it was really
    // written here.
    if (overrun != nullptr)
        *overrun = read.HasOverrun() || read.GetPosition() != bytes.size();
    return constant;
}

// A constant with a sampled clip, deltas, a reference pose, a binding and a human pose.
struct FilledConstant
{
    // Declared before the pointer and holding every record made in the constructor. Nothing else
    // owns those records, so `constant` and all it reaches end with this object.
    memory::ChainedAllocator allocator {kMemAnimation, 4096};
    ClipMuscleConstant* constant = nullptr;

    FilledConstant()
    {
        constant = NewBlobRecord<ClipMuscleConstant>(allocator);
        ClipMuscleConstant& c = *constant;
        // The values differ from the defaults and mostly from each other, so a field that is
        // skipped or read from a neighbour's place shows up. Array entries are mostly set at the
        // last index, which also catches an array that is cut short or shifted.
        c.m_StartTime = 0.25f;
        c.m_StopTime = 1.75f;
        c.m_AverageSpeed = math::float4(1, 2, 3, 0);
        c.m_AverageAngularSpeed = 0.5f;
        c.m_StartX.t = math::float4(4, 5, 6, 0);
        c.m_StopX.q = math::float4(0, 0.6f, 0, 0.8f);
        c.m_LoopTime = true;
        c.m_HeightFromFeet = true;
        c.m_StartAtOrigin = false;
        // Slot 0 names curve 2, the last of the three sampled curves, and slot 60, a body muscle
        // (42 to 96), names curve 0. Cutting any per-curve array to two entries therefore
        // invalidates slot 0 but leaves slot 60 usable, which the damage tests depend on.
        c.m_IndexArray[0] = 2;
        c.m_IndexArray[60] = 0;
        c.m_DeltaPose.m_DoFArray[54] = 0.125f;
        c.m_DeltaPose.m_GoalArray[3].m_WeightR = 0.75f;
        c.m_DeltaPose.m_TDoFArray[20] = math::float4(7, 8, 9, 0);
        c.m_DeltaPose.m_RightHandPose.m_DoFArray[19] = -0.5f;
        c.m_DeltaPose.m_RightHandPose.m_Grab = 0.375f;
        Clip* clip = NewBlobRecord<Clip>(allocator);
        c.m_Clip.Set(clip);
        // dataSize counts 32-bit words, not curves: three words (10, 11, 12) belong to one
        // streamed curve. With no dense curve and two constant ones the clip has 1 + 0 + 2 = 3
        // curves.
        clip->m_StreamedClip.dataSize = 3;
        clip->m_StreamedClip.data.Set(NewBlobArray<uint32_t>(allocator, 3));
        for (uint32_t i = 0; i < 3; ++i)
            clip->m_StreamedClip.data[i] = 10 + i;
        clip->m_StreamedClip.curveCount = 1;
        // Two frames of zero curves need no samples, so the null sample array is consistent.
        // Raising the dense curve count to 1 would ask for two samples that do not exist, which a
        // later test does on purpose.
        clip->m_DenseClip.m_FrameCount = 2;
        clip->m_DenseClip.m_SampleRate = 30;
        clip->m_ConstantClip.dataSize = 2;
        clip->m_ConstantClip.data.Set(NewBlobArray<float>(allocator, 2));
        clip->m_ConstantClip.data[1] = 2.5f;
        ValueArrayConstant* binding = NewBlobRecord<ValueArrayConstant>(allocator);
        binding->m_Count = 1;
        binding->m_ValueArray.Set(NewBlobArray<ValueConstant>(allocator, 1));
        binding->m_ValueArray[0].m_ID = 77;
        clip->m_Binding.Set(binding);
        // One start value and one reference value for each of the three sampled curves.
        c.m_ValueArrayDeltaCount = 3;
        c.m_ValueArrayDelta.Set(NewBlobArray<ValueDelta>(allocator, 3));
        c.m_ValueArrayDelta[1] = ValueDelta {3.0f, 4.0f};
        c.m_ValueArrayReferencePoseCount = 3;
        c.m_ValueArrayReferencePose.Set(NewBlobArray<float>(allocator, 3));
        c.m_ValueArrayReferencePose[0] = 6.5f;
    }
};

// Covers values set by FilledConstant and a few it leaves at their defaults. The ASSERT lines
// guard the pointers and counts used right after them; a failing one returns from this helper
// only, and the calling test goes on.
void ExpectSameAsFilled(const ClipMuscleConstant& c)
{
    EXPECT_EQ(0.25f, c.m_StartTime);
    EXPECT_EQ(1.75f, c.m_StopTime);
    EXPECT_EQ(3.0f, c.m_AverageSpeed.z);
    EXPECT_EQ(0.5f, c.m_AverageAngularSpeed);
    EXPECT_EQ(6.0f, c.m_StartX.t.z);
    EXPECT_EQ(0.8f, c.m_StopX.q.w);
    EXPECT_TRUE(c.m_LoopTime);
    EXPECT_TRUE(c.m_HeightFromFeet);
    EXPECT_FALSE(c.m_StartAtOrigin);
    // Never set by FilledConstant: its default is true, so this catches a reader that clears
    // switches it should have read.
    EXPECT_TRUE(c.m_KeepOriginalPositionY);
    EXPECT_EQ(2, c.m_IndexArray[0]);
    EXPECT_EQ(0, c.m_IndexArray[60]);
    // A slot that was not filled must come back as -1, not 0, because 0 is a valid curve position.
    EXPECT_EQ(-1, c.m_IndexArray[199]);
    EXPECT_EQ(0.125f, c.m_DeltaPose.m_DoFArray[54]);
    EXPECT_EQ(0.75f, c.m_DeltaPose.m_GoalArray[3].m_WeightR);
    EXPECT_EQ(9.0f, c.m_DeltaPose.m_TDoFArray[20].z);
    EXPECT_EQ(-0.5f, c.m_DeltaPose.m_RightHandPose.m_DoFArray[19]);
    EXPECT_EQ(0.375f, c.m_DeltaPose.m_RightHandPose.m_Grab);
    ASSERT_NE(nullptr, c.m_Clip.Get());
    const Clip& clip = *c.m_Clip;
    ASSERT_EQ(3u, clip.m_StreamedClip.dataSize);
    EXPECT_EQ(12u, clip.m_StreamedClip.data[2]);
    EXPECT_EQ(1u, clip.m_StreamedClip.curveCount);
    EXPECT_EQ(2, clip.m_DenseClip.m_FrameCount);
    EXPECT_EQ(30.0f, clip.m_DenseClip.m_SampleRate);
    // An array stored with a count of zero is left null by both readers, so code must go by the
    // count before touching the samples.
    EXPECT_TRUE(clip.m_DenseClip.m_SampleArray.IsNull());
    ASSERT_EQ(2u, clip.m_ConstantClip.dataSize);
    EXPECT_EQ(2.5f, clip.m_ConstantClip.data[1]);
    ASSERT_NE(nullptr, clip.m_Binding.Get());
    ASSERT_EQ(1u, clip.m_Binding->m_Count);
    EXPECT_EQ(77u, clip.m_Binding->m_ValueArray[0].m_ID);
    ASSERT_EQ(3u, c.m_ValueArrayDeltaCount);
    EXPECT_EQ(4.0f, c.m_ValueArrayDelta[1].m_Stop);
    ASSERT_EQ(3u, c.m_ValueArrayReferencePoseCount);
    EXPECT_EQ(6.5f, c.m_ValueArrayReferencePose[0]);
}

TEST(ClipMuscleConstantTests, ADefaultConstantKeepsItsDefaultsThroughBothReaders)
{
    ClipMuscleConstant source;
    const dynamic_array<uint8_t> bytes = MuscleBytesOf(source);
    TypeTree tree = MuscleTreeOf(source);
    memory::ChainedAllocator allocator(kMemAnimation, 4096);
    // Starts as true so that the expectation after the loop fails if ReadBinary never reports.
    bool overrun = true;
    for (ClipMuscleConstant* read : {ReadBinary(bytes, allocator, &overrun), ReadChecked(tree, bytes, allocator)})
    {
        EXPECT_EQ(0.0f, read->m_StartTime);
        EXPECT_EQ(1.0f, read->m_StopTime);
        for (int32_t slot : read->m_IndexArray)
            ASSERT_EQ(-1, slot);
        EXPECT_TRUE(read->m_StartAtOrigin);
        EXPECT_TRUE(read->m_KeepOriginalPositionY);
        EXPECT_FALSE(read->m_Mirror || read->m_LoopTime || read->m_LoopBlend || read->m_LoopBlendOrientation || read->m_LoopBlendPositionY ||
                     read->m_LoopBlendPositionXZ || read->m_KeepOriginalOrientation || read->m_KeepOriginalPositionXZ || read->m_HeightFromFeet);
        // Transforms must come back as identity, with Q.w and the scale at 1. A reader that zeroed
        // them would give a rotation that cannot be normalised and a scale that flattens the pose.
        EXPECT_EQ(1.0f, read->m_StartX.q.w);
        EXPECT_EQ(1.0f, read->m_DeltaPose.m_RootX.s.y);
    }
    EXPECT_FALSE(overrun);
    // The writer stores the record a null pointer would point to, and the binary reader
    // builds it.
    EXPECT_EQ(nullptr, source.m_Clip.Get());
    // After a round trip m_Clip is therefore not null even though the source had none. A null test
    // on m_Clip cannot tell whether the stored constant had curve data.
    EXPECT_NE(nullptr, ReadBinary(bytes, allocator)->m_Clip.Get());
}

// Comparing values alone would miss a field that writer and reader both leave out or both pad
// wrongly, so the total size is also worked out by hand from the stored layout.
TEST(ClipMuscleConstantTests, AFilledConstantRoundTripsEveryRecordItReaches)
{
    FilledConstant source;
    const dynamic_array<uint8_t> bytes = MuscleBytesOf(*source.constant);
    TypeTree tree = MuscleTreeOf(*source.constant);
    memory::ChainedAllocator allocator(kMemAnimation, 4096);
    bool overrun = true;
    ExpectSameAsFilled(*ReadBinary(bytes, allocator, &overrun));
    EXPECT_FALSE(overrun);
    ExpectSameAsFilled(*ReadChecked(tree, bytes, allocator));
    // Fixed-capacity arrays are written whole: 4 goals, 20 + 20 hand and 55 body muscles, 21
    // translations, 200 curve indices; vectors with an unused lane as three floats.
    const int xformBytes = 40;
    // Each static vector carries a 4-byte count before its elements. One goal is 40 + 24 = 64
    // bytes, one hand 40 + 4 + 80 + 16 = 140, and the whole pose 1088.
    const int goalBytes = xformBytes + 8 + 12 + 4;
    const int handBytes = xformBytes + 4 + 20 * 4 + 16;
    const int poseBytes = xformBytes + 12 + 16 + 4 + 4 * goalBytes + 2 * handBytes + 4 + 55 * 4 + 4 + 21 * 12;
    // In order: streamed (count, three words, curve count) 20, dense with an empty sample array
    // 20, constant 12, binding 16, together 68 bytes.
    const int clipBytes = (4 + 3 * 4 + 4) + (16 + 4) + (4 + 2 * 4) + (4 + 12);
    // 1088 + 160 + 12 + 68 + 24 + 804 + 28 + 16 + 12 = 2212 bytes. The last 12 are the eleven
    // switches at one byte each, padded to a multiple of four. A new stored field has to be added
    // to this sum.
    const int constantBytes = poseBytes + 4 * xformBytes + 12 + clipBytes + 6 * 4 + (4 + 200 * 4) + (4 + 3 * 8) + (4 + 3 * 4) + 12;
    EXPECT_EQ(size_t(constantBytes), bytes.size());
}

// A long array takes a heap block of its own, which can lie further from the records pointing to
// it than 32 bits reach (a large block is mapped apart from the small ones).
TEST(ClipMuscleConstantTests, ALongArrayInABlockOfItsOwnIsReadWhole)
{
    // 524288 floats take 2 MiB, far more than the 4096-byte blocks. The count is also above
    // kMaxClipCurveCount and still comes back whole: that limit is applied when an AnimationClip
    // takes a constant, not by the plain read used here.
    constexpr uint32_t kLong = 1u << 19;
    FilledConstant source;
    Clip& clip = *source.constant->m_Clip;
    clip.m_ConstantClip.dataSize = kLong;
    clip.m_ConstantClip.data.Set(NewBlobArray<float>(source.allocator, kLong));
    // The pattern repeats every 1000 entries; the last one, at index 524287, must read 287.
    for (uint32_t i = 0; i < kLong; ++i)
        clip.m_ConstantClip.data[i] = float(i % 1000);
    const dynamic_array<uint8_t> bytes = MuscleBytesOf(*source.constant);

    memory::ChainedAllocator allocator(kMemAnimation, 4096);
    bool overrun = true;
    const ClipMuscleConstant* read = ReadBinary(bytes, allocator, &overrun);
    EXPECT_FALSE(overrun);
    EXPECT_GT(allocator.GetBlockCount(), 1u);
    ASSERT_NE(nullptr, read->m_Clip.Get());
    const ConstantClip& constants = read->m_Clip->m_ConstantClip;
    ASSERT_EQ(kLong, constants.dataSize);
    EXPECT_EQ(float((kLong - 1) % 1000), constants.data[kLong - 1]);
    // The small records read before and after the long array are checked too, since their pointers
    // cross between blocks.
    EXPECT_EQ(12u, read->m_Clip->m_StreamedClip.data[2]);
    ASSERT_NE(nullptr, read->m_Clip->m_Binding.Get());
    EXPECT_EQ(77u, read->m_Clip->m_Binding->m_ValueArray[0].m_ID);
    EXPECT_EQ(4.0f, read->m_ValueArrayDelta[1].m_Stop);
    EXPECT_EQ(6.5f, read->m_ValueArrayReferencePose[0]);
}

// The same bytes are read as versions 1, 2 and 3. Version 1 takes the loop time switch from the
// loop blend switch, versions 1 and 2 also have their curve indices rearranged, and version 3 is
// taken as stored.
TEST(ClipMuscleConstantTests, OlderConstantsAreConvertedByTheirStoredVersion)
{
    struct Case
    {
        int16_t version;
        bool loopTimeFromBlend;
        bool indicesMoved;
    };
    const Case cases[] = {{1, true, true}, {2, false, true}, {3, false, false}};
    for (const Case& c : cases)
    {
        ClipMuscleConstant source;
        // The two switches are stored with opposite values, so a true m_LoopTime can only have
        // come from m_LoopBlend.
        source.m_LoopBlend = true;
        source.m_LoopTime = false;
        // Each slot stores its own number, so the value read back tells which stored slot it came
        // from.
        for (int k = 0; k < kHumanCurveSlotCount; ++k)
            source.m_IndexArray[k] = k;
        const dynamic_array<uint8_t> bytes = MuscleBytesOf(source);
        TypeTree tree = MuscleTreeOf(source);
        SetNodeVersion(tree, "ClipMuscleConstant", c.version);
        memory::ChainedAllocator allocator(kMemAnimation, 4096);
        const ClipMuscleConstant& read = *ReadChecked(tree, bytes, allocator);
        EXPECT_EQ(c.loopTimeFromBlend, read.m_LoopTime) << c.version;
        for (int k = 0; k <= 50; ++k)
            ASSERT_EQ(k, read.m_IndexArray[k]) << c.version;
        // For versions below 3, every slot from 51 up takes the value stored three places earlier:
        // slot 51 reads 48 and slot 199 reads 196. Slots up to 50 stay, so 48, 49 and 50 each
        // appear twice.
        for (int k = 51; k < kHumanCurveSlotCount; ++k)
            ASSERT_EQ(c.indicesMoved ? k - 3 : k, read.m_IndexArray[k]) << c.version << " at " << k;
    }
}

// A pose of another era: more goals than today's capacity and eight translations.
struct StoredPose
{
    // Supplies every field except the goals and translations, which come from the two arrays below
    // so that their stored counts can differ from those of HumanPose.
    human::HumanPose pose;
    human::HumanGoal goals[30];
    math::float4 translations[8];

    // Takes the type name of the real pose, so that the tree names the record HumanPose and
    // SetNodeVersion finds it under that name.
    static const char* GetTypeString() { return "HumanPose"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(pose.m_RootX, "m_RootX");
        TransferStoredFloat3(pose.m_LookAtPosition, "m_LookAtPosition", transfer);
        TransferStoredFloat4(pose.m_LookAtWeight, "m_LookAtWeight", transfer);
        // Fields must keep the order in which HumanPose reads them, because the binary reader has
        // no names to go by. The counts 30 and 8 are written in front of the elements and tell the
        // reader how many there are.
        TransferStaticVector(goals, 30, "m_GoalArray", transfer, [&transfer](human::HumanGoal& goal) { transfer.Transfer(goal, "data"); });
        transfer.Transfer(pose.m_LeftHandPose, "m_LeftHandPose");
        transfer.Transfer(pose.m_RightHandPose, "m_RightHandPose");
        TransferFloatStaticVector(pose.m_DoFArray, human::kMuscleCount, "m_DoFArray", transfer);
        TransferStaticVector(translations, 8, "m_TDoFArray", transfer, [&transfer](math::float4& item) { TransferStoredFloat3(item, "data", transfer); });
    }
};

TEST(ClipMuscleConstantTests, StoredPosesBeyondTheCapacitiesOrOfTheFirstVersionReadSafely)
{
    StoredPose stored;
    // Goal i carries weight i + 1, so the last goal that fits, index 3, must read 4. Surplus goals
    // must be consumed without being stored, or the hands and muscles after them would be read
    // from the wrong place.
    for (int i = 0; i < 30; ++i)
        stored.goals[i].m_WeightT = float(i + 1);
    for (int i = 0; i < 8; ++i)
        stored.translations[i] = math::float4(float(i + 1), 0, 0, 0);
    stored.pose.m_LeftHandPose.m_Grab = 0.5f;
    stored.pose.m_DoFArray[54] = 0.25f;
    const dynamic_array<uint8_t> bytes = MuscleBytesOf(stored);
    for (const int16_t version : {int16_t(1), int16_t(2)})
    {
        TypeTree tree = MuscleTreeOf(stored);
        SetNodeVersion(tree, "HumanPose", version);
        human::HumanPose read;
        // A value already in the target at an index past the eight stored translations. Version 2
        // leaves it alone, giving 9 at index 20, while version 1 clears it.
        read.m_TDoFArray[20] = math::float4(9, 9, 9, 0);
        CheckedReadTransfer checked(tree, bytes.data(), bytes.size(), 0);
        checked.Transfer(read, "Base");
        EXPECT_EQ(4.0f, read.m_GoalArray[3].m_WeightT) << version;
        EXPECT_EQ(0.5f, read.m_LeftHandPose.m_Grab) << version;
        EXPECT_EQ(0.25f, read.m_DoFArray[54]) << version;
        // A to H in 0..7: then 8..20 cleared, 17 = H, 13 = G, 9 = F, 5 = E.
        const float expected1[21] = {1, 2, 3, 4, 5, 5, 7, 8, 0, 6, 0, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0};
        const float expected2[21] = {1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9};
        for (int i = 0; i < 21; ++i)
            EXPECT_EQ(version == 1 ? expected1[i] : expected2[i], read.m_TDoFArray[i].x) << version << " at " << i;
    }
    human::HumanPose binary;
    BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
    read.Transfer(binary, "Base");
    // Ending exactly at the last byte shows that the 26 goals beyond the capacity of 4 were
    // skipped by their full size.
    EXPECT_EQ(bytes.size(), read.GetPosition());
    EXPECT_EQ(4.0f, binary.m_GoalArray[3].m_WeightT);
    EXPECT_EQ(0.5f, binary.m_LeftHandPose.m_Grab);
    EXPECT_EQ(8.0f, binary.m_TDoFArray[7].x);
}

class AnimationClipConstantTests : public GameObjectTest
{
protected:
    void RegisterTestClasses() override
    {
        Behaviour::RegisterClass();
        Motion::RegisterClass();
        AnimationClip::RegisterClass();
    }

    static dynamic_array<uint8_t> Write(AnimationClip& clip)
    {
        dynamic_array<uint8_t> bytes;
        BinaryWriteTransfer write(bytes, 0);
        clip.TransferWrite(write);
        return bytes;
    }

    static TypeTree Tree(AnimationClip& clip)
    {
        TypeTree tree;
        TypeTreeBuildTransfer build(tree, 0);
        clip.TransferGenerateTypeTree(build);
        return tree;
    }

    AnimationClip& ReadChecked(const TypeTree& tree, const dynamic_array<uint8_t>& bytes)
    {
        AnimationClip* copy = CreateObjectOfType<AnimationClip>();
        CheckedReadTransfer read(tree, bytes.data(), bytes.size(), 0);
        copy->TransferSafeRead(read);
        return *copy;
    }

    // Builds a two-key curve. `from` and `to` are key times, not values: the value runs from 0 to
    // 1 between them, so the curve contributes the range (from, to) to its clip.
    static FloatCurve Curve(const char* attribute, int32_t classID, float from, float to)
    {
        FloatCurve curve;
        curve.attribute = EngineString(attribute);
        curve.classID.classID = classID;
        const Keyframe keys[] = {Keyframe(from, 0.0f), Keyframe(to, 1.0f)};
        curve.curve.Assign(keys, keys + 2);
        return curve;
    }
};

// One source is compared with copies from both readers, so the motion queries must give the same
// answers whether the constant was set directly or loaded.
TEST_F(AnimationClipConstantTests, ClipsStoreTheirConstantAndAnswerTheMotionQueriesFromIt)
{
    AnimationClip& source = *CreateObjectOfType<AnimationClip>();
    source.GetFloatCurves().push_back(Curve("m_Alpha", 23, 0.0f, 1.0f));
    FilledConstant filled;
    source.SetMuscleConstant(*filled.constant);
    ASSERT_TRUE(source.HasMuscleConstant());
    ExpectSameAsFilled(*source.MuscleConstant());

    const dynamic_array<uint8_t> bytes = Write(source);
    AnimationClip& binary = *CreateObjectOfType<AnimationClip>();
    BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
    binary.TransferRead(read);
    EXPECT_EQ(bytes.size(), read.GetPosition());
    AnimationClip& checked = ReadChecked(Tree(source), bytes);
    for (AnimationClip* clip : {&source, &binary, &checked})
    {
        ASSERT_TRUE(clip->HasMuscleConstant());
        ExpectSameAsFilled(*clip->MuscleConstant());
        EXPECT_EQ(source.GetMuscleClipSize(), clip->GetMuscleClipSize());
        // Stop minus start time: 1.75 - 0.25. The float curve's (0, 1) has no part in it.
        EXPECT_FLOAT_EQ(1.5f, clip->QueryDuration());
        EXPECT_EQ(0.5f, clip->QueryAverageAngularSpeed());
        EXPECT_EQ(2.0f, clip->QueryAverageSpeed().y);
        // The first factor is the length of the average speed (1, 2, 3), the root of 1 + 4 + 9.
        EXPECT_FLOAT_EQ(std::sqrt(14.0f) * (1.0f + 0.0625f), clip->QueryApparentSpeed());
        EXPECT_TRUE(clip->QueryLooping());
        // Curve index 60 is a body muscle.
        EXPECT_TRUE(clip->QueryHumanMotion());
        // The constant's range (0.25, 1.75) widened by the curve's (0, 1).
        clip->MarkRangeStale();
        EXPECT_EQ(0.0f, clip->ComputeRange().first);
        EXPECT_EQ(1.75f, clip->ComputeRange().second);
    }

    // A legacy clip ranges over its curves only; a cleared clip has no constant left.
    checked.SetLegacy(true);
    // The range was computed just above with the constant included, so it has to be marked stale
    // before the legacy rule can show in the result.
    checked.MarkRangeStale();
    EXPECT_EQ(1.0f, checked.ComputeRange().second);
    binary.ClearAllCurves();
    EXPECT_FALSE(binary.HasMuscleConstant());
    EXPECT_EQ(0.0f, binary.QueryDuration());
    EXPECT_FALSE(binary.QueryLooping());
    // This clip answered 1.75 a moment ago, so clearing the curves must also discard the
    // remembered range. With neither curves nor a constant the range ends at 1.
    EXPECT_EQ(1.0f, binary.ComputeRange().second);
}

TEST_F(AnimationClipConstantTests, AClipStoredWithoutAConstantReadsAPlaceholderThatSaysNothing)
{
    AnimationClip& source = *CreateObjectOfType<AnimationClip>();
    // The curve ends at 0.5, short of the placeholder's stop time of 1, so the range check can
    // tell which of the two was used.
    source.GetFloatCurves().push_back(Curve("m_Alpha", 23, 0.0f, 0.5f));
    const dynamic_array<uint8_t> bytes = Write(source);
    AnimationClip& binary = *CreateObjectOfType<AnimationClip>();
    BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
    binary.TransferRead(read);
    for (AnimationClip* clip : {&binary, &ReadChecked(Tree(source), bytes)})
    {
        EXPECT_FALSE(clip->HasMuscleConstant());
        EXPECT_EQ(nullptr, clip->MuscleConstant());
        EXPECT_EQ(0.0f, clip->QueryDuration());
        EXPECT_FALSE(clip->QueryHumanMotion());
        // Not the placeholder's (0, 1).
        EXPECT_EQ(0.5f, clip->ComputeRange().second);
    }
}

// The first half cuts the data at many lengths. The second keeps all bytes but damages the stored
// size, which must not decide how much is read.
TEST_F(AnimationClipConstantTests, TruncatedClipsAndAHugeStoredSizeReadWithinTheirBytes)
{
    AnimationClip& source = *CreateObjectOfType<AnimationClip>();
    FilledConstant filled;
    source.SetMuscleConstant(*filled.constant);
    const dynamic_array<uint8_t> bytes = Write(source);
    // Every prefix reads without touching memory outside it, and whatever it read counts no
    // more elements than the bytes could hold.
    for (size_t length = 0; length < bytes.size(); length += 11)
    {
        AnimationClip* copy = CreateObjectOfType<AnimationClip>();
        BinaryReadTransfer read(bytes.data(), length, 0);
        copy->TransferRead(read);
        // Each length is shorter than the full data, so each of these reads has to report running
        // out, even when the cut falls between two fields.
        EXPECT_TRUE(read.HasOverrun()) << length;
        // A short prefix may end before the constant, and then there is none to check. When there
        // is one, its counts are compared with the prefix length, so a count taken from cut data
        // cannot claim more elements than could have been stored.
        if (const ClipMuscleConstant* constant = copy->MuscleConstant())
        {
            EXPECT_LE(constant->m_ValueArrayDeltaCount * sizeof(ValueDelta), length);
            if (const Clip* clip = constant->m_Clip.Get())
            {
                EXPECT_LE(clip->m_StreamedClip.dataSize * 4u, length);
            }
        }
        // Many copies are made in this loop, so each one is released before the next.
        DestroySingleObject(copy);
    }
    // An empty name, three switches, seven empty curve lists, the rate, the wrap mode and the
    // bounds come before the stored size.
    dynamic_array<uint8_t> damaged = bytes;
    // The parts are 4 (name length), 4 (three switches, padded), 28 (seven list counts), 4, 4 and
    // 24, so the size is at byte 68. A field added before it moves this offset.
    const size_t sizeAt = 4 + 4 + 7 * 4 + 4 + 4 + 24;
    uint32_t stored = 0;
    std::memcpy(&stored, &damaged[sizeAt], 4);
    // Proves that the offset really hits the size field before it is overwritten. Otherwise the
    // damage could land elsewhere and the test would prove nothing.
    ASSERT_EQ(source.GetMuscleClipSize(), stored);
    const uint32_t huge = 0xFFFFFFF0u;
    std::memcpy(&damaged[sizeAt], &huge, 4);
    AnimationClip& copy = *CreateObjectOfType<AnimationClip>();
    BinaryReadTransfer read(damaged.data(), damaged.size(), 0);
    copy.TransferRead(read);
    EXPECT_FALSE(read.HasOverrun());
    ASSERT_TRUE(copy.HasMuscleConstant());
    ExpectSameAsFilled(*copy.MuscleConstant());
}

// Each case damages one count or one slot and expects the load to give up only what no longer
// fits: one slot, or the dense frames, with everything else intact.
TEST_F(AnimationClipConstantTests, StoredCurvePositionsPastTheStoredValuesAreDroppedAtTheLoad)
{
    // The filled constant names curve 2 for the motion's T.x and curve 0 for a body muscle.
    struct Case
    {
        const char* name;
        void (*damage)(ClipMuscleConstant&);
        int32_t motionSlot;
        int32_t denseFrames;
        const char* message;
    };
    const Case cases[] = {
        {"fewer start values", [](ClipMuscleConstant& c) { c.m_ValueArrayDeltaCount = 2; }, -1, 2, "1 muscle curves past its stored values"},
        {"a shorter reference pose", [](ClipMuscleConstant& c) { c.m_ValueArrayReferencePoseCount = 2; }, -1, 2, "1 muscle curves"},
        {"fewer sampled curves", [](ClipMuscleConstant& c) { c.m_Clip->m_ConstantClip.dataSize = 1; }, -1, 2, "1 muscle curves"},
        {"a negative position", [](ClipMuscleConstant& c) { c.m_IndexArray[90] = -7; }, 2, 2, "1 muscle curves"},
        {"dense frames without samples", [](ClipMuscleConstant& c) { c.m_Clip->m_DenseClip.m_CurveCount = 1; }, 2, 0, "2 dense frames past its stored samples"},
    };
    for (const Case& c : cases)
    {
        AnimationClip& source = *CreateObjectOfType<AnimationClip>();
        FilledConstant filled;
        {
            // The undamaged constant must be accepted without an error. The capture closes here,
            // so it cannot add to the messages counted below.
            ScopedLogCapture logs;
            source.SetMuscleConstant(*filled.constant);
            EXPECT_TRUE(logs.Errors().empty()) << c.name;
        }
        // The damage is done after SetMuscleConstant, because that call repairs what it is given
        // and would undo it before anything was written.
        c.damage(*const_cast<ClipMuscleConstant*>(source.MuscleConstant()));
        const dynamic_array<uint8_t> bytes = Write(source);

        ScopedLogCapture logs;
        AnimationClip& binary = *CreateObjectOfType<AnimationClip>();
        BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
        binary.TransferRead(read);
        AnimationClip& checked = ReadChecked(Tree(source), bytes);
        AnimationClip& set = *CreateObjectOfType<AnimationClip>();
        // The third way in: setting a constant directly applies the same repair as the two
        // readers.
        set.SetMuscleConstant(*source.MuscleConstant());
        for (AnimationClip* clip : {&binary, &checked, &set})
        {
            const ClipMuscleConstant& constant = *clip->MuscleConstant();
            EXPECT_EQ(c.motionSlot, constant.m_IndexArray[kMotionSlot]) << c.name;
            EXPECT_EQ(0, constant.m_IndexArray[60]) << c.name;
            EXPECT_EQ(-1, constant.m_IndexArray[90]) << c.name;
            EXPECT_EQ(c.denseFrames, constant.m_Clip->m_DenseClip.m_FrameCount) << c.name;
            math::xform start;
            ClipStartX(start, constant, kMotionSlot);
            // With slot 0 at -1 the value falls back to 0; in the cases that keep the slot, the
            // start value of curve 2 is itself 0.
            EXPECT_EQ(0.0f, start.t.x) << c.name;
        }
        // One error for each of the three ways in, so the repair reports a clip once, not once per
        // dropped item.
        ASSERT_EQ(3u, logs.Errors().size()) << c.name;
        for (const std::string& error : logs.Errors())
            EXPECT_NE(std::string::npos, error.find(c.message)) << c.name << ": " << error;
    }
}

TEST_F(AnimationClipConstantTests, AClipClaimingMoreCurvesThanAnyClipHoldsIsLoadedWithoutThem)
{
    // Each count as read from a damaged file; the sampled values would be sized by their sum.
    struct Case
    {
        const char* name;
        uint32_t streamed, dense, constants;
        const char* message;
    };
    // Totals add the streamed, dense and constant counts: 2147483647 + 0 + 2, 1 + 40000 + 2, and
    // 4294967295 + 0 + 2. The last would wrap to 1 in 32 bits and pass the limit, so the sum has
    // to be formed in 64 bits.
    const Case cases[] = {
        {"streamed", 0x7FFFFFFFu, 0, 2, "stores 2147483649 curves, more than the 32767"},
        {"dense", 1, 40000, 2, "stores 40003 curves"},
        {"a sum that wraps", 0xFFFFFFFFu, 0, 2, "stores 4294967297 curves"},
    };
    for (const Case& c : cases)
    {
        AnimationClip& source = *CreateObjectOfType<AnimationClip>();
        FilledConstant filled;
        source.SetMuscleConstant(*filled.constant);
        Clip& damaged = *const_cast<ClipMuscleConstant*>(source.MuscleConstant())->m_Clip;
        damaged.m_StreamedClip.curveCount = c.streamed;
        damaged.m_DenseClip.m_CurveCount = c.dense;
        const dynamic_array<uint8_t> bytes = Write(source);

        ScopedLogCapture logs;
        AnimationClip& binary = *CreateObjectOfType<AnimationClip>();
        BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
        binary.TransferRead(read);
        // Only the curve counts are damaged, not the array lengths, so the bytes still read to the
        // end and what follows is due to the curve limit alone.
        ASSERT_FALSE(read.HasOverrun()) << c.name;
        const ClipMuscleConstant& constant = *binary.MuscleConstant();
        // All curves go, not just those above the limit, and the dense frames with them, since
        // there is nothing left for them to sample.
        EXPECT_EQ(0u, ClipCurveCount(*constant.m_Clip)) << c.name;
        EXPECT_EQ(0, constant.m_Clip->m_DenseClip.m_FrameCount) << c.name;
        // No slot is left pointing into the curves that went.
        EXPECT_EQ(-1, constant.m_IndexArray[kMotionSlot]) << c.name;
        EXPECT_EQ(-1, constant.m_IndexArray[60]) << c.name;
        ASSERT_FALSE(logs.Errors().empty()) << c.name;
        EXPECT_NE(std::string::npos, logs.Errors()[0].find(c.message)) << c.name << ": " << logs.Errors()[0];
        // Sampled as the animator samples it: nothing to read, nothing written.
        memory::VuzurizAllocator allocator(kMemAnimation);
        // Cache and output are sized by the curve count, here zero. Creating, sampling and
        // destroying them must work at that size, as a loaded clip of this kind can still be
        // played.
        StreamCache* cache = CreateStreamCache(*constant.m_Clip, ClipCurveCount(*constant.m_Clip), allocator);
        ClipOutput* output = CreateClipOutput(*constant.m_Clip, allocator);
        SampleClipCurves(*constant.m_Clip, 0.5f, *cache, *output);
        DestroyClipOutput(output, allocator);
        DestroyStreamCache(cache, allocator);
    }
}

TEST_F(AnimationClipConstantTests, HumanMotionWithoutAConstantIsSeenInTheAnimatorsFloatCurves)
{
    const dynamic_array<EngineString>* names = GetHumanCurveNames();
    ASSERT_NE(nullptr, names);
    struct Case
    {
        int curveIndex;
        int32_t classID;
        bool human;
    };
    // Slot 13 is the last of the root group and slot 14 the first foot goal, so motion and root
    // curves alone do not make a clip human. Slots 60 and 199 lie further in. The same name on
    // class 23 does not count, because only class 95 curves are looked at.
    const Case cases[] = {{13, 95, false}, {14, 95, true}, {60, 95, true}, {199, 95, true}, {60, 23, false}};
    for (const Case& c : cases)
    {
        AnimationClip& clip = *CreateObjectOfType<AnimationClip>();
        clip.GetFloatCurves().push_back(Curve((*names)[c.curveIndex].c_str(), c.classID, 0, 1));
        EXPECT_EQ(c.human, clip.QueryHumanMotion()) << c.curveIndex << " class " << c.classID;
    }
}

// Two curves that version 4 renames are stored beside one with the same name on another class,
// which keeps its name whatever the version.
TEST_F(AnimationClipConstantTests, OlderClipsTakeTheirKindAndRootCurveNamesFromTheirVersion)
{
    AnimationClip& source = *CreateObjectOfType<AnimationClip>();
    source.GetFloatCurves().push_back(Curve("MotionT.x", 95, 0, 1));
    source.GetFloatCurves().push_back(Curve("MotionQ.w", 95, 0, 1));
    source.GetFloatCurves().push_back(Curve("MotionT.x", 23, 0, 1));
    const dynamic_array<uint8_t> bytes = Write(source);
    struct Case
    {
        int16_t version;
        bool legacy;
        bool renamed;
    };
    // Without "m_AnimationType" a version-5 clip was legacy.
    const Case cases[] = {{4, true, true}, {5, true, false}, {6, false, false}};
    for (const Case& c : cases)
    {
        TypeTree tree = Tree(source);
        // Node 0 is the clip itself; the records nested in it keep their versions, so only the
        // clip's own conversion runs.
        tree.Node(0).m_Version = c.version;
        AnimationClip& read = ReadChecked(tree, bytes);
        EXPECT_EQ(c.legacy, read.QueryLegacy()) << c.version;
        ASSERT_EQ(3u, read.GetFloatCurves().size());
        EXPECT_STREQ(c.renamed ? "RootT.x" : "MotionT.x", read.GetFloatCurves()[0].attribute.c_str()) << c.version;
        EXPECT_STREQ(c.renamed ? "RootQ.w" : "MotionQ.w", read.GetFloatCurves()[1].attribute.c_str()) << c.version;
        EXPECT_STREQ("MotionT.x", read.GetFloatCurves()[2].attribute.c_str()) << c.version;
    }
}

// The steps share one allocator, so each offset depends on those before it. A refused request must
// not move the cursor: the 48 bytes fail at 20, and the next 44 still start at 20 and end at 64.
TEST(BlobAllocatorTests, AnInPlaceAllocatorFillsItsBufferFrontToBackAndRefusesWhatDoesNotFit)
{
    // Aligned to 16, the largest alignment asked for, so the offsets expected in the table do not
    // depend on where the stack puts the buffer.
    alignas(16) uint8_t buffer[64];
    struct Step
    {
        size_t size;
        size_t alignment;
        ptrdiff_t expected; // offset in the buffer, -1 for a refusal
    };
    const Step steps[] = {
        {10, 4, 0},
        {4, 16, 16}, // aligned up past the first block
        {48, 4, -1}, // would end at 68: refused, the cursor stays at 20
        {44, 4, 20}, // ends exactly at the buffer's end
        {1, 1, -1},  // one byte more
        {0, 1, 64},  // nothing left, but nothing asked
    };
    memory::InPlaceAllocator allocator(buffer, sizeof(buffer));
    for (const Step& step : steps)
    {
        void* block = allocator.Allocate(step.size, step.alignment);
        if (step.expected < 0)
            EXPECT_EQ(nullptr, block) << step.size;
        else
            EXPECT_EQ(static_cast<void*>(buffer + step.expected), block) << step.size;
    }
}

TEST(BlobAllocatorTests, AConstantReadIntoOneBufferStaysWholeWhenMovedByteForByte)
{
    FilledConstant source;
    const dynamic_array<uint8_t> bytes = MuscleBytesOf(*source.constant);
    alignas(16) static uint8_t first[8192];
    alignas(16) static uint8_t moved[8192];
    memory::InPlaceAllocator allocator(first, sizeof(first));
    const ClipMuscleConstant* read = ReadBinary(bytes, allocator);
    // The constant is the first thing allocated, so it starts the buffer and its copy can be found
    // at the start of `moved`.
    ASSERT_EQ(static_cast<const void*>(first), static_cast<const void*>(read));
    ExpectSameAsFilled(*read);
    // Every reference inside is relative, so the moved bytes are a whole constant.
    std::memcpy(moved, first, sizeof(first));
    // Clearing the old bytes exposes any reference that still points into `first`: it would read
    // zeros and fail the comparison, where intact bytes would hide it.
    std::memset(first, 0, sizeof(first));
    ExpectSameAsFilled(*reinterpret_cast<const ClipMuscleConstant*>(moved));
    // The index array alone takes 800 bytes, so the record cannot fit in 64 and the allocator has
    // to answer null.
    memory::InPlaceAllocator tooSmall(first, 64);
    EXPECT_EQ(nullptr, tooSmall.Allocate(sizeof(ClipMuscleConstant), 16));
}
// One chain runs through all steps, so the order matters and the block count carries over from
// step to step.
TEST(BlobAllocatorTests, AChainedAllocatorGrowsByWholeBlocksAndARefusedBlockChangesNothing)
{
    // Past this the memory manager refuses a block.
    const size_t tooLarge = 4294901760u;
    memory::ChainedAllocator chain(kMemAnimation);
    struct Step
    {
        const char* what;
        size_t reserve; // 0: allocate instead
        size_t size;
        size_t alignment;
        bool granted;
        size_t blocks;
        // Checked only when true. A false makes no claim about the address; the block count shows
        // whether a new block was taken.
        bool sameBlock; // follows the previous block in the same block
    };
    // The first two requests use 40 + 4056 = 4096 bytes, a whole default block, so a single byte
    // more opens the second. A request above 4096 gets a block of exactly its size, and so does a
    // reserve. After a refusal the current block is still in use, and the next 8 bytes follow the
    // 4 taken before it.
    const Step steps[] = {
        {"first block", 0, 40, 4, true, 1, false},
        {"fills the default block", 0, 4096 - 40, 4, true, 1, true},
        {"one byte more", 0, 1, 1, true, 2, false},
        {"larger than a block", 0, 5000, 16, true, 3, false},
        {"that block held exactly its size", 0, 4, 4, true, 4, false},
        {"refused block", 0, tooLarge, 16, false, 4, false},
        {"after the refusal", 0, 8, 4, true, 4, true},
        {"refused reserve", tooLarge, 0, 0, false, 4, false},
        {"after the refused reserve", 0, 8, 4, true, 4, true},
        {"reserve", 64, 0, 0, false, 5, false},
        {"inside the reserve", 0, 64, 16, true, 5, false},
        {"past the reserve", 0, 1, 1, true, 6, false},
        {"aligned past its header", 0, 4096, 64, true, 7, false},
    };
    // Survives refused and reserve steps unchanged, so a later step can show that the cursor did
    // not move in between.
    const uint8_t* previousEnd = nullptr;
    for (const Step& step : steps)
    {
        ScopedLogCapture log;
        if (step.reserve != 0)
            chain.Reserve(step.reserve);
        else
        {
            uint8_t* block = static_cast<uint8_t*>(chain.Allocate(step.size, step.alignment));
            EXPECT_EQ(step.granted, block != nullptr) << step.what;
            if (block != nullptr)
            {
                EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % step.alignment) << step.what;
                if (step.sameBlock)
                {
                    EXPECT_EQ(previousEnd, block) << step.what;
                }
                std::memset(block, 0xA5, step.size); // the sanitizer checks that it is all there
                previousEnd = block + step.size;
            }
        }
        EXPECT_EQ(step.blocks, chain.GetBlockCount()) << step.what;
        if (step.size == tooLarge || step.reserve == tooLarge)
        {
            // The whole list is compared, so a refusal must log this message once and nothing
            // besides.
            EXPECT_EQ(std::vector<std::string> {"Overflow in memory allocator."}, log.Messages()) << step.what;
        }
    }
    chain.Reset();
    EXPECT_EQ(0u, chain.GetBlockCount());
    // Reserving nothing takes no block, and the chain is still usable after Reset.
    chain.Reserve(0);
    EXPECT_EQ(0u, chain.GetBlockCount());
    EXPECT_NE(nullptr, chain.Allocate(16, 16));
    EXPECT_EQ(1u, chain.GetBlockCount());
}
// Checks that the reported ranges can stand for the chain's contents: every allocation lies whole
// inside one of them, and no unused tail is counted in the last.
TEST(BlobAllocatorTests, AChainedAllocatorsUsedRangesHoldEveryAllocationAndEndAtItsCursor)
{
    memory::ChainedAllocator chain(kMemAnimation, 256);
    std::vector<std::pair<const void*, size_t>> ranges;
    chain.CollectUsedRanges(ranges);
    EXPECT_TRUE(ranges.empty());
    // A reserved block nothing was taken from yet holds nothing.
    chain.Reserve(128);
    chain.CollectUsedRanges(ranges);
    EXPECT_TRUE(ranges.empty());
    std::vector<std::pair<const uint8_t*, size_t>> taken;
    // At 8-byte alignment the 20 bytes start at 104 and end at 124, inside the 128 reserved. The
    // 200 and the 300, which exceeds the block size of 256, then force further blocks, so the
    // ranges span several.
    for (size_t size : {100, 20, 200, 300, 8})
        taken.emplace_back(static_cast<const uint8_t*>(chain.Allocate(size, 8)), size);
    chain.CollectUsedRanges(ranges);
    EXPECT_EQ(chain.GetBlockCount(), ranges.size());
    for (const auto& [at, size] : taken)
    {
        // An allocation has to fit in a single range; being covered by two neighbouring ones would
        // not count.
        const bool inside = std::any_of(ranges.begin(), ranges.end(), [&](const std::pair<const void*, size_t>& range) {
            const uint8_t* first = static_cast<const uint8_t*>(range.first);
            return at >= first && at + size <= first + range.second;
        });
        EXPECT_TRUE(inside) << size;
    }
    // The last block's range ends where the last allocation does.
    const auto& last = ranges.back();
    EXPECT_EQ(taken.back().first + taken.back().second, static_cast<const uint8_t*>(last.first) + last.second);
    chain.Reset();
    // Emptied first, so any entry found afterwards can only come from the call on the reset chain.
    ranges.clear();
    chain.CollectUsedRanges(ranges);
    EXPECT_TRUE(ranges.empty());
}
// A binding as the first form stored it: the class as a class record named "classID".
struct FirstFormBinding
{
    uint32_t path = 0;
    uint32_t attribute = 0;
    PPtr<Object> script;
    int32_t classID = -1;
    // When false the field is missing from both tree and bytes, since both come from this
    // Transfer.
    bool withClass = true;
    uint8_t customType = 0;
    uint8_t isPPtrCurve = 0;

    static const char* GetTypeString() { return "GenericBinding"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Marks the record as the first form, which makes the reader look for the class under its
        // old name and type.
        transfer.SetVersion(1);
        transfer.Transfer(path, "path");
        transfer.Transfer(attribute, "attribute");
        transfer.Transfer(script, "script");
        if (withClass)
            transfer.Transfer(classID, "classID");
        transfer.Transfer(customType, "customType");
        transfer.Transfer(isPPtrCurve, "isPPtrCurve");
        // The two single-byte fields before it leave the record off a 4-byte boundary, so padding
        // is written here.
        transfer.Align();
    }
};

// The reader has to accept the class as a class record or as a plain integer, and to leave it
// alone when it is not stored.
TEST(ClipBindingFormTests, BindingsOfTheFirstFormTakeTheirClassFromTheClassRecord)
{
    RegisterStandardConversions();
    const char* common = GetCommonStringTable();
    uint32_t classRecordType = 0;
    // The table holds zero-terminated strings back to back, so each step goes over one string and
    // its terminator. A type name from this table is kept as its offset with kCommonStringBit set,
    // which also makes any match non-zero, even at offset 0.
    for (uint32_t at = 0; at < kCommonStringTableSize; at += uint32_t(std::strlen(common + at)) + 1)
        if (std::strcmp(common + at, "Type*") == 0)
            classRecordType = kCommonStringBit | at;
    ASSERT_NE(0u, classRecordType);
    struct Case
    {
        const char* what;
        int32_t stored;
        bool withClass;
        bool asClassRecord; // else stored as a plain "int", converted
        int32_t expected;   // the binding held 33 before the read
    };
    const Case cases[] = {
        {"no class", -1, true, true, -1},
        {"a registered class", 74, true, true, 74},
        {"a class no one registered", 9999, true, true, 9999},
        {"converted from an integer", 9998, true, false, 9998},
        {"converted from an integer, no class", -1, true, false, -1},
        {"no field", 0, false, true, 33},
    };
    for (const Case& c : cases)
    {
        FirstFormBinding stored;
        stored.path = 0x1234;
        stored.attribute = 0xBEEF;
        stored.classID = c.stored;
        stored.withClass = c.withClass;
        stored.customType = 7;
        stored.isPPtrCurve = 1;
        TypeTree tree;
        TypeTreeBuildTransfer build(tree, 0);
        build.Transfer(stored, "Base");
        // Only the type name in the tree changes; the stored field is still the same 32-bit
        // integer. Cases that skip this step stay an "int" and go through a conversion.
        if (c.asClassRecord)
            for (int node = 0; node < tree.NodeCount(); ++node)
                if (std::strcmp(tree.Name(node), "classID") == 0)
                    tree.Node(node).m_Type = classRecordType;
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        BinaryWriteTransfer write(bytes, 0);
        write.Transfer(stored, "Base");

        GenericBinding read;
        // A mark that shows whether the read wrote the field: it must survive when no class is
        // stored, while a stored -1 must replace it.
        read.classID = 33;
        CheckedReadTransfer transfer(tree, bytes.data(), bytes.size(), 0);
        transfer.Transfer(read, "Base");
        EXPECT_EQ(c.expected, read.classID) << c.what;
        EXPECT_EQ(0x1234u, read.path) << c.what;
        EXPECT_EQ(0xBEEFu, read.attribute) << c.what;
        EXPECT_EQ(7, read.customType) << c.what;
        EXPECT_TRUE(read.isPPtrCurve) << c.what;
    }
}
}
