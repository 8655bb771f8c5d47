#pragma once

#include "Runtime/2D/SpriteRenderData.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/ValueTypeTransfers.h"

// The stored form of a sprite's render data, version 2; reading and writing first make the
// geometry this render data's own.
template<class TransferFunction>
void SpriteRenderData::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    constexpr TransferKind kind = TransferFunction::kKind;
    if constexpr (kind != TransferKind::kTypeTreeBuild && kind != TransferKind::kRemapPPtr)
        UnshareGeometry();
    transfer.Transfer(texture, "texture");
    transfer.Transfer(alphaTexture, "alphaTexture");
    if constexpr (kind == TransferKind::kRemapPPtr)
    {
        transfer.Transfer(m_Geometry->vertexData, "m_VertexData", kHideInEditorMetaFlag);
    }
    else
    {
        transfer.Transfer(m_Geometry->subMeshes, "m_SubMeshes", kHideInEditorMetaFlag);
        transfer.Align();
        transfer.Transfer(m_Geometry->indexBuffer, "m_IndexBuffer", kHideInEditorMetaFlag);
        transfer.Align();
        transfer.Transfer(m_Geometry->vertexData, "m_VertexData", kHideInEditorMetaFlag);
        transfer.Align();
        transfer.Transfer(textureRect, "textureRect");
        transfer.Transfer(textureRectOffset, "textureRectOffset");
        transfer.Transfer(atlasRectOffset, "atlasRectOffset");
        transfer.Transfer(settingsRaw, "settingsRaw");
        transfer.Transfer(uvTransform, "uvTransform");
        transfer.Transfer(downscaleMultiplier, "downscaleMultiplier");
    }
    if constexpr (kind == TransferKind::kBinaryRead || kind == TransferKind::kCheckedRead)
        SetDirty();
}
