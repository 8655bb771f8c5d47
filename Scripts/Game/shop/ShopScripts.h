#pragma once

namespace plat::do2rur
{
class AssemblyBuilder;
}

// The classes of the start-up bootstrap, the purchase manager, the shop and the promotion
// panel, in the game assembly's registration list.
void RegisterShopClasses(plat::do2rur::AssemblyBuilder& a);
