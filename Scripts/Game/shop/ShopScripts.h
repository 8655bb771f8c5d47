#pragma once

namespace plat::do2rur
{
class AssemblyBuilder;
}

// The start-up bootstrap's, the purchase manager's and the shop's classes, in the game
// assembly's registration list.
void RegisterShopClasses(plat::do2rur::AssemblyBuilder& a);
