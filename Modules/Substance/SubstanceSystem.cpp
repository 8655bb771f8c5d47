/*
 * Runs procedural texture work across two threads that exchange SubstanceMessage values. The main
 * thread appends to m_RequestQueue; Update swaps that list into m_GenerationQueue when the
 * generation thread is free, and that thread links or generates and posts its answers to
 * m_ResultList. A later Update applies those answers, groups finished pixels per material and
 * uploads them, then sends a fence back for the generation thread to wait on. m_Busy decides who
 * owns the generation queue, m_IntegrationFlag guards the result list, and atomic counters tell
 * IsBusy when everything has drained. The system must exist before materials queue work, and its
 * thread must be joined before any queue is freed.
 */
#include "Modules/Substance/SubstanceSystem.h"

#include "Modules/Substance/ProceduralMaterial.h"
#include "Platform/Substance/SubstanceKit.h"
#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureDecoderETC.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Nubo/bindings/ResourcesBindings.h"
#include "Runtime/SceneManager/LoadOperation.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace
{
constexpr int kSubstancePlayerLoopSlot = 85;
constexpr int32_t kConstructionCounterStart = 1;
SubstanceSystem* gSubstanceSystem = nullptr;

void LogSubstance(const EngineString& message, uint32_t mode, int32_t context)
{
    LogString(message.c_str(), 0, __FILE__, __LINE__, mode, context);
}

// Every pixel buffer comes from OnMalloc, which aligns to at least 16 bytes under this header.
struct AllocationHeader
{
    // Start of the raw allocation. The pointer handed out is moved up for alignment, so OnFree can
    // find the block only through this field.
    void* block;
    size_t pad;
};
}

// The last reference may drop on either thread. With a live system the release goes through it, so
// the handle is also forgotten in m_HandleUsers and may be deferred; without one the handle is
// released directly.
SubstanceLinkedData::~SubstanceLinkedData()
{
    if (SubstanceSystem* system = SubstanceSystem::Get())
        system->OnLinkedDataReleased(*this);
    else if (handle != nullptr)
        plat::substance::HandleRelease(handle);
}

SubstanceSystem* SubstanceSystem::Get()
{
    return gSubstanceSystem;
}

// The first call fixes the processor usage; while a system exists, later calls return it and
// ignore their argument. The calling thread becomes the main thread that IsMainThread tests
// against.
SubstanceSystem* SubstanceSystem::Create(int processorUsage)
{
    if (gSubstanceSystem == nullptr)
        gSubstanceSystem = new SubstanceSystem(processorUsage);
    return gSubstanceSystem;
}

void SubstanceSystem::Destroy()
{
    // The destructor runs with the global still set, because the generation thread may drop linked
    // data until it is joined; the destructor clears the global itself after the join.
    delete gSubstanceSystem;
    gSubstanceSystem = nullptr;
}

SubstanceSystem::SubstanceSystem(int processorUsage)
    : m_ConstructionCounter(kConstructionCounterStart), m_ProcessorUsage(processorUsage), m_MainThread(std::this_thread::get_id())
{
    // The kit context must exist before the thread starts. The last argument comes back as the
    // user pointer of DeliverOutput, which casts it to this system.
    plat::substance::EngineContextInit(&m_KitContext, &SubstanceSystem::OnMalloc, &SubstanceSystem::OnFree, &SubstanceSystem::DeliverOutput, this);
    m_Thread = std::thread([this] { GenerationThread(); });
}

SubstanceSystem::~SubstanceSystem()
{
    // Set before the wake, so the thread sees the stop request when the semaphore lets it through.
    // A batch already running is finished first; one handed over but not yet started stays in its
    // list and is freed below.
    m_Quit.store(true);
    m_Wake.release();
    // A generation step waiting for an image input is served first: the objects still exist.
    IntegrateImageRequest();
    // A generation thread waiting for the integration lock is let through.
    m_Integration.release();
    // Everything below touches containers the generation thread uses without a lock, so none of it
    // may move above the join.
    m_Thread.join();
    // From here linked data dropped with the queues release their kit handles at once.
    gSubstanceSystem = nullptr;
    // With the global cleared, a released handle can't be queued through ReleaseHandle, which
    // could otherwise append to m_RequestQueue while the loop below walks it.
    m_CurrentLinked.reset();
    for (std::vector<SubstanceMessage>* list : {&m_RequestQueue, &m_GenerationQueue, &m_ResultList})
    {
        for (SubstanceMessage& message : *list)
            FreeMessage(message);
        list->clear();
    }
    for (ProceduralMaterialData* copy : m_PendingLinks)
        delete copy;
    m_PendingLinks.clear();
    for (auto& group : m_ResultGroups)
        for (OutputEntry& entry : group.second)
            OnFree(entry.pixels);
    m_ResultGroups.clear();
    for (auto& output : m_CurrentOutputs)
        OnFree(output.second.pixels);
    m_CurrentOutputs.clear();
    // Comes last, after the messages, copies and linked data held here have let go of their
    // handles.
    plat::substance::EngineContextRelease(m_KitContext);
}

