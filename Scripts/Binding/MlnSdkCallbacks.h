#pragma once

#include "Scripts/Binding/MlnSdkPInvoke.h"

#include <any>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

// The callbacks of the requests the proxies wait on, each group under one handle that the native
// side carries back unchanged with every answer: a strong GC handle of the script runtime to a
// holder of the group in the collected heap. An answer whose handle is no longer here (its
// request ended, its proxy was disposed) finds nothing and is dropped.
namespace MlnBinding
{
class MlnSdkCallbackTable
{
public:
    // The group is kept with its type, so that an answer is never handed a group of another kind.
    template<class Group>
    static std::uintptr_t Register(std::shared_ptr<Group> group)
    {
        return RegisterAs(std::move(group), typeid(Group));
    }
    static std::uintptr_t RegisterAs(std::shared_ptr<void> group, const std::type_info& type);
    // Null for an unknown handle; the zero handle also logs a warning under `tag`.
    static std::shared_ptr<void> Find(void* handle, const char* tag);
    // As Find, and null also for a group registered as another type (logged under `tag`).
    template<class Group>
    static std::shared_ptr<Group> FindAs(void* handle, const char* tag)
    {
        return std::static_pointer_cast<Group>(FindOf(handle, tag, typeid(Group)));
    }
    static std::shared_ptr<void> FindOf(void* handle, const char* tag, const std::type_info& type);
    // Whether the handle is registered with exactly this type; false for an unknown handle, and
    // nothing is logged.
    static bool IsOf(void* handle, const std::type_info& type);
    static void Erase(std::uintptr_t handle);
    static bool Holds(std::uintptr_t handle);
    // Every handle registered and not freed yet, of all proxies.
    static size_t Count();
    static void* AsHandle(std::uintptr_t handle) { return reinterpret_cast<void*>(handle); }
    static std::uintptr_t OfHandle(void* handle) { return reinterpret_cast<std::uintptr_t>(handle); }
    // Runs a script callback; what it throws is logged under `tag` and goes no further towards
    // the service that answered.
    static void Guarded(const char* tag, const std::function<void()>& call);
};

// The requests of one proxy still waiting for their last answer: each group registered in the
// table under its handle when the request goes out, forgotten when its last answer came, and all
// of them when the proxy is disposed (no answer comes after that). A director's `callbackHandles`.
class MlnSdkPendingCalls
{
public:
    // Registers the group and keeps its handle.
    template<class Group>
    std::uintptr_t Add(std::shared_ptr<Group> group)
    {
        return Keep(MlnSdkCallbackTable::Register(std::move(group)));
    }
    // Forgets the handle and frees its group, only while the handle is still kept here: a handle
    // is freed once.
    void Remove(std::uintptr_t handle);
    // The kept handles still registered: an answer that ended its request freed its handle in the
    // table alone, without touching the proxy, which may be going on another thread.
    size_t Count() const;
    // Forgets every kept handle; `disposed` is set under the same lock.
    void RemoveAll(bool& disposed);

private:
    // Also forgets the kept handles the table no longer holds.
    std::uintptr_t Keep(std::uintptr_t handle);

    mutable std::mutex m_Lock;
    std::vector<std::uintptr_t> m_Handles;
};

class MlnSdkDirector;

// A callback type of its own for callbacks of one signature, so that the group of a request that
// takes two of them tells them apart.
template<class Tag, class Signature>
struct MlnSdkDelegate : std::function<Signature>
{
    using std::function<Signature>::function;
};

// The callbacks one asynchronous call was given, in parameter order, and the proxy that
// registered them. A request's group may carry more of its own in a derived group.
class MlnSdkCallbackSet
{
public:
    explicit MlnSdkCallbackSet(MlnSdkDirector* owner)
        : Owner(owner)
    {
    }
    virtual ~MlnSdkCallbackSet() = default;

