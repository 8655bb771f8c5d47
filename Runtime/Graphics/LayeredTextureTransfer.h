/*
 * Moves the pixel bytes of a layered texture through the serializer: writing hands out the buffer,
 * type tree building only declares the field, and both reading kinds replace the buffer. Other
 * transfer kinds do nothing here.
 */
#pragma once

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Graphics/LayeredTexture.h"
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
        FreePixels();
        UnloadFromGfxDevice(true);
        /* Stored sizes may be negative, so they are clamped before use; a width of -4 becomes 0
           and its texel size 1. */
        m_Width = std::max(m_Width, 0);
        m_Height = std::max(m_Height, 0);
        m_Depth = std::max(m_Depth, 0);
        m_MipCount = std::max(m_MipCount, 1);
        const size_t wanted = storedSize;
        /* The padding lies behind the stored bytes and is neither read nor counted. A stored size
           of 0 allocates nothing, but the transfer call below still runs. */
        uint8_t* buffer = wanted != 0 ? static_cast<uint8_t*>(ZIZAV_MALLOC_NULL(kMemTexture, wanted + padding)) : nullptr;
        uint32_t count = 0;
        if constexpr (kind == TransferKind::kBinaryRead)
            count = transfer.TransferTypelessData(buffer, buffer != nullptr ? wanted : 0);
        else
            count = transfer.TransferTypelessData(buffer, buffer != nullptr ? wanted : 0, "image data");
        /* A short or overlong field drops the whole buffer, so m_Data is either complete or null
           with size 0. */
        if (buffer != nullptr && count != wanted)
        {
            MemFree(buffer, kMemTexture);
            buffer = nullptr;
            count = 0;
        }
        m_Data = buffer;
        m_DataSize = buffer != nullptr ? count : 0;
        m_TexelSizeX = 1.0f / float(std::max(m_Width, 1));
        m_TexelSizeY = 1.0f / float(std::max(m_Height, 1));
    }
}
