#pragma once

#include "Platform/UI/ViewController.h"

#include <string>
#include <vector>

namespace plat::ads
{
class StoreProductViewController;

class StoreProductViewControllerDelegate
{
public:
    virtual ~StoreProductViewControllerDelegate() = default;
    // The user closed the store page.
    virtual void ProductViewControllerDidFinish(StoreProductViewController& controller) = 0;
};

// The store's product page shown inside the app: nothing is fetched or drawn. It records the
// products it was asked to load; tests close it as the user would.
class StoreProductViewController : public plat::ui::ViewController
{
public:
    ~StoreProductViewController() override;
    const char* ClassName() const override { return "SKStoreProductViewController"; }

    // Not owned; cleared by its owner.
    StoreProductViewControllerDelegate* delegate = nullptr;

    // The product's store item identifier ("SKStoreProductParameterITunesItemIdentifier").
    void LoadProduct(long long itemIdentifier);
    const std::vector<long long>& LoadedProducts() const { return m_Loaded; }

    // Test control: the user taps the page's close button; false when it has no delegate.
    bool Finish();

private:
    std::vector<long long> m_Loaded;
};

// Every product page presented so far that has not yet been closed, oldest first.
std::vector<StoreProductViewController*> OpenStorePages();
}
