#include "Runtime/Scripting/ScriptingGCHandle.h"

#include "Platform/ScriptRuntime/Api.h"

void ScriptingGCHandle::Acquire(ScriptingObjectPtr object, std::int32_t kind) {
  if (handle_ != -1) ReleaseAndClear();
  kind_ = kind;
  if (object == nullptr) {
    handle_ = -1;
    target_ = nullptr;
    return;
  }
  std::uint32_t handle = kind == kGCHandleWeak ? do2rur_gchandle_new_weakref(object, 0) : do2rur_gchandle_new(object, 1);
  handle_ = static_cast<std::int32_t>(handle);
  target_ = kind == kGCHandleWeak ? nullptr : object;
}

void ScriptingGCHandle::ReleaseAndClear() {
  if (handle_ != -1) do2rur_gchandle_free(static_cast<std::uint32_t>(handle_));
  kind_ = kGCHandleStrong;
  handle_ = -1;
  target_ = nullptr;
}

ScriptingObjectPtr ScriptingGCHandle::Resolve() const {
  if (kind_ == kGCHandleStrongCached) return target_;
  if (handle_ == -1) return nullptr;
  return scripting_gchandle_get_target(handle_);
}

ScriptingObjectPtr scripting_gchandle_get_target(std::int32_t handle) {
  return do2rur_gchandle_get_target(static_cast<std::uint32_t>(handle));
}
