/*
 * Tracks which product pages are open in a mutex-guarded list of unowned pointers. Loading a
 * product enters the page, and finishing or destroying it takes it out.
 */
#include "Platform/Ads/StoreProductView.h"

#include <algorithm>
#include <mutex>

namespace plat::ads
{
namespace
{
std::mutex s_Mutex;
std::vector<StoreProductViewController*> s_Open;
}

StoreProductViewController::~StoreProductViewController()
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    s_Open.erase(std::remove(s_Open.begin(), s_Open.end(), this), s_Open.end());
}

void StoreProductViewController::LoadProduct(long long itemIdentifier)
{
    m_Loaded.push_back(itemIdentifier);
    std::lock_guard<std::mutex> lock(s_Mutex);
    // Loading a second product on an open page keeps its single entry and its place in the order.
    if (std::find(s_Open.begin(), s_Open.end(), this) == s_Open.end())
        s_Open.push_back(this);
}

bool StoreProductViewController::Finish()
{
    {
        // The lock ends with this block because the delegate may destroy the page, and the
        // destructor takes the same non-recursive mutex.
        std::lock_guard<std::mutex> lock(s_Mutex);
        s_Open.erase(std::remove(s_Open.begin(), s_Open.end(), this), s_Open.end());
    }
    if (delegate == nullptr)
        return false;
    delegate->ProductViewControllerDidFinish(*this);
    return true;
}

std::vector<StoreProductViewController*> OpenStorePages()
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    return s_Open;
}
}
