#include "Scripts/Binding/storage/Assets.h"
#include "Scripts/Binding/commerce/Billing.h"
#include "Scripts/Binding/privacy/Consents.h"
#include "Scripts/Binding/FailurePathsTesting.h"
#include "Scripts/Binding/MlnSdkServiceChecks.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

// How the records of the assets, billing and consents services fail: a disposed or released
// record, a missing other to copy, a null text. One row per member and condition.
namespace MlnBinding
{
namespace record_failure_paths
{
namespace
{
using testing::DisposedOf;
using testing::ExpectFailureTable;
using testing::FailureAfter;
using testing::kNoFailure;
using testing::kNullString;

std::string NullRecord(const std::string& type)
{
    return "argument-null||" + type + " const & type is null";
}

template<class Record>
Record Disposed(Record record)
{
    record.Dispose();
    return record;
}

TEST(RecordFailurePaths, AssetsInfoTheBillingRecordsAndTheConsentsRecords)
{
    MlnSdkPInvoke::Ensure();
    // Records the exports would see as address 0.
    const Billing::Product noProduct(nullptr, false);
    const std::vector<Consents::Section> noSections;
    const std::map<std::string, std::string> noProperties;
    const std::vector<std::string> noGrants;
    ExpectFailureTable({
        // Copied on this side through the other's members.
        {"Assets.Info constructor (other)", "null other", std::string("null-reference|") + kMlnSdkNullReference,
            [](auto&) { Assets::Info copy(static_cast<const Assets::Info*>(nullptr)); }},
        {"Assets.Info constructor (other)", "disposed other", DisposedOf("Info"), [](auto&) {
             const Assets::Info gone = Disposed(Assets::Info());
             Assets::Info copy(&gone);
         }},
        {"Assets.Info.Name get", "disposed", DisposedOf("Info"), [](auto&) { Disposed(Assets::Info()).GetName(); }},
        {"Assets.Info.Hash set", "disposed, null text", DisposedOf("Info"), [](auto&) { Disposed(Assets::Info()).SetHash(nullptr); }},
        {"Assets.Info.Size set", "disposed", DisposedOf("Info"), [](auto&) { Disposed(Assets::Info()).SetSize(1); }},
        {"Assets.Info.ToString", "disposed", DisposedOf("Info"), [](auto&) { Disposed(Assets::Info()).ToString(); }},
        {"Assets.Info.Name set", "null text", kNullString, [](FailureAfter& after) {
             auto info = std::make_shared<Assets::Info>();
             info->SetName("level1");
             after.check = [info] { EXPECT_EQ("level1", info->GetName()); };
             info->SetName(nullptr);
         }},
        {"Assets.Info.CdnUrl set", "null text", kNullString, [](auto&) { Assets::Info().SetCdnUrl(nullptr); }},

        {"Billing.Price constructor (other)", "disposed other", NullRecord("mln::Billing::Price"), [](auto&) {
             const Billing::Price gone = Disposed(Billing::Price());
             Billing::Price copy(gone);
         }},
        {"Billing.CatalogPrice constructor (other)", "disposed other", NullRecord("mln::Billing::CatalogPrice"), [](auto&) {
             Billing::CatalogPrice gone;
             gone.Dispose();
             Billing::CatalogPrice copy(gone);
         }},
        {"Billing.IntroductoryPrice constructor (other)", "disposed other", NullRecord("mln::Billing::IntroductoryPrice"), [](auto&) {
             Billing::IntroductoryPrice gone;
             gone.Dispose();
             Billing::IntroductoryPrice copy(gone);
         }},
        {"Billing.Product constructor (other)", "released other", NullRecord("mln::Billing::Product"), [&](auto&) { Billing::Product copy(noProduct); }},
        {"Billing.Product.GetPrice", "released", DisposedOf("Product"), [&](auto&) { noProduct.GetPrice(); }},
        {"Billing.Product.GetItems", "released", DisposedOf("Product"), [&](auto&) { noProduct.GetItems(); }},
        {"Billing.Consumable constructor (other)", "released other", NullRecord("mln::Billing::Consumable"), [](auto&) {
             const Billing::Consumable released(nullptr, false);
             Billing::Consumable copy(released);
         }},
        {"Billing.Consumable.GetItems", "disposed", DisposedOf("Consumable"), [](auto&) { Disposed(Billing::Consumable(nullptr, false)).GetItems(); }},
        {"Billing.Consumable.Item constructor (other)", "disposed other", NullRecord("mln::Billing::Consumable::Item"), [](auto&) {
             const Billing::Consumable::Item gone = Disposed(Billing::Consumable::Item());
             Billing::Consumable::Item copy(gone);
         }},
        {"Billing.NonConsumable constructor (other)", "released other", NullRecord("mln::Billing::NonConsumable"), [](auto&) {
             const Billing::NonConsumable released(nullptr, false);
             Billing::NonConsumable copy(released);
         }},
        {"Billing.NonConsumable.GetPurchaseDetails", "disposed", DisposedOf("NonConsumable"), [](auto&) { Disposed(Billing::NonConsumable(nullptr, false)).GetPurchaseDetails(); }},
        {"Billing.PurchaseDetails constructor (other)", "disposed other", NullRecord("mln::Billing::PurchaseDetails"), [](auto&) {
             const Billing::PurchaseDetails gone = Disposed(Billing::PurchaseDetails());
             Billing::PurchaseDetails copy(gone);
         }},
        {"Billing.Subscription constructor (other)", "released other", NullRecord("mln::Billing::Subscription"), [](auto&) {
             const Billing::Subscription released(nullptr, false);
             Billing::Subscription copy(released);
         }},
        {"Billing.Subscription.GetSubscriptionPeriods", "disposed", DisposedOf("Subscription"), [](auto&) { Disposed(Billing::Subscription(nullptr, false)).GetSubscriptionPeriods(); }},
        {"Billing.Subscription.Period constructor (other)", "disposed other", NullRecord("mln::Billing::Subscription::Period"), [](auto&) {
             const Billing::Subscription::Period gone = Disposed(Billing::Subscription::Period());
             Billing::Subscription::Period copy(gone);
         }},
        {"Billing.SubscriptionPeriod constructor (other)", "disposed other", NullRecord("mln::Billing::SubscriptionPeriod"), [](auto&) {
             const Billing::SubscriptionPeriod gone = Disposed(Billing::SubscriptionPeriod());
             Billing::SubscriptionPeriod copy(gone);
         }},
        {"Billing.PurchaseInfo constructor (other)", "released other", NullRecord("mln::Billing::PurchaseInfo"), [](auto&) {
             const Billing::PurchaseInfo released(nullptr, false);
             Billing::PurchaseInfo copy(released);
         }},
        {"Billing.PurchaseInfo constructor (status, product)", "released product", NullRecord("mln::Billing::Product"), [&](auto&) { Billing::PurchaseInfo made(Billing::PurchaseInfo::Succeeded, noProduct); }},
        // The product is tested before the texts.
        {"Billing.PurchaseInfo constructor (status, product, texts)", "released product, null text", NullRecord("mln::Billing::Product"), [&](auto&) { Billing::PurchaseInfo made(Billing::PurchaseInfo::Succeeded, noProduct, nullptr, "p"); }},
        {"Billing.PurchaseInfo.GetProduct", "released", DisposedOf("PurchaseInfo"), [](auto&) { Billing::PurchaseInfo(nullptr, false).GetProduct(); }},
        {"Consents.Section constructor (texts)", "null id", kNullString, [](auto&) { Consents::Section made(nullptr, "t", "en", "u"); }},
        {"Consents.Section constructor (texts)", "null url", kNullString, [](auto&) { Consents::Section made("s", "t", "en", nullptr); }},
        {"Consents.Section constructor (other)", "disposed other", NullRecord("mln::Consents::Section"), [](auto&) {
             const Consents::Section gone = Disposed(Consents::Section("s", "t", "en", "u"));
             Consents::Section copy(gone);
         }},
        {"Consents.Section.Url set", "null text", kNullString, [](FailureAfter& after) {
             auto section = std::make_shared<Consents::Section>("s", "t", "en", "https://x");
             after.check = [section] { EXPECT_EQ("https://x", section->GetUrl()); };
             section->SetUrl(nullptr);
         }},
        {"Consents.Section.Id set", "null text", kNullString, [](auto&) { Consents::Section("s", "t", "en", "u").SetId(nullptr); }},
        {"Consents.Consent constructor (parts)", "null version", kNullString, [&](auto&) { Consents::Consent made("tos", nullptr, Consents::Yes, noSections, noProperties, noGrants, 0); }},
        {"Consents.Consent constructor (other)", "disposed other", NullRecord("mln::Consents::Consent"), [&](auto&) {
             const Consents::Consent gone = Disposed(Consents::Consent("tos", "1", Consents::Yes, noSections, noProperties, noGrants, 0));
             Consents::Consent copy(gone);
         }},
        {"Consents.Consent.Id set", "null text", kNullString, [&](FailureAfter& after) {
             auto consent = std::make_shared<Consents::Consent>("tos", "1", Consents::Yes, noSections, noProperties, noGrants, 0);
             after.check = [consent] { EXPECT_EQ("tos", consent->GetId()); };
             consent->SetId(nullptr);
         }},
        {"Consents.Consent.Version set", "null text", kNullString, [&](auto&) { Consents::Consent("tos", "1", Consents::Yes, noSections, noProperties, noGrants, 0).SetVersion(nullptr); }},
        {"Consents.Consent.Answer set", "any answer", kNoFailure, [&](auto&) { Consents::Consent("tos", "1", Consents::Yes, noSections, noProperties, noGrants, 0).SetAnswer(Consents::No); }},
    });
}

// Which members of the billing records that need no store to make refuse once disposed, and which
// raise, after their native call, a failure left on their thread: the text getters alone.
TEST(RecordFailurePaths, TheBillingRecordMembersThatRaiseALeftFailure)
{
    using testing::Disposed;
    using testing::ExpectMemberTable;
    MlnSdkPInvoke::Ensure();
    using P = Billing::Price;
    ExpectMemberTable<P>("Price", [] { return std::make_unique<P>(); },
        {
            {"constructor ()", Disposed::Works, false, [](P&) { P made; }},
            {"constructor (other)", Disposed::Unchecked, true, [](P& p) { P copy(p); }},
            {"CurrencyCode", Disposed::Refused, true, [](P& p) { p.CurrencyCode(); }},
            {"PriceAmountMicros", Disposed::Refused, false, [](P& p) { p.PriceAmountMicros(); }},
            {"ToString", Disposed::Refused, false, [](P& p) { p.ToString(); }},
        });
    using C = Billing::CatalogPrice;
    ExpectMemberTable<C>("CatalogPrice", [] { return std::make_unique<C>(); },
        {
            {"constructor ()", Disposed::Works, false, [](C&) { C made; }},
            {"constructor (other)", Disposed::Unchecked, true, [](C& c) { C copy(c); }},
            {"CountryCode", Disposed::Refused, true, [](C& c) { c.CountryCode(); }},
            {"LocalizedPrice", Disposed::Refused, true, [](C& c) { c.LocalizedPrice(); }},
        });
    using I = Billing::IntroductoryPrice;
    ExpectMemberTable<I>("IntroductoryPrice", [] { return std::make_unique<I>(); },
        {
            {"constructor ()", Disposed::Works, false, [](I&) { I made; }},
            {"constructor (other)", Disposed::Unchecked, true, [](I& i) { I copy(i); }},
            {"PaymentMode", Disposed::Refused, false, [](I& i) { i.PaymentMode(); }},
            {"DiscountPeriod", Disposed::Refused, false, [](I& i) { i.DiscountPeriod(); }},
        });
    using T = Billing::Consumable::Item;
    ExpectMemberTable<T>("Item", [] { return std::make_unique<T>(); },
        {
            {"constructor ()", Disposed::Works, false, [](T&) { T made; }},
            {"constructor (other)", Disposed::Unchecked, true, [](T& t) { T copy(t); }},
            {"Name", Disposed::Refused, true, [](T& t) { t.Name(); }},
            {"Amount", Disposed::Refused, false, [](T& t) { t.Amount(); }},
            {"Used", Disposed::Refused, false, [](T& t) { t.Used(); }},
        });
    using D = Billing::PurchaseDetails;
    ExpectMemberTable<D>("PurchaseDetails", [] { return std::make_unique<D>(); },
        {
            {"constructor ()", Disposed::Works, false, [](D&) { D made; }},
            {"constructor (other)", Disposed::Unchecked, true, [](D& d) { D copy(d); }},
            {"PurchaseId", Disposed::Refused, true, [](D& d) { d.PurchaseId(); }},
            {"VirtualProductId", Disposed::Refused, true, [](D& d) { d.VirtualProductId(); }},
            {"StoreProductId", Disposed::Refused, true, [](D& d) { d.StoreProductId(); }},
            {"StoreId", Disposed::Refused, true, [](D& d) { d.StoreId(); }},
            {"ReceiptId", Disposed::Refused, true, [](D& d) { d.ReceiptId(); }},
            {"Store", Disposed::Refused, false, [](D& d) { d.Store(); }},
            {"Created", Disposed::Refused, false, [](D& d) { d.Created(); }},
            {"Purchased", Disposed::Refused, false, [](D& d) { d.Purchased(); }},
            {"Price", Disposed::Refused, false, [](D& d) { d.Price(); }},
            {"UsdPrice", Disposed::Refused, false, [](D& d) { d.UsdPrice(); }},
        });
    using R = Billing::Subscription::Period;
    ExpectMemberTable<R>("Period", [] { return std::make_unique<R>(); },
        {
            {"constructor ()", Disposed::Works, false, [](R&) { R made; }},
            {"constructor (other)", Disposed::Unchecked, true, [](R& r) { R copy(r); }},
            {"Start", Disposed::Refused, false, [](R& r) { r.Start(); }},
            {"End", Disposed::Refused, false, [](R& r) { r.End(); }},
            {"Price", Disposed::Refused, false, [](R& r) { r.Price(); }},
            {"UsdPrice", Disposed::Refused, false, [](R& r) { r.UsdPrice(); }},
        });
    using S = Billing::SubscriptionPeriod;
    ExpectMemberTable<S>("SubscriptionPeriod", [] { return std::make_unique<S>(); },
        {
            {"constructor ()", Disposed::Works, false, [](S&) { S made; }},
            {"constructor (other)", Disposed::Unchecked, true, [](S& r) { S copy(r); }},
            {"TimePeriodUnit get", Disposed::Refused, false, [](S& r) { r.TimePeriodUnit(); }},
            {"TimePeriodUnit set", Disposed::Refused, false, [](S& r) { r.TimePeriodUnit(Billing::SubscriptionPeriod::Month); }},
            {"NumberOfUnits get", Disposed::Refused, false, [](S& r) { r.NumberOfUnits(); }},
            {"NumberOfUnits set", Disposed::Refused, false, [](S& r) { r.NumberOfUnits(2); }},
        });
}
}
}
}
