/*
 * Checks the store manager's static rules, which need no manager instance: how a type is grouped
 * and paid for, how a price is written and how an amount table is parsed. Each test walks a table
 * of inputs and prints the failing input, so covering a new type or edge case takes one more row.
 */
#include "Scripts/Game/shop/StoreManager.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <vector>

namespace
{
using Cobblecart::StoreManager;

TEST(StoreManagerRules, EachTypeIsPaidItsWayAndBelongsToItsGroup)
{
    struct Case
    {
        std::int32_t type;
        bool currency;
        bool item;
        bool pack;
        bool pricedOffer;
        const char* kindText;
    };
    // Item rows are also paid with currency, while packs and priced offers are not. Types such as
    // 24 and 60 are paid with currency but belong to none of the three groups, so their false
    // columns are expectations too.
    const Case cases[] = {
        {3, true, true, false, false, "gears"},
        {43, true, true, false, false, "gears"},
        {11, true, true, false, false, "bolts"},
        {16, true, true, false, false, "springs"},
        {46, true, true, false, false, "wheels"},
        {34, true, true, false, false, "fans"},
        {36, false, false, true, false, ""},
        {40, false, false, true, false, ""},
        {55, false, false, true, false, ""},
        {24, true, false, false, false, ""},
        {48, true, false, false, false, ""},
        {49, false, false, false, true, ""},
        {51, true, false, false, false, ""},
        {54, false, false, false, true, ""},
        {7, true, false, false, false, ""},
        {35, true, false, false, false, ""},
        {60, true, false, false, false, ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.currency, StoreManager::IsPaidWithCurrency(c.type)) << c.type;
        EXPECT_EQ(c.item, StoreManager::IsItemProduct(c.type)) << c.type;
        EXPECT_EQ(c.pack, StoreManager::IsCurrencyPack(c.type)) << c.type;
        EXPECT_EQ(c.pricedOffer, StoreManager::IsPricedOffer(c.type)) << c.type;
        EXPECT_EQ(c.kindText, StoreManager::GetItemKindText(c.type)) << c.type;
    }
}

TEST(StoreManagerRules, APriceShowsWholeUnitsAndHundredthsRoundedTowardsMinusInfinity)
{
    // The hundredths are never negative: -250 is -3 whole units plus 50 hundredths, hence -3.50,
    // and -1 is -1 plus 99.
    const std::pair<std::int32_t, const char*> cases[] = {
        {0, "0.00"}, {5, "0.05"}, {199, "1.99"}, {100000, "1000.00"}, {-1, "-1.99"}, {-250, "-3.50"}, {INT_MIN, "-21474837.52"}, {INT_MAX, "21474836.47"}};
    for (const auto& [n, text] : cases)
        EXPECT_EQ(text, StoreManager::FormatPrice(n)) << n;
}

TEST(StoreManagerRules, TheAmountTableKeepsOnlyObjectsWithAKnownKindAndAWholeAmount)
{
    // An amount may be a number or digits in a string. In the second row each element breaks a
    // rule: unknown kind, amount without digits, no kind, a fraction, not an object. A top-level
    // object instead of an array gives an empty table, as does unreadable text.
    const std::pair<const char*, std::map<std::int32_t, std::int32_t>> cases[] = {
        {R"([{"item_kind": "gears", "amount": "5"}, {"item_kind": "fans", "amount": 12}])", {{1, 5}, {5, 12}}},
        {R"([{"item_kind": "nothing", "amount": "1"}, {"item_kind": "bolts", "amount": "x"}, {"amount": "3"}, {"item_kind": "wheels", "amount": 2.5}, 7])", {}},
        {R"({"item_kind": "gears", "amount": "5"})", {}},
        {"not json", {}},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(expected, StoreManager::ParseAmountTable(text)) << text;
}
}
