// The virtual product catalog the billing clients sell from: the "catalog" documents (key: the
// virtual product id; value: the product object as the clients read it, {"name", "id", "type",
// "properties", "simulatorStoreProduct", "itunesStoreProduct", "googlePlayStoreProduct"}).
#include "Tools/Backend/Router.h"

namespace backend
{
namespace
{
Response catalog(Exchange& ex)
{
    if (ex.Player().empty())
        return Error(401, "unauthorized");
    json products = json::array();
    for (const auto& document : ex.db.All("catalog"))
        products.push_back(document.value);
    return Answer(200, json {{"virtualProducts", products}});
}
}

void RegisterCatalogService(Router& router)
{
    router.Add("GET", "/catalog2/1/apps/{app}/player/catalog", catalog);
}
}
