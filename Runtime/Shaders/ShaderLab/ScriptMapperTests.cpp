/*
 * Checks the shader name map with real shader objects: lookups by old and current names, which of
 * several shaders of one name wins, searches in a list, and the stored form. The fixture makes a
 * mapper for each test and offers a helper that creates a shader and adds it. The last test builds
 * stored bytes by hand, reads them, then writes the map again and compares sizes.
 */
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Shaders/ShaderLab/ScriptMapper.h"
#include "Runtime/Shaders/ShaderLab/ShaderLabTesting.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
class ScriptMapperTests : public ShaderLabTest
{
protected:
    void SetUp() override
    {
        ShaderLabTest::SetUp();
        mapper = CreateObjectOfType<ScriptMapper>();
    }

    // The shader gets the same name that the map records, because mode 1 of FindShaderInList
    // compares the shader's own name while the other modes go by the map.
    Shader* Add(const char* name, uint32_t hideFlags = 0)
    {
        Shader* shader = CreateObjectOfType<Shader>();
        shader->SetName(name);
        shader->SetHideFlags(hideFlags);
        mapper->AddShader(shader, EngineString(name));
        return shader;
    }

    ScriptMapper* mapper = nullptr;
};

TEST_F(ScriptMapperTests, LegacyNamesResolveToTheirReplacements)
{
    Shader* diffuse = Add("Legacy Shaders/Diffuse");
    Shader* specular = Add("Legacy Shaders/Specular");
    EXPECT_EQ(diffuse, mapper->FindShader(EngineString("Diffuse")));
    EXPECT_EQ(specular, mapper->FindShader(EngineString(" Glossy")));
    // Without the leading space the name is in neither table, so there is no replacement to try.
    EXPECT_EQ(nullptr, mapper->FindShader(EngineString("Glossy")));
    EXPECT_STREQ("Skybox/6 Sided", GetAlternativeShaderName("RenderFX/Skybox"));
    EXPECT_EQ(nullptr, GetAlternativeShaderName("Unlit/Color"));
}

TEST_F(ScriptMapperTests, ALaterShaderOfTheSameNameWinsUnlessItIsHidden)
{
    Shader* one = Add("Same");
    Shader* other = Add("Same");
    // The map is ordered by instance ID: the later entry is the one with the larger ID.
    Shader* earlier = one->GetInstanceID() < other->GetInstanceID() ? one : other;
    Shader* later = earlier == one ? other : one;
    EXPECT_EQ(later, mapper->FindShader(EngineString("Same")));
    // Flags are read at each lookup, so the change takes effect without adding the shader again.
    later->SetHideFlags(61);
    EXPECT_EQ(earlier, mapper->FindShader(EngineString("Same")));
}

TEST_F(ScriptMapperTests, ListModesSearchAndRecordAsAsked)
{
    Shader* shader = Add("Listed");
    dynamic_array<PPtr<Shader>> list(kMemTempAlloc);
    // The mapper knows the name, but mode 1 looks only at the list, which is still empty.
    EXPECT_EQ(nullptr, ScriptMapper::FindShaderInList(mapper, EngineString("Listed"), list, 1));
    EXPECT_EQ(shader, ScriptMapper::FindShaderInList(mapper, EngineString("Listed"), list, 0));
    EXPECT_EQ(shader, ScriptMapper::FindShaderInList(mapper, EngineString("Listed"), list, 0));
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ(shader, ScriptMapper::FindShaderInList(nullptr, EngineString("Listed"), list, 1));
    EXPECT_EQ(shader, ScriptMapper::FindShaderInList(mapper, EngineString("Listed"), list, 2));
    EXPECT_EQ(1u, list.size());
}