    // A null callback is refused with the null-argument error (an argument error).
    template<class Callback>
    MlnSdkCallbackSet& Add(const Callback& callback)
    {
        if (!callback)
            throw ArgumentNullError("A callback group takes no null callback", "callback");
        callbacks.emplace_back(callback);
        return *this;
    }
    // The first callback of exactly this type; none raises an invalid-operation error naming the type.
    template<class Callback>
    const Callback& Get() const
    {
        for (const std::any& callback : callbacks)
        {
            if (const Callback* found = std::any_cast<Callback>(&callback))
                return *found;
        }
        throw InvalidOperationError(std::string("The callback group holds no callback of type ") + typeid(Callback).name());
    }

    MlnSdkDirector* const Owner;

private:
    std::vector<std::any> callbacks;
};

// What every proxy whose native object answers through callbacks shares: the handles of the
// groups its requests registered and no answer released yet (`callbackHandles`).
class MlnSdkDirector
{
public:
    MlnSdkDirector(const MlnSdkDirector&) = delete;
    MlnSdkDirector& operator=(const MlnSdkDirector&) = delete;

    // Registers a request's callback set, under the table's lock; its handle goes to the native side for
    // every callback. A missing group raises the null-reference error.
    std::uintptr_t RegisterCallbackSet(std::shared_ptr<MlnSdkCallbackSet> group)
    {
        if (!group)
            throw NullReferenceError("Object reference not set to an instance of an object");
        return callbackHandles.Add(std::move(group));
    }
    // Frees the handle's group if it is still registered here.
    void UnregisterCallbackSet(std::uintptr_t handle) { callbackHandles.Remove(handle); }
    size_t PendingCallbackCount() const { return callbackHandles.Count(); }

    // An answer: resolves the handle to its group, takes the group's callback of type `Callback`
    // and hands it to `invoke`; the group is released after `invoke`, also when it threw, unless
    // `keep` says the request answers again. What leaves this step is logged under `tag` and goes
    // no further towards the native side. Nothing runs for a handle that is no longer registered
    // or names a group of another kind.
    template<class Callback, class Invoke>
    static void Dispatch(void* handle, const char* tag, const Invoke& invoke, bool (*keep)(const MlnSdkCallbackSet&) = nullptr)
    {
        // Native code may answer on a thread that never ran script code.
        const MlnSdkAttachedThread attached;
        const std::shared_ptr<MlnSdkCallbackSet> group = MlnSdkCallbackTable::FindAs<MlnSdkCallbackSet>(handle, tag);
        if (!group)
            return;
        const Delivery delivering;
        MlnSdkCallbackTable::Guarded(tag, [&] {
            const Callback& callback = group->Get<Callback>();
            const bool kept = keep != nullptr && keep(*group);
            try
            {
                invoke(callback);
            }
            catch (...)
            {
                if (!kept)
                    Release(handle);
                throw;
            }
            if (!kept)
                Release(handle);
        });
    }

    // A standing callback: registered as the callback itself, it answers any number of times
    // until the proxy replaces it (`previous` is freed first) or is gone. A null callback
    // registers nothing and gives 0.
    template<class Callback>
    static std::uintptr_t Stand(const Callback& callback, std::uintptr_t& previous)
    {
        MlnSdkCallbackTable::Erase(previous);
        previous = callback ? MlnSdkCallbackTable::Register(std::make_shared<Callback>(callback)) : 0;
        return previous;
    }
    // An answer through a standing handle: `invoke` runs on its callback, guarded under `tag`, and
    // nothing is freed. Nothing runs for a handle that is no longer registered or names another
    // kind of callback.
    template<class Callback, class Invoke>
    static void DispatchStanding(void* handle, const char* tag, const Invoke& invoke)
    {
        const MlnSdkAttachedThread attached;
        const std::shared_ptr<Callback> callback = MlnSdkCallbackTable::FindAs<Callback>(handle, tag);
        const Delivery delivering;
        if (callback)
            MlnSdkCallbackTable::Guarded(tag, [&] { invoke(*callback); });
    }

    // Whether this thread is inside an answer: the service that answers is then still running
    // below the script's callback.
    static bool Delivering();

protected:
    MlnSdkDirector() = default;
    // A request made after disposal registered its group; nothing may answer into a proxy that is gone.
    ~MlnSdkDirector();
    // Frees every registered group in registration order; `disposed` is set under the same lock.
    void ReleaseCallbacks(bool& disposed) { callbackHandles.RemoveAll(disposed); }

