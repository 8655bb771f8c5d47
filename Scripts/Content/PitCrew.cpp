/*
 * Start parents the crew under the goal, adds the flag, counts the run in a preference and starts
 * the Report coroutine, which resumes after a wait and records the distance covered. Update moves
 * the crew and, on its first call only, has a helper thread post RunPosted to the synchronization
 * context. Every step writes its result into the one journal. Without a goal Start leaves early,
 * so nothing is counted or reported, yet Update still posts.
 */
#include "Scripts/Content/PitCrew.h"

#include "Content/Manifest/engine/Garage.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/CorlibConsole.h"
#include "Platform/ScriptRuntime/CorlibThreading.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Platform/ScriptRuntime/Metadata.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/SystemInfo.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"

#include <cstdio>
#include <string>
#include <thread>

namespace Garage
{
PitJournal& GetPitJournal()
{
    static PitJournal journal;
    return journal;
}

namespace
{
constexpr const char* kPostedState = "from the pit crew's helper";
// Set before the helper thread starts and read by RunPosted, which compares it with the thread it
// finds itself on.
std::thread::id s_CrewThread;

void RunPosted(System::Object* state)
{
    PitJournal& journal = GetPitJournal();
    // Only the exact string that the helper sent counts as a run; a null or altered state leaves
    // the journal untouched.
    if (state == nullptr || static_cast<System::String*>(state)->ToUtf8() != kPostedState)
        return;
    ++journal.postedRuns;
    journal.postedRanFrame = ZizavEngine::Time::get_frameCount();
    journal.postedOnMainThread = std::this_thread::get_id() == s_CrewThread ? 1 : 0;
}

// A helper thread posts to the context; the handle carries the context across, since the
// thread's own record holds no managed pointer.
void PostFromHelperThread()
{
    // Read on the calling thread, because the current context belongs to a thread and the helper
    // would not find this one as its own.
    System::Threading::SynchronizationContext* context = System::Threading::SynchronizationContext::get_Current();
    if (context == nullptr)
    {
        ZizavEngine::Debug::LogError(System::String::New("PitCrew: no synchronization context"));
        return;
    }
    s_CrewThread = std::this_thread::get_id();
    const std::uint32_t handle = do2rur_gchandle_new(context, 0);
    std::thread helper([handle] {
        // The helper attaches to the runtime before it touches managed objects or creates the
        // string, and detaches as its last step.
        Do2rurThread* thread = do2rur_thread_attach(do2rur_domain_get());
        auto* target = static_cast<System::Threading::SynchronizationContext*>(do2rur_gchandle_get_target(handle));
        target->Post(System::Threading::SendOrPostCallback::Bind(&RunPosted), System::String::New(kPostedState));
        do2rur_thread_detach(thread);
    });
    // The helper reads the handle, so it must have ended before the handle is freed. Waiting here
    // covers the posting only, not the run of the posted work.
    helper.join();
    do2rur_gchandle_free(handle);
}
}

void PitCrew::Start()
{
    using namespace ZizavEngine;
    PitJournal& journal = GetPitJournal();
    ++journal.starts;
    startTime = Time::get_time();

    GameObject* goal = GameObject::Find(System::String::New(Manifest::Garage::kGoal));
    if (goal == nullptr)
    {
        Debug::LogError(System::String::New("PitCrew: no goal"));
        return;
    }
    Transform* own = get_transform();
    // False keeps the local values instead of the world position; the local position is then
    // zeroed, so the later local x is the distance driven.
    own->SetParent(goal->get_transform(), false);
    own->set_localPosition(Vector3 {0, 0, 0});
    plat::do2rur::Class* flag = PitFlag::StaticClass();
    auto* flagType = static_cast<System::Type*>(do2rur_type_get_object(do2rur_domain_get(), &flag->type));
    get_gameObject()->AddComponent(flagType);

    System::String* key = System::String::New(kRunsKey);
    // A missing preference reads 0, which makes the first run number 1.
    journal.run = PlayerPrefs::GetInt(key, 0) + 1;
    PlayerPrefs::SetInt(key, journal.run);
    Debug::Log(System::String::New(("Pit crew run " + std::to_string(journal.run)).c_str()), this);
    // Console output of scripts is engine console output, without a log entry.
    System::Console::WriteLine(System::String::New(("Pit crew console, run " + std::to_string(journal.run)).c_str()));
    StartCoroutine(Report());
}

void PitCrew::Update()
{
    using namespace ZizavEngine;
    PitJournal& journal = GetPitJournal();
    if (++journal.updates == 1)
    {
        journal.postedFrame = Time::get_frameCount();
        PostFromHelperThread();
    }
    // At 2 units a second, the half-second wait gives a local x of about 1, give or take a frame's
    // step.
    if (get_transform()->get_parent() != nullptr)
        get_transform()->Translate(Vector3 {kSpeed, 0, 0} * Time::get_deltaTime());
}

plat::do2rur::Iterator PitCrew::Report()
{
    using namespace ZizavEngine;
    // The coroutine is suspended here; everything below runs in a later frame, and startTime must
    // already be set by Start.
    co_yield plat::do2rur::New<WaitForSeconds>(kWaitSeconds);
    PitJournal& journal = GetPitJournal();
    journal.waitedSeconds = Time::get_time() - startTime;
    journal.xAfterWait = get_transform()->get_localPosition().x;
    char line[96];
    std::snprintf(line, sizeof(line), "Pit crew waited %.2f s", static_cast<double>(journal.waitedSeconds));
    Debug::Log(System::String::New(line));

    // Where it runs, in one formatted warning; the ray is an editor aid and draws nothing here.
    journal.processorCount = SystemInfo::get_processorCount();
    auto* args = plat::do2rur::NewArray<System::Object*>(2);
    (*args)[0] = SystemInfo::get_deviceModel();
    (*args)[1] = System::String::New(std::to_string(journal.processorCount).c_str());
    Debug::LogWarningFormat(this, System::String::New("Pit crew on {0} with {1} cores"), args);
    Debug::DrawRay(get_transform()->get_position(), Vector3 {0, 1, 0});
}
}
