#pragma once

#include "Modules/Substance/ProceduralTexture.h"
#include "Modules/Substance/SubstanceTypes.h"

#include <atomic>
#include <map>
#include <mutex>
#include <semaphore>
#include <set>
#include <string>
#include <thread>
#include <vector>

class Material;
class ProceduralMaterial;
namespace plat::substance
{
struct EngineContext;
struct LinkerHandle;
struct OutputImage;
}

// One message between the main thread and the generation thread.
struct SubstanceMessage
{
    int32_t kind = 0;
    ProceduralMaterialData* copy = nullptr;
    int32_t materialID = 0;
    int32_t textureID = 0;
    void* pixels = nullptr;
    // Width in the low 16 bits, height in the high 16 bits.
    uint32_t sizeWord = 0;
    // Kit format byte, the extra byte, the mip-count byte.
    uint32_t formatWord = 0;
    uint32_t code = 0;
    std::string text;
    plat::substance::EngineHandle* handle = nullptr;
    uint32_t fence = 0;
};

// Runs the procedural-texture kit for every ProceduralMaterial: requests queue on the main
// thread, move to one generation thread, and come back to be integrated each frame. The game
// never creates it; every entry point asks Get() and does nothing without a system.
class SubstanceSystem
{
public:
    static constexpr int kMaxGroupsPerFrame = 40;
    static constexpr size_t kKeptListLength = 43;

    // The system, or null while none exists.
    static SubstanceSystem* Get();
    // Creates the system with its kit context and generation thread (the caller's thread is the
    // main thread), and stops and frees it: queued and running work is finished or dropped, no
    // thread is left.
    static SubstanceSystem* Create(int processorUsage = 0);
    static void Destroy();

    int32_t GetConstructionCounter() const { return m_ConstructionCounter; }

    void QueueSubstance(ProceduralMaterial& material, int relink);
    // Whether a link request for the material was already queued.
    bool RequestLink(ProceduralMaterial& material);
    void Update(bool loading);
    bool IsBusy() const;
    void WaitUntilIdle();

    void AddAnimated(int32_t instanceID);
    void RemoveAnimated(int32_t instanceID);
    const std::vector<int32_t>& GetAnimated() const { return m_Animated; }
    void RecordHandleUser(plat::substance::EngineHandle* handle, int32_t instanceID);

    // The generation-enabled count: requests are dropped while it is below 1.
    void SetGenerationEnabled(int32_t count) { m_GenerationEnabled.store(count); }
    int32_t GetPendingMessageCount() const { return m_PendingMessages.load(); }
    int32_t GetOutputEntryCount() const { return m_OutputEntries.load(); }
    size_t GetResultGroupCount() const { return m_ResultGroups.size(); }
    bool IsGenerationThreadBusy() const { return m_Busy.load() != 0; }
    // Messages of a kind in the request queue (tests look at what is queued).
    int CountQueued(int32_t kind) const;

    // Generation-thread work (also run by tests through the queue).
    void PostMessage(SubstanceMessage message, bool underLock);
    void AcquireIntegrationLock();
    void ReleaseIntegrationLock();
    void MakeCurrentHandle(const SubstanceLinkedRef& linked);
    void SetMemoryBudget(SubstanceLinkedData& linked, bool active, bool raise = false);
    // The 32-entry processor table of the budget record.
    static void FillProcessorTable(int processorCount, int usage, uint8_t table[32]);
    static uint32_t BudgetBytes(int32_t level, bool active);
    void ReleaseHandle(plat::substance::EngineHandle* handle);
    void OnLinkedDataReleased(SubstanceLinkedData& linked);
    static void* OnMalloc(size_t size, size_t alignment);
    static void OnFree(void* memory);

    // Generation thread: has the main thread decode the slot's texture into the slot (served by
    // the next Update) and fills the slot's image description; returns once served.
    void RequestImage(const ProceduralMaterialData& copy, ImageInputSlot& slot);

    void PackSubstances(std::vector<ProceduralMaterialData*>& list);
    bool Generate(ProceduralMaterialData& copy);
    plat::substance::EngineContext* GetKitContext() const { return m_KitContext; }
    std::map<int32_t, SubstanceOutputImage>& GetCurrentOutputs() { return m_CurrentOutputs; }
    ProceduralMaterialData* GetCurrentMaterial() const { return m_CurrentLinkMaterial; }

private:
    // The material's package and outputs go to the linker; returns whether it is packed (a
    // material it refuses is broken).
    bool PushForLinking(plat::substance::LinkerHandle* handle, ProceduralMaterialData& copy);
    SubstanceSystem(int processorUsage);
    ~SubstanceSystem();

