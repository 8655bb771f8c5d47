/*
 * Builds the boot scene's bootstrap object and, beneath it, the crash reporter object that the
 * bootstrap refers to as its prefab.
 */
#include "Tools/DataGen/services/CrashReporterContent.h"

#include "Content/Manifest/services/CrashReport.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Vector3f.h"
#include "Scripts/Game/services/CrashReport.h"
#include "Tools/DataGen/services/ShopContent.h"

void MakeCrashReporterBootContent(ShopAuthoring& a)
{
    namespace Crash = Manifest::CrashReport;
    GameObject& boot = a.Make(Crash::kBootstrapObject, Vector3f(0, 0, 0), nullptr);
    auto& bootstrap = *static_cast<Cobblecart::CrashReporterBootstrap*>(a.Attach(boot, *Cobblecart::CrashReporterBootstrap::StaticClass()));
    // The prefab is a child of the bootstrap and goes with the boot scene; its copy stays.
    GameObject& prefab = a.Make(Crash::kPrefabObject, Vector3f(0, 0, 0), &boot);
    // The bootstrap refers to the component, not to its object. The setup script joins it on the
    // same object, so a copy of that object carries both.
    bootstrap.prefab = static_cast<Cobblecart::CrashReporter*>(a.Attach(prefab, *Cobblecart::CrashReporter::StaticClass()));
    a.Attach(prefab, *Cobblecart::CrashReportSetup::StaticClass());
}
