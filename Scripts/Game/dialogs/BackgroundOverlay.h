#pragma once

#include <cstdint>

#include "Scripts/Game/common/CachedBehaviour.h"
#include "Platform/ScriptRuntime/CorlibClasses.h"

// The one backdrop the game puts behind dialogs and pop-ups. Requests nest: the newest decides
// where and in which sorting layer it is drawn, and it goes only when the last owner lets go.
namespace ZizavEngine
{
class Renderer;
}

namespace Cobblecart
{
// One request for the backdrop.
class BackgroundData : public System::Object
{
    DO2RUR_CLASS(BackgroundData, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, sortingLayerName)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, target)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, offset)
    DO2RUR_FIELD(Public, System::Object*, owner)

    void Ctor(System::String* layer, ZizavEngine::Transform* at, float x, float y, float z, System::Object* by);
    // The target's position (the origin without one) plus the offset.
    ZizavEngine::Vector3 GetPosition();
    DO2RUR_END
};

class BackgroundOverlay : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(BackgroundOverlay, ZizavEngine::NuboBehaviour)
public:
    using RequestList = System::Collections::Generic::List<BackgroundData*>;

    static BackgroundOverlay* EnsureInstance();
    static bool Exists();
    // A null owner raises an argument error.
    static void Show(bool show, System::Object* owner, System::String* sortingLayerName, ZizavEngine::Transform* target, ZizavEngine::Vector3 offset, bool fade);
    static void SetParent(ZizavEngine::Transform* parent);

    void Update();
    DO2RUR_METHOD(Update)
    void LateUpdate();
    DO2RUR_METHOD(LateUpdate)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void OnApplicationQuit() { shutDown = true; }
    DO2RUR_METHOD(OnApplicationQuit)

    static std::int32_t get_RequestCount() { return requestCount; }
    static float get_Alpha() { return alpha; }
    static bool get_Visible() { return visible; }
    static bool get_IsShutDown() { return shutDown; }
    static BackgroundOverlay* get_Instance() { return instance; }
    static ZizavEngine::Renderer* get_Renderer() { return overlayRenderer; }
    // The newest request, or null.
    static BackgroundData* get_Top();
    DO2RUR_END

private:
    static void Apply(BackgroundData* request);
    static void SetColor(ZizavEngine::Color color);
    static std::int32_t IndexOfOwner(System::Object* owner);

    // Static data is a root of the collector.
    static inline std::int32_t requestCount = 0;
    static inline std::int32_t previousCount = 0;
    static inline RequestList* requests = nullptr;
    static inline ZizavEngine::Renderer* overlayRenderer = nullptr;
    static inline BackgroundOverlay* instance = nullptr;
    static inline float alpha = 0.0f;
    static inline bool visible = false;
    static inline bool fade = false;
    static inline ZizavEngine::Color tintColor = {0.0f, 0.0f, 0.0f, 0.0f};
    static inline bool shutDown = false;
};

// Asks for the backdrop while its object is enabled.
class BackgroundRequester : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(BackgroundRequester, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, System::String*, sortingLayerName)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)
    DO2RUR_END
};
}
