#pragma once

#include "Scripts/Engine/Object.h"

namespace ZizavEngine
{
class Sprite;
}

// ZizavEngine.U2D: sprite atlases and the manager through which scripts answer the engine's
// requests for missing atlases. The events are single listeners: the request listener answers
// a tag by registering an atlas.
namespace ZizavEngine::U2D
{
class SpriteAtlas : public Object
{
    DO2RUR_CLASS(SpriteAtlas, Object)
public:
    bool CanBindTo(Sprite* sprite);
    DO2RUR_METHOD(CanBindTo)
    DO2RUR_END
};

class SpriteAtlasManager : public System::Object
{
    DO2RUR_CLASS(SpriteAtlasManager, System::Object)
public:
    using AtlasRequestedListener = void (*)(System::String* tag);
    using AtlasRegisteredListener = void (*)(SpriteAtlas* atlas);

    static void SetAtlasRequestedListener(AtlasRequestedListener listener);
    static void SetAtlasRegisteredListener(AtlasRegisteredListener listener);
    // Called by the engine: true when a listener heard the request.
    static bool RequestAtlas(System::String* tag);
    DO2RUR_METHOD(RequestAtlas)
    static void PostRegisteredAtlas(SpriteAtlas* atlas);
    DO2RUR_METHOD(PostRegisteredAtlas)
    static void Register(SpriteAtlas* atlas);
    DO2RUR_METHOD(Register)
    DO2RUR_END
};
}
