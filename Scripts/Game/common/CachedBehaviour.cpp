/*
 * Finds components and scene-wide objects on demand and keeps them until they die. The getters for
 * the behaviour's own parts look on its game object and store the result per instance; the static
 * getters search the scene, a tag or the level flow and share one result across the class.
 * Liveness is tested with IsAlive before a stored pointer is reused, so a destroyed object leads
 * to a new lookup. The two conversion methods build on these getters to turn screen or GUI points
 * into world points on the plane z = 0.
 */
#include "Scripts/Game/common/CachedBehaviour.h"

#include "Content/Manifest/menus/Menus.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/camera/LevelCamera.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/leveldata/LevelLoader.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/levelselect/LevelSelectScreen.h"

namespace Cobblecart
{
namespace
{
// The component of the type on the behaviour's object, stored in the cache when the cache is
// empty or its component was destroyed.
template<class T>
T* CacheCached(ZizavEngine::NuboBehaviour* self, T*& cache)
{
    // A missing component leaves the cache empty, so the lookup runs again on the next call and a
    // component added later is still found.
    if (!IsAlive(cache))
        cache = GetComponentOf<T>(self->get_gameObject());
    return cache;
}

// The first loaded object of the type, or null.
template<class T>
T* CacheFirstOfType()
{
    plat::do2rur::Array<ZizavEngine::Object*>* found = ZizavEngine::Object::FindObjectsOfType(TypeOfClass<T>());
    return found != nullptr && found->Length() > 0 ? plat::do2rur::As<T>((*found)[0]) : nullptr;
}

// Rule 1: a live cache, else the first object found; nothing found keeps the old reference.
template<class T>
T* CacheRefreshed(T*& field)
{
    if (IsAlive(field))
        return field;
    // When the search fails the field may still point to a destroyed object, so callers have to
    // test the result with IsAlive, not just against null.
    if (T* found = CacheFirstOfType<T>())
        field = found;
    return field;
}
}

ZizavEngine::Animation* CachedBehaviour::get_animation()
{
    return CacheCached(this, cachedAnimation);
}

ZizavEngine::Collider* CachedBehaviour::get_collider()
{
    return CacheCached(this, cachedCollider);
}

ZizavEngine::Renderer* CachedBehaviour::get_renderer()
{
    return CacheCached(this, cachedRenderer);
}

ZizavEngine::Rigidbody* CachedBehaviour::get_rigidbody()
{
    return CacheCached(this, cachedRigidbody);
}

LevelCamera* CachedBehaviour::get_sceneRef0()
{
    return CacheRefreshed(sceneRef0);
}

ZizavEngine::Camera* CachedBehaviour::get_taggedCamera()
{
    if (IsAlive(taggedCamera))
        return taggedCamera;
    ZizavEngine::GameObject* tagged = ZizavEngine::GameObject::FindGameObjectWithTag(System::String::New(Manifest::Menus::kGuiCameraTag));
    if (IsAlive(tagged))
        taggedCamera = GetComponentOf<ZizavEngine::Camera>(tagged);
    return taggedCamera;
}

ZizavEngine::Camera* CachedBehaviour::get_mainCamera()
{
    if (!IsAlive(mainCamera))
        mainCamera = ZizavEngine::Camera::get_main();
    return mainCamera;
}

LevelManager* CachedBehaviour::get_sceneRef3()
{
    if (IsAlive(sceneRef3))
        return sceneRef3;
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    if (flow == nullptr)
        plat::do2rur::RaiseNullReference();
    // The flow's state gates the search alone: a live cached level was already returned above
    // without asking it.
    if (!flow->get_IsState4())
        return nullptr;
    return CacheRefreshed(sceneRef3);
}

LevelCatalog* CachedBehaviour::get_sceneRef4()
{
    if (IsAlive(sceneRef4))
        return sceneRef4;
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    if (flow == nullptr)
        plat::do2rur::RaiseNullReference();
    sceneRef4 = flow->get_LevelData();
    return sceneRef4;
}

LevelLoader* CachedBehaviour::get_sceneRef5()
{
    return CacheRefreshed(sceneRef5);
}

EpisodeSelectionScreen* CachedBehaviour::get_sceneRef6()
{
    // Unlike CacheRefreshed, a failed search stores null here, so a destroyed screen is not handed
    // out.
    if (!IsAlive(sceneRef6))
        sceneRef6 = CacheFirstOfType<EpisodeSelectionScreen>();
    return sceneRef6;
}

ZizavEngine::Vector3 CachedBehaviour::ScreenToWorld(ZizavEngine::Vector2 screenPoint)
{
    if (LevelCamera* levelCamera = get_sceneRef0(); IsAlive(levelCamera))
    {
        // Read as the game always did; the answer is the same either way.
        ZizavEngine::Camera* own = GetComponentOf<ZizavEngine::Camera>(levelCamera->get_gameObject());
        if (own == nullptr)
            plat::do2rur::RaiseNullReference();
        (void)own->get_orthographic();
    }
    ZizavEngine::Camera* camera = get_mainCamera();
    if (!IsAlive(camera))
        plat::do2rur::RaiseNullReference();
    // The far distance serves as the depth of the point to unproject, and the resulting z is
    // dropped. With an orthographic camera x and y do not depend on that depth.
    const float far = camera->get_farClipPlane();
    const ZizavEngine::Vector3 world = camera->ScreenToWorldPoint(ZizavEngine::Vector3 {screenPoint.x, screenPoint.y, far});
    return ZizavEngine::Vector3 {world.x, world.y, 0.0f};
}

ZizavEngine::Vector3 CachedBehaviour::GuiToWorld(ZizavEngine::Vector2 guiPoint)
{
    // GUI y grows downward from the top and screen y upward from the bottom: at height 720, GUI y
    // 100 becomes screen y 620.
    return ScreenToWorld(ZizavEngine::Vector2 {guiPoint.x, static_cast<float>(ZizavEngine::Screen::get_height()) - guiPoint.y});
}
}
