#pragma once

#include <string>

namespace plat
{
// The keychain: short strings stored as generic-password items by service and account, kept in
// one file readable by its owner only. See CONTRACT.md.
namespace keychain
{
enum Status : int
{
    kSuccess = 0,
    kIO = -36,
    kDuplicateItem = -25299,
    kItemNotFound = -25300,
    // The file is readable or writable by others than its owner, or cannot be read back.
    kInteractionNotAllowed = -25308,
    kDecode = -26275,
};

extern const char* const kAccessibleWhenUnlocked;

struct Item
{
    std::string service;
    std::string account;
    std::string data;
    std::string accessible;
    // Empty when adding: the item goes into the app's default group.
    std::string accessGroup;
};

// "<seed>.<bundle identifier>": the seed is the bundle's "AppIdentifierPrefix" without its
// final "."; a bundle without one (an unsigned build) has the bundle identifier alone.
std::string DefaultAccessGroup();

// Matches the item with this service and account.
Status CopyMatching(const std::string& service, const std::string& account, Item* result);
// `result`, when given, receives the item as stored (its access group filled in).
Status Add(const Item& item, Item* result = nullptr);
// Replaces data and accessibility of the matching item.
Status Update(const std::string& service, const std::string& account, const std::string& data,
    const std::string& accessible);
Status Delete(const std::string& service, const std::string& account);

// The file; by default "<home folder>/Library/Keychains/keychain.json". "" restores the default.
std::string GetFilePath();
void SetFilePath(const std::string& path);
// Writes attempted since start (tests count them).
int WriteCount();
}
}
