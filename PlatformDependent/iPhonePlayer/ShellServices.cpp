/*
 * Keeps one process-wide table, assigned in place, so references handed out earlier see new
 * services.
 */
#include "PlatformDependent/iPhonePlayer/ShellServices.h"

namespace
{
ShellServices& Table()
{
    static ShellServices services;
    return services;
}
}

void SetShellServices(const ShellServices& services)
{
    Table() = services;
}

const ShellServices& GetShellServices()
{
    return Table();
}
