#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Scripts/Engine/Coroutine.h"

namespace ZizavEngine::Events
{
template<class... A>
class ZizavAction;
} // namespace ZizavEngine::Events

// ZizavEngine.AsyncOperation: the script handle of an engine operation that runs over several
// frames (scene loads, unloading unused assets). A coroutine yields it to wait for completion.
// The handle owns one reference to the engine operation, given back by InternalDestroy.
namespace ZizavEngine
{
class AsyncOperation : public YieldInstruction
{
    DO2RUR_CLASS(AsyncOperation, YieldInstruction)
public:
    using CompletionAction = Events::ZizavAction<AsyncOperation*>;

    bool get_isDone();
    DO2RUR_METHOD(get_isDone)
    // 0 to 1; a scene load that waits for activation stops at 0.9.
    float get_progress();
    DO2RUR_METHOD(get_progress)
    std::int32_t get_priority();
    DO2RUR_METHOD(get_priority)
    void set_priority(std::int32_t value);
    DO2RUR_METHOD(set_priority)
    // A scene load with activation held back finishes loading but is not installed until it
    // is allowed again.
    bool get_allowSceneActivation();
    DO2RUR_METHOD(get_allowSceneActivation)
    void set_allowSceneActivation(bool value);
    DO2RUR_METHOD(set_allowSceneActivation)

    // Called by the engine when the operation completed: the completion callback runs at most
    // once.
    void InvokeCompletionEvent();
    DO2RUR_METHOD(InvokeCompletionEvent)
    void InternalDestroy();
    DO2RUR_METHOD(InternalDestroy)
    // The base finalizer runs whatever the release does.
    void Finalize() override;

    DO2RUR_FIELD(Internal, System::IntPtr, nativeOperation)
    DO2RUR_FIELD(Private, CompletionAction*, completeCallback)
    DO2RUR_END
};

// The engine knows these by name: operations that make a bundle and that load from one. They
// add nothing to the operation's two fields.
class AssetBundleCreateRequest : public AsyncOperation
{
    DO2RUR_CLASS(AssetBundleCreateRequest, AsyncOperation)
public:
    DO2RUR_END
};

class AssetBundleRequest : public AsyncOperation
{
    DO2RUR_CLASS(AssetBundleRequest, AsyncOperation)
public:
    DO2RUR_END
};
}
