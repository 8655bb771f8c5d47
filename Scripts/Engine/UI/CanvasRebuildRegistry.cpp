/*
 * Requests only put targets into two sets; the work is done in RunRebuildPasses, which the
 * constructor hooks to the canvases. A run drops null and destroyed targets, takes each queue
 * through its stages, and tells the targets that their pass is over. The two in-pass flags guard
 * the running loops: removals from the queue being run and graphic requests during the graphic
 * pass are refused with a logged error, while layout requests are still taken.
 */
#include "Scripts/Engine/UI/CanvasRebuildRegistry.h"

#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/UI/ClipRegionRegistry.h"
#include "Scripts/Engine/modules/UIModule.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"

#include <string>

namespace ZizavEngine::UI
{
CanvasRebuildRegistry* CanvasRebuildRegistry::s_Instance = nullptr;
const CanvasRebuildRegistry::Queue::Comparison CanvasRebuildRegistry::s_CompareByDepth = &CanvasRebuildRegistry::CompareByDepth;

namespace
{
void RunInstancePasses()
{
    CanvasRebuildRegistry::get_instance()->RunRebuildPasses();
}

std::string Named(System::Object* target)
{
    System::String* text = target != nullptr ? target->ToString() : nullptr;
    return text != nullptr ? text->ToUtf8() : std::string("null");
}
}

System::Object* ObjectOf(ICanvasRebuildTarget* target)
{
    // The interface does not derive from System::Object, so this casts across, by the target's
    // real type.
    return target != nullptr ? dynamic_cast<System::Object*>(target) : nullptr;
}

void CanvasRebuildRegistry::Ctor()
{
    m_LayoutQueue = plat::do2rur::New<Queue>();
    m_GraphicQueue = plat::do2rur::New<Queue>();
    Canvas::add_willRenderCanvases(Canvas::WillRenderCanvases::Bind<&RunInstancePasses>());
}

CanvasRebuildRegistry* CanvasRebuildRegistry::get_instance()
{
    if (s_Instance == nullptr)
        s_Instance = plat::do2rur::New<CanvasRebuildRegistry>();
    return s_Instance;
}

ICanvasRebuildTarget* CanvasRebuildRegistry::Target(System::Object* entry)
{
    return entry != nullptr ? dynamic_cast<ICanvasRebuildTarget*>(entry) : nullptr;
}

bool CanvasRebuildRegistry::TryRequestLayoutRebuild(ICanvasRebuildTarget* element)
{
    Queue* queue = get_instance()->m_LayoutQueue;
    System::Object* entry = ObjectOf(element);
    if (queue->Contains(entry))
        return false;
    return queue->AddUnique(entry);
}

void CanvasRebuildRegistry::RequestGraphicRebuild(ICanvasRebuildTarget* element)
{
    CanvasRebuildRegistry* self = get_instance();
    System::Object* entry = ObjectOf(element);
    if (self->m_InGraphicPass)
    {
        Debug::LogError(System::String::New(("Trying to add " + Named(entry) + " for graphic rebuild while we are already inside a graphic rebuild loop. This is not supported.").c_str()));
        // The request is dropped, not put off to the next frame.
        return;
    }
    self->m_GraphicQueue->AddUnique(entry);
}

// Each queue is handled by itself: during the layout pass the layout entry stays, yet the graphic
// entry is still removed, and the other way round. The element must not be null; it is told even
// if it was never queued.
void CanvasRebuildRegistry::CancelRebuild(ICanvasRebuildTarget* element)
{
    CanvasRebuildRegistry* self = get_instance();
    System::Object* entry = ObjectOf(element);
    const std::string refused = "Trying to remove " + Named(entry) + " from rebuild list while we are already inside a rebuild loop. This is not supported.";
    if (self->m_InLayoutPass)
        Debug::LogError(System::String::New(refused.c_str()));
    else
    {
        element->LayoutPassComplete();
        self->m_LayoutQueue->Remove(entry);
    }
    if (self->m_InGraphicPass)
        Debug::LogError(System::String::New(refused.c_str()));
    else
    {
        element->GraphicPassComplete();
        self->m_GraphicQueue->Remove(entry);
    }
}

bool CanvasRebuildRegistry::IsTargetUsable(ICanvasRebuildTarget* element)
{
    System::Object* entry = ObjectOf(element);
    if (entry == nullptr)
        return false;
    // An engine object can be destroyed while its pointer is still set; other objects only need to
    // be non-null.
    if (auto* engineObject = dynamic_cast<ZizavEngine::Object*>(entry))
        return ZizavEngine::Object::op_Implicit(engineObject);
    return true;
}

// A root gives 0, its child 1; a null or destroyed transform also gives 0.
std::int32_t CanvasRebuildRegistry::CountAncestors(Transform* child)
{
    if (!ZizavEngine::Object::op_Implicit(child))
        return 0;
    std::int32_t count = 0;
    for (Transform* parent = child->get_parent(); parent != nullptr; parent = parent->get_parent())
        ++count;
    return count;
}

std::int32_t CanvasRebuildRegistry::CompareByDepth(System::Object* a, System::Object* b)
{
    // A root against a grandchild gives 0 - 2 = -2, so the root sorts first.
    return CountAncestors(Target(a)->get_transform()) - CountAncestors(Target(b)->get_transform());
}

void CanvasRebuildRegistry::DropInvalidTargets()
{
    // Runs backwards because RemoveAt fills the hole with the last entry: of four entries,
    // removing index 1 brings in the one from index 3, which has been checked already.
    for (std::int32_t i = m_LayoutQueue->get_Count() - 1; i >= 0; --i)
    {
        ICanvasRebuildTarget* item = Target(m_LayoutQueue->get_Item(i));
        if (item == nullptr)
            m_LayoutQueue->RemoveAt(i);
        else if (item->IsDestroyed())
        {
            // Removed first, so the callback finds the target already out of the queue.
            m_LayoutQueue->RemoveAt(i);
            item->LayoutPassComplete();
        }
    }
    for (std::int32_t i = m_GraphicQueue->get_Count() - 1; i >= 0; --i)
    {
        ICanvasRebuildTarget* item = Target(m_GraphicQueue->get_Item(i));
        if (item == nullptr)
            m_GraphicQueue->RemoveAt(i);
        else if (item->IsDestroyed())
        {
            m_GraphicQueue->RemoveAt(i);
            item->GraphicPassComplete();
        }
    }
}

// The count is read again before every element: targets queued during a stage are rebuilt from
// where the loop stands.
void CanvasRebuildRegistry::RunStages(Queue* queue, CanvasUpdateStage first, CanvasUpdateStage last)
{
    for (auto stage = static_cast<std::int32_t>(first); stage <= static_cast<std::int32_t>(last); ++stage)
        for (std::int32_t j = 0; j < queue->get_Count(); ++j)
        {
            ICanvasRebuildTarget* item = Target(queue->get_Item(j));
            // Asked at every stage, since an earlier Rebuild may have destroyed the element.
            if (!IsTargetUsable(item))
                continue;
            try
            {
                item->Rebuild(static_cast<CanvasUpdateStage>(stage));
            }
            catch (const plat::do2rur::ManagedException& e)
            {
                // Logging here lets the other targets go on and the run reach the line that lowers
                // its in-pass flag.
                Debug::LogException(e.Get(), item->get_transform());
            }
        }
}

void CanvasRebuildRegistry::RunRebuildPasses()
{
    UISystemProfilerApi::BeginSample(UISystemProfilerApi::SampleType::Layout);
    DropInvalidTargets();
    m_InLayoutPass = true;
    // Sorted once: targets that join during the pass come after the sorted ones, whatever their
    // depth.
    m_LayoutQueue->Sort(s_CompareByDepth);
    RunStages(m_LayoutQueue, CanvasUpdateStage::Prelayout, CanvasUpdateStage::PostLayout);
    for (std::int32_t i = 0; i < m_LayoutQueue->get_Count(); ++i)
        Target(m_LayoutQueue->get_Item(i))->LayoutPassComplete();
    m_LayoutQueue->Clear();
    m_InLayoutPass = false;

    // Layout is finished, so regions clip against this frame's rectangles. Both flags are down
    // here, so a graphic rebuild requested while clipping still joins the pass below.
    ClipRegionRegistry::get_instance()->ClipAll();

    m_InGraphicPass = true;
    RunStages(m_GraphicQueue, CanvasUpdateStage::PreRender, CanvasUpdateStage::LatePreRender);
    for (std::int32_t i = 0; i < m_GraphicQueue->get_Count(); ++i)
        Target(m_GraphicQueue->get_Item(i))->GraphicPassComplete();
    m_GraphicQueue->Clear();
    m_InGraphicPass = false;
    UISystemProfilerApi::EndSample(UISystemProfilerApi::SampleType::Layout);
}
}
