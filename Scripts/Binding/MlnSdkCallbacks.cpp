#include "Scripts/Binding/MlnSdkCallbacks.h"

#include "mln/core/Logging.h"

#include <map>
#include <mutex>

namespace MlnBinding
{
namespace
{
std::mutex s_Lock;
std::map<std::uintptr_t, std::shared_ptr<void>> s_Groups;
std::uintptr_t s_Next = 1;
}

std::uintptr_t MlnSdkCallbackTable::Register(std::shared_ptr<void> group)
{
    std::lock_guard<std::mutex> lock(s_Lock);
    const std::uintptr_t handle = s_Next++;
    s_Groups[handle] = std::move(group);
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
    return found == s_Groups.end() ? nullptr : found->second;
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

std::uintptr_t MlnSdkPendingCalls::Add(std::shared_ptr<void> group)
{
    const std::uintptr_t handle = MlnSdkCallbackTable::Register(std::move(group));
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Handles.push_back(handle);
    return handle;
}

void MlnSdkPendingCalls::Remove(std::uintptr_t handle)
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        std::erase(m_Handles, handle);
    }
    MlnSdkCallbackTable::Erase(handle);
}

size_t MlnSdkPendingCalls::Count() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Handles.size();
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
}
