/*
 * Carries sprite atlas calls both ways: CanBindTo and Register call down into the engine, while
 * RequestAtlas and PostRegisteredAtlas hand the engine's calls up to the listeners held in two
 * file-wide pointers. A listener has to be set before the engine calls, since a request made
 * without one is not kept for later.
 */
#include "Scripts/Engine/SpriteAtlasManager.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Scripts/Engine/SpriteRenderer.h"

namespace ZizavEngine::U2D
{
namespace
{
SpriteAtlasManager::AtlasRequestedListener s_AtlasRequested = nullptr;
SpriteAtlasManager::AtlasRegisteredListener s_AtlasRegistered = nullptr;
}

bool SpriteAtlas::CanBindTo(Sprite* sprite)
{
    DO2RUR_ICALL(bool (*)(SpriteAtlas*, Sprite*), "ZizavEngine.U2D.SpriteAtlas::CanBindTo");
    return icall(this, sprite);
}

void SpriteAtlasManager::SetAtlasRequestedListener(AtlasRequestedListener listener)
{
    // Replaces the earlier listener; after a null, RequestAtlas returns false again.
    s_AtlasRequested = listener;
}

void SpriteAtlasManager::SetAtlasRegisteredListener(AtlasRegisteredListener listener)
{
    s_AtlasRegistered = listener;
}

bool SpriteAtlasManager::RequestAtlas(System::String* tag)
{
    // The result tells only that a listener was called, not that it registered an atlas for the
    // tag.
    if (s_AtlasRequested == nullptr)
        return false;
    s_AtlasRequested(tag);
    return true;
}

void SpriteAtlasManager::PostRegisteredAtlas(SpriteAtlas* atlas)
{
    if (s_AtlasRegistered != nullptr)
        s_AtlasRegistered(atlas);
}

void SpriteAtlasManager::Register(SpriteAtlas* atlas)
{
    DO2RUR_ICALL(void (*)(SpriteAtlas*), "ZizavEngine.U2D.SpriteAtlasManager::Register");
    icall(atlas);
}
}

DO2RUR_DEFINE(ZizavEngine::U2D::SpriteAtlas, "ZizavEngine.CoreModule.dll", "ZizavEngine.U2D", "SpriteAtlas")
DO2RUR_DEFINE(ZizavEngine::U2D::SpriteAtlasManager, "ZizavEngine.CoreModule.dll", "ZizavEngine.U2D", "SpriteAtlasManager")
