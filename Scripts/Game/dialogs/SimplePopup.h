#pragma once

#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Engine/ZizavAction.h"

// A pop-up that shows and hides its own object and tells its listeners.
namespace Cobblecart
{
class SimplePopup : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(SimplePopup, ZizavEngine::NuboBehaviour)
public:
    using Handler = ZizavEngine::Events::ZizavAction<>;

    DO2RUR_FIELD(Private, Handler*, shown)
    DO2RUR_FIELD(Private, Handler*, hidden)
    DO2RUR_FIELD(Private, Handler*, closed)

    void Show();
    void Hide();
    // The player closed it: the closed listeners, then hidden.
    void Close();
    void add_Shown(Handler* handler) { ZizavEngine::Events::CombineInto(shown, handler); }
    void remove_Shown(Handler* handler) { ZizavEngine::Events::RemoveFrom(shown, handler); }
    void add_Hidden(Handler* handler) { ZizavEngine::Events::CombineInto(hidden, handler); }
    void remove_Hidden(Handler* handler) { ZizavEngine::Events::RemoveFrom(hidden, handler); }
    void add_Closed(Handler* handler) { ZizavEngine::Events::CombineInto(closed, handler); }
    void remove_Closed(Handler* handler) { ZizavEngine::Events::RemoveFrom(closed, handler); }
    DO2RUR_END
};
}
