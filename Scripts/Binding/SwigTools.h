#pragma once

#include <memory>
#include <mutex>

// The shared references that scripts keep for native sessions, and the conversions between them.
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
};
}
