#pragma once

#include "Platform/StoreKit/StoreKit.h"

#include <optional>
#include <string>
#include <vector>

// The store's side of the local store kit: its catalogue, its settings and what a person or a
// parent does on it. Tests and the shell's harness call these; the app never does.
namespace plat::storekit
{
// The store's folder: "<home>/Library/StoreKit" unless set ("" restores the default). Setting
// it forgets the state read from the old folder.
std::string StoreFolder();
void SetStoreFolder(const std::string& folder);

// The receipts' signing key: the setting "receiptKey" of "<store folder>/settings.json", else
// kDefaultReceiptKey; SetReceiptKey overrides both ("" restores them).
inline constexpr const char* kDefaultReceiptKey = "cobble-storekit-receipt-key";
std::string ReceiptKey();
void SetReceiptKey(const std::string& key);
// The signature of a receipt's payload text: HMAC-SHA256 under the key, lower-case hex.
std::string SignReceiptPayload(const std::string& key, const std::string& payload);

// The store's products; kept in the store's state, so a restart sells the same ones.
void SetProducts(const std::vector<Product>& products);
std::vector<Product> Products();

void SetCanMakePayments(bool canMakePayments);
// The next products request fails with this error (once).
void FailNextProductsRequest(const Error& error);
// The next restore fails with this error (once).
void FailNextRestore(const Error& error);

// The purchase sheet shown for a payment: an alert titled kPurchaseSheetTitle whose buttons
// are "Cancel" (0) and "Buy" (1).
inline constexpr const char* kPurchaseSheetTitle = "Confirm Your In-App Purchase";

// A parent answers an ask-to-buy request: the deferred transaction of that product becomes
// purchased or failed. False when none waits.
bool AnswerAskToBuy(const std::string& productIdentifier, bool approve);

// A purchase started on the store's own page (a promoted product): the observers are asked
// whether to go on; without an observer it waits, persisted, for the first one.
void PromoteProduct(const std::string& productIdentifier);

// Forgets everything: state on disk, settings overrides, the receipt (tests).
void ResetStore();
// Forgets the state in memory so that the next use reads it from disk, as a new process
// would; observers are dropped (tests of a restart).
void ReloadStore();
}
