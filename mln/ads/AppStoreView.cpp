#include "mln/ads/AppStoreView.h"

#include "mln/ads/AdsUtils.h"
#include "Platform/Ads/StoreProductView.h"

#include <cctype>
#include <climits>

namespace mln::ads
{
namespace
{
// The store page turns like the game.
class SignetAppStoreViewController : public plat::ads::StoreProductViewController
{
public:
    uint32_t SupportedInterfaceOrientations() const override
    {
        const plat::ui::ViewController* root = AdsUtils::getRootViewController();
        return root != nullptr && root != this ? root->SupportedInterfaceOrientations() : ViewController::SupportedInterfaceOrientations();
    }
    bool ShouldAutorotate() const override
    {
        const plat::ui::ViewController* root = AdsUtils::getRootViewController();
        return root != nullptr && root != this ? root->ShouldAutorotate() : ViewController::ShouldAutorotate();
    }
};

// The leading decimal digits, as C's intValue reads them; 0 without any.
long long storeNumber(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        value = value >= INT_MAX ? INT_MAX : value * 10 + (text[i] - '0');
    if (value > INT_MAX)
        value = INT_MAX;
    return negative ? -value : value;
}
}

class SignetAppStoreView : public plat::ads::StoreProductViewControllerDelegate, public std::enable_shared_from_this<SignetAppStoreView>
{
public:
    explicit SignetAppStoreView(const std::function<void()>& onHidden)
        : _onHidden(onHidden)
    {
    }
    ~SignetAppStoreView() override
    {
        if (_viewController)
            _viewController->delegate = nullptr;
    }

    void load(const std::string& storeId)
    {
        if (_viewController)
            _viewController->delegate = nullptr;
        _viewController = std::make_shared<SignetAppStoreViewController>();
        _viewController->delegate = this;
        _viewController->LoadProduct(storeNumber(storeId));
        AdsUtils::presentViewController(_viewController, true);
    }

    void ProductViewControllerDidFinish(plat::ads::StoreProductViewController& controller) override
    {
        // The callback may end this object's owner: keep both alive until it returns.
        const std::shared_ptr<SignetAppStoreView> self = shared_from_this();
        const std::shared_ptr<plat::ui::ViewController> page = _viewController;
        AdsUtils::dismissViewController(&controller, true);
        controller.delegate = nullptr;
        const std::function<void()> onHidden = _onHidden;
        if (onHidden)
            onHidden();
    }

private:
    std::function<void()> _onHidden;
    std::shared_ptr<SignetAppStoreViewController> _viewController;
};

AppStoreView::AppStoreView(const std::function<void()>& onHidden)
    : m_view(std::make_shared<SignetAppStoreView>(onHidden))
{
}

AppStoreView::~AppStoreView() = default;

void AppStoreView::load(const std::string& storeId)
{
    m_view->load(storeId);
}
}