// Frees what a message owns when it will never be executed. Pixels belong to the message only for
// kind 12 and the handle only for kind 10; for other kinds those fields are left alone.
void SubstanceSystem::FreeMessage(SubstanceMessage& message)
{
    delete message.copy;
    message.copy = nullptr;
    if (message.kind == 12)
        OnFree(message.pixels);
    if (message.kind == 10 && message.handle != nullptr)
        plat::substance::HandleRelease(message.handle);
}

// Over-allocates so that an aligned address with a header in front always fits. With 64-bit
// pointers, size 100 and alignment 64 reserve 180 bytes; a block at 0x1000 gives 0x1010 after the
// header, rounded up to 0x1040, and the header sits at 0x1030. Returns null after logging when the
// allocation fails.
void* SubstanceSystem::OnMalloc(size_t size, size_t alignment)
{
    // At least 16, so the header directly below the returned address is itself aligned.
    alignment = std::max<size_t>(alignment, 16);
    void* block = LabelledAlloc(size + alignment + sizeof(AllocationHeader), 16, kMemSubstance, __FILE__, __LINE__);
    if (block == nullptr)
    {
        LogSubstance(Format("Could not allocate %d bytes in OnMalloc (SubstanceSystem)", int(size)), kLogModeError, 0);
        return nullptr;
    }
    uintptr_t start = reinterpret_cast<uintptr_t>(block) + sizeof(AllocationHeader);
    start = (start + alignment - 1) / alignment * alignment;
    reinterpret_cast<AllocationHeader*>(start)[-1].block = block;
    return reinterpret_cast<void*>(start);
}

// Accepts null or a pointer from OnMalloc; any other pointer has no header below it, and a wrong
// block address would be read.
void SubstanceSystem::OnFree(void* memory)
{
    if (memory != nullptr)
        LabelledFree(static_cast<AllocationHeader*>(memory)[-1].block, kMemSubstance);
}

void SubstanceSystem::Append(std::vector<SubstanceMessage>& list, SubstanceMessage message)
{
    if (list.capacity() == list.size())
        list.reserve(std::max<size_t>(1, list.capacity() * 2));
    list.push_back(std::move(message));
}

// Counts only requests still waiting on the main thread's side; messages already swapped to the
// generation thread are not included.
int SubstanceSystem::CountQueued(int32_t kind) const
{
    return int(std::count_if(m_RequestQueue.begin(), m_RequestQueue.end(), [kind](const SubstanceMessage& m) { return m.kind == kind; }));
}

// Snapshots the material so the generation thread never reads the live object. The caller owns the
// result, which usually passes into a message's copy field.
ProceduralMaterialData* TakeMaterialState(const ProceduralMaterial& material)
{
    ProceduralMaterialData* copy = new ProceduralMaterialData();
    copy->flags = 0;
    copy->loadingBehavior = kLoadingGenerateAtLoad;
    copy->CopyFrom(material.GetData());
    // Looked up here because the snapshot travels to the generation thread: it records whether
    // each texture object exists at the moment of the request.
    for (ProceduralTextureRecord& record : copy->records)
        record.hasContent = Object::IDToPointer(record.textureID) != nullptr;
    return copy;
}

// Routes a request by the material's state. An unlinked material first gets a link request; a
// linked one gets a generation request (kind 6), or with relink 1 a budget reset (kind 1).
// Repeated requests are merged with the one still queued. Broken materials are ignored. It reads
// and fills m_RequestQueue without a lock, so it belongs on the main thread.
void SubstanceSystem::QueueSubstance(ProceduralMaterial& material, int relink)
{
    ProceduralMaterialData& data = material.GetData();
    if (data.IsBroken())
        return;
    material.CheckNotFrozen("QueueSubstance");
    if (data.IsLinked())
    {
        if (relink == 1)
        {
            {
                // Materials can share one handle, so the decoded image inputs of each recorded
                // user are dropped, not just this one's; RequestImage decodes an empty slot again
                // when it is next needed. The mutex is needed because linked data can be released
                // on the other thread.
                std::lock_guard<std::mutex> lock(m_HandleUsersMutex);
                auto users = m_HandleUsers.find(data.linkedData->handle);
                if (users != m_HandleUsers.end())
                    for (int32_t id : users->second)
                        if (ProceduralMaterial* user = dynamic_cast<ProceduralMaterial*>(Object::IDToPointer(id)))
                            for (ImageInputSlot& slot : user->GetData().imageSlots)
                                slot.decoded.clear();
            }
            // The budget belongs to the linked data, so one queued reset serves every material
            // that shares it.
            for (const SubstanceMessage& queued : m_RequestQueue)
                if (queued.kind == 1 && queued.copy->linkedData == data.linkedData)
                    return;
            SubstanceMessage message;
            message.kind = 1;
            message.copy = TakeMaterialState(material);
            m_PendingMessages.fetch_add(1);
            Append(m_RequestQueue, std::move(message));
            return;
        }
        // A generation still waiting in the queue takes over the newest state instead of running
        // twice. Two requests then yield one result, so the pending count of the absorbed one is
        // given back here.
        for (SubstanceMessage& queued : m_RequestQueue)
            if (queued.kind == 6 && queued.copy->ownerID == material.GetInstanceID())
            {
                delete queued.copy;
                queued.copy = TakeMaterialState(material);
                material.DecrementPendingGenerations();
                return;
            }
        SubstanceMessage message;
        message.kind = 6;
        message.copy = TakeMaterialState(material);
        m_PendingMessages.fetch_add(1);
        Append(m_RequestQueue, std::move(message));
        return;
    }
    const int32_t behavior = data.loadingBehavior;
    // Must be set before RequestLink takes its snapshot: LinkPending reads the flag from the copy
    // to decide whether generation follows the link.
    if (IsPlaying() && behavior != kLoadingManual && behavior != kLoadingManualAndCache)
        data.flags |= kMaterialGenerateAfterLink;
    // True from RequestLink means an earlier link request covers this one, so its pending count is
    // given back, except for bake-and-discard materials while playing.
    if (RequestLink(material) && !(IsPlaying() && behavior == kLoadingBakeAndDiscard))
        material.DecrementPendingGenerations();
}

