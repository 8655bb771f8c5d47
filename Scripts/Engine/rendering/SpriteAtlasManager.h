#pragma once

#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/ZizavAction.h"

namespace ZizavEngine
{
class Sprite;
}

// ZizavEngine.U2D: sprite atlases and the manager through which the engine asks scripts for
// atlases that are not loaded and announces the atlases registered.
namespace ZizavEngine::U2D
{
class SpriteAtlas : public Object
{
    DO2RUR_CLASS(SpriteAtlas, Object)
public:
    // True when the atlas holds packed data for the sprite (false for null).
    bool CanBindTo(Sprite* sprite);
    DO2RUR_METHOD(CanBindTo)
    DO2RUR_END
};

class SpriteAtlasManager : public System::Object
{
    DO2RUR_CLASS(SpriteAtlasManager, System::Object)
public:
    using AtlasAction = Events::ZizavAction<SpriteAtlas*>;
    // A tag and the callback that registers the atlas found for it.
    using RequestAtlasCallback = Events::ZizavAction<System::String*, AtlasAction*>;

    // Called by the engine: false when no listener heard the request.
    static bool RequestAtlas(System::String* tag);
    DO2RUR_METHOD(RequestAtlas)
    static void PostRegisteredAtlas(SpriteAtlas* atlas);
    DO2RUR_METHOD(PostRegisteredAtlas)
    static void Register(SpriteAtlas* atlas);
    DO2RUR_METHOD(Register)
    static void add_atlasRegistered(AtlasAction* value) { Events::CombineInto(atlasRegistered, value); }
    DO2RUR_METHOD(add_atlasRegistered)
    static void remove_atlasRegistered(AtlasAction* value) { Events::RemoveFrom(atlasRegistered, value); }
    DO2RUR_METHOD(remove_atlasRegistered)

    static RequestAtlasCallback* atlasRequested;
    static AtlasAction* atlasRegistered;
    // Bound to Register on the first request and handed to every later one.
    static AtlasAction* registerCallback;
    DO2RUR_END
};
}
