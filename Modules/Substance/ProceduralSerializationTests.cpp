/*
 * Checks the byte layout and the read and write rules of procedural textures and materials, and
 * the value rules of material inputs. The round-trip tests build an object, turn it into bytes
 * with Written and load those into a second object with Read, so that a rule can be pinned to the
 * write or to the read. The others drive the remap walk, the checked read against a hand-built
 * type tree, the clamping and the animation directly. Writing can change the object being written,
 * so the order of writes and checks matters.
 */
#include "Modules/Substance/SubstanceTesting.h"

#include "Runtime/Serialize/CheckedReadTransfer.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

using namespace SubstanceTesting;

namespace
{
class ProceduralSerializationTests : public SubstanceTest
{
};

// Little-endian bytes as the format's tables give them.
struct Bytes
{
    // A string used as a byte buffer: it may hold zeros, and comparing two of them covers the full
    // length.
    std::string data;
    Bytes& I32(int32_t value)
    {
        // Lowest byte first whatever the host's own order, so 42 gives 2A 00 00 00. The unsigned
        // cast makes the shifts of a negative value plain bit moves.
        for (int i = 0; i < 4; ++i)
            data.push_back(char((uint32_t(value) >> (8 * i)) & 0xFF));
        return *this;
    }
    Bytes& U64(uint64_t value)
    {
        for (int i = 0; i < 8; ++i)
            data.push_back(char((value >> (8 * i)) & 0xFF));
        return *this;
    }
    Bytes& U8(uint8_t value)
    {
        data.push_back(char(value));
        return *this;
    }
    Bytes& F32(float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        return I32(int32_t(bits));
    }
};

// Takes a non-const object because TransferWrite can change it: a texture's format or a material's
// prototype name may differ after this call.
template<class T>
std::string Written(T& object)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    BinaryWriteTransfer write(bytes, 0);
    object.TransferWrite(write);
    // Copying by range keeps embedded zero bytes, where a C-string copy would stop at the first.
    return std::string(bytes.begin(), bytes.end());
}

// Loads into an object that already exists, so a field the read leaves alone keeps its earlier
// value. Some tests preset fields to make that visible.
template<class T>
void Read(T& object, const std::string& bytes)
{
    BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
    object.TransferRead(read);
}

TEST_F(ProceduralSerializationTests, ATextureWritesTheFieldsOfTheTableAndReadsThemBack)
{
    ProceduralTexture& texture = MakeTexture(kGrainOutput, "");
    texture.SubstanceMaterial().SetInstanceID(42);
    // A reference into the texture, so the check of the format further down sees what the write
    // did to it.
    ProceduralTextureRecord& record = texture.GetRecord();
    record.substanceTextureUID = 0x1122334455667788ull;
    record.type = 3;
    record.alphaSource = 2;
    record.alphaSourceUID = 0x0102030405060708ull;
    record.alphaSourceIsGrayscale = true;
    record.alphaSourceIsInverted = false;
    record.mipmaps = 1;
    record.format = 5;
    texture.GetBakedData().push_back(9);
    texture.GetBakedData().push_back(8);
    texture.GetBakedData().push_back(7);
    texture.GetBakedParameters() = {1, 1, 1, 4};

    const std::string bytes = Written(texture);
    Bytes after;
    // 48 bytes in all. The material reference takes twelve, 42 and then eight zero bytes, and the
    // two flags are followed by two bytes of padding before the next integer.
    after.I32(42).U64(0).U64(0x1122334455667788ull).I32(3).I32(2).U64(0x0102030405060708ull).U8(1).U8(0).U8(0).U8(0).I32(1).I32(5);
    Bytes tail;
    // The byte count, three bytes, one byte of padding to reach a multiple of four, then the four
    // baked parameters: 24 bytes.
    tail.I32(3).U8(9).U8(8).U8(7).U8(0).I32(1).I32(1).I32(1).I32(4);
    // The texture base: an empty name, the fallback format and flag, padding.
    const size_t base = 12, settings = 24;
    // 12 + 48 + 24 + 24 + 16 + 8 = 132 bytes. The 24 bytes of settings and the last 24 are only
    // counted here, not compared. This must be an ASSERT, since substr throws when its start lies
    // past the end of a short result.
    ASSERT_EQ(base + after.data.size() + settings + tail.data.size() + 16 + 8, bytes.size());
    EXPECT_EQ(after.data, bytes.substr(base, after.data.size()));
    EXPECT_EQ(tail.data, bytes.substr(base + after.data.size() + settings, tail.data.size()));
    // The Format rule runs after the write: 5 is written, the texture holds 0.
    EXPECT_EQ(0, record.format);

    ProceduralTexture& back = MakeTexture(0, "back");
    Read(back, bytes);
    EXPECT_EQ(42, back.SubstanceMaterial().GetInstanceID());
    EXPECT_EQ(0x1122334455667788ull, back.GetRecord().substanceTextureUID);
    EXPECT_EQ(2, back.GetRecord().alphaSource);
    // The bytes hold 5, so this 0 comes from the rule being applied on the read as well.
    EXPECT_EQ(0, back.GetRecord().format);
    EXPECT_EQ(3u, back.GetBakedData().size());
    EXPECT_EQ(4, back.GetBakedParameters().textureFormat);
}