// Returns true only for a duplicate. False covers both a newly queued request and a material that
// is broken or already linked, so it doesn't prove that anything was queued.
bool SubstanceSystem::RequestLink(ProceduralMaterial& material)
{
    const ProceduralMaterialData& data = material.GetData();
    if (data.IsBroken() || data.IsLinked())
        return false;
    for (const SubstanceMessage& queued : m_RequestQueue)
        if (queued.kind == 8 && queued.copy->ownerID == material.GetInstanceID())
            return true;
    SubstanceMessage message;
    message.kind = 8;
    message.copy = TakeMaterialState(material);
    Append(m_RequestQueue, std::move(message));
    m_PendingMessages.fetch_add(1);
    // Tells the next Update to append one kind 3 message behind the queued links, so the whole
    // batch is packed together.
    m_QueuedLinks.fetch_add(1);
    return false;
}

// One main-thread step: close the link batch, apply results, hand over requests, serve an image
// input, advance animations, upload outputs. It never blocks on the generation thread's locks;
// whatever is held is left for the next call.
void SubstanceSystem::Update(bool loading)
{
    // Three links queued since the last step give kinds 8, 8, 8, 3: the copies are collected first
    // and LinkPending then runs once for all three.
    if (m_QueuedLinks.exchange(0) > 0)
    {
        SubstanceMessage message;
        message.kind = 3;
        m_PendingMessages.fetch_add(1);
        Append(m_RequestQueue, std::move(message));
    }
    int32_t expected = 0;
    // Tried once, not waited for. If the generation thread is posting at this moment, its results
    // are picked up by a later step.
    if (m_IntegrationFlag.compare_exchange_strong(expected, 1))
    {
        ProcessMessages(m_ResultList);
        m_IntegrationFlag.store(0);
        int32_t waiting = 1;
        // The semaphore is released only when a waiter announced itself, so wake-ups don't pile up
        // over idle frames.
        if (m_WaitingFlag.compare_exchange_strong(waiting, 0))
            m_Integration.release();
    }
    expected = 0;
    // Going from 0 to 1 claims the generation queue. The thread empties that list before it stores
    // 0, so the swap leaves the main thread with an empty request queue.
    if (!m_RequestQueue.empty() && m_Busy.compare_exchange_strong(expected, 1))
    {
        std::swap(m_RequestQueue, m_GenerationQueue);
        m_Wake.release();
    }
    // The generation thread may be blocked in RequestImage during a batch, and that batch goes on
    // only once this has run.
    IntegrateImageRequest();
    // Animated materials are not stepped during a load or while WaitUntilIdle is draining the
    // work.
    if (!m_WaitingForIdle && !loading && IsPlaying() && !m_Animated.empty())
    {
        const float now = float(GetTimeManager().GetCurTime());
        for (size_t i = 0; i < m_Animated.size();)
        {
            ProceduralMaterial* material = dynamic_cast<ProceduralMaterial*>(Object::IDToPointer(m_Animated[i]));
            if (material == nullptr)
            {
                // The index stays put after an erase, since the next ID has moved into this
                // position.
                m_Animated.erase(m_Animated.begin() + std::ptrdiff_t(i));
                continue;
            }
            material->UpdateAnimation(now);
            ++i;
        }
    }
    IntegrateResultGroups();
}