// A name whose shaders are all gone is an unknown name: its replacement is looked up.
TEST_F(ScriptMapperTests, ANameWhoseShadersAreGoneFallsBackToItsReplacement)
{
    Shader* gone = Add("Diffuse");
    Shader* legacy = Add("Legacy Shaders/Diffuse");
    // The destroyed shader's ID stays in the map and no longer resolves, so the exact search
    // yields null.
    DestroySingleObject(gone);
    EXPECT_EQ(legacy, mapper->FindShader(EngineString("Diffuse")));
}

// The stored map: a count, then per shader its reference (file ID, path ID) and its name padded
// to 4, then the preload flag.
struct StoredMap
{
    dynamic_array<uint8_t> bytes = dynamic_array<uint8_t>(kMemTempAlloc);

    void Int32(int32_t value) { Append(&value, 4); }
    // The instance ID takes the place of the file ID, with path ID 0. Padding is counted from the
    // start of the buffer, which suits each name because elements start on a multiple of 4:
    // "First" takes 4 + 8 + 4 + 5 = 21 bytes and is filled up to 24.
    void Element(int32_t instanceID, const char* name)
    {
        Int32(instanceID);
        const int64_t pathID = 0;
        Append(&pathID, 8);
        const int32_t length = int32_t(std::strlen(name));
        Int32(length);
        Append(name, size_t(length));
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
    }
    void Append(const void* data, size_t size)
    {
        const uint8_t* at = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), at, at + size);
    }
};

// A file that lists one shader twice keeps its first name; the map is left out of a transfer
// that asks for it only when the shaders are preloaded.
TEST_F(ScriptMapperTests, TheStoredMapKeepsTheFirstNameOfAShaderListedTwice)
{
    Shader* shader = CreateObjectOfType<Shader>();
    Shader* other = CreateObjectOfType<Shader>();
    StoredMap stored;
    stored.Int32(3);
    stored.Element(shader->GetInstanceID(), "First");
    stored.Element(shader->GetInstanceID(), "Second");
    stored.Element(other->GetInstanceID(), "Other");
    stored.bytes.push_back(1);
    BinaryReadTransfer read(stored.bytes.data(), stored.bytes.size(), 0);
    mapper->TransferRead(read);
    EXPECT_EQ((std::map<int32_t, EngineString> {{shader->GetInstanceID(), EngineString("First")}, {other->GetInstanceID(), EngineString("Other")}}),
        mapper->GetShaders());
    EXPECT_EQ(shader, mapper->FindShader(EngineString("First")));
    EXPECT_EQ(nullptr, mapper->FindShader(EngineString("Second")));
    EXPECT_TRUE(mapper->m_PreloadShaders);

    struct Case
    {
        bool preload;
        uint32_t options;
        size_t size;
    };
    // The count, two entries with their names padded to 8, and the flag byte: 4 + 2 * 24 + 1 = 53.
    // There are two entries, not three, since the duplicate was dropped on reading.
    const size_t fullSize = 4 + 2 * (4 + 8 + 4 + 8) + 1;
    // Only the option together with an unset flag leaves the shaders out; the flag byte is then
    // all that is written.
    const Case cases[] = {
        {true, ScriptMapper::kSkipShadersUnlessPreloaded, fullSize},
        {false, 0, fullSize},
        {false, ScriptMapper::kSkipShadersUnlessPreloaded, 1},
    };
    for (const Case& c : cases)
    {
        mapper->m_PreloadShaders = c.preload;
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        BinaryWriteTransfer write(bytes, c.options);
        mapper->TransferWrite(write);
        write.Finish();
        EXPECT_EQ(c.size, bytes.size()) << c.preload << " " << c.options;
    }
    // Read without the map, the names already held stay.
    const uint8_t preloadOnly[] = {0};
    // The last case left the flag false, so with this option the read expects the flag byte alone.
    BinaryReadTransfer readFlag(preloadOnly, 1, ScriptMapper::kSkipShadersUnlessPreloaded);
    mapper->TransferRead(readFlag);
    EXPECT_EQ(2u, mapper->GetShaders().size());
    EXPECT_FALSE(mapper->m_PreloadShaders);
}
}
