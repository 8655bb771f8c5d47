#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The callbacks of the requests the proxies wait on, each group under one handle that the native
// side carries back unchanged with every answer. An answer whose handle is no longer here (its
// request ended, its proxy was disposed) finds nothing and is dropped.
namespace MlnBinding
{
class MlnSdkCallbackTable
{
public:
    static std::uintptr_t Register(std::shared_ptr<void> group);
    // Null for an unknown handle; the zero handle also logs a warning under `tag`.
    static std::shared_ptr<void> Find(void* handle, const char* tag);
    static void Erase(std::uintptr_t handle);
    static void* AsHandle(std::uintptr_t handle) { return reinterpret_cast<void*>(handle); }
    static std::uintptr_t OfHandle(void* handle) { return reinterpret_cast<std::uintptr_t>(handle); }
    // Runs a script callback; what it throws is logged under `tag` and goes no further towards
    // the service that answered.
    static void Guarded(const char* tag, const std::function<void()>& call);
};

// The requests of one proxy still waiting for their last answer: each group registered in the
// table under its handle when the request goes out, forgotten when its last answer came, and all
// of them when the proxy is disposed (no answer comes after that).
class MlnSdkPendingCalls
{
public:
    // Registers the group and keeps its handle.
    std::uintptr_t Add(std::shared_ptr<void> group);
    // Forgets the handle and its group.
    void Remove(std::uintptr_t handle);
    size_t Count() const;
    // Forgets every kept handle; `disposed` is set under the same lock.
    void RemoveAll(bool& disposed);

    // A request's last answer: `invoke` runs on its group, guarded under `tag`, and the group is
    // forgotten after, also when the callback threw. Nothing runs for an unknown handle or a group
    // `skip` names; a group `keep` names after its answer stays. A callback that disposed the
    // proxy has forgotten the group already.
    template<class Group, class Invoke>
    static void Answer(void* handle, const char* tag, const Invoke& invoke, bool (*skip)(const Group&) = nullptr, bool (*keep)(const Group&) = nullptr)
    {
        std::shared_ptr<Group> group = std::static_pointer_cast<Group>(MlnSdkCallbackTable::Find(handle, tag));
        if (!group || (skip != nullptr && skip(*group)))
            return;
        MlnSdkCallbackTable::Guarded(tag, [&] { invoke(*group); });
        if (keep != nullptr && keep(*group))
            return;
        if (MlnSdkCallbackTable::Find(handle, tag))
            group->owner->pendingCalls.Remove(MlnSdkCallbackTable::OfHandle(handle));
    }

private:
    mutable std::mutex m_Lock;
    std::vector<std::uintptr_t> m_Handles;
};
}
