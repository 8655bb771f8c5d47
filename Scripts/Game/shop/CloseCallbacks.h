#pragma once

#include "Scripts/Engine/ZizavEvent.h"

namespace ZizavEngine::Events
{
template<class... A>
class ZizavAction;
} // namespace ZizavEngine::Events

// The shop outlives the scene it was opened from: an opener's close callback may point at an
// engine object that scene change destroyed. Each combined callable runs only while its target
// lives, as the engine's events do; the others are skipped.
namespace Cobblecart
{
struct CloseCallbackChain : ZizavEngine::Events::ZizavAction<>
{
    using ZizavEngine::Events::ZizavAction<>::Copy;
    using ZizavEngine::Events::ZizavAction<>::Flatten;
};

inline void InvokeLiveCallbacks(ZizavEngine::Events::ZizavAction<>* callbacks)
{
    if (callbacks == nullptr)
        return;
    plat::do2rur::Array<ZizavEngine::Events::ZizavAction<>*>* calls = CloseCallbackChain::Flatten(callbacks);
    for (std::int32_t i = 0; i < calls->Length(); ++i)
    {
        ZizavEngine::Events::ZizavAction<>* call = (*calls)[i];
        // Checked at its turn: an earlier callback may have destroyed a later one's target.
        if (ZizavEngine::Events::BaseInvokableCall::AllowInvokeTarget(call->get_Target()))
            CloseCallbackChain::Copy(call, nullptr)->Invoke();
    }
}
}
