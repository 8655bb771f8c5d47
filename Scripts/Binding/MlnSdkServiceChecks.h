#pragma once

#include "Scripts/Binding/session/IdentitySession.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "Scripts/Binding/SwigTools.h"

#include <map>
#include <memory>
#include <string>

// The checks the session services of the binding make on the script side before anything native
// happens: a session to build on, and every callback a request is given.
namespace MlnBinding
{
inline constexpr const char* kMlnSdkNullReference = "Object reference not set to an instance of an object.";
inline constexpr const char* kMlnSdkNullCallback = "A request takes no null callback.";

// The address of the session's shared reference that a service's new export takes. No session,
// or a disposed one (it has no holder), raises the null-reference error; a holder already
// released gives 0, which the export reports as a null session.
inline void* MlnSdkSessionAddress(const IdentitySessionBase* session)
{
    if (session == nullptr || session->get_SharedPtr() == nullptr)
        throw NullReferenceError(kMlnSdkNullReference);
    MlnSdkPInvoke::Ensure();
    return session->get_SharedPtr()->get_Address();
}

// A session handed as its shared reference: an empty one is no session.
inline void MlnSdkRequireSession(const std::shared_ptr<mln::IdentitySessionBase>& session)
{
    if (!session)
        throw NullReferenceError(kMlnSdkNullReference);
    MlnSdkPInvoke::Ensure();
}

// What a service's new export `make` gives for the address of a shared reference to the session,
// which the export copies.
template<class Make>
void* MlnSdkOnSession(const std::shared_ptr<mln::IdentitySessionBase>& session, const Make& make)
{
    MlnSdkRequireSession(session);
    std::shared_ptr<mln::IdentitySessionBase> holder = session;
    return make(&holder);
}

// A dictionary argument as the new native map the export takes; a missing one raises the
// null-reference error before the call.
inline StringDict MlnSdkStringDict(const std::map<std::string, std::string>* dictionary)
{
    if (dictionary == nullptr)
        throw NullReferenceError(kMlnSdkNullReference);
    return SwigTools::ToStringDict(*dictionary);
}

inline constexpr const char* kMlnSdkNoCallbackToDeliver = "An answer found no callback to deliver to.";

// An invoke step's callback: a missing one raises the null-argument error naming "callback".
template<class Callback>
void MlnSdkRequireDelivered(const Callback& callback)
{
    if (!callback)
        throw ArgumentNullError(kMlnSdkNoCallbackToDeliver, "callback");
}

// Every callback of a request, in parameter order: a null one raises the argument error before
// anything is registered, so that a refused request leaves nothing behind.
template<class... Callbacks>
void MlnSdkRequireCallbacks(const Callbacks&... callbacks)
{
    ((callbacks ? void() : throw ArgumentError(kMlnSdkNullCallback, "")), ...);
}
}
