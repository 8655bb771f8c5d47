#pragma once

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/UI/ClippableGraphic.h"

// The canvas graphic that shows a texture, or a rectangle of it, stretched over its rect as one
// quad.
namespace ZizavEngine::UI
{
class RawImage : public ClippableGraphic
{
    DO2RUR_CLASS(RawImage, ClippableGraphic)
public:
    void Ctor();
    DO2RUR_METHOD(Ctor)
    Texture* get_texture() { return m_SourceTexture; }
    DO2RUR_METHOD(get_texture)
    void set_texture(Texture* value);
    DO2RUR_METHOD(set_texture)
    Rect get_uvRect() { return m_UvRect; }
    DO2RUR_METHOD(get_uvRect)
    void set_uvRect(Rect value);
    DO2RUR_METHOD(set_uvRect)
    Texture* get_mainTexture() override;
    // The texture's size times the UV rectangle's, anchors collapsed onto the lower one.
    void SetNativeSize() override;
    void OnPopulateMesh(VertexHelper* vh) override;
    using Graphic::OnPopulateMesh;

    DO2RUR_FIELD(Private, Texture*, m_SourceTexture)
    DO2RUR_FIELD(Private, Rect, m_UvRect)
    DO2RUR_END
};
}
