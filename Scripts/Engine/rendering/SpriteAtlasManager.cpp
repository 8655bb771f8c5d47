/*
 * Carries atlas requests from the engine to script listeners and atlases back again. RequestAtlas
 * invokes the listeners with a tag and a callback bound to Register, which passes the atlas a
 * listener found on to the engine. PostRegisteredAtlas separately tells the atlasRegistered
 * listeners about an atlas. The listener lists and the shared callback are static, and a null list
 * means that nobody listens.
 */
#include "Scripts/Engine/rendering/SpriteAtlasManager.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Scripts/Engine/GenericDefinitions.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"

namespace ZizavEngine::Events
{
// RequestAtlasCallback is an alias of the second instantiation, not a type of its own, so the
// script name of the nested delegate is attached to the template arguments here.
ZIZAV_DEFINE_GENERIC((ZizavAction<ZizavEngine::U2D::SpriteAtlas*>), "ZizavEngine.Events", "ZizavAction`1[ZizavEngine.U2D.SpriteAtlas]")
ZIZAV_DEFINE_GENERIC((ZizavAction<System::String*, ZizavAction<ZizavEngine::U2D::SpriteAtlas*>*>), "ZizavEngine.U2D", "SpriteAtlasManager/RequestAtlasCallback")
}

namespace ZizavEngine::U2D
{
SpriteAtlasManager::RequestAtlasCallback* SpriteAtlasManager::atlasRequested = nullptr;
SpriteAtlasManager::AtlasAction* SpriteAtlasManager::atlasRegistered = nullptr;
SpriteAtlasManager::AtlasAction* SpriteAtlasManager::registerCallback = nullptr;

bool SpriteAtlas::CanBindTo(Sprite* sprite)
{
    DO2RUR_ICALL(bool (*)(SpriteAtlas*, Sprite*), "ZizavEngine.U2D.SpriteAtlas::CanBindTo(ZizavEngine.Sprite)");
    return icall(this, sprite);
}

// True means that listeners were invoked, not that an atlas was found or registered.
bool SpriteAtlasManager::RequestAtlas(System::String* tag)
{
    RequestAtlasCallback* listeners = atlasRequested;
    if (listeners == nullptr)
        return false;
    // The callback holds no tag, so a single one serves every request; Register receives just the
    // atlas.
    if (registerCallback == nullptr)
        registerCallback = AtlasAction::Bind<&SpriteAtlasManager::Register>();
    listeners->Invoke(tag, registerCallback);
    return true;
}

void SpriteAtlasManager::PostRegisteredAtlas(SpriteAtlas* atlas)
{
    if (AtlasAction* listeners = atlasRegistered)
        listeners->Invoke(atlas);
}

// Does not invoke atlasRegistered itself; PostRegisteredAtlas does that.
void SpriteAtlasManager::Register(SpriteAtlas* atlas)
{
    DO2RUR_ICALL(void (*)(SpriteAtlas*), "ZizavEngine.U2D.SpriteAtlasManager::Register(ZizavEngine.U2D.SpriteAtlas)");
    icall(atlas);
}
}

DO2RUR_DEFINE(ZizavEngine::U2D::SpriteAtlas, "ZizavEngine.CoreModule.dll", "ZizavEngine.U2D", "SpriteAtlas")
DO2RUR_DEFINE(ZizavEngine::U2D::SpriteAtlasManager, "ZizavEngine.CoreModule.dll", "ZizavEngine.U2D", "SpriteAtlasManager")
