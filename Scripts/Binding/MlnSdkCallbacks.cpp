#include "Scripts/Binding/MlnSdkCallbacks.h"

#include "Tessel/lang/EventProcessor.h"
#include "mln/core/Logging.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace MlnBinding
{
namespace
{
std::mutex s_Lock;
struct Entry
{
    std::shared_ptr<void> group;
    const std::type_info* type;
};
std::map<std::uintptr_t, Entry> s_Groups;
std::uintptr_t s_Next = 1;
}

std::uintptr_t MlnSdkCallbackTable::RegisterAs(std::shared_ptr<void> group, const std::type_info& type)
{
    std::lock_guard<std::mutex> lock(s_Lock);
    const std::uintptr_t handle = s_Next++;
    s_Groups[handle] = Entry {std::move(group), &type};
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
    const auto found = s_Groups.find(OfHandle(handle));
    return found == s_Groups.end() ? nullptr : found->second.group;
}

std::shared_ptr<void> MlnSdkCallbackTable::FindOf(void* handle, const char* tag, const std::type_info& type)
{
    if (handle == nullptr)
        return Find(handle, tag);
    std::lock_guard<std::mutex> lock(s_Lock);
    const auto found = s_Groups.find(OfHandle(handle));
    if (found == s_Groups.end())
        return nullptr;
    if (*found->second.type != type)
    {
        mln::logInternalTag(2, tag, "An answer came with the handle of another kind of request");
        return nullptr;
    }
    return found->second.group;
}

bool MlnSdkCallbackTable::IsOf(void* handle, const std::type_info& type)
{
    std::lock_guard<std::mutex> lock(s_Lock);
    const auto found = s_Groups.find(OfHandle(handle));
    return found != s_Groups.end() && *found->second.type == type;
}

bool MlnSdkCallbackTable::Holds(std::uintptr_t handle)
{
    std::lock_guard<std::mutex> lock(s_Lock);
    return s_Groups.count(handle) != 0;
}

size_t MlnSdkCallbackTable::Count()
{
    std::lock_guard<std::mutex> lock(s_Lock);
    return s_Groups.size();
}

void MlnSdkCallbackTable::Erase(std::uintptr_t handle)
{
    std::lock_guard<std::mutex> lock(s_Lock);
    s_Groups.erase(handle);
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