TEST_F(ProceduralSerializationTests, AStoredFormatAboveThreeReadsAsZero)
{
    const struct
    {
        // Values from 0 to 3 survive; 4 and the negative -1 both fall outside that range and
        // become 0.
        int32_t stored, read;
    } cases[] = {{4, 0}, {-1, 0}, {3, 3}, {1, 1}, {0, 0}};
    for (const auto& c : cases)
    {
        ProceduralTexture& texture = MakeTexture(kGrainOutput, "");
        texture.GetRecord().format = c.stored;
        const std::string bytes = Written(texture);
        ProceduralTexture& back = MakeTexture(0, "back");
        // No case expects 2, so a read that left the field untouched would fail every case.
        back.GetRecord().format = 2;
        Read(back, bytes);
        EXPECT_EQ(c.read, back.GetRecord().format) << c.stored;
    }
}

TEST_F(ProceduralSerializationTests, BakedBytesReadBackAtExactlyTheirStoredSize)
{
    // Stored count, and the reading texture's bytes and spare capacity before the read.
    const struct
    {
        // The cases cover growing within spare capacity (2 bytes to 5 with room for 16), an exact
        // fit, shrinking from 9 to 3, emptying, and an unchanged size.
        size_t stored, before, capacity;
    } cases[] = {{5, 0, 0}, {5, 2, 16}, {5, 2, 5}, {3, 9, 9}, {0, 4, 8}, {4, 4, 4}};
    for (const auto& c : cases)
    {
        ProceduralTexture& texture = MakeTexture(kGrainOutput, "");
        for (size_t i = 0; i < c.stored; ++i)
            texture.GetBakedData().push_back(uint8_t(10 + i));
        const std::string bytes = Written(texture);
        // The count, the bytes and zero padding to four.
        const size_t padded = (c.stored + 3) / 4 * 4;
        // Counts back from the end, past 8 closing bytes, 32 bytes of parameters, the padded data
        // and the four-byte count. With 5 stored bytes that is 52 before the end.
        const size_t at = bytes.size() - 8 - 32 - padded - 4;
        // Compares only the lowest byte of the count, which is enough because the counts here are
        // tiny.
        EXPECT_EQ(int8_t(c.stored), bytes[at]) << c.stored;
        EXPECT_EQ(std::string(padded - c.stored, '\0'), bytes.substr(at + 4 + c.stored, padded - c.stored)) << c.stored;

        ProceduralTexture& back = MakeTexture(0, "back");
        dynamic_array<uint8_t>& baked = back.GetBakedData();
        // Dropping the old allocation first lets the reserve below set the starting capacity of
        // the case.
        baked.clear_dealloc();
        baked.reserve(c.capacity);
        // The filler 0xEE matches none of the expected values 10 to 14, so a leftover byte shows
        // up.
        baked.resize_initialized(c.before, 0xEE);
        Read(back, bytes);
        // Stops here on a wrong size, because the loop below indexes up to the stored count.
        ASSERT_EQ(c.stored, baked.size()) << c.stored << " " << c.before;
        // Capacity must match too: 5 bytes read into room for 16 must leave room for exactly 5.
        EXPECT_EQ(c.stored, baked.capacity()) << c.stored << " " << c.before;
        for (size_t i = 0; i < c.stored; ++i)
            EXPECT_EQ(uint8_t(10 + i), baked[i]);
        // The fields after the bytes are read from their own places.
        EXPECT_EQ(texture.GetBakedParameters().width, back.GetBakedParameters().width);
    }
}