// Uploads finished outputs, one group per material and at most kMaxGroupsPerFrame groups per call;
// the rest wait for later frames. Outputs whose texture or material is gone are freed without an
// upload, yet still leave the entry count.
void SubstanceSystem::IntegrateResultGroups()
{
    int integrated = 0;
    while (integrated < kMaxGroupsPerFrame && !m_ResultGroups.empty())
    {
        auto group = m_ResultGroups.begin();
        ProceduralMaterial* material = dynamic_cast<ProceduralMaterial*>(Object::IDToPointer(group->first));
        if (material != nullptr)
        {
            std::vector<void*> uploaded;
            for (OutputEntry& entry : group->second)
            {
                ProceduralTexture* texture = dynamic_cast<ProceduralTexture*>(Object::IDToPointer(entry.textureID));
                if (texture != nullptr)
                {
                    SubstanceOutputImage image;
                    image.pixels = entry.pixels;
                    // Undoes the packing in GenerateRequest: 512 by 256 travels as 0x01000200, so
                    // the low half gives 512 and the high half 256.
                    image.width = uint16_t(entry.sizeWord & 0xFFFF);
                    image.height = uint16_t(entry.sizeWord >> 16);
                    image.format = uint8_t(entry.formatWord & 0xFF);
                    image.extra = uint8_t((entry.formatWord >> 8) & 0xFF);
                    image.mipCount = uint8_t((entry.formatWord >> 16) & 0xFF);
                    texture->UploadGenerated(image);
                    uploaded.push_back(entry.pixels);
                }
                else
                    OnFree(entry.pixels);
                m_OutputEntries.fetch_sub(1);
            }
            ProceduralMaterialData& data = material->GetData();
            if ((data.flags & kMaterialHoldsLinkUser) != 0)
            {
                // The flag marks one counted use of the linked data; clearing it together with the
                // decrement keeps a later group from giving the same use back twice.
                data.flags &= ~kMaterialHoldsLinkUser;
                if (data.linkedData != nullptr)
                    data.linkedData->userCount.fetch_sub(1);
            }
            material->DecrementPendingGenerations();
            for (void* pixels : uploaded)
                OnFree(pixels);
        }
        else
        {
            for (OutputEntry& entry : group->second)
                OnFree(entry.pixels);
            m_OutputEntries.fetch_sub(int32_t(group->second.size()));
        }
        m_ResultGroups.erase(group);
        ++integrated;
    }
    // One fence covers everything uploaded so far, and it is sent only when no output entry is
    // left. m_GpuFences rises before the message is queued and falls after the generation thread
    // has waited, so IsBusy stays true until then.
    if (integrated > 0 && m_OutputEntries.load() == 0)
    {
        m_GpuFences.fetch_add(1);
        SubstanceMessage message;
        message.kind = 13;
        message.fence = IsGfxDevice() ? GetGfxDevice().InsertCPUFence() : 0;
        m_PendingMessages.fetch_add(1);
        Append(m_RequestQueue, std::move(message));
    }
}

// A job moves from counter to counter: a kind 12 message raises m_OutputEntries while it still
// counts as pending, so the handover leaves no moment that looks idle.
bool SubstanceSystem::IsBusy() const
{
    return m_PendingMessages.load() > 0 || m_OutputEntries.load() > 0 || m_GpuFences.load() > 0;
}

