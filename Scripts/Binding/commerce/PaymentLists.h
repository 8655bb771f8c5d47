/*
 * Two traits structs tell the shared list template how to hold products and vouchers, and the
 * aliases at the end name the resulting lists and their enumerators.
 */
#pragma once

#include "Scripts/Binding/commerce/Payment.h"
#include "Scripts/Binding/MlnSdkList.h"

// The lists of the payment service's records the exports hand out and take.
namespace MlnBinding
{
struct CatalogProductsTraits : RecordListElements<Payment::Product>
{
    // Spelled the same as the name given to MLN_SDK_LIST_EXPORTS below, here and in
    // WalletVouchersTraits.
    static constexpr const char* kProxyName = "CatalogProducts";
    static constexpr bool kNamedEnumerator = true;
    MLN_SDK_LIST_EXPORTS(CatalogProducts)
};

struct WalletVouchersTraits : RecordListElements<Payment::Voucher>
{
    static constexpr const char* kProxyName = "WalletVouchers";
    static constexpr bool kNamedEnumerator = true;
    MLN_SDK_LIST_EXPORTS(WalletVouchers)
};

using CatalogProducts = MlnSdkList<CatalogProductsTraits>;
using WalletVouchers = MlnSdkList<WalletVouchersTraits>;
using CatalogProductsEnumerator = MlnSdkListEnumerator<CatalogProductsTraits>;
using WalletVouchersEnumerator = MlnSdkListEnumerator<WalletVouchersTraits>;
}
