/*
 * Carries attribute reads, attribute writes and user matching to a native matchmaking service and
 * brings each answer back to a script callback. A request first registers its callback and gets an
 * opaque handle, which travels with the native call. The native side later calls one of three
 * static director functions with that handle, and Dispatch turns it back into the typed callback.
 * Attributes cross as native maps, built and deleted around a request and copied out entry by
 * entry from an answer. Native failures wait as a pending exception until a check here throws
 * them.
 */
#include "Scripts/Binding/social/OfflineMatchmaker.h"

#include "Scripts/Binding/session/Session.h"
#include "Scripts/Binding/MlnSdkCallbacks.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"

#include <memory>

namespace MlnBinding
{
namespace matchmaker_proxy
{
const char* const kTag = "OfflineMatchmaker";

// The native service keeps a shared reference of its own to the session.
void* newService(const Session& session)
{
    MlnSdkPInvoke::Ensure();
    std::shared_ptr<mln::IdentitySessionBase> identity = session.Identity();
    // What crosses is the address of a local shared_ptr, so the native side has to take its own
    // reference before this call returns.
    return MlnSdkPInvoke::Mln_new_OfflineMatchmaker(&identity);
}

template<typename Callback>
const Callback& present(const Callback& callback)
{
    // Calling an empty std::function would throw std::bad_function_call; this turns that case into
    // the binding's own null-argument error.
    if (!callback)
        throw ArgumentNullError("A matchmaking answer has no callback to go to", "callback");
    return callback;
}

// A native map of copies of the values; the caller deletes it. A released value refuses the
// request before it is sent: its group is freed, as no answer will release it.
void* nativeAttributes(const OfflineMatchmaker::Attributes& attributes, OfflineMatchmaker& owner, void* handle)
{
    void* map = MlnSdkPInvoke::Mln_new_VariantDict_0();
    for (const auto& [key, value] : attributes)
        MlnSdkPInvoke::Mln_VariantDict_setitem(map, key.c_str(), Variant::GetNativePtr(&value));
    // Checked once after the loop, so entries behind a failing one are still set. The map and the
    // registered callback are both given up before the throw, because the caller never gets the
    // map to delete.
    if (MlnSdkPendingException::Pending())
    {
        MlnSdkPInvoke::Mln_delete_VariantDict(map);
        owner.UnregisterCallbackSet(MlnSdkCallbackTable::OfHandle(handle));
        MlnSdkPendingException::ThrowIfPending();
    }
    return map;
}

OfflineMatchmaker::Attributes copiesOf(void* map)
{
    OfflineMatchmaker::Attributes copies;
    // The size alone bounds the loop, as fetching a key advances the iterator and nothing tests
    // for an end. An empty map skips the loop but still has its iterator destroyed.
    const unsigned int size = MlnSdkPInvoke::Mln_VariantDict_size(map);
    void* iterator = MlnSdkPInvoke::Mln_VariantDict_create_iterator_begin(map);
    for (unsigned int i = 0; i < size; ++i)
    {
        const std::string key = MlnSdkPInvoke::Mln_VariantDict_get_next_key(map, iterator);
        // The view borrows the value inside the native map (false: not owned). The copy made from
        // it below owns its value and so outlives the map.
        const Variant view(MlnSdkPInvoke::Mln_VariantDict_getitem(map, key.c_str()), false);
        copies.emplace(key, Variant(view));
    }
    MlnSdkPInvoke::Mln_VariantDict_destroy_iterator(map, iterator);
    MlnSdkPendingException::ThrowIfPending();
    return copies;
}
}

// The matchmaker.

OfflineMatchmaker::OfflineMatchmaker(const Session& session)
    : OfflineMatchmaker(matchmaker_proxy::newService(session), true)
{
    // The delegated constructor has completed by now, so a throw here runs the destructor as for
    // any finished object.
    MlnSdkPendingException::ThrowIfPending();
}

OfflineMatchmaker::OfflineMatchmaker(void* pointer, bool owns)
    : MlnSdkDirectorProxy(pointer, owns)
{
    ConnectDirector();
}

void OfflineMatchmaker::ConnectDirector()
{
    // The order has to match the native side's: match, set, get. The first and third delegates
    // have the same signature, so swapping them would compile and hand an account list to the
    // attribute reader.
    directorDelegate0 = &DirectorOnMatchUsersCallback;
    directorDelegate1 = &DirectorOnSetAttributesCallback;
    directorDelegate2 = &DirectorOnGetAttributesCallback;
    MlnSdkPInvoke::Mln_OfflineMatchmaker_director_connect(nativePtr, directorDelegate0, directorDelegate1, directorDelegate2);
}

void OfflineMatchmaker::GetAttributes(const GetAttributesCallback& callback)
{
    // Register runs while the arguments are evaluated, so a callback it refuses stops the native
    // request from being sent.
    MlnSdkPInvoke::Mln_OfflineMatchmaker_GetAttributes(nativePtr, Register(callback));
}

void OfflineMatchmaker::SetAttributes(const Attributes& attributes, const SetAttributesCallback& callback)
{
    // Registered before the map is built: a refused callback then leaves no map behind, and
    // nativeAttributes has the handle it needs to undo the registration.
    void* handle = Register(callback);
    void* map = matchmaker_proxy::nativeAttributes(attributes, *this, handle);
    MlnSdkPInvoke::Mln_OfflineMatchmaker_SetAttributes(nativePtr, map, handle);
    MlnSdkPInvoke::Mln_delete_VariantDict(map);
    MlnSdkPendingException::ThrowIfPending();
}

void OfflineMatchmaker::MatchUsers(const std::string& query, const Attributes& arguments, const MatchUsersCallback& callback)
{
    void* handle = Register(callback);
    void* map = matchmaker_proxy::nativeAttributes(arguments, *this, handle);
    MlnSdkPInvoke::Mln_OfflineMatchmaker_MatchUsers_1(nativePtr, query.c_str(), map, handle);
    MlnSdkPInvoke::Mln_delete_VariantDict(map);
    MlnSdkPendingException::ThrowIfPending();
}

void OfflineMatchmaker::MatchUsers(const std::string& query, const Attributes& arguments, const MatchUsersCallback& callback,
    std::int32_t amount)
{
    void* handle = Register(callback);
    void* map = matchmaker_proxy::nativeAttributes(arguments, *this, handle);
    // The amount is passed on unchecked. A negative one such as -5 goes out as 0, a change made
    // beyond this call.
    MlnSdkPInvoke::Mln_OfflineMatchmaker_MatchUsers_0(nativePtr, query.c_str(), map, handle, amount);
    MlnSdkPInvoke::Mln_delete_VariantDict(map);
    MlnSdkPendingException::ThrowIfPending();
}

void OfflineMatchmaker::OnMatchUsersCallback(const MatchUsersCallback& callback, ResultCode code, const std::vector<std::string>& accounts)
{
    // The accounts were already read when this runs, so a failure left pending by that is raised
    // here and the callback doesn't get a doubtful list.
    MlnSdkPendingException::ThrowIfPending();
    matchmaker_proxy::present(callback)(code, accounts);
}

void OfflineMatchmaker::OnSetAttributesCallback(const SetAttributesCallback& callback, ResultCode code)
{
    matchmaker_proxy::present(callback)(code);
}

void OfflineMatchmaker::OnGetAttributesCallback(const GetAttributesCallback& callback, ResultCode code, const Attributes& attributes)
{
    MlnSdkPendingException::ThrowIfPending();
    matchmaker_proxy::present(callback)(code, attributes);
}

void OfflineMatchmaker::DirectorOnMatchUsersCallback(void* handle, int code, void* accounts)
{
    Dispatch<MatchUsersCallback>(handle, matchmaker_proxy::kTag, [code, accounts](const MatchUsersCallback& callback) {
        // ResultCode has a fixed std::int32_t base, so a code outside 0 to 2 is still a valid
        // value and reaches the callback unchanged.
        OnMatchUsersCallback(callback, static_cast<ResultCode>(code), MlnSdkPInvoke::Texts(accounts));
    });
}

void OfflineMatchmaker::DirectorOnSetAttributesCallback(void* handle, int code)
{
    Dispatch<SetAttributesCallback>(handle, matchmaker_proxy::kTag,
        [code](const SetAttributesCallback& callback) { OnSetAttributesCallback(callback, static_cast<ResultCode>(code)); });
}

void OfflineMatchmaker::DirectorOnGetAttributesCallback(void* handle, int code, void* attributes)
{
    Dispatch<GetAttributesCallback>(handle, matchmaker_proxy::kTag, [code, attributes](const GetAttributesCallback& callback) {
        OnGetAttributesCallback(callback, static_cast<ResultCode>(code), matchmaker_proxy::copiesOf(attributes));
    });
}
}