// On the main thread this drives Update itself, because image requests and results need it to
// progress. On another thread it only sleeps, and so relies on the main thread to keep stepping.
void SubstanceSystem::WaitUntilIdle()
{
    m_WaitingForIdle = true;
    while (IsBusy())
    {
        if (IsMainThread())
            Update(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    m_WaitingForIdle = false;
}

void SubstanceSystem::AddAnimated(int32_t instanceID)
{
    if (std::find(m_Animated.begin(), m_Animated.end(), instanceID) == m_Animated.end())
        m_Animated.push_back(instanceID);
}

void SubstanceSystem::RemoveAnimated(int32_t instanceID)
{
    m_Animated.erase(std::remove(m_Animated.begin(), m_Animated.end(), instanceID), m_Animated.end());
}

void SubstanceSystem::RecordHandleUser(plat::substance::EngineHandle* handle, int32_t instanceID)
{
    std::lock_guard<std::mutex> lock(m_HandleUsersMutex);
    m_HandleUsers[handle].insert(instanceID);
}

// The pending count drops only after Execute returns, so follow-up messages are counted before
// their cause disappears.
void SubstanceSystem::ProcessMessages(std::vector<SubstanceMessage>& list)
{
    for (size_t i = 0; i < list.size(); ++i)
    {
        // Executing may append to the list being walked (kind 7 queues on the main thread's
        // request queue, never on this list), so the element is moved out first.
        SubstanceMessage message = std::move(list[i]);
        Execute(message);
        m_PendingMessages.fetch_sub(1);
    }
    // A list of up to 42 messages keeps its storage for reuse; from 43 on the swap gives the
    // memory back after a burst.
    if (list.size() < kKeptListLength)
        list.clear();
    else
        std::vector<SubstanceMessage>().swap(list);
}

// Serves both threads, and the list decides which one runs a kind. Kinds 1, 3, 6, 8, 10 and 13 are
// queued as requests and run on the generation thread; 7, 9, 11, 12 and 14 come back as results
// and run on the main thread. A case that gets a copy either deletes it or passes it on.
void SubstanceSystem::Execute(SubstanceMessage& message)
{
    switch (message.kind)
    {
    case 0:
        RecordHandleUser(message.handle, message.materialID);
        break;
    case 1:
        if (message.copy->linkedData != nullptr)
            SetMemoryBudget(*message.copy->linkedData, false);
        delete message.copy;
        break;
    case 2:
    {
        Object* object = Object::IDToPointer(message.materialID);
        ProceduralMaterial* material = dynamic_cast<ProceduralMaterial*>(object);
        LogSubstance(Format("%s Material(%s) Error Code (%u)", message.text.c_str(), material != nullptr ? material->GetName() : "INVALID", message.code),
            kLogModeError, message.materialID);
        break;
    }
    case 3:
        LinkPending();
        break;
    case 5:
        m_FlagWord = 1;
        break;
    case 6:
        GenerateRequest(message.copy);
        break;
    case 7:
        if (ProceduralMaterial* material = dynamic_cast<ProceduralMaterial*>(Object::IDToPointer(message.materialID)))
            QueueSubstance(*material, 1);
        break;
    case 8:
        // The copy now belongs to m_PendingLinks until LinkPending posts it back.
        m_PendingLinks.push_back(message.copy);
        break;
    case 9:
    case 11:
    {
        ProceduralMaterial* material = dynamic_cast<ProceduralMaterial*>(Object::IDToPointer(message.copy->ownerID));
        if (material != nullptr)
            material->ApplyRequestData(*message.copy);
        delete message.copy;
        // Kind 9 is kind 11 plus a new request: the applied data says the material is linked, so
        // QueueSubstance can now go on to the generation.
        if (message.kind == 9 && material != nullptr)
            QueueSubstance(*material, 0);
        break;
    }
    case 10:
        plat::substance::HandleRelease(message.handle);
        break;
    case 12:
        // m_ResultGroups has no lock, so only the main thread may touch it. The pixels change
        // owner here, from the message to the group.
        m_ResultGroups[message.materialID].push_back({message.textureID, message.pixels, message.sizeWord, message.formatWord});
        m_OutputEntries.fetch_add(1);
        break;
    case 13:
        if (IsGfxDevice())
            GetGfxDevice().WaitOnCPUFence(message.fence);
        m_GpuFences.fetch_sub(1);
        break;
    case 14:
        if (ProceduralMaterial* material = dynamic_cast<ProceduralMaterial*>(Object::IDToPointer(message.materialID)))
            material->DecrementPendingGenerations();
        break;
    default:
        break;
    }
    message.copy = nullptr;
}

// Packs all collected materials in one go and returns each copy to the main thread: kind 9 when
// generation should follow, kind 11 when only the link result is applied. The latter is for broken
// materials, and while playing for manual ones without the generate flag.
void SubstanceSystem::LinkPending()
{
    if (m_PendingLinks.empty())
        return;
    PackSubstances(m_PendingLinks);
    bool generateAny = false;
    int32_t lastOwner = 0;
    for (ProceduralMaterialData* copy : m_PendingLinks)
    {
        const bool manual = copy->loadingBehavior == kLoadingManual || copy->loadingBehavior == kLoadingManualAndCache;
        SubstanceMessage message;
        message.copy = copy;
        if (copy->IsBroken() || ((copy->flags & kMaterialGenerateAfterLink) == 0 && IsPlaying() && manual))
            message.kind = 11;
        else
        {
            message.kind = 9;
            generateAny = generateAny || !manual;
        }
        lastOwner = copy->ownerID;
        PostMessage(std::move(message), true);
    }
    // One budget reset follows the batch, sent for its last material. It is posted after the
    // copies, so that material's link data has been applied by the time QueueSubstance looks at
    // it.
    if (generateAny)
    {
        SubstanceMessage message;
        message.kind = 7;
        message.materialID = lastOwner;
        PostMessage(std::move(message), true);
    }
    // The posted messages own the copies now, and the main thread may already have deleted some,
    // so the pointers are dropped without a delete.
    m_PendingLinks.clear();
}

// Takes ownership of the copy. Each path sends it back or deletes it, and a dropped or failed
// request posts kind 14 so the material's pending count still goes down.
void SubstanceSystem::GenerateRequest(ProceduralMaterialData* copy)
{
    if (m_GenerationEnabled.load() < 1)
    {
        SubstanceMessage message;
        message.kind = 14;
        message.materialID = copy->ownerID;
        PostMessage(std::move(message), true);
        delete copy;
        return;
    }
    m_CurrentRequest = copy;
    m_CurrentOutputs.clear();
    const bool generated = Generate(*copy);
    // Held over all the posts below, so one Update sees the copy and every output together and the
    // group can't be uploaded half filled. Posts here use Append directly, since PostMessage with
    // underLock would wait for the lock this thread already holds.
    AcquireIntegrationLock();
    const int32_t owner = copy->ownerID;
    SubstanceMessage back;
    back.kind = 11;
    back.copy = copy;
    m_PendingMessages.fetch_add(1);
    // Goes ahead of the outputs, so the material's data is up to date before its textures are
    // uploaded.
    Append(m_ResultList, std::move(back));
    if (generated)
        for (auto& output : m_CurrentOutputs)
        {
            SubstanceMessage message;
            message.kind = 12;
            message.materialID = owner;
            message.textureID = output.first;
            message.pixels = output.second.pixels;
            message.sizeWord = uint32_t(output.second.width) | uint32_t(output.second.height) << 16;
            // Format 5, extra 2 and 10 mips pack to 0x000A0205; IntegrateResultGroups takes the
            // bytes apart in the same order.
            message.formatWord = uint32_t(output.second.format) | uint32_t(output.second.extra) << 8 | uint32_t(output.second.mipCount) << 16;
            m_PendingMessages.fetch_add(1);
            Append(m_ResultList, std::move(message));
        }
    else
    {
        for (auto& output : m_CurrentOutputs)
            OnFree(output.second.pixels);
        SubstanceMessage message;
        message.kind = 14;
        message.materialID = owner;
        m_PendingMessages.fetch_add(1);
        Append(m_ResultList, std::move(message));
    }
    // The pixels have been handed to messages or freed, so only the stale pointers are removed;
    // left in place, they would be freed again by the destructor.
    m_CurrentOutputs.clear();
    ReleaseIntegrationLock();
    m_CurrentRequest = nullptr;
}

// Pass false for underLock only when the integration lock is already held. The lock is not
// recursive, so true would then wait forever.
void SubstanceSystem::PostMessage(SubstanceMessage message, bool underLock)
{
    if (underLock)
        AcquireIntegrationLock();
    m_PendingMessages.fetch_add(1);
    Append(m_ResultList, std::move(message));
    if (underLock)
        ReleaseIntegrationLock();
}

void SubstanceSystem::AcquireIntegrationLock()
{
    int32_t expected = 0;
    while (!m_IntegrationFlag.compare_exchange_strong(expected, 1))
    {
        m_WaitingFlag.store(1);
        // The holder releases the semaphore after clearing the flag; a wake that finds the flag
        // taken again just waits once more.
        m_Integration.try_acquire_for(std::chrono::milliseconds(1));
        // A failed exchange writes the value it found into expected; without this reset the next
        // try would succeed on a lock that is taken.
        expected = 0;
    }
}

void SubstanceSystem::ReleaseIntegrationLock()
{
    // No wake-up is needed, because the main thread only tries this lock once per step and never
    // sleeps on it.
    m_IntegrationFlag.store(0);
}

// Keeps the active budget on one handle at a time: the previous handle is lowered before the new
// one is raised. The local reference keeps the old linked data alive until both calls are done.
// linked must not be null.
void SubstanceSystem::MakeCurrentHandle(const SubstanceLinkedRef& linked)
{
    SubstanceLinkedRef previous = std::move(m_CurrentLinked);
    if (previous != nullptr && previous != linked && previous->handle != linked->handle)
        SetMemoryBudget(*previous, false);
    SetMemoryBudget(*linked, true);
    m_CurrentLinked = linked;
}

void SubstanceSystem::FillProcessorTable(int processorCount, int usage, uint8_t table[32])
{
    // Both limits keep half at 1 or more, even when the processor count is reported as 0. With
    // usage 2 and 8 processors half is 4, so entries 0 to 3 get 9 and 4 to 31 get 1; usage 1
    // leaves 9 in entry 0 only, and other usages fill the table with 9.
    const int half = std::max(1, std::max(1, processorCount) / 2);
    for (int j = 0; j < 32; ++j)
        table[j] = ((usage == 1 && j > 0) || (usage == 2 && j >= half)) ? 1 : 9;
}

// Levels 0 to 3 read the table and any other level gives 1, which an active handle swaps for the
// smallest table size. Level 4 is thus 67108864 when active and 1 when inactive, while level 3
// gives 0 either way.
uint32_t SubstanceSystem::BudgetBytes(int32_t level, bool active)
{
    static constexpr uint32_t kLevels[4] = {67108864u, 134217728u, 268435456u, 0u};
    const uint32_t bytes = level >= 0 && level < 4 ? kLevels[level] : 1u;
    return active && bytes == 1u ? 67108864u : bytes;
}

// Writes the processor table at byte 4 and the budget at byte 68 of a zeroed record. With raise
// the active level goes up first, so an active handle at level 1 moves from 134217728 to 268435456
// bytes, and HandleStart is left out.
void SubstanceSystem::SetMemoryBudget(SubstanceLinkedData& linked, bool active, bool raise)
{
    uint8_t record[88] = {};
    FillProcessorTable(int(std::thread::hardware_concurrency()), m_ProcessorUsage, record + 4);
    if (raise)
        ++linked.activeLevel;
    const uint32_t budget = BudgetBytes(active ? linked.activeLevel : linked.inactiveLevel, active);
    std::memcpy(record + 68, &budget, 4);
    if (plat::substance::HandleSetMemoryBudget(linked.handle, record) != 0)
        LogSubstance("Failed to set substance memory budget", kLogModeError, 0);
    if (!raise && plat::substance::HandleStart(linked.handle, 0) != 0)
        LogSubstance("Failed to update substance memory budget", kLogModeError, 0);
}

void SubstanceSystem::ReleaseHandle(plat::substance::EngineHandle* handle)
{
    if (handle == nullptr)
        return;
    // The generation thread may be using the handle during a batch, so the main thread queues the
    // release behind that work. When m_Busy is 0 no batch can begin meanwhile, as only Update on
    // this same thread starts one.
    if (IsMainThread() && m_Busy.load() != 0)
    {
        SubstanceMessage message;
        message.kind = 10;
        message.handle = handle;
        m_PendingMessages.fetch_add(1);
        Append(m_RequestQueue, std::move(message));
        return;
    }
    plat::substance::HandleRelease(handle);
}

void SubstanceSystem::OnLinkedDataReleased(SubstanceLinkedData& linked)
{
    {
        // The entry goes before the handle is released, so the map holds no key for a dead handle
        // that a later one could reuse.
        std::lock_guard<std::mutex> lock(m_HandleUsersMutex);
        m_HandleUsers.erase(linked.handle);
    }
    ReleaseHandle(linked.handle);
    linked.handle = nullptr;
}

// Reuses pixels already decoded into the slot. Otherwise the main thread decodes directly, since
// waiting for itself would hang, and the generation thread posts a request and sleeps until it is
// served.
void SubstanceSystem::RequestImage(const ProceduralMaterialData& copy, ImageInputSlot& slot)
{
    if (slot.decoded.empty())
    {
        if (IsMainThread())
            DecodeImageInput(copy.ownerID, slot.textureID, slot);
        else
        {
            m_ImageRequest.materialID = copy.ownerID;
            m_ImageRequest.textureID = slot.textureID;
            m_ImageRequest.image = &slot;
            // Stored last, because it publishes the fields above to the main thread.
            m_ImageRequest.flag.store(1);
            // A system stopping while the request waits takes it back; the input stays empty.
            while (!m_ImageRequest.served.try_acquire_for(std::chrono::milliseconds(10)))
            {
                int32_t asked = 1;
                // Leaves only if it can take the request back. When the exchange fails, the main
                // thread has already claimed it and is writing to the slot, so the wait must go on
                // until it is served.
                if (m_Quit.load() && m_ImageRequest.flag.compare_exchange_strong(asked, 0))
                    break;
            }
            m_ImageRequest.image = nullptr;
        }
    }
    plat::substance::ImageDescription description {};
    // Filled in only when the buffer matches the size exactly; 4 by 2 needs 32 bytes. Otherwise
    // the description stays zeroed. It points into slot.decoded, so it holds only until that
    // buffer changes.
    if (slot.width > 0 && slot.height > 0 && slot.decoded.size() == size_t(slot.width) * size_t(slot.height) * 4)
        description = {uint32_t(slot.width), uint32_t(slot.height), 0, uint32_t(slot.width) * 4, slot.decoded.data()};
    std::memcpy(slot.description, &description, sizeof(slot.description));
}

void SubstanceSystem::IntegrateImageRequest()
{
    int32_t asked = 1;
    // Exchanging 1 for 0 claims the request, so it is either served here or taken back by the
    // waiting thread, never both.
    if (!m_ImageRequest.flag.compare_exchange_strong(asked, 0))
        return;
    DecodeImageInput(m_ImageRequest.materialID, m_ImageRequest.textureID, *m_ImageRequest.image);
    m_ImageRequest.served.release();
}

// Decodes a texture to RGBA32 in the slot. It always leaves a buffer of at least one texel, so
// RequestImage won't take the slot for an undecoded one; a missing texture gives 1 by 1.
void SubstanceSystem::DecodeImageInput(int32_t materialID, int32_t textureID, ImageInputSlot& slot)
{
    Texture2D* texture = dynamic_cast<Texture2D*>(Object::IDToPointer(textureID));
    const int width = texture != nullptr ? texture->GetDataWidth() : 1, height = texture != nullptr ? texture->GetDataHeight() : 1;
    slot.width = std::max(width, 1);
    slot.height = std::max(height, 1);
    slot.decoded.assign(size_t(slot.width) * size_t(slot.height) * 4, 0);
    const ImageReference image(slot.width, slot.height, slot.width * 4, kTexFormatRGBA32, slot.decoded.data());
    const bool inMemory = texture != nullptr && texture->GetImageData() != nullptr && width > 0 && height > 0;
    if (inMemory && texture->ExtractImage(image, 2, false, 0))
    {
        if (texture->GetUsageMode() == 3)
            UnpackNormalMapRGBA32(image);
        return;
    }
    Object* material = Object::IDToPointer(materialID);
    const char* name = material != nullptr ? material->GetName() : "";
    LogString(Format(inMemory ? "ProceduralMaterial(%s): Texture input is compressed in undecompressable format, you should switch it to RAW, then reimport the material"
                              : "ProceduralMaterial(%s): Unexpected error (Texture input is not in RAM), try a reimport",
                  name)
                  .c_str(),
        0, __FILE__, __LINE__, kLogModeError, textureID);
    // Fallback after the error: a buffer still holding zeros becomes opaque red, 255 0 0 255 per
    // texel.
    for (size_t texel = 0; texel < slot.decoded.size(); texel += 4)
    {
        slot.decoded[texel] = 255;
        slot.decoded[texel + 3] = 255;
    }
}

void SubstanceSystem::GenerationThread()
{
    while (true)
    {
        m_Wake.acquire();
        if (m_Quit.load())
            return;
        ProcessMessages(m_GenerationQueue);
        // Stored only after the list has been emptied, since from here the main thread may swap a
        // new batch in.
        m_Busy.store(0);
    }
}

// Called by the kit with pixels this system must free. They are kept per texture in
// m_CurrentOutputs until GenerateRequest posts them; an unknown uid is freed at once, and a second
// image for the same texture replaces and frees the first.
void SubstanceSystem::DeliverOutput(void* user, plat::substance::EngineHandle*, uint32_t uid, const plat::substance::OutputImage& image)
{
    SubstanceSystem& system = *static_cast<SubstanceSystem*>(user);
    auto record = system.m_OutputRecords.find(uid);
    if (record == system.m_OutputRecords.end())
    {
        OnFree(image.pixels);
        return;
    }
    SubstanceOutputImage& output = system.m_CurrentOutputs[record->second.textureID];
    OnFree(output.pixels);
    output = {image.pixels, image.width, image.height, image.format, image.extra, image.mipCount};
}

void SubstanceSystemFrameStep()
{
    if (SubstanceSystem* system = SubstanceSystem::Get())
        system->Update(false);
}

void WaitForProceduralWork()
{
    if (SubstanceSystem* system = SubstanceSystem::Get())
        system->WaitUntilIdle();
}

// Passes loading as true, so animations stand still. It returns true even if this step finished
// the work; the next call then reports false.
bool StepProceduralWorkWhileLoading()
{
    SubstanceSystem* system = SubstanceSystem::Get();
    if (system == nullptr || !system->IsBusy())
        return false;
    system->Update(true);
    return true;
}

Material* CloneProceduralMaterial(Material& source)
{
    ProceduralMaterial* procedural = dynamic_cast<ProceduralMaterial*>(&source);
    return procedural != nullptr ? ProceduralMaterial::Clone(*procedural, kMemSubstance) : nullptr;
}

void ReloadAllProceduralMaterials(bool unloadUploaded, bool regenerate)
{
    ProceduralMaterial::RebuildAfterTextureLimitChange(unloadUploaded, regenerate);
}

void InitializeSubstanceModule()
{
    Material::SetSubclassCloneHook(&CloneProceduralMaterial);
    Texture::SetMipLimitRebuildHook(&ReloadAllProceduralMaterials);
    gPlayerLoopCallbacks.entries[kSubstancePlayerLoopSlot] = &SubstanceSystemFrameStep;
    SetResourcesLoadWaitHook(&WaitForProceduralWork);
    SetLoadOperationBusyHook(&StepProceduralWorkWhileLoading);
    // Procedural materials are made as the data set loads; the system they queue on is there first.
    SubstanceSystem::Create();
}

// Each hook is cleared only if it still points to this module's function, so one installed by
// someone else is kept. The system goes last, when these hooks can no longer reach it.
void CleanupSubstanceModule()
{
    if (Material::GetSubclassCloneHook() == &CloneProceduralMaterial)
        Material::SetSubclassCloneHook(nullptr);
    if (Texture::GetMipLimitRebuildHook() == &ReloadAllProceduralMaterials)
        Texture::SetMipLimitRebuildHook(nullptr);
    if (gPlayerLoopCallbacks.entries[kSubstancePlayerLoopSlot] == &SubstanceSystemFrameStep)
        gPlayerLoopCallbacks.entries[kSubstancePlayerLoopSlot] = nullptr;
    if (GetResourcesLoadWaitHook() == &WaitForProceduralWork)
        SetResourcesLoadWaitHook(nullptr);
    if (GetLoadOperationBusyHook() == &StepProceduralWorkWhileLoading)
        SetLoadOperationBusyHook(nullptr);
    SubstanceSystem::Destroy();
}
