/*
 * Binds the script types of legacy networking to their assembly, namespace and class names, then
 * registers them as one assembly. The public function at the end runs the core module's
 * registration before this one.
 */
#include "Scripts/Engine/modules/NetworkModule.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/NuboBehaviour.h"

DO2RUR_DEFINE(ZizavEngine::NetworkPlayer, "ZizavEngine.NetworkModule.dll", "ZizavEngine", "NetworkPlayer")
DO2RUR_DEFINE(ZizavEngine::NetworkViewID, "ZizavEngine.NetworkModule.dll", "ZizavEngine", "NetworkViewID")
DO2RUR_DEFINE(ZizavEngine::NetworkMessageInfo, "ZizavEngine.NetworkModule.dll", "ZizavEngine", "NetworkMessageInfo")
DO2RUR_DEFINE(ZizavEngine::BitStream, "ZizavEngine.NetworkModule.dll", "ZizavEngine", "BitStream")

namespace
{
DO2RUR_ASSEMBLY(RegisterNetworkModuleClasses, "ZizavEngine.NetworkModule.dll")
{
    using namespace ZizavEngine;
    // NetworkMessageInfo holds a NetworkPlayer and a NetworkViewID by value, and both come before
    // it in the chain.
    a.Reg<NetworkPlayer>().Reg<NetworkViewID>().Reg<NetworkMessageInfo>().Reg<BitStream>();
}
}

void RegisterZizavEngineNetworkModule()
{
    RegisterZizavEngineCoreModule();
    RegisterNetworkModuleClasses();
}
