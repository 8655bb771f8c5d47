#pragma once

#include "mln/billing/Billing.h"

namespace util
{
class JSON;
}

// Texts of the billing enumerations and the readers of the wallet's JSON records.
namespace mln::billing::utils
{
std::string productTypeToString(Billing::ProductType type);
std::string storeToString(Billing::Provider store);
std::string purchaseStatusToString(Billing::PurchaseInfo::PurchaseStatus status);
// These throw mln::Exception for a text outside their tables.
Billing::Provider stringToStore(const std::string& text);
Billing::IntroductoryPrice::PaymentMode stringToPaymentMode(const std::string& text);
Billing::SubscriptionPeriod::PeriodUnit stringToPeriodUnit(const std::string& text);

Billing::Price jsonToPrice(const util::JSON& json);
// Throws through stringToStore.
Billing::PurchaseDetails jsonToPurchaseDetails(const util::JSON& json);
Billing::Subscription::Period jsonToPeriod(const util::JSON& json);

// The member `key` when present with that type, else null.
const util::JSON* member(const util::JSON& json, const char* key, int type);
}
