#pragma once

#include "Scripts/Engine/NuboBehaviour.h"

// A page indicator: its selected look shows for the current page, its normal look otherwise.
namespace Cobblecart
{
class PageDot : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(PageDot, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, selectedLook)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, normalLook)

    void Awake();
    DO2RUR_METHOD(Awake)
    void Select() { Show(true); }
    void Deselect() { Show(false); }
    DO2RUR_END

private:
    void Show(bool selected);
};
}
