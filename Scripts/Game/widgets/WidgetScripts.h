#pragma once

namespace plat::do2rur
{
class AssemblyBuilder;
}

// The speech bubble, in the game assembly's registration list.
void RegisterWidgetClasses(plat::do2rur::AssemblyBuilder& a);
