#pragma once

namespace plat::do2rur
{
class AssemblyBuilder;
}

// The update gate's loader and the boot's update notice, in the game assembly's registration list.
void RegisterBootClasses(plat::do2rur::AssemblyBuilder& a);
