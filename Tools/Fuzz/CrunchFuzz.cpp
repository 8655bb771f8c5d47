// The crunch reader on any bytes: the stream's info, every level unpacked, and the texture
// side's decoding of the whole stream. Unless the first byte's low bit is set the CRCs are
// made right first, so that changed bytes reach the palettes, tables and levels.
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Image/CrunchDecoder.h"
#include "Runtime/Image/TextureDecrunch.h"
#include "Tools/Fuzz/FuzzTarget.h"

#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

namespace
{
void FixCRCs(std::vector<uint8_t>& file)
{
    if (file.size() < kCrunchHeaderFixedSize)
        return;
    const uint32_t headerSize = uint32_t(file[2]) << 8 | file[3];
    const uint32_t dataSize = uint32_t(file[6]) << 24 | uint32_t(file[7]) << 16 | uint32_t(file[8]) << 8 | file[9];
    if (headerSize < 12 || headerSize > file.size() || dataSize < headerSize || dataSize > file.size())
        return;
    const uint16_t data = CrunchCRC16(file.data() + headerSize, dataSize - headerSize);
    file[10] = uint8_t(data >> 8);
    file[11] = uint8_t(data);
    const uint16_t header = CrunchCRC16(file.data() + 6, headerSize - 6);
    file[4] = uint8_t(header >> 8);
    file[5] = uint8_t(header);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    std::vector<uint8_t> file(data + 1, data + size);
    if (!(data[0] & 1))
        FixCRCs(file);
    CrunchTextureInfo info {};
    info.structSize = sizeof(info);
    if (!CrunchGetTextureInfo(file.data(), uint32_t(file.size()), &info))
        return 0;
    // Bounded work: the destinations of a level are as large as its header says.
    if (info.width * info.height > 256u * 256u)
        return 0;
    if (CrunchUnpackContext* context = CrunchUnpackBegin(file.data(), uint32_t(file.size())))
    {
        for (uint32_t level = 0; level < info.levels; ++level)
        {
            const uint32_t w = info.width >> level ? info.width >> level : 1, h = info.height >> level ? info.height >> level : 1;
            const uint32_t pitch = (w + 3) / 4 * info.bytesPerBlock, bytes = pitch * ((h + 3) / 4);
            std::vector<std::vector<uint8_t>> faces(info.faces, std::vector<uint8_t>(bytes));
            void* pointers[kCrunchMaxFaces];
            for (uint32_t f = 0; f < info.faces; ++f)
                pointers[f] = faces[f].data();
            CrunchUnpackLevel(context, pointers, bytes, pitch, level);
        }
        CrunchUnpackEnd(context);
    }
    int bytes = int(file.size());
    int32_t format = 28;
    if (uint8_t* decoded = DecrunchTextureData(file.data(), bytes, format, int(info.levels), int(info.width), int(info.height),
            int(info.faces), kMemTexture))
        ZIZAV_FREE(kMemTexture, decoded);
    return 0;
}
