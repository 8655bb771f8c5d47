#include "Modules/Network/NetworkViewID.h"

#include "Platform/RakNet/BitStream.h"

#include <cstdio>

std::string NetworkViewID::ToString() const
{
    char text[128];
    if (isSceneID != 0)
        std::snprintf(text, sizeof text, "SceneID: %u Level Prefix: %u", id, levelPrefix);
    else
        std::snprintf(text, sizeof text, "AllocatedID: %u", id);
    return text;
}

void NetworkViewID::Write(RakNet::BitStream& stream) const
{
    if (isSceneID != 0)
    {
        if (id < 1024 && levelPrefix < 16)
        {
            stream.WriteBits(0b00, 2);
            stream.WriteBits(levelPrefix, 4);
            stream.WriteBits(id, 10);
        }
        else if (id < 16384 && levelPrefix < 32768)
        {
            stream.WriteBits(0b100, 3);
            stream.WriteBits(levelPrefix, 15);
            stream.WriteBits(id, 14);
        }
    }
    else if (id < 16384)
    {
        stream.WriteBits(0b01, 2);
        stream.WriteBits(id, 14);
    }
    else if (id < (1u << 29))
    {
        stream.WriteBits(0b101, 3);
        stream.WriteBits(id, 29);
    }
}

bool NetworkViewID::Read(RakNet::BitStream& stream)
{
    *this = NetworkViewID();
    if (stream.GetNumberOfUnreadBits() < 16)
        return false;
    uint32_t wide = 0;
    uint32_t allocated = 0;
    stream.ReadBits(wide, 1);
    if (wide == 0)
    {
        stream.ReadBits(allocated, 1);
        if (allocated != 0)
            return stream.ReadBits(id, 14);
        isSceneID = 1;
        return stream.ReadBits(levelPrefix, 4) && stream.ReadBits(id, 10);
    }
    uint32_t second = 0;
    if (!stream.ReadBits(second, 1) || second != 0 || stream.GetNumberOfUnreadBits() < 30)
    {
        // The leading bits 1, 1 name no form: the stream is not trusted further.
        *this = NetworkViewID();
        return false;
    }
    stream.ReadBits(allocated, 1);
    if (allocated != 0)
        return stream.ReadBits(id, 29);
    isSceneID = 1;
    return stream.ReadBits(levelPrefix, 15) && stream.ReadBits(id, 14);
}
