/*
 * Tells scripts which renderers are about to be drawn, then drops from the visible list those the
 * scripts destroyed. Jobs scan the list for objects that listen to the message, and the messages
 * are sent afterwards on the calling thread. Instance IDs, not pointers, carry identity across the
 * script calls. A separate step gives shadow-casting lights their culling records.
 */
#include "Runtime/Camera/PostCullingCallbacks.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Camera/ActiveLights.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Jobs/JobRanges.h"
#include "Runtime/Jobs/Jobs.h"

#include <vector>

MessageIdentifier kOnWillRenderObject("OnWillRenderObject", MessageIdentifier::kSendToScripts | MessageIdentifier::kDontSendToDisabled | MessageIdentifier::kUseScriptMask);

namespace
{
// The mask has 32 bits, so an ID outside 0 to 31 is rejected before the shift; ID 5 tests bit
// 0x20.
bool WantsWillRenderObject(const Renderer& renderer)
{
    const int id = kOnWillRenderObject.messageID;
    const GameObject* gameObject = renderer.GetGameObjectPtr();
    return gameObject != nullptr && id >= 0 && id < 32 && (gameObject->GetMessageMask() & (1u << id)) != 0;
}

// Each range writes only its own output.
struct VisibleRendererScan
{
    const dynamic_array<Renderer*>* visible;
    JobRange ranges[kMaxJobRanges];
    std::vector<uint32_t> kept[kMaxJobRanges];
};

void ScanRange(void* data, unsigned index)
{
    VisibleRendererScan& scan = *static_cast<VisibleRendererScan*>(data);
    const JobRange& range = scan.ranges[index];
    for (uint32_t i = range.start; i < range.start + range.count; ++i)
        if (WantsWillRenderObject(*(*scan.visible)[i]))
            scan.kept[index].push_back(i);
}
}

// Entries must not be null, since the scan dereferences them.
void CollectWillRenderObjectRenderers(const dynamic_array<Renderer*>& visible, dynamic_array<Renderer*>& out)
{
    out.clear();
    if (visible.empty())
        return;
    VisibleRendererScan scan;
    scan.visible = &visible;
    const int rangeCount = SplitJobRanges(scan.ranges, int(visible.size()), kVisibleRendererScanItemsPerJob);
    JobFence fence;
    ScheduleJobRange(fence, &ScanRange, &scan, rangeCount, nullptr);
    // The jobs use the scan on this stack frame, so they must finish before it is read or goes out
    // of scope.
    CompleteFence(fence);
    // Joined by range index and not by finishing order, so job timing cannot change the result.
    for (int r = 0; r < rangeCount; ++r)
        for (uint32_t i : scan.kept[r])
            out.push_back(visible[i]);
}

void SendOnWillRenderObject(const dynamic_array<Renderer*>& list)
{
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
    // No receivers means no script ran, so the list needs no check.
    if (receivers.empty())
        return;
    // Taken before any message, because afterwards a pointer may refer to a destroyed renderer and
    // cannot be asked for its ID.
    std::vector<int32_t> ids;
    ids.reserve(visible.size());
    for (Renderer* renderer : visible)
        ids.push_back(renderer->GetInstanceID());
    SendOnWillRenderObject(receivers);
    size_t kept = 0;
    // Compares the pointer without dereferencing it. If B of A, B, C was destroyed, C moves to
    // slot 1 and the size becomes 2, with order kept.
    for (size_t i = 0; i < visible.size(); ++i)
        if (Object::IDToPointer(ids[i]) == visible[i])
            visible[kept++] = visible[i];
    visible.resize_uninitialized(kept);
}

// Handles lights from first up to but not including end, and appends to records already present.
void AssignShadowCullingRecords(ActiveLightList& lights, dynamic_array<ShadowCasterCullingRecord>& records, int first, int end)
{
    for (int i = first; i < end; ++i)
    {
        ActiveLightRecord& light = lights.records[size_t(i)];
        if (light.state == nullptr || !light.state->HasShadows() || !light.castsShadows)
        {
            // Overwrites any index left from earlier, so -1 reliably marks a light without a
            // record.
            light.shadowCasterRecord = -1;
            continue;
        }
        // Capacity doubles, 1, 2, 4 and so on, to keep repeated appends cheap.
        if (records.size() == records.capacity())
            records.reserve(records.empty() ? 1 : records.capacity() * 2);
        // The size before the append is the new record's index: with three records present, the
        // light gets 3.
        light.shadowCasterRecord = int(records.size());
        ShadowCasterCullingRecord record;
        record.lightIndex = i;
        records.push_back(record);
    }
}
