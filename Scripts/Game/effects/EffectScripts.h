#pragma once

namespace plat::do2rur
{
class AssemblyBuilder;
}

// The image-effect base and the multi-mode screen effect, in the game assembly's registration list.
void RegisterEffectClasses(plat::do2rur::AssemblyBuilder& a);
