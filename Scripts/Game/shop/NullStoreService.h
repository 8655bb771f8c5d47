#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Scripts/Game/shop/StoreService.h"

// The store where there is none: callers subscribe and call as usual, nothing is bought, loaded
// or restored, and no event is ever raised.
namespace Cobblecart
{
class NullStoreService : public IStoreService
{
public:
    // Never usable.
    std::int32_t GetStatus() const override { return 0; }
    void Initialize() override {}
    void Shutdown() override {}
    bool CanMakePayments() const override { return false; }
    void Purchase(const std::string&) override {}
    void RestorePurchases() override {}
    void RequestProducts(const std::vector<std::string>&) override {}
    std::int32_t GetPendingCount() const override { return 0; }
};
}
