#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Misc/ThreadSharedObject.h"
#include "Runtime/Scripting/ScriptingGCHandle.h"

// The base of asynchronous engine requests that scripts can wait for (loads, unloads, web
// requests). It carries one native completion callback (a waiting coroutine) and the link to
// its script wrapper, whose completion event it raises once. Reference counted and shared
// between threads; completion runs on the main thread.
class AsyncOperation : public ThreadSharedObject<AsyncOperation>
{
public:
    using CompletionCallback = void (*)(Object* object, void* userData);
    using UserDataRelease = void (*)(void* userData);

    explicit AsyncOperation(MemLabelId label);
    // Releases the script wrapper's handle.
    ~AsyncOperation() override;

    virtual float GetProgress() = 0;
    virtual bool IsDone() = 0;
    // Loading priority and scene activation, for the operations that have them.
    virtual int GetPriority() { return 0; }
    virtual void SetPriority(int priority) { (void)priority; }
    virtual bool GetAllowSceneActivation() { return true; }
    virtual void SetAllowSceneActivation(bool allow) { (void)allow; }

    // Calls the completion callback with its object (skipped when the object is gone) and then
    // the user-data release, and raises the script wrapper's "InvokeCompletionEvent"; each at
    // most once.
    void InvokeCompletion();

    // The object is kept as its instance ID (0 for null). All null detaches a released waiter.
    void SetCoroutineCallback(CompletionCallback callback, Object* object, void* userData, UserDataRelease release);
    // Holds the wrapper through a strong handle.
    void SetScriptWrapper(ScriptingObjectPtr wrapper);
    // Lets the wrapper go without raising its completion event.
    void ReleaseScriptWrapper();
    // For an operation dropped before completing: releases the user data of a pending
    // callback and clears the callback.
    void InvokeUserDataRelease();

    bool HasCompletionCallback() const { return m_CompletionCallback != nullptr; }
    bool HasScriptWrapper() const { return m_ScriptWrapper.Handle() != -1; }

private:
    CompletionCallback m_CompletionCallback;
    UserDataRelease m_UserDataRelease;
    void* m_UserData;
    PPtr<Object> m_CompletionObject;
    ScriptingGCHandle m_ScriptWrapper;
};