TEST_F(ProceduralSerializationTests, TheRemapWalkSeesOnlyTheMaterialAndAppliesTheFormatRule)
{
    struct Recording : GenerateIDFunctor
    {
        int32_t GenerateInstanceID(int32_t instanceID, uint32_t) override
        {
            seen.push_back(instanceID);
            // The offset makes a written-back ID differ from the one seen, so 42 becomes 142 only
            // if the walk stores the result.
            return instanceID + 100;
        }
        std::vector<int32_t> seen;
    };
    for (const bool writeBack : {false, true})
    {
        ProceduralTexture& texture = MakeTexture(kGrainOutput, "");
        texture.SubstanceMaterial().SetInstanceID(42);
        texture.GetRecord().format = 7;
        Recording functor;
        RemapPPtrTransfer walk(0, writeBack, &functor);
        texture.TransferRemapPPtr(walk);
        // Exactly one entry: the walk visits the material reference once and reports no other
        // reference.
        EXPECT_EQ(std::vector<int32_t> {42}, functor.seen) << writeBack;
        EXPECT_EQ(writeBack ? 142 : 42, texture.SubstanceMaterial().GetInstanceID());
        // The format goes from 7 to 0 in both modes, so even a walk that does not write IDs back
        // can change the texture.
        EXPECT_EQ(0, texture.GetRecord().format) << writeBack;
    }
}

// Texture parameters as stored by data that has no "mipLevels".
struct StoredParametersWithoutMips
{
    // Gives the same type name as the real parameters, so that the tree built from this struct
    // describes an older shape of that type and not a different type.
    static const char* GetTypeString() { return "TextureParameters"; }
    int32_t width, height, textureFormat;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(width, "width");
        transfer.Transfer(height, "height");
        transfer.Transfer(textureFormat, "textureFormat");
    }
};

TEST_F(ProceduralSerializationTests, TheCheckedReadOfTextureParametersKeepsAMissingMemberAndSwapsBytes)
{
    StoredParametersWithoutMips stored {};
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    build.Transfer(stored, "Base");
    for (const bool bigEndian : {false, true})
    {
        std::string bytes;
        for (const uint32_t value : {0x01020304u, 0x00000200u, 0x0000004Bu})
            for (int i = 0; i < 4; ++i)
                bytes.push_back(char(value >> (bigEndian ? 8 * (3 - i) : 8 * i)));
        // The 7 is the value that must survive, as the tree has no such member. The three 9s must
        // all be overwritten.
        TextureParameters parameters {9, 9, 7, 9};
        // The swap flag is set for the big-endian bytes only, which takes the host to be
        // little-endian.
        CheckedReadTransfer read(tree, bytes.data(), bytes.size(), bigEndian ? uint32_t(kSwapEndianess) : 0u);
        read.Transfer(parameters, "Base");
        EXPECT_EQ(0x01020304, parameters.width) << bigEndian;
        EXPECT_EQ(0x200, parameters.height) << bigEndian;
        EXPECT_EQ(7, parameters.mipLevels) << bigEndian;
        // Comes from the third stored integer although it is the fourth member, which shows that
        // members are matched by name and not by position.
        EXPECT_EQ(0x4B, parameters.textureFormat) << bigEndian;
    }
}

TEST_F(ProceduralSerializationTests, AMaterialReadsBackWithItsFlagAndNameRules)
{
    ProceduralMaterial& material = MakeMaterial(kLoadingGenerateAndCache, "Stone");
    ProceduralMaterialData& data = material.GetData();
    // Left empty so that the first write has to fill it in from the material's name.
    data.prototypeName = "";
    data.inputs[1].flags = 0x5;
    data.inputs[1].enumValues.push_back(SubstanceEnumItem {3, EngineString("three")});
    data.inputs[2].alteredTexturesUID = {kGrainOutput, 7};
    const std::string bytes = Written(material);
    // The written flags keep 0x20000; the material does not.
    data.flags |= kMaterialCacheBlocked | kMaterialOldData;
    const std::string blocked = Written(material);
    // The bit was set just before the second write, so that write is what cleared it.
    EXPECT_EQ(0u, data.flags & kMaterialCacheBlocked);

    ProceduralMaterial* back = CreateObjectOfType<ProceduralMaterial>(kMemSubstance);
    back->Reset();
    back->SetName("Stone");
    Read(*back, blocked);
    const ProceduralMaterialData& read = back->GetData();
    EXPECT_EQ(kLoadingGenerateAndCache, read.loadingBehavior);
    EXPECT_EQ(0u, read.flags & (kMaterialCacheBlocked | kMaterialOldData));
    EXPECT_EQ(EngineString("Stone"), read.prototypeName);
    ASSERT_EQ(3u, read.inputs.size());
    // Set to 0x5 before the writes and read back as 0x9: bit 0 stays, while 0x4 is gone and 0x8 is
    // set.
    EXPECT_EQ(0x9u, read.inputs[1].flags);
    ASSERT_EQ(1u, read.inputs[1].enumValues.size());
    EXPECT_EQ(EngineString("three"), read.inputs[1].enumValues[0].text);
    // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ((std::set<uint32_t> {7, kGrainOutput}), read.inputs[2].alteredTexturesUID);
    EXPECT_EQ(EngineString("tint"), read.inputs[1].name);
    EXPECT_EQ(2u, back->GetTextures().size());
    EXPECT_EQ(Package().GetInstanceID(), back->SubstancePackage().GetInstanceID());
    // The write named the empty prototype after the material.
    EXPECT_EQ(EngineString("Stone"), data.prototypeName);
    EXPECT_LT(bytes.size(), blocked.size());
}

