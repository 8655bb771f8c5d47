#pragma once

#include <functional>
#include <memory>
#include <string>

namespace mln::ads
{
class SignetAppStoreView;

// An app's store page shown inside the game over the top-most screen; the function given at
// construction is called each time the user closes a page.
class AppStoreView
{
public:
    explicit AppStoreView(const std::function<void()>& onHidden);
    virtual ~AppStoreView();
    AppStoreView(const AppStoreView&) = delete;
    AppStoreView& operator=(const AppStoreView&) = delete;

    // Shows the page of the app with that numeric store identifier (digits at its start, 0
    // when there are none), in place of the page opened before.
    void load(const std::string& storeId);

private:
    std::shared_ptr<SignetAppStoreView> m_view;
};
}