    struct OutputEntry
    {
        int32_t textureID;
        void* pixels;
        uint32_t sizeWord;
        uint32_t formatWord;
    };

    void Append(std::vector<SubstanceMessage>& list, SubstanceMessage message);
    void ProcessMessages(std::vector<SubstanceMessage>& list);
    void Execute(SubstanceMessage& message);
    void LinkPending();
    void GenerateRequest(ProceduralMaterialData* copy);
    void IntegrateImageRequest();
    void IntegrateResultGroups();
    void GenerationThread();
    bool IsMainThread() const { return std::this_thread::get_id() == m_MainThread; }
    static void DeliverOutput(void* user, plat::substance::EngineHandle* handle, uint32_t uid, const plat::substance::OutputImage& image);
    static void FreeMessage(SubstanceMessage& message);
    void ApplyInputs(ProceduralMaterialData& copy, bool& changed, int pass, std::set<uint32_t>& changedSet);
    void ApplyTextureOutputs(ProceduralMaterialData& copy, bool& changed, int pass, std::set<uint32_t>& changedSet, const std::set<uint32_t>& loadedSet);
    void PostError(const ProceduralMaterialData& copy, uint32_t code, const char* text);

    plat::substance::EngineContext* m_KitContext = nullptr;
    int32_t m_ConstructionCounter = 0;
    std::map<uint32_t, ProceduralTextureRecord> m_OutputRecords;

    std::counting_semaphore<> m_Wake {0};
    std::counting_semaphore<> m_Integration {0};
    std::atomic<int32_t> m_PendingMessages {0};
    std::atomic<int32_t> m_Busy {0};
    std::vector<SubstanceMessage> m_RequestQueue;
    std::vector<SubstanceMessage> m_GenerationQueue;
    std::vector<SubstanceMessage> m_ResultList;
    std::atomic<int32_t> m_IntegrationFlag {0};
    std::atomic<int32_t> m_WaitingFlag {0};
    std::atomic<int32_t> m_QueuedLinks {0};
    std::vector<ProceduralMaterialData*> m_PendingLinks;
    ProceduralMaterialData* m_CurrentRequest = nullptr;
    ProceduralMaterialData* m_CurrentLinkMaterial = nullptr;
    std::map<int32_t, SubstanceOutputImage> m_CurrentOutputs;
    std::map<int32_t, std::vector<OutputEntry>> m_ResultGroups;
    std::atomic<int32_t> m_OutputEntries {0};
    std::atomic<int32_t> m_GpuFences {0};
    std::atomic<int32_t> m_GenerationEnabled {1};
    int32_t m_FlagWord = 0;
    std::vector<int32_t> m_Animated;
    // The linked data whose handle has the active budget; held (and touched) by the generation
    // thread only, so it cannot be freed while the budget moves away from it.
    SubstanceLinkedRef m_CurrentLinked;
    int m_ProcessorUsage = 0;
    bool m_WaitingForIdle = false;
    std::mutex m_HandleUsersMutex;
    std::map<plat::substance::EngineHandle*, std::set<int32_t>> m_HandleUsers;

    struct ImageRequest
    {
        int32_t materialID = 0;
        int32_t textureID = 0;
        ImageInputSlot* image = nullptr;
        std::atomic<int32_t> flag {0};
        std::counting_semaphore<> served {0};
    };
    ImageRequest m_ImageRequest;
    void DecodeImageInput(int32_t materialID, int32_t textureID, ImageInputSlot& slot);

    std::thread::id m_MainThread;
    std::atomic<bool> m_Quit {false};
    std::thread m_Thread;
};

// A request copy of the material's block (the caller owns it).
ProceduralMaterialData* TakeMaterialState(const ProceduralMaterial& material);

// Player-loop slot 85: the per-frame step when a system exists.
void SubstanceSystemFrameStep();
// The resource loads' wait: until the system is idle, when one exists.
void WaitForProceduralWork();
// The loading operations' question: true (after one step of the system) while it is busy.
bool StepProceduralWorkWhileLoading();
// The engine's material copy of a procedural material (null for any other material).
Material* CloneProceduralMaterial(Material& source);
// Unloads and/or regenerates the procedural textures after a texture reload or a mip limit change.
void ReloadAllProceduralMaterials(bool unloadUploaded, bool regenerate);
// Installs the engine hooks and creates the system; the clean-up removes both.
void InitializeSubstanceModule();
void CleanupSubstanceModule();
