#pragma once

#include <cstdint>

#include "Scripts/Game/common/CachedBehaviour.h"

namespace ZizavEngine::Events
{
template<class... A>
class ZizavAction;
} // namespace ZizavEngine::Events

// Wires the variant panel's slots to the unlock registry: only unlocked slots take taps, and a
// tapped slot calls back by name. A tap chooses the variant: its look in the panel, its sound,
// its unlock effect and experience the first time, its new mark cleared, the choice saved and
// announced.
namespace Cobblecart
{
class PartVariantPanel;
class VariantPanelHost;

class VariantSlotBinder : public CachedBehaviour
{
    DO2RUR_CLASS(VariantSlotBinder, CachedBehaviour)
public:
    DO2RUR_FIELD(Public, VariantPanelHost*, owner)
    DO2RUR_FIELD(Public, ZizavEngine::Events::ZizavAction<std::int32_t>*, onVariantChosen)
    DO2RUR_FIELD(Public, PartVariantPanel*, panel)
    DO2RUR_FIELD(Public, bool, bound)
    // The panel's build of slots the wiring is on; a rebuilt set is wired again.
    DO2RUR_FIELD(Private, std::int32_t, boundGeneration)

    void BindPanel(PartVariantPanel* target, ZizavEngine::Events::ZizavAction<std::int32_t>* chosen);
    void OnVariantTapped(std::int32_t partType, std::int32_t variantIndex);
    DO2RUR_METHOD(OnVariantTapped)

    static constexpr const char* kTapMethodName = "OnVariantTapped";
    DO2RUR_END
};
}