TEST_F(ProceduralSerializationTests, InputValuesAreClampedByTheirTypes)
{
    ProceduralMaterial& material = MakeMaterial(kLoadingBaked);
    // The temporary array lives until the end of the full statement, so its pointer is valid
    // throughout the call.
    SubstanceInput integer = MakeInput("count", 4, 1, 0, {}, std::array<float, 4> {}.data());
    SubstanceInput enumeration = integer;
    enumeration.type = 7;
    enumeration.enumValues.push_back(SubstanceEnumItem {4, EngineString("four")});
    enumeration.enumValues.push_back(SubstanceEnumItem {6, EngineString("six")});
    SubstanceInput crossed = integer;
    crossed.flags |= kInputClamp;
    // The limits are crossed on purpose, and the minimum wins: 1 gives 5, whereas raising to 5 and
    // then lowering to the maximum would give 3.
    crossed.minimum = 5;
    crossed.maximum = 3;
    SubstanceInput real = MakeInput("level", 0, 2, 0, {}, std::array<float, 4> {}.data());
    real.flags |= kInputClamp;
    real.minimum = 0;
    real.maximum = 1;
    const struct
    {
        const SubstanceInput* input;
        float given;
        // Halves round upward, so 2.5 gives 3 and -2.5 gives -2, not -3. An enumeration keeps a
        // listed value such as 6, while the unlisted 5 becomes 4, the first item. The real input
        // is limited to 0 and 1 but not rounded, so 0.25 stays.
        float expected;
    } cases[] = {
        {&integer, 2.5f, 3.0f},
        {&integer, -2.5f, -2.0f},
        {&crossed, 1.0f, 5.0f},
        {&enumeration, 6.0f, 6.0f},
        {&enumeration, 5.0f, 4.0f},
        {&real, 1.5f, 1.0f},
        {&real, -0.5f, 0.0f},
        {&real, 0.25f, 0.25f},
    };
    for (const auto& c : cases)
    {
        SubstanceValue value;
        value.scalar[0] = c.given;
        material.ClampInputValue(*c.input, value);
        EXPECT_EQ(c.expected, value.scalar[0]) << c.input->name.c_str() << " " << c.given;
    }
}

TEST_F(ProceduralSerializationTests, TheTimeInputIsSetAtTheAnimationRate)
{
    ProceduralMaterial& material = MakeMaterial(kLoadingBaked);
    const float zero[4] = {0, 0, 0, 0};
    // Added last, so inputs.back() below is this input.
    material.GetData().inputs.push_back(MakeInput("$time", 0, 9, 3, {}, zero));
    std::vector<int> setAt;
    for (int frame = 1; frame <= 9; ++frame)
    {
        const float before = material.GetAnimationTime();
        material.UpdateAnimation(0.016f * float(frame));
        // A changed animation time is the sign that this frame's update was accepted.
        if (material.GetAnimationTime() != before)
            setAt.push_back(frame);
    }
    // With the default rate of 42 and frames 16 ms apart, 16 and 32 ms are too early and 48 is
    // accepted. The wait restarts from the accepted time: the next are 96 and 144 ms. Fixed
    // multiples of 42 would have let frame 8 through, at 128 ms against 126.
    EXPECT_EQ((std::vector<int> {3, 6, 9}), setAt);
    EXPECT_FLOAT_EQ(0.144f, material.GetData().inputs.back().value.scalar[0]);
    // A time earlier than the last accepted 0.144 is taken at once, without waiting for the
    // interval.
    material.UpdateAnimation(0.01f);
    EXPECT_FLOAT_EQ(0.01f, material.GetAnimationTime());
    // A rate of 0 turns updates off, so even a jump to 5 seconds leaves the time at 0.01.
    material.SetAnimationUpdateRate(0);
    material.UpdateAnimation(5.0f);
    EXPECT_FLOAT_EQ(0.01f, material.GetAnimationTime());
}
}
