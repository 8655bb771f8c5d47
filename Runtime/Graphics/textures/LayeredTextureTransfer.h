/*
 * Reads, writes or describes the pixel buffer of a layered texture, chosen at compile time by the
 * kind of transfer. Writing hands over the buffer, a type tree build records the field, and the
 * two reading kinds replace the buffer with one allocated from inside the transfer call. The size
 * fields must have been read before, as storedSize and the texel sizes depend on them.
 */
#pragma once

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Graphics/textures/LayeredTexture.h"
#include "Runtime/Serialize/TransferFunctions.h"

template<class TransferFunction>
void LayeredTexture::TransferPixels(TransferFunction& transfer, uint32_t storedSize, size_t padding)
{
    constexpr TransferKind kind = TransferFunction::kKind;
    if constexpr (kind == TransferKind::kBinaryWrite)
        transfer.TransferTypelessData(m_DataSize, m_Data);
    else if constexpr (kind == TransferKind::kTypeTreeBuild)
        transfer.TransferTypelessData("image data", kHideInEditorMetaFlag);
    else if constexpr (kind == TransferKind::kBinaryRead || kind == TransferKind::kCheckedRead)
    {
        // The old pixels and device texture belong to the state being replaced, so both go before
        // anything is read.
        FreePixels();
        UnloadFromGfxDevice(true);
        // Negative stored sizes become 0, and there is at least one mip level.
        m_Width = std::max(m_Width, 0);
        m_Height = std::max(m_Height, 0);
        m_Depth = std::max(m_Depth, 0);
        m_MipCount = std::max(m_MipCount, 1);
        // The buffer is made once the stored byte count is known to lie in the data, and only
        // when it is the size the fields before it give: a damaged size field allocates nothing.
        struct Placement
        {
            size_t wanted;
            size_t padding;
            uint8_t* buffer;

            static void* Place(void* context, uint32_t count)
            {
                Placement& placement = *static_cast<Placement*>(context);
                // With 256 bytes wanted, a stored count of 4096 returns null here and no memory is
                // taken.
                if (count != placement.wanted)
                    return nullptr;
                placement.buffer = static_cast<uint8_t*>(ZIZAV_MALLOC_NULL(kMemTexture, placement.wanted + placement.padding));
                return placement.buffer;
            }
        } placement {storedSize, padding, nullptr};
        uint32_t count = 0;
        if constexpr (kind == TransferKind::kBinaryRead)
            count = transfer.TransferTypelessDataPlaced(&Placement::Place, &placement);
        else
            count = transfer.TransferTypelessDataPlaced(&Placement::Place, &placement, "image data");
        uint8_t* buffer = placement.buffer;
        // Also covers a failed allocation: m_Data and m_DataSize stay null and 0 together.
        if (buffer == nullptr)
            count = 0;
        m_Data = buffer;
        m_DataSize = buffer != nullptr ? count : 0;
        m_TexelSizeX = 1.0f / float(std::max(m_Width, 1));
        m_TexelSizeY = 1.0f / float(std::max(m_Height, 1));
    }
}
