#pragma once

namespace Manifest
{
// How the native side addresses the message bridge: its object and its operation.
namespace NativeBridge
{
inline constexpr const char* kObject = "NativeMessageBridge";
inline constexpr const char* kMessageMethod = "OnNativeMessage";
}
} // namespace Manifest
