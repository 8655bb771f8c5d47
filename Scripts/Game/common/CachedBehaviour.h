#pragma once

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"

namespace ZizavEngine
{
class Animation;
class Camera;
class Collider;
class Renderer;
class Rigidbody;
}

// The common base of the game's scene behaviours: per-object caches of the behaviour's own
// animation, collider, renderer and rigid body, and class-wide caches of the scene-wide objects
// (the cameras, the level, the shared catalogue and the other singletons of a scene), each
// refreshed lazily once the cached object is gone.
namespace Cobblecart
{
class LevelCamera;
class LevelCatalog;
class LevelLoader;
class LevelManager;
class EpisodeSelectionScreen;

class CachedBehaviour : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(CachedBehaviour, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Private, ZizavEngine::Animation*, cachedAnimation)
    DO2RUR_FIELD(Private, ZizavEngine::Collider*, cachedCollider)
    DO2RUR_FIELD(Private, ZizavEngine::Renderer*, cachedRenderer)
    DO2RUR_FIELD(Private, ZizavEngine::Rigidbody*, cachedRigidbody)

    ZizavEngine::Animation* get_animation();
    void set_animation(ZizavEngine::Animation* value) { cachedAnimation = value; }
    ZizavEngine::Collider* get_collider();
    void set_collider(ZizavEngine::Collider* value) { cachedCollider = value; }
    ZizavEngine::Renderer* get_renderer();
    void set_renderer(ZizavEngine::Renderer* value) { cachedRenderer = value; }
    ZizavEngine::Rigidbody* get_rigidbody();
    void set_rigidbody(ZizavEngine::Rigidbody* value) { cachedRigidbody = value; }

    // The level's camera behaviour.
    static LevelCamera* get_sceneRef0();
    // The camera of the object with the GUI camera's tag.
    static ZizavEngine::Camera* get_taggedCamera();
    static ZizavEngine::Camera* get_mainCamera();
    // The level, only while the flow plays one.
    static LevelManager* get_sceneRef3();
    // The flow's shared catalogue.
    static LevelCatalog* get_sceneRef4();
    // The scene's spawner (the level loader places prefabs at positions).
    static LevelLoader* get_sceneRef5();
    // The episode screen's page view (the level select), or null.
    static EpisodeSelectionScreen* get_sceneRef6();

    static ZizavEngine::Vector3 ScreenToWorld(ZizavEngine::Vector2 screenPoint);
    static ZizavEngine::Vector3 GuiToWorld(ZizavEngine::Vector2 guiPoint);
    DO2RUR_END

private:
    // Static data is a root of the collector.
    static inline LevelCamera* sceneRef0 = nullptr;
    static inline ZizavEngine::Camera* taggedCamera = nullptr;
    static inline ZizavEngine::Camera* mainCamera = nullptr;
    static inline LevelManager* sceneRef3 = nullptr;
    static inline LevelCatalog* sceneRef4 = nullptr;
    static inline LevelLoader* sceneRef5 = nullptr;
    static inline EpisodeSelectionScreen* sceneRef6 = nullptr;
};
}
