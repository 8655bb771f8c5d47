#pragma once

#include <cstdint>

#include "Scripts/Game/common/CachedBehaviour.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// The picture of one daily challenge slot. The picture is content of the cloud asset service,
// named after the challenge: downloaded to a file, read back, decoded into a new texture and
// set as the main texture of the slot's material. A loading look shows meanwhile; a failure or
// a load that takes longer than 15 seconds shows the error or idle look, and the load is tried
// again 5 seconds later. An open challenge shows a copy of its collectible's look over it.
namespace ZizavEngine
{
class Material;
}

namespace Cobblecart
{
class ChallengePicture : public CachedBehaviour
{
    DO2RUR_CLASS(ChallengePicture, CachedBehaviour)
public:
    using Callback = void (*)(System::Object* target);

    enum State : std::int32_t
    {
        kIdle = 0,
        kLoading = 1,
        kFailed = 2,
        kShown = 3,
        kWaitingToRetry = 4
    };
    static constexpr float kLoadTimeoutSeconds = 15.0f;
    static constexpr float kRetrySeconds = 5.0f;
    static constexpr const char* CompletedPropertyName = "_Completed";
    static constexpr const char* OverlayChildName = "Look";
    static constexpr const char* OverlaySortingLayer = "Default";
    // A file of 2^31 bytes or more cannot be read into one array.
    static constexpr std::int64_t kLargestFile = 0x7fffffff;

    DO2RUR_FIELD(Private, System::Object*, onShownTarget)
    DO2RUR_FIELD(Private, std::intptr_t, onShown)
    DO2RUR_FIELD(Private, System::Object*, onLoadingTarget)
    DO2RUR_FIELD(Private, std::intptr_t, onLoading)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, placeholderObject)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, loadingObject)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, pictureObject)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, errorObject)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, overlayParent)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, completedMark)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, frameObject)
    DO2RUR_FIELD(Public, std::int32_t, slot)
    DO2RUR_FIELD(Private, bool, busy)
    DO2RUR_FIELD(Private, bool, ready)
    DO2RUR_FIELD(Private, bool, started)
    DO2RUR_FIELD(Private, System::String*, assetName)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, overlay)
    DO2RUR_FIELD(Private, std::int32_t, state)
    // How many loads were asked of the content service.
    DO2RUR_FIELD(Private, std::int32_t, loadCount)

    void Awake();
    DO2RUR_METHOD(Awake)
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)

    void Register();
    void Unregister();
    void OnPressed();
    // The press's road; shown rather than pressed, the loading look stands while the check runs.
    void Ask(bool pressed);
    void ShowOffline();
    // The loading look while a reachability check runs.
    void ShowChecking();
    void Load();
    void SetState(std::int32_t value);
    void UpdateOverlay(bool completed);
    void SetOnShown(System::Object* target, Callback callback);
    void SetOnLoading(System::Object* target, Callback callback);
    std::int32_t get_State() { return state; }
    bool get_Busy() { return busy; }
    bool get_Ready() { return ready; }
    std::int32_t get_LoadCount() { return loadCount; }
    System::String* get_AssetName() { return assetName; }
    ZizavEngine::GameObject* get_Overlay() { return overlay; }
    DO2RUR_END

    // The downloaded files by asset name; a file missing on disk counts as a failure.
    static void OnAssetLoaded(plat::do2rur::Array<System::String*>* names, plat::do2rur::Array<System::String*>* paths, std::int32_t slot);
    static void OnAssetFailed(std::int32_t slot);
    static ChallengePicture* PictureOf(std::int32_t slot);
    static ZizavEngine::Material* MaterialOf(std::int32_t slot);

private:
    static void OnInternetResult(System::Object* target, bool connected);
    static void OnManagerReady(System::Object* target);
    static void OnRefreshed(System::Object* target);
    static void OnServicesReady(System::Object* target);
    static void HandleLoaded(System::Object* target, plat::do2rur::Array<System::String*>* names, plat::do2rur::Array<System::String*>* paths);
    static void HandleFailed(System::Object* target, plat::do2rur::Array<System::String*>* names, plat::do2rur::Array<System::String*>* moreNames, std::int32_t code, System::String* message);
    plat::do2rur::Iterator LoadTimeout();
    plat::do2rur::Iterator RetryLater();

    static constexpr std::int32_t kCapacity = 8;
    // Static data is a root of the collector.
    static inline std::int32_t s_Slots[kCapacity] = {};
    static inline ChallengePicture* s_Pictures[kCapacity] = {};
    static inline ZizavEngine::Material* s_Materials[kCapacity] = {};
};
}
