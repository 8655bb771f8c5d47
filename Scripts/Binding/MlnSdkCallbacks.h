#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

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
}
