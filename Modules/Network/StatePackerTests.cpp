#include "Modules/Network/StatePacker.h"
#include "Platform/RakNet/BitStream.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
std::vector<uint8_t> Plain(std::initializer_list<float> values)
{
    std::vector<uint8_t> bytes(values.size() * 4);
    std::memcpy(bytes.data(), values.begin(), bytes.size());
    return bytes;
}

TEST(StatePacker, DeltaCostsOneBitPerUnchangedValue)
{
    const int32_t stored = 7;
    std::vector<uint8_t> reference(4);
    std::memcpy(reference.data(), &stored, 4);

    RakNet::BitStream same;
    std::vector<uint8_t> sameState;
    int32_t value = 7;
    StatePacker unchanged(same, &sameState, reference.data(), 4, false);
    unchanged.Serialize(value);
    EXPECT_EQ(1u, same.GetNumberOfBitsUsed());
    EXPECT_FALSE(unchanged.HasChanged());
    EXPECT_EQ(reference, sameState);

    RakNet::BitStream moved;
    std::vector<uint8_t> movedState;
    value = 8;
    StatePacker changed(moved, &movedState, reference.data(), 4, false);
    changed.Serialize(value);
    EXPECT_EQ(33u, moved.GetNumberOfBitsUsed());
    EXPECT_TRUE(changed.HasChanged());
}

TEST(StatePacker, FloatsWithinToleranceKeepTheReferenceSoDriftsAddUp)
{
    std::vector<uint8_t> reference = Plain({1.0f});
    float value = 1.000005f;
    for (int pass = 0; pass < 2; ++pass)
    {
        RakNet::BitStream stream;
        std::vector<uint8_t> newState;
        StatePacker packer(stream, &newState, reference.data(), static_cast<int>(reference.size()), false);
        packer.Serialize(value, 0.00001f);
        if (pass == 0)
        {
            EXPECT_FALSE(packer.HasChanged());
            EXPECT_EQ(reference, newState);
            value += 0.000006f;
        }
        else
        {
            EXPECT_TRUE(packer.HasChanged());
            EXPECT_EQ(Plain({value}), newState);
        }
        reference = newState;
    }
}

TEST(StatePacker, WithoutDeltaEveryValueGoesInFull)
{
    RakNet::BitStream stream;
    Vector3f position(1, 2, 3);
    bool flag = true;
    StatePacker packer(stream, nullptr, nullptr, 0, false);
    packer.Serialize(position, 0.1f);
    packer.Serialize(flag);
    EXPECT_EQ(97u, stream.GetNumberOfBitsUsed());
    EXPECT_TRUE(packer.HasChanged());
}

TEST(StatePacker, ReadsBackWhatWasWrittenAgainstTheSameReference)
{
    const std::vector<uint8_t> reference = Plain({1, 2, 3, 0, 0, 0, 1});
    RakNet::BitStream stream;
    std::vector<uint8_t> written;
    Vector3f position(1, 2.5f, 3);
    Quaternionf rotation(0, 0, 0, 1);
    NetworkViewID id = NetworkViewID::Allocated(77);
    StatePacker writer(stream, &written, reference.data(), static_cast<int>(reference.size()), false);
    writer.Serialize(position, 0.00001f);
    writer.Serialize(rotation, 0.0001f);
    writer.Serialize(id);

    std::vector<uint8_t> read;
    Vector3f readPosition(9, 9, 9);
    Quaternionf readRotation(9, 9, 9, 9);
    NetworkViewID readID;
    StatePacker reader(stream, &read, reference.data(), static_cast<int>(reference.size()), true);
    reader.Serialize(readPosition, 0.00001f);
    reader.Serialize(readRotation, 0.0001f);
    reader.Serialize(readID);
    EXPECT_TRUE(reader.IsOk());
    EXPECT_EQ(position, readPosition);
    EXPECT_EQ(rotation.w, readRotation.w);
    EXPECT_EQ(id, readID);
    EXPECT_EQ(written, read);
}

TEST(StatePacker, MissingBitsClearOkAndTakeTheReference)
{
    const std::vector<uint8_t> reference = Plain({4.0f});
    RakNet::BitStream truncated;
    truncated.Write1();
    truncated.WriteBits(0, 10);
    std::vector<uint8_t> read;
    float value = 0;
    StatePacker reader(truncated, &read, reference.data(), 4, true);
    reader.Serialize(value, 0);
    EXPECT_FALSE(reader.IsOk());
    EXPECT_EQ(4.0f, value);

    RakNet::BitStream empty;
    int32_t beyond = 5;
    StatePacker plain(empty, nullptr, nullptr, 0, true);
    plain.Serialize(beyond);
    EXPECT_FALSE(plain.IsOk());
}

