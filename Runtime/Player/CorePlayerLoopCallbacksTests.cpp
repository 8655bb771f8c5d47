/*
 * Calls registered player-loop entries directly through CallPlayerLoopEntry and checks their
 * effects without running a frame loop. The script entries reach substitute classes that append
 * their method names to one shared list, so the order of calls can be compared; the rendering
 * entry is checked through a renderer put in the global intermediate list. Each test registers the
 * callbacks first and unregisters them last, because the table is shared by the whole process.
 */
#include "Runtime/Player/CorePlayerLoopCallbacks.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"

#include "Runtime/Graphics/CameraIntermediateRendererMap.h"
#include "Runtime/Graphics/IntermediateRenderer.h"
#include "Runtime/Graphics/renderer/RendererScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Stand-ins of the core module classes whose static methods the player loop's script slots call,
// registered under their script names; their own C++ namespace keeps them apart from the real
// classes where those are linked too.
namespace slotstandin
{
// A function-local static, so the list is constructed by the time a script method first appends to
// it.
std::vector<std::string>& SlotScriptCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

class ZizavSynchronizationContext : public System::Object
{
    DO2RUR_CLASS(ZizavSynchronizationContext, System::Object)
public:
    static void ExecuteTasks() { SlotScriptCalls().push_back("ExecuteTasks"); }
    DO2RUR_METHOD(ExecuteTasks)
    DO2RUR_END
};

class Application : public System::Object
{
    DO2RUR_CLASS(Application, System::Object)
public:
    static void InvokeOnBeforeRender() { SlotScriptCalls().push_back("InvokeOnBeforeRender"); }
    DO2RUR_METHOD(InvokeOnBeforeRender)
    DO2RUR_END
};
}

DO2RUR_DEFINE(slotstandin::ZizavSynchronizationContext, "ZizavEngine.CoreModule.dll", "ZizavEngine", "ZizavSynchronizationContext")
DO2RUR_DEFINE(slotstandin::Application, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Application")

namespace
{
DO2RUR_ASSEMBLY(RegisterSlotCoreModule, "ZizavEngine.CoreModule.dll")
{
    a.Reg<slotstandin::ZizavSynchronizationContext>().Reg<slotstandin::Application>();
}

TEST(CorePlayerLoopScriptSlots, SlotFortyNineAndHookOneTwentySixCallTheirScriptMethods)
{
    RegisterSlotCoreModule();
    RegisterCorePlayerLoopCallbacks();
    // The list outlives a single test, so it is emptied before the calls that are compared.
    slotstandin::SlotScriptCalls().clear();
    CallPlayerLoopEntry(49);
    CallPlayerLoopEntry(126);
    CallPlayerLoopEntry(49);
    EXPECT_EQ((std::vector<std::string> {"ExecuteTasks", "InvokeOnBeforeRender", "ExecuteTasks"}), slotstandin::SlotScriptCalls());
    // Without a build settings manager the mouse events are not sent; nothing fails.
    CallPlayerLoopEntry(56);
    // Still the three calls from above: entry 56 added none.
    EXPECT_EQ(3u, slotstandin::SlotScriptCalls().size());
    UnregisterCorePlayerLoopCallbacks();
}

// A renderer queued for every camera at a position.
class PlacedIntermediateRenderer : public IntermediateRenderer
{
public:
    // The position becomes the translation of the world matrix, which the test later looks for in
    // the previous world matrix.
    explicit PlacedIntermediateRenderer(const Vector3f& position)
        : IntermediateRenderer(11)
    {
        Matrix4x4f matrix = Matrix4x4f::identity;
        matrix.SetTranslate(position);
        Setup(matrix, AABB(Vector3f::zero, Vector3f(1, 1, 1)), 0, 0, 0, 0x80000000u, 0, 0);
    }
    int Draw(GfxDevice&, uint32_t) override { return 0; }
};

TEST(CorePlayerLoopRenderSlots, SlotTwentyOneCarriesTheSharedIntermediateRenderersMatricesIntoTheNextFrame)
{
    RegisterCorePlayerLoopCallbacks();
    IntermediateRendererList& list = GetGlobalIntermediateRenderers().GetIntermediateRenderers();
    PlacedIntermediateRenderer* renderer = new PlacedIntermediateRenderer(Vector3f(3, 0, 0));
    list.Append(renderer);
    // With rendering off, entry 21 must leave the previous matrix alone, so x stays 0 although the
    // renderer stands at 3. With rendering on, the same call carries the 3 across.
    SetRenderingThisFrame(false);
    CallPlayerLoopEntry(21);
    EXPECT_EQ(0.0f, renderer->GetPreviousWorldMatrix().GetPosition().x);
    SetRenderingThisFrame(true);
    CallPlayerLoopEntry(21);
    EXPECT_EQ(3.0f, renderer->GetPreviousWorldMatrix().GetPosition().x);
    // The list is global, so the renderer is taken out before other code can meet it there.
    list.ClearFrom(0);
    UnregisterCorePlayerLoopCallbacks();
}
}