    MlnSdkPendingCalls callbackHandles;

private:
    // Marks this thread as inside an answer while it lives.
    struct Delivery
    {
        Delivery();
        ~Delivery();
    };

    // Frees the handle in the table only: the owner is never touched after its callback ran, as
    // the callback, or another thread, may have disposed or destroyed it.
    static void Release(void* handle);
};

// Deletes a native service through `release` on the thread its proxy was made on, which is the
// thread whose Application::Update delivers the service's answers: at once there when no answer
// is being delivered, else inside that thread's next update, so that neither an answer in flight
// nor the service code below it reaches a deleted service.
void MlnSdkReleaseOnAnswerThread(void (*release)(void*), void* native, std::thread::id answerThread);

// A proxy whose native object is a director: the native address it owns or borrows, released
// once by Dispose or by the destructor, and the director's callback groups. `Derived::kProxyName`
// names it in the disposed error; `Derived` connects its director in its adopting constructor.
// Disposal runs under the proxy's own lock, from any thread (a proxy dropped on another thread
// is disposed there); the native service then goes on the thread that delivers its answers.
template<class Derived, void (*Delete)(void*)>
class MlnSdkDirectorProxy : public MlnSdkDirector
{
public:
    ~MlnSdkDirectorProxy() { Dispose(false); }
    void Dispose() { Dispose(true); }
    // Zero for null and for a released proxy.
    static void* GetNativePtr(const Derived* proxy) { return proxy ? static_cast<const MlnSdkDirectorProxy*>(proxy)->nativePtr : nullptr; }

protected:
    MlnSdkDirectorProxy(void* pointer, bool owns)
        : nativePtr(pointer), ownsNative(owns), answerThread(std::this_thread::get_id())
    {
    }
    // The native director first, then every group still waiting: nothing is delivered after.
    void Dispose(bool)
    {
        std::lock_guard<std::recursive_mutex> lock(monitor);
        if (isDisposed)
            return;
        ReleaseNative();
        bool released = false;
        ReleaseCallbacks(released);
        isDisposed = true;
    }
    void ReleaseNative()
    {
        std::lock_guard<std::recursive_mutex> lock(monitor);
        if (nativePtr != nullptr && ownsNative)
        {
            ownsNative = false;
            MlnSdkReleaseOnAnswerThread(Delete, nativePtr, answerThread);
        }
        nativePtr = nullptr;
    }
    void CheckDisposed() const
    {
        if (isDisposed)
            throw ObjectDisposedError(Derived::kProxyName);
    }
    // A request's first steps: registers a group of its callbacks in parameter order, then the
    // disposed check. A refused request frees its group again, as no answer will release it.
    template<class... Callbacks>
    void* Register(const Callbacks&... callbacks)
    {
        return RegisterGroup(std::make_shared<MlnSdkCallbackSet>(this), callbacks...);
    }
    template<class... Callbacks>
    void* RegisterGroup(std::shared_ptr<MlnSdkCallbackSet> group, const Callbacks&... callbacks)
    {
        const std::uintptr_t handle = RegisterCallbackSet(group);
        try
        {
            (group->Add(callbacks), ...);
            CheckDisposed();
        }
        catch (...)
        {
            UnregisterCallbackSet(handle);
            throw;
        }
        return MlnSdkCallbackTable::AsHandle(handle);
    }
    // A request's last step: when the export refused it, no answer will release its group, so it
    // is freed here before the refusal is raised.
    void EndIfRefused(void* handle)
    {
        if (!MlnSdkPendingException::Pending())
            return;
        UnregisterCallbackSet(MlnSdkCallbackTable::OfHandle(handle));
        MlnSdkPendingException::ThrowIfPending();
    }

    void* nativePtr = nullptr;
    bool ownsNative = false;
    std::atomic<bool> isDisposed {false};
    // The proxy's own lock: its release, and what a derived proxy keeps besides its groups
    // (standing handlers), change only under it.
    mutable std::recursive_mutex monitor;

private:
    const std::thread::id answerThread;
};
}
