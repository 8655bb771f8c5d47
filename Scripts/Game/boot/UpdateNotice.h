#pragma once

#include <cstdint>

#include "Scripts/Game/ui/GuiManager.h"

// The boot's word on the update gate's answer: an optional update or one required within its
// grace can be put off with the Later button, which lets the boot go on; past the grace there
// is no such button, and the boot stays where it is.
namespace ZizavEngine
{
class TextMesh;
}

namespace Cobblecart
{
class BootSequence;

class UpdateNotice : public MenuScreen
{
    DO2RUR_CLASS(UpdateNotice, MenuScreen)
public:
    static constexpr std::int32_t kLater = 1;

    DO2RUR_FIELD(Public, ZizavEngine::TextMesh*, message)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, laterButton)
    DO2RUR_FIELD(Public, BootSequence*, boot)
    DO2RUR_FIELD(Public, std::int32_t, shownState)

    // Shows the notice for a gate state of 1 to 3; false (and nothing shown) for the others.
    bool Show(std::int32_t state, std::int64_t secondsLeft);
    void OnMenuButton(std::int32_t action, std::int32_t argument) override;
    DO2RUR_END
};
}
