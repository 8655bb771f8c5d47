#pragma once

namespace plat::do2rur
{
class AssemblyBuilder;
}

// The Bézier shapes' classes, in the game assembly's registration list.
void RegisterShapeClasses(plat::do2rur::AssemblyBuilder& a);
