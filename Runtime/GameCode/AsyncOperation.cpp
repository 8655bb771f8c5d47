/*
 * Finishes an asynchronous request by handing control to whatever waits for it: first the native
 * callback with its user data, then the script wrapper's event. A non-null callback marks a
 * pending waiter and a handle other than -1 marks a held wrapper. Both are cleared once used, so a
 * second completion finds nothing to do.
 */
#include "Runtime/GameCode/AsyncOperation.h"

#include "Runtime/Scripting/ScriptCall.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"

AsyncOperation::AsyncOperation(MemLabelId label)
    : ThreadSharedObject<AsyncOperation>(label)
    , m_CompletionCallback(nullptr)
    , m_UserDataRelease(nullptr)
    , m_UserData(nullptr)
{
}

AsyncOperation::~AsyncOperation()
{
    if (m_ScriptWrapper.Handle() != -1)
        m_ScriptWrapper.ReleaseAndClear();
}

void AsyncOperation::InvokeCompletion()
{
    if (m_CompletionCallback != nullptr)
    {
        const CompletionCallback callback = m_CompletionCallback;
        const UserDataRelease release = m_UserDataRelease;
        void* const userData = m_UserData;
        // Cleared before the calls, with the three values kept in locals: a callback that sets a
        // new waiter on this operation neither loses it here nor changes which user data is
        // released below.
        m_CompletionCallback = nullptr;
        if (Object* object = m_CompletionObject)
            callback(object, userData);
        if (release != nullptr)
            release(userData);
    }
    if (m_ScriptWrapper.Handle() != -1)
    {
        if (ScriptingObjectPtr wrapper = m_ScriptWrapper.Resolve())
        {
            ScriptingMethodPtr method = FindMethodInAssembly("ZizavEngine.CoreModule.dll", "ZizavEngine", "AsyncOperation", "InvokeCompletionEvent");
            if (method != nullptr)
            {
                ScriptCall call(wrapper, method);
                call.Invoke(nullptr);
            }
        }
        // Reached even when the wrapper no longer resolves or the method isn't found, so the
        // handle is given up in every case.
        m_ScriptWrapper.ReleaseAndClear();
    }
}

void AsyncOperation::SetCoroutineCallback(CompletionCallback callback, Object* object, void* userData, UserDataRelease release)
{
    m_CompletionCallback = callback;
    m_CompletionObject = object;
    m_UserData = userData;
    m_UserDataRelease = release;
}

void AsyncOperation::SetScriptWrapper(ScriptingObjectPtr wrapper)
{
    m_ScriptWrapper.AcquireStrong(wrapper);
}

void AsyncOperation::ReleaseScriptWrapper()
{
    if (m_ScriptWrapper.Handle() != -1)
        m_ScriptWrapper.ReleaseAndClear();
}

void AsyncOperation::InvokeUserDataRelease()
{
    // The callback doubles as the pending mark: after a completion or an earlier release it is
    // null, and the user data isn't released twice.
    if (m_CompletionCallback == nullptr)
        return;
    m_CompletionCallback = nullptr;
    if (m_UserDataRelease != nullptr)
        m_UserDataRelease(m_UserData);
}
