#pragma once

namespace Manifest
{
// Where legacy networking finds the outside services when their address is still 0.
namespace Network
{
inline constexpr const char* kMasterServerHost = "127.0.0.1";
inline constexpr const char* kProxyHost = "127.0.0.1";
}
} // namespace Manifest
