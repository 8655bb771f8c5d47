#pragma once

// Where screens find the game's overlay presenter: the component on the flow, the services
// object that lives for the whole run.
namespace Cobblecart
{
class OverlayPresenter;

class PresenterHost
{
public:
    // Fetched once and cached; null while there is no flow or it has no presenter.
    static OverlayPresenter* get_Presenter();

private:
    // Static data is a root of the collector.
    static inline OverlayPresenter* s_Presenter = nullptr;
};
}
