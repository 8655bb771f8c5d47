#pragma once

namespace plat::do2rur
{
class AssemblyBuilder;
}

// The speech bubble and the sheet cell quad, in the game assembly's registration list.
void RegisterWidgetClasses(plat::do2rur::AssemblyBuilder& a);
