#pragma once

#include "Scripts/Binding/MlnSdkCallbacks.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace mln
{
class IdentitySessionBase;
}

// The SDK's ads service of the session as scripts hold it. Its handlers run from
// Application::Update, each kept under a handle the native side carries back; a handler
// replaced or a proxy disposed forgets its handle, so a late event finds nothing and is dropped.
// Callers hand only native callbacks.
namespace MlnBinding
{
class Session;

class Ads : public MlnSdkDirectorProxy<Ads, &MlnSdkPInvoke::Mln_delete_Ads>
{
public:
    static constexpr const char* kProxyName = "Ads";

    enum class State : std::int32_t
    {
        Hidden = 0,
        Shown = 1,
        Expanded = 2,
        Ready = 3,
        Failed = 4,
    };
    enum class EventType : std::int32_t
    {
        Impression = 0,
        Click = 1,
        PlacementAvailable = 2,
        PlacementUnavailable = 3,
    };
    enum class RewardResult : std::int32_t
    {
        NotCompleted = 0,
        Completed = 1,
        Confirmed = 2,
        NotConfirmed = 3,
    };

    using SizeChangedHandler = std::function<void(const std::string& placement, std::int32_t width, std::int32_t height)>;
    // True when the script handled the action.
    using ActionInvokedHandler = std::function<bool(const std::string& placement, const std::string& action)>;
    // True when the script drew the content; the bytes are the handler's own copy.
    using RendererHandler = std::function<bool(const std::string& placement, const std::string& contentType,
        const std::vector<std::uint8_t>& content)>;
    using StateChangedHandler = std::function<void(const std::string& placement, State state)>;
    using NewContentHandler = std::function<void(const std::string& placement, std::int32_t count)>;
    using RewardResultHandler = std::function<void(const std::string& placement, RewardResult result, const std::string& data)>;

    // A disposed session raises the null-reference error, one whose holder was released the
    // native side's null-argument error.
    explicit Ads(const Session& session);
    // A null session raises the null-reference error before anything is made.
    explicit Ads(const std::shared_ptr<mln::IdentitySessionBase>& session);
    // Adopts a native service and connects its director.
    Ads(void* nativePtr, bool ownsNative);
    ~Ads();
    // Deletes the native service (no event comes after; from inside one of its own events, after
    // that event returned), then forgets every handler, under the proxy's own lock.
    void Dispose();

    void AddPlacement(MlnSdkText placement);
    // An empty renderer registers the placement with no handler: its content reaches nobody.
    void AddPlacement(MlnSdkText placement, const RendererHandler& renderer);
    // A rectangle in pixels.
    void AddPlacement(MlnSdkText placement, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    // A rectangle in fractions of the screen.
    void AddPlacementNormalized(MlnSdkText placement, float x, float y, float width, float height);
    void StartSession();
    bool Show(MlnSdkText placement);
    void Hide(MlnSdkText placement);
    // A null placement is the native side's null-argument error, raised after the call; a null map
    // raises the null-reference error before it.
    void SetTargetingParams(const std::map<std::string, std::string>* parameters);
    void SetTargetingParams(MlnSdkText placement, const std::map<std::string, std::string>* parameters);
    // Each replaces the handler of its kind; an empty one passes no handler.
    void SetStateChangedHandler(const StateChangedHandler& handler);
    void SetSizeChangedHandler(const SizeChangedHandler& handler);
    // The service keeps every action handler it was given and asks them in order; only the last
    // one set here still answers, the earlier ones are forgotten.
    void SetActionInvokedHandler(const ActionInvokedHandler& handler);
    void SetRewardResultHandler(const RewardResultHandler& handler);
    void SetNewContentHandler(const NewContentHandler& handler);
    State GetState(MlnSdkText placement);
    void HandleClick(MlnSdkText placement);
    void TrackEvent(MlnSdkText placement, EventType type);
    void TrackEvent(MlnSdkText placement, EventType type, MlnSdkText extra);
    void RefreshNativePlacement(MlnSdkText placement);
    void SetTrackingParams(MlnSdkText placement, const std::map<std::string, std::string>* parameters);

    // The handler handles kept: the five handlers set and every renderer given.
    size_t HandleCount() const;

    // The invoke steps of the native callbacks: a failure pending on this thread is raised first,
    // then a missing handler raises the null-argument error; the handler runs last.
    static void OnSizeChangedHandler(const SizeChangedHandler& handler, const std::string& placement, std::int32_t width, std::int32_t height);
    static bool OnActionInvokedHandler(const ActionInvokedHandler& handler, const std::string& placement, const std::string& action);
    static bool OnRendererHandler(const RendererHandler& handler, const std::string& placement, const std::string& contentType, void* content);
    static void OnStateChangedHandler(const StateChangedHandler& handler, const std::string& placement, State state);
    static void OnNewContentHandler(const NewContentHandler& handler, const std::string& placement, std::int32_t count);
    static void OnRewardResultHandler(const RewardResultHandler& handler, const std::string& placement, RewardResult result, const std::string& data);

private:
    void ConnectDirector();

    static void DirectorOnSizeChangedHandler(void* handle, char* placement, int width, int height);
    static int DirectorOnActionInvokedHandler(void* handle, char* placement, char* action);
    static int DirectorOnRendererHandler(void* handle, char* placement, char* contentType, void* content);
    static void DirectorOnStateChangedHandler(void* handle, char* placement, int state);
    static void DirectorOnNewContentHandler(void* handle, char* placement, int count);
    static void DirectorOnRewardResultHandler(void* handle, char* placement, int result, char* data);

    // Guarded by the proxy's monitor.
    std::uintptr_t stateChangedHandle = 0;
    std::uintptr_t actionInvokedHandle = 0;
    std::uintptr_t rewardResultHandle = 0;
    std::uintptr_t newContentHandle = 0;
    std::vector<std::uintptr_t> rendererHandles;
    std::uintptr_t sizeChangedHandle = 0;
};
}
