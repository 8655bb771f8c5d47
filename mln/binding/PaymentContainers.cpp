#include "mln/binding/BindingRuntime.h"
#include "mln/binding/PaymentWrappers.h"

using mln::Payment;

using mln::binding::ElementAt;
using mln::binding::SizeOf;

extern "C"
{
    void _Mln_delete_CatalogProducts(void* products)
    {
        delete static_cast<std::vector<Payment::Product>*>(products);
    }

    int _Mln_CatalogProducts_size(void* products)
    {
        return SizeOf<Payment::Product>(products);
    }

    void* _Mln_CatalogProducts_getitem(void* products, int index)
    {
        return ElementAt<Payment::Product>(products, index);
    }

    void _Mln_delete_WalletVouchers(void* vouchers)
    {
        delete static_cast<std::vector<Payment::Voucher>*>(vouchers);
    }

    int _Mln_WalletVouchers_size(void* vouchers)
    {
        return SizeOf<Payment::Voucher>(vouchers);
    }

    void* _Mln_WalletVouchers_getitem(void* vouchers, int index)
    {
        return ElementAt<Payment::Voucher>(vouchers, index);
    }
}
