/*
 * Picks out the visible renderers that want "OnWillRenderObject" or whose type has a cull
 * callback, sends that message, and gives shadow-casting lights their culling records. A scan goes
 * through Prepare, then ScanCategory for each category, then Combine, which waits for the jobs.
 * The jobs note item indices in separate arrays, and Combine turns them into renderer lists in
 * visible order. The culling results hold a scheduled scan until it is completed, while a plain
 * list is scanned within one call.
 */
#include "Runtime/Camera/culling/PostCullingCallbacks.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Camera/lights/ActiveLights.h"
#include "Runtime/Camera/culling/CameraCulling.h"
#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Graphics/renderer/RendererScene.h"
#include "Runtime/Jobs/JobRanges.h"
#include "Runtime/Jobs/Jobs.h"

#include <vector>

MessageIdentifier kOnWillRenderObject("OnWillRenderObject", MessageIdentifier::kSendToScripts | MessageIdentifier::kDontSendToDisabled | MessageIdentifier::kUseScriptMask);

namespace
{
bool WantsWillRenderObject(const Renderer& renderer)
{
    const int id = kOnWillRenderObject.messageID;
    const GameObject* gameObject = renderer.GetGameObjectPtr();
    // The mask has one bit per message ID, so ID 5 tests 0x20. An ID outside 0 to 31 has no bit
    // and counts as not wanted, which also keeps the shift defined.
    return gameObject != nullptr && id >= 0 && id < 32 && (gameObject->GetMessageMask() & (1u << id)) != 0;
}
}

Renderer* VisibleRendererScanJob::Category::RendererAt(int item) const
{
    // Item 3 is renderers[3] in a plain list; in a scene list, indices[3] gives the node that
    // holds the renderer.
    return renderers != nullptr ? renderers[item] : nodes[indices[item]].renderer;
}

VisibleRendererScanJob::VisibleRendererScanJob()
{
    // A scan job receives only its category and reaches the type table through this pointer, which
    // would point at the wrong scan if the record were copied.
    for (Category& category : categories)
        category.job = this;
}

void VisibleRendererScanJob::Prepare()
{
    int offset = 0;
    for (int c = 0; c < categoryCount; ++c)
    {
        categories[c].startOffset = offset;
        offset += categories[c].count;
    }
    // Must be filled before any scan is scheduled, since the jobs read it without a lock.
    for (int type = 0; type < kTypeCount; ++type)
        typeHasCallbacks[type] = pickTypes && RendererTypeHasCullCallback(type);
}

void VisibleRendererScanJob::ScanCategory(int c)
{
    Category& category = categories[c];
    // Reset first, so that Combine finds no ranges in an empty category.
    category.rangeCount = 0;
    if (category.count == 0)
        return;
    category.rangeCount = SplitJobRanges(category.ranges, category.count, kVisibleRendererScanItemsPerJob);
    // The job gets the category's address, so the scan record must stay in place until the fence
    // completes.
    ScheduleJobRange(fences[c], &ScanRange, &category, category.rangeCount, nullptr);
}

void VisibleRendererScanJob::ScanRange(void* data, unsigned index)
{
    Category& category = *static_cast<Category*>(data);
    const JobRange& range = category.ranges[index];
    // Each range has its own output, so the jobs need no lock and the item order survives.
    dynamic_array<int32_t>& kept = category.kept[index];
    for (uint32_t i = range.start; i < range.start + range.count; ++i)
    {
        const Renderer* renderer = category.RendererAt(int(i));
        const int type = renderer->GetRendererType();
        // An item is kept once even when both reasons apply.
        if (WantsWillRenderObject(*renderer) || (type >= 0 && type < kTypeCount && category.job->typeHasCallbacks[type]))
            kept.push_back(int32_t(i));
    }
}

void VisibleRendererScanJob::Combine(dynamic_array<Renderer*>* willRenderObject, dynamic_array<Renderer*>* typeLists)
{
    // Cleared even if nothing was picked, so no renderer from an earlier culling remains.
    if (willRenderObject != nullptr)
        willRenderObject->clear();
    for (int type = 0; typeLists != nullptr && type < kTypeCount; ++type)
        typeLists[type].clear();
    for (int c = 0; c < categoryCount; ++c)
    {
        CompleteFence(fences[c]);
        const Category& category = categories[c];
        for (int r = 0; r < category.rangeCount; ++r)
            for (const int32_t item : category.kept[r])
            {
                Renderer* renderer = category.RendererAt(item);
                // The kept index doesn't say why it was picked, so both tests run again; one
                // renderer can go into both lists.
                if (willRenderObject != nullptr && WantsWillRenderObject(*renderer))
                    willRenderObject->push_back(renderer);
                const int type = renderer->GetRendererType();
                if (typeLists != nullptr && type >= 0 && type < kTypeCount && typeHasCallbacks[type])
                    typeLists[type].push_back(renderer);
            }
    }
}

