// Downloading a 64 MB body from a local server through an engine web request, side by side in
// the same run with a plain libcurl easy transfer of the same URL; prints both throughputs and
// their ratio.
#include "Benchmarks/BestTimeReporter.h"
#include "Modules/ZizavWebRequest/Public/DownloadHandler.h"
#include "Modules/ZizavWebRequest/Public/ZizavWebRequest.h"
#include "Modules/ZizavWebRequest/Public/ZizavWebRequestManager.h"
#include "Platform/Testing/LocalHttpServer.h"
#include "Runtime/Allocator/MemoryManagerDecl.h"
#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Threads/Thread.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace
{
// Both benchmarks fetch the same generated body from one in-process server and check only the
// length received, so their times differ by client rather than by data. The server streams the
// body from a shared static string. The engine request completes on other threads while the
// benchmark thread polls, whereas the curl transfer blocks the calling thread. The main function
// starts the engine systems the request needs before the run and takes them down after the results
// are printed.
constexpr size_t kBodySize = 64u << 20;

const std::string& Body()
{
    static const std::string body = [] {
        std::string text(kBodySize, ' ');
        // Steps through the alphabet by 31 modulo 26, giving a, f, k and so on; all 26 letters
        // appear before the pattern repeats.
        for (size_t i = 0; i < text.size(); ++i)
            text[i] = char('a' + (i * 31) % 26);
        return text;
    }();
    return body;
}

plat::testing::LocalHttpServer& Server()
{
    // Held by pointer, so no destructor runs for it during static destruction at exit.
    static plat::testing::LocalHttpServer* server = [] {
        auto* made = new plat::testing::LocalHttpServer();
        made->HandleStream("GET", "/body", [](const plat::testing::LocalHttpServer::Request&) {
            plat::testing::LocalHttpServer::StreamedResponse response;
            response.length = (long long)kBodySize;
            response.write = [](const plat::testing::LocalHttpServer::BodyWriter& write) {
                const std::string& body = Body();
                // Sends 64 pieces of 1 MiB; the minimum would trim a last partial piece if the
                // body size changed. A false return from the writer ends the stream early.
                for (size_t at = 0; at < body.size(); at += 1u << 20)
                    if (!write(body.data() + at, std::min<size_t>(1u << 20, body.size() - at)))
                        return;
            };
            return response;
        });
        return made;
    }();
    return *server;
}

void webRequest(benchmark::State& state)
{
    const std::string url = Server().URL("/body");
    for (auto _ : state)
    {
        ZizavWebRequest* request = ZizavWebRequest::Create();
        request->SetUrl(url.c_str());
        DownloadHandlerBuffer* download = DownloadHandlerBuffer::Create(nullptr);
        request->SetDownloadHandler(download);
        // Drops the creator's reference once the request has the handler; from here on it is
        // reached through the request.
        download->Release();
        std::int32_t code = 0;
        ZizavWebRequestAsyncOperation* operation = request->BeginWebRequest(&code);
        // Waits for both the finished state and the detaching of the async operation. The loop
        // only sleeps, so progress must come from other threads, and the polling step can add 200
        // microseconds or more to an iteration.
        while (!request->IsDone() || request->HasAsyncOperation())
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        // Runs the jobs queued for this thread inside the timed iteration, before the operation
        // and request are released.
        GetBackgroundJobQueue()->ExecuteMainThreadJobs();
        operation->Release();
        if (request->GetDownloadHandler()->GetDataSize() != kBodySize)
            state.SkipWithError("short body");
        request->Release();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBodySize));
}

// libcurl treats a returned count different from the one it passed as a write error and aborts the
// transfer, so the full size is returned. The bytes are not null-terminated, hence the explicit
// length.
size_t AppendToString(char* bytes, size_t size, size_t count, void* userData)
{
    static_cast<std::string*>(userData)->append(bytes, size * count);
    return size * count;
}

void plainCurl(benchmark::State& state)
{
    const std::string url = Server().URL("/body");
    for (auto _ : state)
    {
        // The string starts empty and grows as data arrives, so its reallocations are part of the
        // measured time.
        std::string received;
        // A fresh handle per iteration means no connection is carried over, so each transfer
        // includes connecting.
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &AppendToString);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &received);
        curl_easy_perform(curl);
        curl_easy_cleanup(curl);
        if (received.size() != kBodySize)
            state.SkipWithError("short body");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBodySize));
}

// Wall-clock time is needed because the benchmark thread mostly sleeps or waits here; its CPU time
// would leave out work done on other threads.
BENCHMARK(webRequest)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(BenchMinTime(2.0));
BENCHMARK(plainCurl)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(BenchMinTime(2.0));
}

int main(int argc, char** argv)
{
    // Thread identity and memory come first, then the job systems, then the request manager, all
    // before any request is created.
    Thread::SetMainThreadID();
    GetMemoryManager().AttachMainThread();
    InitializeJobSystems();
    CreateWebRequestManager();
    GetWebRequestManager()->Initialize();
    // Generates the body and starts the server now, so neither falls within a measurement.
    Body();
    Server();

    benchmark::Initialize(&argc, argv);
    std::printf("the web request ran with %d job workers and one background worker, its transfers on the URL session's own thread; the local server answered on its own threads\n", GetJobQueueWorkerCount());
    std::fflush(stdout);
    BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double web = reporter.Seconds("webRequest");
    const double curl = reporter.Seconds("plainCurl");
    if (web > 0 && curl > 0)
    {
        // This is 64, so 0.040 s against 0.032 s prints 1600.0 and 2000.0 MB/s with a ratio of
        // 1.25; above 1 the engine request is slower.
        const double mb = double(kBodySize) / (1024.0 * 1024.0);
        std::printf("64 MB download: web request %.1f MB/s, plain libcurl %.1f MB/s, time ratio %.2f (goal: at most 1.20)\n", mb / web,
            mb / curl, web / curl);
    }
    // The manager shuts down while the job systems still exist, and is destroyed only after they
    // are gone.
    GetWebRequestManager()->Shutdown();
    CleanupJobSystems();
    DestroyWebRequestManager();
    return 0;
}
