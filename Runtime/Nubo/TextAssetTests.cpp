/*
 * Writes a text asset to bytes and reads it back twice, into fresh objects: once directly and once
 * through a checked reader guided by the type tree built from the original. One loop covers texts
 * of several lengths, and RegisterTestClasses adds the asset's type to those of the base fixture.
 */
#include "Runtime/Nubo/TextAsset.h"

#include "Runtime/Nubo/NuboTesting.h"
#include "Runtime/Serialize/CheckedReadTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/ObjectReading.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class TextAssetTests : public NuboTest
{
protected:
    void RegisterTestClasses() override
    {
        NuboTest::RegisterTestClasses();
        TextAsset::RegisterClass();
    }
};

// Its string is stored as "m_Script" with every byte, zero bytes and odd lengths included, and
// reads back the same through the binary and the type-tree readers.
TEST_F(TextAssetTests, TheStoredBytesReadBackWhole)
{
    // The explicit length keeps the text after its first zero byte; 5 and 1001 are lengths that
    // need padding.
    for (const std::string& text : {std::string(), std::string("cart"), std::string("a\0b\0c", 5), std::string(1001, 'x')})
    {
        SCOPED_TRACE(text.size());
        TextAsset* asset = CreateObjectOfType<TextAsset>();
        asset->SetName("notes");
        asset->SetScript(text.data(), text.size());
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        WriteObjectToBytes(*asset, bytes, 0);
        EXPECT_EQ(0u, bytes.size() % 4);

        TextAsset* read = CreateObjectOfType<TextAsset>();
        ReadObjectFromBytes(*read, bytes, 0);
        // Built from pointer and size, since a plain C string would stop at the first zero byte.
        EXPECT_EQ(text, std::string(read->GetScript().data(), read->GetScript().size()));
        EXPECT_STREQ("notes", read->GetName());

        TypeTree stored(kMemTempAlloc);
        BuildTypeTreeOfObject(*asset, stored, 0);
        const TypeTreeIterator script = stored.Root().FindChildPath("m_Script");
        ASSERT_FALSE(script.IsNull());
        EXPECT_STREQ("string", script.TypeName());
        // Masked, so other flags on the node do not matter.
        EXPECT_EQ(0x4000001u, script.GetNode().m_MetaFlag & 0x4000001u);
        TextAsset* safe = CreateObjectOfType<TextAsset>();
        MemoryCacheReader reader(bytes);
        CheckedReadTransfer transfer(stored, reader, 0, bytes.size(), 0);
        safe->TransferSafeRead(transfer);
        transfer.Finish();
        EXPECT_EQ(text, std::string(safe->GetScript().data(), safe->GetScript().size()));
    }
}
}
