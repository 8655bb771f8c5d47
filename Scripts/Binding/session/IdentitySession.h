#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace mln
{
class IdentitySessionBase;
}

// A session as the services receive it: one shared reference to the native session, and the
// script-side base of every session proxy.
namespace MlnBinding
{
class IdentitySessionParameters;
class Variant;

// Owns one heap shared reference to a native session; the session ends with its last reference.
class IdentitySharedPtr
{
public:
    IdentitySharedPtr() = default;
    // Adopts the shared reference at the address.
    explicit IdentitySharedPtr(void* address);
    ~IdentitySharedPtr();
    IdentitySharedPtr(const IdentitySharedPtr&) = delete;
    IdentitySharedPtr& operator=(const IdentitySharedPtr&) = delete;

    void Dispose();
    // Zero for null and for a released holder.
    static void* GetNativePtr(const IdentitySharedPtr* holder) { return holder != nullptr ? holder->nativePtr : nullptr; }
    void* get_Address() const { return nativePtr; }

private:
    void* nativePtr = nullptr;
    bool disposed = false;
    std::mutex lock;
};

// Reads a session through the reference its holder keeps; never deletes the session itself.
class IdentitySessionBase
{
public:
    explicit IdentitySessionBase(std::unique_ptr<IdentitySharedPtr> holder);
    virtual ~IdentitySessionBase();
    IdentitySessionBase(const IdentitySessionBase&) = delete;
    IdentitySessionBase& operator=(const IdentitySessionBase&) = delete;

    virtual void Dispose();
    // Null once disposed.
    IdentitySharedPtr* get_SharedPtr() const { return holder.get(); }
    // The session the services share, taken through SharedPtr and its address: a disposed session
    // has no holder and raises a NullReferenceError.
    std::shared_ptr<mln::IdentitySessionBase> Identity() const;

    std::string GetAccountId() const;
    std::string GetSharedAccountId() const;
    std::string GetAccessTokenString() const;
    // A new view of the session's own parameters, valid while the session lives.
    IdentitySessionParameters GetParams() const;
    // The player's profile fields, sent with the services' requests: one by its key, or every
    // entry of the dictionary. A released value is the native side's null-argument error.
    void SetProfileField(const std::string& key, const Variant& value);
    void SetProfileFields(const std::map<std::string, Variant>& fields);
    void ClearProfileFields();
    std::string GetProfileFieldsAsJson() const;

protected:
    virtual void Dispose(bool disposing);
    // The type named by the disposed error.
    virtual const char* TypeName() const { return "IdentitySessionBase"; }
    void CheckDisposed() const;
    void* BasePtr() const { return nativePtr; }

private:
    void* nativePtr = nullptr;
    // Tested and set outside the lock, from any thread.
    std::atomic<bool> disposed {false};
    std::unique_ptr<IdentitySharedPtr> holder;
    std::mutex lock;
};
}
