/*
 * Runs four independent behaviours from their Awake, Start and Update calls. The particle emitter
 * works on real time below a time-scale limit, the two queue classes write a material's render
 * queue once per request through an apply flag, and the replacer swaps itself for a copy and is
 * then gone.
 */
#include "Scripts/Game/screens/PresentationBehaviours.h"

#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
void PausedParticleEmitter::Awake()
{
    particles = GetComponentOf<ZizavEngine::ParticleSystem>(get_gameObject());
}

void PausedParticleEmitter::Update()
{
    if (!IsAlive(particles) || ZizavEngine::Time::get_timeScale() >= kPausedTimeScale)
        return;
    // Real time goes on while the time scale is near zero. With an interval of 1 and a last burst
    // at 12.0, the next comes in the first update after 13.0. A count below 1 turns bursts off,
    // yet particles already out still move.
    if (emitCount >= 1 && lastEmitTime + emitInterval < ZizavEngine::Time::get_realtimeSinceStartup())
    {
        particles->Emit(emitCount);
        lastEmitTime = ZizavEngine::Time::get_realtimeSinceStartup();
    }
    if (particles->get_particleCount() >= 1)
        particles->Simulate(ZizavEngine::Time::get_unscaledDeltaTime(), true, false, true);
}

void SharedRenderQueue::ReadQueue()
{
    if (ZizavEngine::Renderer* renderer = get_renderer(); IsAlive(renderer))
        renderQueue = plat::do2rur::Ref(renderer->get_sharedMaterial())->get_renderQueue();
}

void SharedRenderQueue::ApplyQueue()
{
    ZizavEngine::Renderer* renderer = get_renderer();
    // With no live renderer the flag stays set, so the request waits for a later update.
    if (!IsAlive(renderer) || !apply)
        return;
    // The material is the shared one, so other renderers that use it change their queue too.
    plat::do2rur::Ref(renderer->get_sharedMaterial())->set_renderQueue(renderQueue);
    apply = false;
}

void RenderQueueSetter::Awake()
{
    targetRenderer = GetComponentOf<ZizavEngine::Renderer>(get_gameObject());
}

void RenderQueueSetter::Update()
{
    if (!IsAlive(targetRenderer))
    {
        // Looks for the renderer again and leaves the material to the next update, so a renderer
        // added late is still picked up.
        Awake();
        return;
    }
    ZizavEngine::Material* material = plat::do2rur::Ref(targetRenderer->get_sharedMaterial());
    // Read before the write below, so currentQueue shows a newly applied value only from the next
    // update on.
    currentQueue = material->get_renderQueue();
    if (apply)
    {
        material->set_renderQueue(targetQueue);
        apply = false;
    }
}

void PrefabReplacer::Start()
{
    if (!IsAlive(prefab))
        return;
    auto* copy = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab));
    ZizavEngine::Transform* own = get_transform();
    ZizavEngine::Transform* placed = plat::do2rur::Ref(copy)->get_transform();
    // The parent is set first because the local position, rotation and scale that follow are
    // relative to it. Copied under the same parent, they put the copy exactly where the
    // placeholder is.
    placed->set_parent(own->get_parent());
    placed->set_localPosition(own->get_localPosition());
    placed->set_localRotation(own->get_localRotation());
    placed->set_localScale(own->get_localScale());
    // Reached only when there was a prefab to copy; without one the placeholder stays in the
    // scene.
    ZizavEngine::Object::Destroy(get_gameObject());
}
}
