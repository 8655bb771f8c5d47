#pragma once

#include "Scripts/Binding/MlnSdkDict.h"
#include "Scripts/Binding/social/OfflineMatchmaker.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

// The shared references that scripts keep for native sessions, the conversions between them, and
// the conversions of script data into the native containers the exports take.
namespace MlnBinding
{
class IdentitySharedPtr;

// One heap shared reference to a native session; freed by its disposal when it owns it.
class SessionSharedPtr
{
public:
    SessionSharedPtr(void* address, bool ownsPtr);
    ~SessionSharedPtr();
    SessionSharedPtr(const SessionSharedPtr&) = delete;
    SessionSharedPtr& operator=(const SessionSharedPtr&) = delete;

    void Dispose();
    // Frees the reference now, owned or not; the holder is released with it.
    void Free();
    // Zero for null and for a released holder.
    static void* GetNativePtr(const SessionSharedPtr* holder) { return holder != nullptr ? holder->nativePtr : nullptr; }

private:
    void* nativePtr = nullptr;
    bool ownsPtr = false;
    bool disposed = false;
    std::mutex lock;
};

class SwigTools
{
public:
    SwigTools() = delete;
    // A new reference that owns the raw session (null for an export that made none).
    static std::unique_ptr<SessionSharedPtr> MakeSessionSharedPtr(void* session);
    // One more owner of the holder's session.
    static std::unique_ptr<SessionSharedPtr> CopySessionSharedPtr(const SessionSharedPtr& holder);
    // The holder's session as the base the services receive, sharing its ownership.
    static std::unique_ptr<IdentitySharedPtr> DowncastSessionSharedPtr(const SessionSharedPtr* holder);
    static void* GetSessionPtr(const SessionSharedPtr& holder);
    // The base the identity holder's reference points to; null for a released holder.
    static void* GetIdentitySessionBasePtr(const IdentitySharedPtr& holder);
    // Each frees the holder's reference at once and releases the holder, so that its disposal
    // frees nothing more; a null holder frees nothing.
    static void FreeSessionSharedPtr(SessionSharedPtr* holder);
    static void FreeIdentitySharedPtr(IdentitySharedPtr* holder);

    // New owned maps with the entries; the native map orders its keys itself and keeps copies of
    // the values.
    static StringDict ToStringDict(const std::map<std::string, std::string>& dictionary);
    static VariantDict ToVariantDict(const std::map<std::string, Variant>& dictionary);
};
}
