#pragma once

// A clip node for the tests of the animators' jobs: which threads evaluate the poses.

#include "Runtime/Animation/playables/AnimationPlayable.h"
#include "Runtime/Threads/CurrentThread.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

// A clip node that notes the threads its pose is evaluated on. Told to wait, an evaluation on
// the main thread waits (a bounded time) until some other thread has evaluated one, so that a
// batch whose evaluations all ran on the calling thread shows; told to linger, each takes a
// millisecond, so that idle workers take whatever jobs there are.
class ThreadProbePlayable : public AnimationClipPlayable
{
public:
    explicit ThreadProbePlayable(AnimationClip* clip)
        : AnimationClipPlayable(clip) {}

    void EvaluatePose(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input, AnimationEvaluationOutput& output) override
    {
        const bool main = CurrentThread::IsMainThread();
        {
            std::lock_guard<std::mutex> lock(s_Mutex);
            s_Threads.insert(std::this_thread::get_id());
        }
        if (!main)
            s_OffMain.fetch_add(1);
        else if (s_Mode == kWaitForWorker)
        {
            for (int i = 0; i < 2000 && s_OffMain.load() == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // Once is enough to tell.
            s_Mode = kDone;
        }
        if (s_Mode == kLinger)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        AnimationClipPlayable::EvaluatePose(constant, input, output);
    }

    enum Mode
    {
        kWaitForWorker,
        kLinger,
        kDone,
    };
    static void Reset(Mode mode)
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        s_Threads.clear();
        s_OffMain = 0;
        s_Mode = mode;
    }
    static std::set<std::thread::id> Threads()
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        return s_Threads;
    }
    static int OffMain() { return s_OffMain.load(); }

private:
    static inline std::mutex s_Mutex;
    static inline std::set<std::thread::id> s_Threads;
    static inline std::atomic<int> s_OffMain {0};
    static inline std::atomic<Mode> s_Mode {kWaitForWorker};
};
