#pragma once

namespace plat::do2rur
{
class AssemblyBuilder;
}

// The classes of the notification scheduler, in the game assembly's registration list.
void RegisterNotificationClasses(plat::do2rur::AssemblyBuilder& a);
