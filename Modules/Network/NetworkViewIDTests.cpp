#include "Modules/Network/NetworkViewID.h"
#include "Modules/Network/ViewIDAllocator.h"
#include "Platform/RakNet/BitStream.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
struct EncodingCase
{
    NetworkViewID id;
    size_t bits;
};

TEST(NetworkViewID, EncodesInTheShortestFormAndReadsBack)
{
    const EncodingCase cases[] = {
        {NetworkViewID::Scene(5, 3), 16},
        {NetworkViewID::Scene(5, 16), 32},
        {NetworkViewID::Scene(16383, 32767), 32},
        {NetworkViewID::Allocated(16383), 16},
        {NetworkViewID::Allocated(16384), 32},
        {NetworkViewID::Allocated((1u << 29) - 1), 32},
    };
    for (const EncodingCase& c : cases)
    {
        RakNet::BitStream stream;
        c.id.Write(stream);
        EXPECT_EQ(c.bits, stream.GetNumberOfBitsUsed()) << c.id.ToString();
        NetworkViewID read;
        ASSERT_TRUE(read.Read(stream)) << c.id.ToString();
        EXPECT_EQ(c.id, read) << c.id.ToString();
    }
}

TEST(NetworkViewID, OutOfRangeIdentifiersWriteNothing)
{
    for (const NetworkViewID& id : {NetworkViewID::Scene(16384, 0), NetworkViewID::Scene(0, 32768), NetworkViewID::Allocated(1u << 29)})
    {
        RakNet::BitStream stream;
        id.Write(stream);
        EXPECT_EQ(0u, stream.GetNumberOfBitsUsed()) << id.ToString();
    }
}

TEST(NetworkViewID, ShortOrUnknownFormsFailWithTheZeroIdentifier)
{
    RakNet::BitStream fifteen;
    fifteen.WriteBits(0x1234, 15);
    NetworkViewID id = NetworkViewID::Allocated(7);
    EXPECT_FALSE(id.Read(fifteen));
    EXPECT_TRUE(id.IsNone());

    // A long form whose stated width runs past the end.
    RakNet::BitStream truncated;
    truncated.WriteBits(0b101, 3);
    truncated.WriteBits(0, 20);
    EXPECT_FALSE(id.Read(truncated));
    EXPECT_TRUE(id.IsNone());

    RakNet::BitStream unknown;
    unknown.WriteBits(0b11, 2);
    unknown.WriteBits(0xFFFFFFFF, 30);
    EXPECT_FALSE(id.Read(unknown));
    EXPECT_TRUE(id.IsNone());
}

TEST(NetworkViewID, TextNamesTheKind)
{
    EXPECT_EQ("SceneID: 5 Level Prefix: 3", NetworkViewID::Scene(5, 3).ToString());
    EXPECT_EQ("AllocatedID: 42", NetworkViewID::Allocated(42).ToString());
}

TEST(ViewIDAllocator, ServerKnowsWhoGotEachBatch)
{
    ViewIDAllocator server;
    server.Configure(50, 100, 0, 0);
    EXPECT_EQ(0, server.GiveBatchToPlayer(1));
    EXPECT_EQ(1, server.GiveBatchToPlayer(2));
    EXPECT_EQ(1, server.FindOwner(NetworkViewID::Allocated(49)));
    EXPECT_EQ(2, server.FindOwner(NetworkViewID::Allocated(50)));
    EXPECT_EQ(-1, server.FindOwner(NetworkViewID::Allocated(100)));
    EXPECT_EQ(0, server.FindOwner(NetworkViewID::Scene(100, 1)));
}

TEST(ViewIDAllocator, ClientOwnsOnlyItsBatches)
{
    ViewIDAllocator client;
    client.Configure(50, 100, 0, 3);
    client.AddBatch(2);
    EXPECT_EQ((std::vector<std::pair<int, int>> {{100, 50}}), client.GetFreeRanges());
    EXPECT_EQ(3, client.FindOwner(NetworkViewID::Allocated(120)));
    EXPECT_EQ(0, client.FindOwner(NetworkViewID::Allocated(10)));
}

TEST(ViewIDAllocator, ABatchWhoseIdentifiersPassAnIntIsRefused)
{
    ViewIDAllocator client;
    client.Configure(123, 100, 0, 3);
    const int lastFitting = INT32_MAX / 123 - 1;
    for (const int batch : {-1, INT32_MAX / 123, 0x7F000000})
        EXPECT_FALSE(client.AddBatch(batch)) << batch;
    EXPECT_TRUE(client.GetFreeRanges().empty());
    EXPECT_TRUE(client.GetOwnBatches().empty());
    EXPECT_TRUE(client.AddBatch(lastFitting));
    EXPECT_EQ((std::vector<std::pair<int, int>> {{lastFitting * 123, 123}}), client.GetFreeRanges());
    EXPECT_FALSE(client.AddFreeRange(INT32_MAX / 123));
}

TEST(ViewIDAllocator, IdentifiersAreTakenInOrderSkippingTheZeroIdentifier)
{
    ViewIDAllocator client;
    client.Configure(2, 1, 0, 3);
    client.AddBatch(0);
    client.AddBatch(3);
    EXPECT_EQ(4, client.CountFreeIDs());
    NetworkViewID taken;
    std::vector<uint32_t> ids;
    while (client.TakeViewID(taken))
        ids.push_back(taken.id);
    EXPECT_EQ((std::vector<uint32_t> {1, 6, 7}), ids);
    EXPECT_EQ(0, client.CountFreeIDs());
    EXPECT_FALSE(client.TakeViewID(taken));
}
}
