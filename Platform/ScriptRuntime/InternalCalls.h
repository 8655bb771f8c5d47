#pragma once

#include <atomic>

// Script-side wrappers of internal calls. A wrapper keeps its native function in a static
// slot, resolved on first use by full signature, then by the bare name before "("; when
// neither is registered every call raises MissingMethodException with the signature:
//
//   bool ZizavEngine::Behaviour::get_enabled() {
//     DO2RUR_ICALL(std::int32_t (*)(Behaviour*), "ZizavEngine.Behaviour::get_enabled()");
//     return icall(this) != 0;
//   }
namespace plat::do2rur
{

// The function registered under the signature or its bare name; raises MissingMethodException
// carrying the signature when there is none.
const void* ResolveInternalCallOrRaise(const char* signature);

} // namespace plat::do2rur

#define DO2RUR_ICALL(FunctionType, Signature)                                         \
    static std::atomic<const void*> do2rurIcallSlot {nullptr};                        \
    const void* do2rurIcallAddress = do2rurIcallSlot.load(std::memory_order_relaxed); \
    if (do2rurIcallAddress == nullptr)                                                \
    {                                                                                 \
        do2rurIcallAddress = ::plat::do2rur::ResolveInternalCallOrRaise(Signature);   \
        do2rurIcallSlot.store(do2rurIcallAddress, std::memory_order_relaxed);         \
    }                                                                                 \
    auto icall = reinterpret_cast<FunctionType>(const_cast<void*>(do2rurIcallAddress))
