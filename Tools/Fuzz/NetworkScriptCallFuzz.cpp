// A remote call's parameters of any bytes turned into the arguments of a script method: the
// first byte picks one of two methods that between them take every carried parameter type
// (values, the network values and the raw-image arrays).
#include "Modules/Network/NetworkTesting.h"
#include "Platform/RakNet/BitStream.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Allocator/MemoryManagerDecl.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"
#include "Runtime/Threads/Thread.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/modules/NetworkModule.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Tools/Fuzz/FuzzTarget.h"

namespace networkscriptfuzz
{
using plat::do2rur::Array;

// Script class whose two methods do nothing, because the work under test is done before they run:
// turning stream bits into arguments of the declared types. The world below creates one behaviour
// of this class and looks both methods up by name, and each input then calls one of them through
// the network manager.
class Called : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(Called, ZizavEngine::NuboBehaviour)
public:
    void Values(bool, std::int32_t, float, System::String*, ZizavEngine::NetworkPlayer, ZizavEngine::NetworkViewID, ZizavEngine::Vector3,
        ZizavEngine::Quaternion, ZizavEngine::NetworkMessageInfo)
    {
    }
    DO2RUR_METHOD(Values)
    void Arrays(Array<bool>*, Array<std::uint8_t>*, Array<std::int32_t>*, Array<float>*, Array<ZizavEngine::NetworkPlayer>*,
        Array<ZizavEngine::NetworkViewID>*, Array<ZizavEngine::Vector3>*, Array<ZizavEngine::Quaternion>*)
    {
    }
    DO2RUR_METHOD(Arrays)
    DO2RUR_END
};

DO2RUR_ASSEMBLY(RegisterNetworkScriptFuzz, "NetworkScriptFuzz.dll")
{
    a.Reg<Called>();
}
}

DO2RUR_DEFINE(networkscriptfuzz::Called, "NetworkScriptFuzz.dll", "NetworkScriptFuzz", "Called")

namespace
{
class ScriptCallFuzzWorld : public NetworkTests
{
public:
    void TestBody() override {}
    // Order matters: the script classes are registered before the script names one, and the
    // behaviour gets its script before its class is asked for methods.
    void Start()
    {
        // Called by hand, since no test runner drives this fixture.
        SetUp();
        RegisterZizavEngineNetworkModule();
        networkscriptfuzz::RegisterNetworkScriptFuzz();
        manager = CreateObjectOfType<NetworkManager>();
        manager->SetDebugLevel(-1);
        NuboScript* script = CreateObjectOfType<NuboScript>();
        // These names must match the definition of the class above, or the script does not find
        // it.
        script->SetNames("NetworkScriptFuzz.dll", "NetworkScriptFuzz", "Called");
        script->OnLoaded(0);
        behaviour = CreateObjectOfType<NuboBehaviour>();
        MakeObject("Called").AddComponentInternal(behaviour);
        behaviour->SetScript(PPtr<NuboScript>(script), nullptr);
        behaviour->OnLoaded(4);
        methods[0] = FindMethodByName(behaviour->GetScriptClass(), "Values");
        methods[1] = FindMethodByName(behaviour->GetScriptClass(), "Arrays");
    }

    NetworkManager* manager = nullptr;
    NuboBehaviour* behaviour = nullptr;
    ScriptingMethodPtr methods[2] = {};
};

ScriptCallFuzzWorld* s_World = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The thread, the allocator and the script runtime come first, because the world creates
    // engine and script objects as it starts.
    Thread::SetMainThreadID();
    GetMemoryManager().AttachMainThread();
    do2rur_init("DO2RUR Root Domain");
    s_World = new ScriptCallFuzzWorld;
    s_World->Start();
    // A failed lookup stops the run at once; otherwise the inputs would exercise no method.
    if (s_World->methods[0] == nullptr || s_World->methods[1] == nullptr)
        abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Without a first byte there is no method to pick, and size - 1 would wrap to a huge length.
    if (size == 0)
        return 0;
    ScopedLogCapture quiet;
    RakNet::BitStream parameters(data + 1, size - 1);
    // Only the lowest bit of the first byte picks: 0x42 gives 0, Values, and 0x07 gives 1, Arrays.
    // Parameters start at the second byte, so a 5-byte input leaves 32 bits to read. The same
    // behaviour serves every input.
    s_World->manager->InvokeFromStream(*s_World->behaviour, s_World->methods[data[0] & 1], parameters, 1500, RakNet::SystemAddress("127.0.0.1", 9),
        NetworkViewID::Allocated(3));
    return 0;
}
