#pragma once

namespace plat::do2rur
{
class AssemblyBuilder;
}

// The reward boxes', slots' and prize wheel's classes, in the game assembly's registration list.
void RegisterRewardClasses(plat::do2rur::AssemblyBuilder& a);
