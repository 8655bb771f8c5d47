#include "Scripts/Binding/OfflineMatchmaker.h"

#include "Scripts/Binding/Session.h"
#include "Scripts/Binding/MlnSdkCallbacks.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "mln/binding/MatchmakerWrappers.h"

#include <memory>

namespace MlnBinding
{
struct OfflineMatchmaker::CallbackGroup
{
    OfflineMatchmaker* owner = nullptr;
    GetAttributesCallback gotAttributes;
    SetAttributesCallback setAttributes;
    MatchUsersCallback matchedUsers;
};

namespace matchmaker_proxy
{
// A request takes every callback it names; one missing is refused before anything is sent.
template<typename Callback>
void required(const Callback& callback, const char* name)
{
    if (!callback)
        throw ArgumentNullError("A matchmaking request needs its callback", name);
}

const char* const kTag = "OfflineMatchmaker";

// Runs the group's callback and forgets the group, also when the callback threw or is missing.
void answer(void* handle, const std::function<void(OfflineMatchmaker::CallbackGroup&)>& invoke)
{
    MlnSdkPendingCalls::Answer<OfflineMatchmaker::CallbackGroup>(handle, kTag, invoke);
}

template<typename Callback>
const Callback& present(const Callback& callback)
{
    if (!callback)
        throw ArgumentNullError("A matchmaking answer has no callback to go to", "callback");
    return callback;
}

// A native map of copies of the values; the caller deletes it.
void* nativeAttributes(const OfflineMatchmaker::Attributes& attributes)
{
    void* map = _Mln_new_VariantDict_0();
    for (const auto& [key, value] : attributes)
        _Mln_VariantDict_setitem(map, key.c_str(), Variant::GetNativePtr(&value));
    return map;
}

OfflineMatchmaker::Attributes copiesOf(void* map)
{
    OfflineMatchmaker::Attributes copies;
    const unsigned int size = _Mln_VariantDict_size(map);
    void* iterator = _Mln_VariantDict_create_iterator_begin(map);
    for (unsigned int i = 0; i < size; ++i)
    {
        const std::string key = MlnSdkPInvoke::TakeText(_Mln_VariantDict_get_next_key(map, iterator));
        const Variant view(_Mln_VariantDict_getitem(map, key.c_str()), false);
        copies.emplace(key, Variant(view));
    }
    _Mln_VariantDict_destroy_iterator(map, iterator);
    MlnSdkPendingException::ThrowIfPending();
    return copies;
}
}

// Variant.

Variant::Variant()
    : MlnSdkProxy((MlnSdkPInvoke::Ensure(), _Mln_new_Variant_0()), true)
{
}

Variant::Variant(const std::string& text)
    : Variant(text.c_str())
{
}

Variant::Variant(const char* text)
{
    MlnSdkPInvoke::Ensure();
    Adopt(_Mln_new_Variant_1(text));
}

Variant::Variant(bool value)
    : MlnSdkProxy((MlnSdkPInvoke::Ensure(), _Mln_new_Variant_2(value ? 1 : 0)), true)
{
}

Variant::Variant(int value)
    : MlnSdkProxy((MlnSdkPInvoke::Ensure(), _Mln_new_Variant_3(value)), true)
{
}

Variant::Variant(std::int64_t value)
    : MlnSdkProxy((MlnSdkPInvoke::Ensure(), _Mln_new_Variant_4(value)), true)
{
}

Variant::Variant(double value)
    : MlnSdkProxy((MlnSdkPInvoke::Ensure(), _Mln_new_Variant_5(value)), true)
{
}

Variant::Variant(void* pointer, bool owns)
    : MlnSdkProxy(pointer, owns)
{
}

Variant::VariantType Variant::GetVariantType() const
{
    CheckDisposed();
    return static_cast<VariantType>(_Mln_Variant_GetVariantType(nativePtr));
}

std::string Variant::StringValue() const
{
    GetVariantType();
    std::string text = MlnSdkPInvoke::TakeText(_Mln_Variant_StringValue(nativePtr));
    MlnSdkPendingException::ThrowIfPending();
    return text;
}

std::int64_t Variant::IntValue() const
{
    GetVariantType();
    const std::int64_t value = _Mln_Variant_IntValue(nativePtr);
    MlnSdkPendingException::ThrowIfPending();
    return value;
}

double Variant::DoubleValue() const
{
    GetVariantType();
    const double value = _Mln_Variant_DoubleValue(nativePtr);
    MlnSdkPendingException::ThrowIfPending();
    return value;
}

bool Variant::BoolValue() const
{
    GetVariantType();
    const bool value = _Mln_Variant_BoolValue(nativePtr) != 0;
    MlnSdkPendingException::ThrowIfPending();
    return value;
}

// The matchmaker.

OfflineMatchmaker::OfflineMatchmaker(const Session& session)
{
    MlnSdkPInvoke::Ensure();
    std::shared_ptr<mln::IdentitySessionBase> identity = session.Identity();
    nativePtr = _Mln_new_OfflineMatchmaker(&identity);
    MlnSdkPendingException::ThrowIfPending();
    _Mln_OfflineMatchmaker_director_connect(nativePtr, &DirectorOnMatchUsersCallback, &DirectorOnSetAttributesCallback,
        &DirectorOnGetAttributesCallback);
}

OfflineMatchmaker::~OfflineMatchmaker()
{
    Dispose();
}

void OfflineMatchmaker::Dispose()
{
    if (isDisposed)
        return;
    _Mln_delete_OfflineMatchmaker(nativePtr);
    nativePtr = nullptr;
    pendingCalls.RemoveAll(isDisposed);
}

void OfflineMatchmaker::CheckDisposed() const
{
    if (isDisposed)
        throw ObjectDisposedError("MlnBinding.OfflineMatchmaker");
}

std::uintptr_t OfflineMatchmaker::AddCallback(CallbackGroup group)
{
    group.owner = this;
    return pendingCalls.Add(std::make_shared<CallbackGroup>(std::move(group)));
}

void OfflineMatchmaker::RemoveCallback(std::uintptr_t handle)
{
    pendingCalls.Remove(handle);
}

size_t OfflineMatchmaker::PendingCallbackCount() const
{
    return pendingCalls.Count();
}

void OfflineMatchmaker::GetAttributes(const GetAttributesCallback& callback)
{
    matchmaker_proxy::required(callback, "callback");
    CheckDisposed();
    CallbackGroup group;
    group.gotAttributes = callback;
    _Mln_OfflineMatchmaker_GetAttributes(nativePtr, MlnSdkCallbackTable::AsHandle(AddCallback(std::move(group))));
}

void OfflineMatchmaker::SetAttributes(const Attributes& attributes, const SetAttributesCallback& callback)
{
    matchmaker_proxy::required(callback, "callback");
    CheckDisposed();
    void* map = matchmaker_proxy::nativeAttributes(attributes);
    CallbackGroup group;
    group.setAttributes = callback;
    _Mln_OfflineMatchmaker_SetAttributes(nativePtr, map, MlnSdkCallbackTable::AsHandle(AddCallback(std::move(group))));
    _Mln_delete_VariantDict(map);
    MlnSdkPendingException::ThrowIfPending();
}

void OfflineMatchmaker::MatchUsers(const std::string& query, const Attributes& arguments, const MatchUsersCallback& callback)
{
    MatchUsers(query, arguments, callback, 20);
}

void OfflineMatchmaker::MatchUsers(const std::string& query, const Attributes& arguments, const MatchUsersCallback& callback,
    std::int32_t amount)
{
    matchmaker_proxy::required(callback, "callback");
    CheckDisposed();
    void* map = matchmaker_proxy::nativeAttributes(arguments);
    CallbackGroup group;
    group.matchedUsers = callback;
    _Mln_OfflineMatchmaker_MatchUsers_0(nativePtr, query.c_str(), map, MlnSdkCallbackTable::AsHandle(AddCallback(std::move(group))),
        amount);
    _Mln_delete_VariantDict(map);
    MlnSdkPendingException::ThrowIfPending();
}

void OfflineMatchmaker::DirectorOnMatchUsersCallback(void* handle, int code, void* accounts)
{
    matchmaker_proxy::answer(handle, [code, accounts](CallbackGroup& group) {
        matchmaker_proxy::present(group.matchedUsers)(static_cast<ResultCode>(code), MlnSdkPInvoke::Texts(accounts));
    });
}

void OfflineMatchmaker::DirectorOnSetAttributesCallback(void* handle, int code)
{
    matchmaker_proxy::answer(handle, [code](CallbackGroup& group) { matchmaker_proxy::present(group.setAttributes)(static_cast<ResultCode>(code)); });
}

void OfflineMatchmaker::DirectorOnGetAttributesCallback(void* handle, int code, void* attributes)
{
    matchmaker_proxy::answer(handle, [code, attributes](CallbackGroup& group) {
        matchmaker_proxy::present(group.gotAttributes)(static_cast<ResultCode>(code), matchmaker_proxy::copiesOf(attributes));
    });
}
}
