#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/content/AssetRef.h"

// Puts the texture a content reference names on one material slot of a renderer once the game
// runs.
namespace ZizavEngine
{
class Renderer;
}

namespace Cobblecart
{
class ContentTextureSetter : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ContentTextureSetter, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ContentAssetRef*, Texture)
    DO2RUR_FIELD(Public, ZizavEngine::Renderer*, TargetRenderer)
    DO2RUR_FIELD(Public, std::int32_t, MaterialIndex)

    void Start() { Apply(); }
    DO2RUR_METHOD(Start)
    // Nothing without the renderer, for a slot it has not, outside play, for a missing material
    // or a texture that cannot be loaded.
    void Apply();
    DO2RUR_METHOD(Apply)
    DO2RUR_END
};
}
