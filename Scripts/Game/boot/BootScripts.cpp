/*
 * Defines the managed identity of six boot classes and enters the same six in the game assembly's
 * registration list.
 */
#include "Scripts/Game/boot/BootScripts.h"

#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Game/boot/BackendApi.h"
#include "Scripts/Game/boot/ServerFunctions.h"
#include "Scripts/Game/boot/UpdateGate.h"
#include "Scripts/Game/boot/UpdateNotice.h"
#include "Scripts/Game/boot/BootSequence.h"

// The strings name the assembly, the namespace and the class; here each class name equals the C++
// one.
DO2RUR_DEFINE(Cobblecart::UpdateGateLoader, "Cobblecart.dll", "Cobblecart", "UpdateGateLoader")
DO2RUR_DEFINE(Cobblecart::UpdateNotice, "Cobblecart.dll", "Cobblecart", "UpdateNotice")
DO2RUR_DEFINE(Cobblecart::ServerFunctions, "Cobblecart.dll", "Cobblecart", "ServerFunctions")
DO2RUR_DEFINE(Cobblecart::StoredValuesRequester, "Cobblecart.dll", "Cobblecart", "StoredValuesRequester")
DO2RUR_DEFINE(Cobblecart::ClientSettingsAsset, "Cobblecart.dll", "Cobblecart", "ClientSettingsAsset")
DO2RUR_DEFINE(Cobblecart::BackendNativeCall, "Cobblecart.dll", "Cobblecart", "BackendNativeCall")

void RegisterBootClasses(plat::do2rur::AssemblyBuilder& a)
{
    using namespace Cobblecart;
    // Each Reg returns an object that takes the next call, so the classes are entered from left to
    // right.
    a.Reg<UpdateGateLoader>().Reg<UpdateNotice>();
    a.Reg<ServerFunctions>().Reg<StoredValuesRequester>().Reg<ClientSettingsAsset>().Reg<BackendNativeCall>();
}
