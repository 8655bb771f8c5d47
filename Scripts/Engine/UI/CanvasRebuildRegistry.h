#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/layout/UIGenerics.h"

namespace ZizavEngine::Events
{
template<class... A>
class ZizavAction;
} // namespace ZizavEngine::Events

namespace ZizavEngine
{
class Transform;
}

// The once-a-frame rebuild of the canvas toolkit: elements queue themselves for the layout or
// the graphic pass, and just before canvases are drawn the registry runs the layout stages,
// lets the clip regions clip, then runs the graphic stages, and empties both queues.
namespace ZizavEngine::UI
{
enum class CanvasUpdateStage : std::int32_t
{
    Prelayout = 0,
    Layout = 1,
    PostLayout = 2,
    PreRender = 3,
    LatePreRender = 4,
};

class ICanvasRebuildTarget
{
    DO2RUR_INTERFACE(ICanvasRebuildTarget)
public:
    virtual void Rebuild(CanvasUpdateStage executing) = 0;
    DO2RUR_METHOD(Rebuild)
    virtual Transform* get_transform() = 0;
    DO2RUR_METHOD(get_transform)
    virtual void LayoutPassComplete() = 0;
    DO2RUR_METHOD(LayoutPassComplete)
    virtual void GraphicPassComplete() = 0;
    DO2RUR_METHOD(GraphicPassComplete)
    virtual bool IsDestroyed() = 0;
    DO2RUR_METHOD(IsDestroyed)
    DO2RUR_END
};

class CanvasRebuildRegistry : public System::Object
{
    DO2RUR_CLASS(CanvasRebuildRegistry, System::Object)
public:
    using Queue = Collections::IndexedSet<System::Object*>;

    // Subscribes the passes to the canvases' will-render callback.
    void Ctor();
    static CanvasRebuildRegistry* get_instance();
    DO2RUR_METHOD(get_instance)

    static void RequestLayoutRebuild(ICanvasRebuildTarget* element) { TryRequestLayoutRebuild(element); }
    DO2RUR_METHOD(RequestLayoutRebuild)
    static bool TryRequestLayoutRebuild(ICanvasRebuildTarget* element);
    DO2RUR_METHOD(TryRequestLayoutRebuild)
    static void RequestGraphicRebuild(ICanvasRebuildTarget* element);
    DO2RUR_METHOD(RequestGraphicRebuild)
    static void CancelRebuild(ICanvasRebuildTarget* element);
    DO2RUR_METHOD(CancelRebuild)
    static bool IsLayoutPassRunning() { return get_instance()->m_InLayoutPass; }
    DO2RUR_METHOD(IsLayoutPassRunning)
    static bool IsGraphicPassRunning() { return get_instance()->m_InGraphicPass; }
    DO2RUR_METHOD(IsGraphicPassRunning)

    // The frame's run; the engine calls it through the canvases' will-render callback.
    void RunRebuildPasses();
    DO2RUR_METHOD(RunRebuildPasses)

    static std::int32_t CountAncestors(Transform* child);
    static std::int32_t CompareByDepth(System::Object* a, System::Object* b);

    // The registry's queues, for the toolkit's own counts.
    Queue* LayoutQueue() { return m_LayoutQueue; }
    Queue* GraphicQueue() { return m_GraphicQueue; }

    DO2RUR_FIELD(Private, bool, m_InLayoutPass)
    DO2RUR_FIELD(Private, bool, m_InGraphicPass)
    DO2RUR_FIELD(Private, Queue*, m_LayoutQueue)
    DO2RUR_FIELD(Private, Queue*, m_GraphicQueue)
    DO2RUR_END

    static CanvasRebuildRegistry* s_Instance;
    // The order the layout queue is sorted by, parents first; made once.
    static const Queue::Comparison s_CompareByDepth;

private:
    static bool IsTargetUsable(ICanvasRebuildTarget* element);
    static ICanvasRebuildTarget* Target(System::Object* entry);
    void DropInvalidTargets();
    void RunStages(Queue* queue, CanvasUpdateStage first, CanvasUpdateStage last);
};

// The interface's object (the queues and tables hold objects); null for null.
System::Object* ObjectOf(ICanvasRebuildTarget* target);
}
