/*
 * Runs two coroutines that each wait a span of game time and then act once: one destroys its
 * object, the other hides its object's renderer.
 */
#include "Scripts/Game/parts/TimedEffects.h"

#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
plat::do2rur::Iterator SelfDestruct::DestroyAfterDelay()
{
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(delay);
    ZizavEngine::Object::Destroy(get_gameObject());
}

void RendererFlash::Show()
{
    if (auto* renderer = GetComponentOf<ZizavEngine::Renderer>(get_gameObject()))
        renderer->set_enabled(true);
    StartCoroutine(HideAfterDuration());
}

plat::do2rur::Iterator RendererFlash::HideAfterDuration()
{
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(duration);
    // Looked up again after the wait, so a renderer missing by then is skipped.
    if (auto* renderer = GetComponentOf<ZizavEngine::Renderer>(get_gameObject()))
        renderer->set_enabled(false);
}
}
