/*
 * Completes a backend call's headers, then sends it or parks it while the transport is not ready,
 * and raises the managed invalid-cast exception under readable C++ type names.
 */
#include "Scripts/Game/boot/BackendClient.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <utility>

#include "Platform/ScriptRuntime/ManagedException.h"

namespace Cobblecart
{
void BackendCallDispatcher::Dispatch(std::shared_ptr<BackendCall> call, bool queueWhenNotReady)
{
    // The caller's headers win over the session's defaults of the same name.
    for (const auto& [name, value] : m_Session.defaultHeaders)
        call->headers.emplace(name, value);
    // Assigned rather than emplaced: these two, like the credential header below, replace a value
    // the caller set under the same name.
    call->headers[kClientHeader] = kClientValue;
    call->headers[kProtocolHeader] = kProtocolValue;
    // The mode picks the one credential that travels along; modes other than 4 and 2 add none
    // here.
    if (call->mode == 4)
        call->headers[kSessionHeader] = m_Session.GetCredential(4);
    else if (call->mode == 2)
        call->headers[kDeviceHeader] = m_Session.GetCredential(2);
    if (queueWhenNotReady && m_HasPending && !m_Transport.IsReady())
    {
        // Only the newest call of a key waits.
        for (std::size_t i = m_Pending.size(); i-- > 0;)
            if (m_Pending[i]->queueKey == call->queueKey)
                m_Pending.erase(m_Pending.begin() + static_cast<std::ptrdiff_t>(i));
        // The new call joins at the end even when it replaces an older one: with keys A, B
        // waiting, another A leaves B, A.
        m_Pending.push_back(std::move(call));
        return;
    }
    call->outstanding = true;
    // Announced before the send because the move below empties the pointer that the path is read
    // through.
    DispatchTyped<BackendCallSent>(nullptr, call->path);
    m_Transport.Send(std::move(call));
}

namespace
{
std::string ReadableName(const std::type_info& type)
{
    int status = 0;
    // The demangler allocates its buffer with malloc, so free has to be the deleter.
    const std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}
}

void RaiseBackendCast(const std::type_info& receiver, const std::type_info& handler)
{
    const std::string message = "Unable to cast object of type '" + ReadableName(receiver) + "' to type '" + ReadableName(handler) + "'.";
    plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "InvalidCastException", message.c_str()));
}
}