void ScheduleVisibleRendererScan(CullingResults& results)
{
    delete results.visibleRendererScan;
    VisibleRendererScanJob* scan = new VisibleRendererScanJob();
    for (int list : {kStaticSceneNodes, kDynamicSceneNodes})
    {
        VisibleRendererScanJob::Category& category = scan->categories[scan->categoryCount++];
        category.nodes = results.sceneLists[list].nodes;
        // Points into the results' own array, so the visible lists must not change until the scan
        // is completed.
        category.indices = results.visibleNodes.lists[list].data();
        category.count = int(results.visibleNodes.lists[list].size());
    }
    // Needs the counts, so it follows the filling of the categories.
    scan->Prepare();
    for (int c = 0; c < scan->categoryCount; ++c)
        scan->ScanCategory(c);
    results.visibleRendererScan = scan;
}

void CompleteVisibleRendererScan(CullingResults& results)
{
    VisibleRendererScanJob* scan = results.visibleRendererScan;
    if (scan == nullptr)
        return;
    scan->Combine(&results.willRenderObjectRenderers, results.visibleRendererLists);
    results.visibleRendererScan = nullptr;
    delete scan;
}

void CollectWillRenderObjectRenderers(const dynamic_array<Renderer*>& visible, dynamic_array<Renderer*>& out)
{
    out.clear();
    if (visible.empty())
        return;
    // May live on the stack because Combine waits for the jobs before this function returns.
    VisibleRendererScanJob scan;
    scan.pickTypes = false;
    scan.categoryCount = 1;
    scan.categories[0].renderers = visible.data();
    scan.categories[0].count = int(visible.size());
    scan.Prepare();
    scan.ScanCategory(0);
    scan.Combine(&out, nullptr);
}

void SendOnWillRenderObject(const dynamic_array<Renderer*>& list)
{
    // Renderers the receivers add or destroy join or leave the scene after the last message.
    RendererSceneLock lock(GetGlobalIntermediateRenderers());
    // Looked up again before each message: an earlier receiver may destroy a later renderer.
    std::vector<int32_t> ids;
    ids.reserve(list.size());
    // A null entry becomes ID 0, which the sending loop skips.
    for (Renderer* renderer : list)
        ids.push_back(renderer != nullptr ? renderer->GetInstanceID() : 0);
    for (int32_t id : ids)
    {
        Object* object = id != 0 ? Object::IDToPointer(id) : nullptr;
        Renderer* renderer = object != nullptr ? static_cast<Renderer*>(object) : nullptr;
        if (renderer != nullptr && renderer->GetGameObjectPtr() != nullptr)
            renderer->GetGameObjectPtr()->SendMessage(kOnWillRenderObject);
    }
}

void RunWillRenderObjectCallbacks(dynamic_array<Renderer*>& visible)
{
    dynamic_array<Renderer*> receivers(kMemTempAlloc);
    CollectWillRenderObjectRenderers(visible, receivers);
    // Without receivers no script has run, so the visible list needs no check.
    if (receivers.empty())
        return;
    // Taken before the messages go out, since a destroyed renderer can't be asked for its ID
    // afterwards.
    std::vector<int32_t> ids;
    ids.reserve(visible.size());
    for (Renderer* renderer : visible)
        ids.push_back(renderer->GetInstanceID());
    SendOnWillRenderObject(receivers);
    size_t kept = 0;
    // Closes the gaps in place, in order: of A, B, C with B destroyed, C moves to index 1 and two
    // remain. The old pointer is only compared, never followed.
    for (size_t i = 0; i < visible.size(); ++i)
        if (Object::IDToPointer(ids[i]) == visible[i])
            visible[kept++] = visible[i];
    visible.resize_uninitialized(kept);
}

void AssignShadowCullingRecords(ActiveLightList& lights, dynamic_array<ShadowCasterCullingRecord>& records, int first, int end)
{
    for (int i = first; i < end; ++i)
    {
        ActiveLightRecord& light = lights.records[size_t(i)];
        if (light.state == nullptr || !light.state->HasShadows() || !light.castsShadows)
        {
            // Overwrites any index left from earlier, which would name another light's record.
            light.shadowCasterRecord = -1;
            continue;
        }
        if (records.size() == records.capacity())
            records.reserve(records.empty() ? 1 : records.capacity() * 2);
        // The size before the append is the new record's index. Starting with no records, lights 0
        // and 2 casting and light 1 not, they get 0, -1 and 1, and the records hold light indices
        // 0 and 2.
        light.shadowCasterRecord = int(records.size());
        ShadowCasterCullingRecord record;
        record.lightIndex = i;
        records.push_back(record);
    }
}
