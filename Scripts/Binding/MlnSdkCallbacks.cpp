#include "Scripts/Binding/MlnSdkCallbacks.h"

#include "Tessel/lang/EventProcessor.h"
#include "mln/core/Logging.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Script.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <mutex>

// The collected-heap holder of one registered group, reached only through the strong GC handle
// the table gave out for it. The group itself (native memory: it holds C++ callbacks) is the
// holder's entry, deleted when the handle is freed; the holder is then left to the collector.
// The entries are owned by a native list as well, since the collector neither sees what they
// hold nor frees them: the groups a process ends with are destroyed with it, as any static.
namespace MlnBinding
{
class MlnSdkCallbackHolder : public System::Object
{
    DO2RUR_CLASS(MlnSdkCallbackHolder, System::Object)
public:
    struct Entry
    {
        std::shared_ptr<void> group;
        const std::type_info* type;
    };
    // Null once the handle was freed.
    Entry* entry;
    DO2RUR_END
};
}

DO2RUR_DEFINE(MlnBinding::MlnSdkCallbackHolder, "MlnSdk.dll", "MlnSdk", "MlnSdkCallbackHolder")

namespace MlnBinding
{
namespace
{
DO2RUR_ASSEMBLY(RegisterMlnSdkAssembly, "MlnSdk.dll")
{
    a.Reg<MlnSdkCallbackHolder>();
}

// Serialises every use of a handle, so that an answer never reads an entry that is being freed.
std::mutex s_Lock;
// The entries of the handles made and not freed, by handle.
std::map<std::uint32_t, std::unique_ptr<MlnSdkCallbackHolder::Entry>> s_Entries;

// The holder behind a handle the table gave out and did not free; null for any other value.
MlnSdkCallbackHolder* holderOf(std::uintptr_t handle)
{
    if (handle == 0 || handle > UINT32_MAX)
        return nullptr;
    Do2rurObject* target = do2rur_gchandle_get_target(static_cast<std::uint32_t>(handle));
    if (target == nullptr || !plat::do2rur::IsSubclassOf(target->do2rurClass, MlnSdkCallbackHolder::StaticClass(), false))
        return nullptr;
    auto* holder = static_cast<MlnSdkCallbackHolder*>(target);
    return holder->entry != nullptr ? holder : nullptr;
}
}

std::uintptr_t MlnSdkCallbackTable::RegisterAs(std::shared_ptr<void> group, const std::type_info& type)
{
    static const bool registered = (RegisterMlnSdkAssembly(), true);
    (void)registered;
    const MlnSdkAttachedThread attached;
    auto entry = std::make_unique<MlnSdkCallbackHolder::Entry>(MlnSdkCallbackHolder::Entry {std::move(group), &type});
    auto* holder = plat::do2rur::New<MlnSdkCallbackHolder>();
    holder->entry = entry.get();
    std::lock_guard<std::mutex> lock(s_Lock);
    const std::uint32_t handle = do2rur_gchandle_new(holder, 1);
    s_Entries[handle] = std::move(entry);
    return handle;
}

std::shared_ptr<void> MlnSdkCallbackTable::Find(void* handle, const char* tag)
{
    if (handle == nullptr)
    {
        mln::logInternalTag(2, tag, "An answer came without a callback handle");
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(s_Lock);
    MlnSdkCallbackHolder* holder = holderOf(OfHandle(handle));
    return holder == nullptr ? nullptr : holder->entry->group;
}

std::shared_ptr<void> MlnSdkCallbackTable::FindOf(void* handle, const char* tag, const std::type_info& type)
{
    if (handle == nullptr)
        return Find(handle, tag);
    std::lock_guard<std::mutex> lock(s_Lock);
    MlnSdkCallbackHolder* holder = holderOf(OfHandle(handle));
    if (holder == nullptr)
        return nullptr;
    if (*holder->entry->type != type)
    {
        mln::logInternalTag(2, tag, "An answer came with the handle of another kind of request");
        return nullptr;
    }
    return holder->entry->group;
}

bool MlnSdkCallbackTable::IsOf(void* handle, const std::type_info& type)
{
    std::lock_guard<std::mutex> lock(s_Lock);
    MlnSdkCallbackHolder* holder = holderOf(OfHandle(handle));
    return holder != nullptr && *holder->entry->type == type;
}

bool MlnSdkCallbackTable::Holds(std::uintptr_t handle)
{
    std::lock_guard<std::mutex> lock(s_Lock);
    return holderOf(handle) != nullptr;
}

size_t MlnSdkCallbackTable::Count()
{
    std::lock_guard<std::mutex> lock(s_Lock);
    return s_Entries.size();
}

void MlnSdkCallbackTable::Erase(std::uintptr_t handle)
{
    std::unique_ptr<MlnSdkCallbackHolder::Entry> entry;
    {
        std::lock_guard<std::mutex> lock(s_Lock);
        MlnSdkCallbackHolder* holder = holderOf(handle);
        if (holder == nullptr)
            return;
        holder->entry = nullptr;
        do2rur_gchandle_free(static_cast<std::uint32_t>(handle));
        const auto owned = s_Entries.find(static_cast<std::uint32_t>(handle));
        entry = std::move(owned->second);
        s_Entries.erase(owned);
    }
    // The group goes outside the lock: destroying its callbacks may reach the table again.
}

void MlnSdkCallbackTable::Guarded(const char* tag, const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const std::exception& error)
    {
        mln::logInternalTag(1, tag, "A script callback failed: %s", error.what());
    }
    catch (...)
    {
        mln::logInternalTag(1, tag, "A script callback failed");
    }
}

std::uintptr_t MlnSdkPendingCalls::Keep(std::uintptr_t handle)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    std::erase_if(m_Handles, [](std::uintptr_t kept) { return !MlnSdkCallbackTable::Holds(kept); });
    m_Handles.push_back(handle);
    return handle;
}

void MlnSdkPendingCalls::Remove(std::uintptr_t handle)
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        const auto found = std::find(m_Handles.begin(), m_Handles.end(), handle);
        if (found == m_Handles.end())
            return;
        m_Handles.erase(found);
    }
    MlnSdkCallbackTable::Erase(handle);
}

size_t MlnSdkPendingCalls::Count() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return std::count_if(m_Handles.begin(), m_Handles.end(), [](std::uintptr_t kept) { return MlnSdkCallbackTable::Holds(kept); });
}

void MlnSdkPendingCalls::RemoveAll(bool& disposed)
{
    std::vector<std::uintptr_t> handles;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        handles.swap(m_Handles);
        disposed = true;
    }
    for (std::uintptr_t handle : handles)
        MlnSdkCallbackTable::Erase(handle);
}

MlnSdkDirector::~MlnSdkDirector()
{
    bool released = false;
    callbackHandles.RemoveAll(released);
}

void MlnSdkDirector::Release(void* handle)
{
    MlnSdkCallbackTable::Erase(MlnSdkCallbackTable::OfHandle(handle));
}

namespace
{
thread_local int t_Deliveries = 0;
}

MlnSdkDirector::Delivery::Delivery()
{
    ++t_Deliveries;
}

MlnSdkDirector::Delivery::~Delivery()
{
    --t_Deliveries;
}

bool MlnSdkDirector::Delivering()
{
    return t_Deliveries > 0;
}

void MlnSdkReleaseOnAnswerThread(void (*release)(void*), void* native, std::thread::id answerThread)
{
    if (std::this_thread::get_id() == answerThread && !MlnSdkDirector::Delivering())
        release(native);
    else
        lang::event::getGlobalEventProcessor().addQueue(0, -1.0f, [release, native] { release(native); });
}
}
