#include "Runtime/Files/StreamedResource.h"

#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
TEST(StreamedResource, BinaryFormatIsStringThenTwo64BitValues)
{
    StreamedResource resource;
    resource.m_Source = EngineString("sharedassets0.resS");
    resource.m_Offset = 0x1122334455667788ull;
    resource.m_Size = 4096;
    dynamic_array<uint8_t> bytes;
    BinaryWriteTransfer writer(bytes, 0);
    writer.Transfer(resource, "m_StreamData");
    ASSERT_EQ(4u + 20u + 16u, bytes.size());
    int32_t length;
    std::memcpy(&length, bytes.data(), 4);
    EXPECT_EQ(18, length);
    EXPECT_EQ(0, std::memcmp("sharedassets0.resS", bytes.data() + 4, 18));
    uint64_t offset, size;
    std::memcpy(&offset, bytes.data() + 24, 8);
    std::memcpy(&size, bytes.data() + 32, 8);
    EXPECT_EQ(resource.m_Offset, offset);
    EXPECT_EQ(4096u, size);

    StreamedResource back;
    BinaryReadTransfer reader(bytes.data(), bytes.size(), 0);
    reader.Transfer(back, "m_StreamData");
    EXPECT_TRUE(back == resource);
    back.m_Size = 1;
    EXPECT_TRUE(back != resource);
}
}
