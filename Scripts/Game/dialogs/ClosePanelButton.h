#pragma once

#include "Scripts/Engine/NuboBehaviour.h"

// A button that closes one menu panel at once when it is pressed.
namespace Cobblecart
{
class Dialog;

class ClosePanelButton : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ClosePanelButton, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, Dialog*, panel)

    void OnPressed();
    DO2RUR_METHOD(OnPressed)
    DO2RUR_END
};
}