TEST(StatePacker, ReferencePastItsEndReadsAsZero)
{
    RakNet::BitStream stream;
    stream.Write0();
    std::vector<uint8_t> read;
    float value = 3;
    StatePacker reader(stream, &read, nullptr, 0, true);
    reader.Serialize(value, 0);
    EXPECT_TRUE(reader.IsOk());
    EXPECT_EQ(0.0f, value);
}

// The plain layout of a block: its 4-byte length, then its bytes.
std::vector<uint8_t> PlainBlock(const std::string& text)
{
    std::vector<uint8_t> bytes(4 + text.size());
    const int32_t length = static_cast<int32_t>(text.size());
    std::memcpy(bytes.data(), &length, 4);
    std::memcpy(bytes.data() + 4, text.data(), text.size());
    return bytes;
}

TEST(StatePacker, BlocksCostOneBitWhenTheyEqualTheReference)
{
    struct Case
    {
        const char* name;
        bool delta;
        std::string reference;
        std::string block;
        size_t bits;
        bool changed;
    };
    const Case cases[] = {
        {"same", true, "abcd", "abcd", 1, false},
        {"other bytes", true, "abcd", "abce", 33, true},
        {"other length", true, "abc", "abcd", 33, true},
        {"no reference", true, "", "abcd", 33, true},
        {"without delta", false, "abcd", "abcd", 32, true},
    };
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> reference = c.reference.empty() ? std::vector<uint8_t>() : PlainBlock(c.reference);
        std::vector<uint8_t> written(c.block.begin(), c.block.end());
        RakNet::BitStream stream;
        std::vector<uint8_t> newState;
        StatePacker writer(stream, c.delta ? &newState : nullptr, reference.data(), static_cast<int>(reference.size()), false);
        writer.Serialize(written.data(), static_cast<int>(written.size()));
        EXPECT_EQ(c.bits, stream.GetNumberOfBitsUsed()) << c.name;
        EXPECT_EQ(c.changed, writer.HasChanged()) << c.name;
        if (c.delta)
        {
            EXPECT_EQ(PlainBlock(c.block), newState) << c.name;
        }

        std::vector<uint8_t> read(c.block.size(), 0xEE);
        std::vector<uint8_t> readState;
        StatePacker reader(stream, c.delta ? &readState : nullptr, reference.data(), static_cast<int>(reference.size()), true);
        reader.Serialize(read.data(), static_cast<int>(read.size()));
        EXPECT_TRUE(reader.IsOk()) << c.name;
        EXPECT_EQ(std::string(read.begin(), read.end()), c.block) << c.name;
        if (c.delta)
        {
            EXPECT_EQ(newState, readState) << c.name;
        }
    }
}

TEST(StatePacker, ABlockPastTheReferenceReadsEmptyAndAMissingOneClearsOk)
{
    // The reference claims 8 bytes but holds 2: an unchanged block reads as zeros.
    std::vector<uint8_t> reference = PlainBlock("ab");
    const int32_t claimed = 8;
    std::memcpy(reference.data(), &claimed, 4);
    RakNet::BitStream same;
    same.Write0();
    std::vector<uint8_t> read(3, 0xEE);
    std::vector<uint8_t> readState;
    StatePacker reader(same, &readState, reference.data(), static_cast<int>(reference.size()), true);
    reader.Serialize(read.data(), 3);
    EXPECT_TRUE(reader.IsOk());
    EXPECT_EQ(std::vector<uint8_t>(3, 0), read);

    RakNet::BitStream cut;
    cut.Write1();
    cut.WriteBits(0x61, 8);
    std::vector<uint8_t> whole(4, 0xEE);
    const std::vector<uint8_t> full = PlainBlock("wxyz");
    StatePacker truncated(cut, &readState, full.data(), static_cast<int>(full.size()), true);
    truncated.Serialize(whole.data(), 4);
    EXPECT_FALSE(truncated.IsOk());
    EXPECT_EQ(std::string("wxyz"), std::string(whole.begin(), whole.end()));
}
}
