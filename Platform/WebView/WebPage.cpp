/*
 * Runs web pages on one dedicated engine thread and passes their frames, load results and
 * navigation questions back to the owner's thread. Calls on a page are posted to the engine and
 * find the view there; answers return through Deliver, which uses the installed dispatcher or
 * queues them until Pump. A page's state is shared, so work under way on either side keeps it
 * alive after the page object is gone. Posted work runs in order, which puts a page's creation
 * ahead of its other calls and its destruction last.
 */
#include "Platform/WebView/WebPage.h"

#include "Platform/Core/threads/ThreadStops.h"

#include <wpe/fdo.h>
#include <wpe/unstable/fdo-shm.h>
#include <wpe/webkit.h>

#include <wayland-server.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

namespace plat::web
{
namespace
{
// The engine's thread: every engine object lives and is called there, on its own main context.
class Engine
{
public:
    static Engine& Get()
    {
        // Started once and stopped only by the process's tear-down: the engine's own processes
        // go with this one.
        static Engine* engine = new Engine();
        return *engine;
    }

    // These results are written before the constructor's wait ends and not changed afterwards, so
    // they are read without the lock.
    bool ok() const { return m_ok; }
    const std::string& why() const { return m_why; }
    WebKitWebContext* context() const { return m_webContext; }

    void Post(std::function<void()> fn)
    {
        // After the tear-down's stop nothing runs there any more.
        if (m_stopped.load(std::memory_order_acquire))
            return;
        // GLib carries one raw pointer, so the function moves to the heap and the destroy callback
        // frees it. Called on the engine thread itself, GLib runs it at once instead of queuing
        // it.
        auto* heap = new std::function<void()>(std::move(fn));
        g_main_context_invoke_full(
            m_context, G_PRIORITY_DEFAULT,
            [](gpointer data) -> gboolean {
                (*static_cast<std::function<void()>*>(data))();
                return G_SOURCE_REMOVE;
            },
            heap, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
    }

private:
    Engine()
    {
        m_context = g_main_context_new();
        std::unique_lock<std::mutex> lock(m_mutex);
        m_thread = std::thread([this] { Run(); });
        m_ready.wait(lock, [this] { return m_started; });
        lock.unlock();
        // The engine's callbacks allocate and free engine memory: the thread ends before the
        // allocators go.
        RegisterAllocatorThreadStop(&Engine::StopAtTearDown, this);
    }

    // Ends the thread's loop and joins the thread; one still busy past the bound is left.
    static void StopAtTearDown(void* data)
    {
        auto* engine = static_cast<Engine*>(data);
        // Set before the quit is queued, so later posts are dropped instead of landing in a loop
        // that no longer runs.
        engine->m_stopped.store(true, std::memory_order_release);
        g_main_context_invoke_full(
            engine->m_context, G_PRIORITY_DEFAULT,
            [](gpointer loop) -> gboolean {
                g_main_loop_quit(static_cast<GMainLoop*>(loop));
                return G_SOURCE_REMOVE;
            },
            engine->m_loop, nullptr);
        std::unique_lock<std::mutex> lock(engine->m_mutex);
        if (!engine->m_ready.wait_for(lock, kThreadStopWait, [engine] { return engine->m_ended; }))
            return;
        lock.unlock();
        engine->m_thread.join();
    }

    void Run()
    {
        // Makes this context the default for asynchronous work started on this thread; otherwise
        // its results would go to the global context, which this loop does not run.
        g_main_context_push_thread_default(m_context);
        bool ok = wpe_loader_init("libWPEBackend-fdo-1.0.so.1");
        std::string why = ok ? "" : "the freedesktop backend libWPEBackend-fdo-1.0.so.1 could not be loaded";
        if (ok && !wpe_fdo_initialize_shm())
        {
            ok = false;
            why = "the freedesktop backend could not start its shared-memory compositor";
        }
        if (ok)
        {
            // Nothing a page stores reaches the disk.
            m_webContext = webkit_web_context_new_ephemeral();
        }
        // The loop runs even after a failed start, so the constructor's wait and the tear-down
        // work the same way in both cases; callers check ok() before using the engine.
        GMainLoop* loop = g_main_loop_new(m_context, FALSE);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_ok = ok;
            m_why = why;
            m_loop = loop;
            m_started = true;
        }
        m_ready.notify_all();
        g_main_loop_run(loop);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ended = true;
        m_ready.notify_all();
    }

    GMainContext* m_context = nullptr;
    WebKitWebContext* m_webContext = nullptr;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    GMainLoop* m_loop = nullptr;
    bool m_started = false;
    bool m_ended = false;
    std::atomic<bool> m_stopped {false};
    bool m_ok = false;
    std::string m_why;
};

// A page's frames are held in memory: an outside size never makes them larger than this.
constexpr uint32_t kMaxSide = 8192;
// Zero becomes 1, 800 stays 800 and 10000 becomes 8192.
uint32_t Side(uint32_t value)
{
    return std::clamp<uint32_t>(value, 1, kMaxSide);
}

std::mutex s_QueueMutex;
std::deque<std::function<void()>> s_Queue;
std::function<void(std::function<void()>)> s_Dispatcher;

// Hands a report to the owner's thread.
void Deliver(std::function<void()> fn)
{
    std::function<void(std::function<void()>)> dispatcher;
    {
        std::lock_guard<std::mutex> lock(s_QueueMutex);
        dispatcher = s_Dispatcher;
        if (!dispatcher)
        {
            s_Queue.push_back(std::move(fn));
            return;
        }
    }
    // Called without the lock, because the dispatcher may run the function at once and that
    // function may deliver again.
    dispatcher(std::move(fn));
}
}

namespace
{
// The exportable and the page state it exports into, held by the engine's view backend.
struct ExportableOwner
{
    wpe_view_backend_exportable_fdo* exportable;
    std::shared_ptr<WebPage::State> state;
};
}

// One page's data, split by the thread that may touch it. It is shared because engine callbacks
// and queued functions can outlast the WebPage.
struct WebPage::State : std::enable_shared_from_this<WebPage::State>
{
    // Owner's thread.
    WebPage* page = nullptr;
    WebPageClient* client = nullptr;

    // Both threads.
    mutable std::mutex mutex;
    WebFrame frame;
    // The size asked for, already clamped; the frame has its own size, which may lag behind after
    // a resize.
    uint32_t width = 0;
    uint32_t height = 0;

    // Engine thread.
    wpe_view_backend_exportable_fdo* exportable = nullptr;
    wpe_view_backend* backend = nullptr;
    WebKitWebView* view = nullptr;
    // Set from a failure until the next start, so the finish event that follows a failure is not
    // reported as success.
    bool loadFailed = false;
    std::vector<gulong> handlers;

    // Runs `fn` with the client on the owner's thread, while the page and its client are there.
    void Report(std::function<void(WebPageClient&, WebPage&)> fn)
    {
        std::shared_ptr<State> self = shared_from_this();
        // The pointers are checked when the function runs, not when it is queued: a report still
        // waiting when the page is destroyed does nothing, and after SetClient it goes to the new
        // client.
        Deliver([self, fn] {
            if (self->page != nullptr && self->client != nullptr)
                fn(*self->client, *self->page);
        });
    }

    void Create()
    {
        static const wpe_view_backend_exportable_fdo_client client = {nullptr, nullptr, &State::ExportShm, nullptr, nullptr};
        // The engine drops the backend with the view, maybe well after the view is let go; frames
        // may be exported until then, so the exportable's owner keeps the state alive that long.
        auto* owner = new ExportableOwner {nullptr, shared_from_this()};
        uint32_t madeWidth;
        uint32_t madeHeight;
        {
            // The owner may resize the page before it is made here.
            std::lock_guard<std::mutex> lock(mutex);
            madeWidth = width;
            madeHeight = height;
        }
        owner->exportable = wpe_view_backend_exportable_fdo_create(&client, owner, madeWidth, madeHeight);
        exportable = owner->exportable;
        backend = wpe_view_backend_exportable_fdo_get_view_backend(exportable);
        // The callback runs when the engine is done with the backend: it destroys the exportable,
        // then the owner, and with it the owner's hold on the state.
        WebKitWebViewBackend* viewBackend = webkit_web_view_backend_new(
            backend,
            [](gpointer data) {
                auto* held = static_cast<ExportableOwner*>(data);
                wpe_view_backend_exportable_fdo_destroy(held->exportable);
                delete held;
            },
            owner);
        view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "backend", viewBackend, "web-context", Engine::Get().context(), nullptr));
        wpe_view_backend_add_activity_state(backend, wpe_view_activity_state_visible | wpe_view_activity_state_focused | wpe_view_activity_state_in_window);
        WebKitSettings* settings = webkit_web_view_get_settings(view);
        webkit_settings_set_media_playback_requires_user_gesture(settings, FALSE);
        // The handlers get a raw pointer to the state, so their ids are kept for Destroy to
        // disconnect them before the state can go.
        handlers.push_back(g_signal_connect(view, "decide-policy", G_CALLBACK(&State::DecidePolicy), this));
        handlers.push_back(g_signal_connect(view, "load-changed", G_CALLBACK(&State::LoadChanged), this));
        handlers.push_back(g_signal_connect(view, "load-failed", G_CALLBACK(&State::LoadFailed), this));
    }

    void Destroy()
    {
        // Disconnecting comes first, so ending the web process cannot call back into the state
        // through these handlers.
        for (gulong handler : handlers)
            g_signal_handler_disconnect(view, handler);
        handlers.clear();
        // The page's web process goes with it: let go of, it could outlive this program and
        // keep the output it inherited open.
        webkit_web_view_terminate_web_process(view);
        g_object_unref(view);
        // A null view marks the page as destroyed for WithView and RunScript. The backend and
        // exportable may be freed with the view, so their pointers are dropped too.
        view = nullptr;
        backend = nullptr;
        exportable = nullptr;
    }

    static void ExportShm(void* data, wpe_fdo_shm_exported_buffer* buffer)
    {
        auto* owner = static_cast<ExportableOwner*>(data);
        State* state = owner->state.get();
        wl_shm_buffer* shm = wpe_fdo_shm_exported_buffer_get_shm_buffer(buffer);
        // Between begin and end, libwayland catches the fault if the client shrinks the shared
        // memory during the read.
        wl_shm_buffer_begin_access(shm);
        const int32_t width = wl_shm_buffer_get_width(shm);
        const int32_t height = wl_shm_buffer_get_height(shm);
        const int32_t stride = wl_shm_buffer_get_stride(shm);
        const uint32_t format = wl_shm_buffer_get_format(shm);
        const auto* bytes = static_cast<const uint8_t*>(wl_shm_buffer_get_data(shm));
        bool kept = false;
        // Only four-byte pixels are taken, and a row must hold them all: a width of 100 needs a
        // stride of at least 400.
        if (width > 0 && height > 0 && stride >= width * 4 && (format == WL_SHM_FORMAT_ARGB8888 || format == WL_SHM_FORMAT_XRGB8888))
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            WebFrame& frame = state->frame;
            frame.width = static_cast<uint32_t>(width);
            frame.height = static_cast<uint32_t>(height);
            frame.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
            // Copied row by row, because the source may pad its rows and the frame does not: with
            // width 100 and stride 416, y = 2 reads from byte 832 and writes at pixel 200.
            for (int32_t y = 0; y < height; ++y)
                std::memcpy(&frame.pixels[static_cast<size_t>(y) * static_cast<size_t>(width)], bytes + static_cast<size_t>(y) * static_cast<size_t>(stride),
                    static_cast<size_t>(width) * 4);
            // The X byte has no defined value, so it becomes full alpha: 0x00336699 turns into
            // 0xff336699.
            if (format == WL_SHM_FORMAT_XRGB8888)
                for (uint32_t& pixel : frame.pixels)
                    pixel |= 0xff000000u;
            ++frame.serial;
            kept = true;
        }
        wl_shm_buffer_end_access(shm);
        // Release and completion are sent for refused buffers too, or the engine would wait for
        // them before drawing on. The owner's pointer is used because Destroy clears the state's
        // copy while frames may still come.
        wpe_view_backend_exportable_fdo_dispatch_release_shm_exported_buffer(owner->exportable, buffer);
        wpe_view_backend_exportable_fdo_dispatch_frame_complete(owner->exportable);
        // Reported after the frame's lock is released, since FrameArrived may call LatestFrame,
        // which takes the same lock.
        if (kept)
            state->Report([](WebPageClient& client, WebPage& page) { client.FrameArrived(page); });
    }

    static gboolean DecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data)
    {
        // FALSE leaves response decisions to the engine's default.
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
            return FALSE;
        State* state = static_cast<State*>(data);
        WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        const std::string url = uri != nullptr ? uri : "";
        const bool linkActivated = webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED;
        // A window the page opens is never made: the owner hears of it as a navigation only.
        const bool newWindow = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
        // The answer comes after this handler returns, so the decision needs its own reference
        // until the engine thread has used or ignored it.
        g_object_ref(decision);
        std::shared_ptr<State> self = state->shared_from_this();
        Deliver([self, decision, url, linkActivated, newWindow] {
            bool allow = true;
            if (self->page != nullptr && self->client != nullptr)
                allow = self->client->DecideNavigation(*self->page, url, linkActivated);
            // The decision is an engine object, so the answer travels back to the engine's thread.
            // A new window is refused whatever the client said.
            Engine::Get().Post([decision, allow, newWindow] {
                if (allow && !newWindow)
                    webkit_policy_decision_use(decision);
                else
                    webkit_policy_decision_ignore(decision);
                g_object_unref(decision);
            });
        });
        // TRUE tells the engine that the decision is handled here, even though it is made later.
        return TRUE;
    }

    static void LoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data)
    {
        State* state = static_cast<State*>(data);
        if (event == WEBKIT_LOAD_STARTED)
            state->loadFailed = false;
        else if (event == WEBKIT_LOAD_FINISHED && !state->loadFailed)
            state->Report([](WebPageClient& client, WebPage& page) { client.PageFinished(page); });
    }

    static gboolean LoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, gpointer data)
    {
        State* state = static_cast<State*>(data);
        state->loadFailed = true;
        // A cancelled load, or one interrupted by a policy decision, is marked so the client can
        // tell it from other failures. The message is copied because the error belongs to the
        // engine.
        const bool cancelled = g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) || g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE);
        const std::string message = error != nullptr && error->message != nullptr ? error->message : "";
        state->Report([message, cancelled](WebPageClient& client, WebPage& page) { client.PageFailed(page, message, cancelled); });
        // TRUE keeps the engine from showing its own error page.
        return TRUE;
    }
};

bool WebPage::EngineAvailable(std::string* why)
{
    // The first use starts the engine and waits until its backend has loaded or failed.
    Engine& engine = Engine::Get();
    if (why != nullptr)
        *why = engine.why();
    return engine.ok();
}

void WebPage::SetDispatcher(std::function<void(std::function<void()>)> dispatcher)
{
    std::deque<std::function<void()>> waiting;
    {
        std::lock_guard<std::mutex> lock(s_QueueMutex);
        s_Dispatcher = std::move(dispatcher);
        // Reports queued earlier go to the new dispatcher; an empty dispatcher leaves the queue
        // for Pump.
        if (s_Dispatcher)
            waiting.swap(s_Queue);
    }
    for (auto& fn : waiting)
        s_Dispatcher(std::move(fn));
}

size_t WebPage::Pump()
{
    std::deque<std::function<void()>> due;
    {
        std::lock_guard<std::mutex> lock(s_QueueMutex);
        // The functions run from this local queue without the lock, so they may deliver more; what
        // they add to the shared queue waits for the next call and is not counted.
        due.swap(s_Queue);
    }
    for (auto& fn : due)
        fn();
    return due.size();
}

WebPage::WebPage(uint32_t width, uint32_t height, WebPageClient* client)
    : m_state(std::make_shared<State>())
{
    // No lock is needed yet: the engine thread gets the state only with the Post below.
    m_state->page = this;
    m_state->client = client;
    m_state->width = Side(width);
    m_state->height = Side(height);
    if (!Engine::Get().ok())
        return;
    std::shared_ptr<State> state = m_state;
    Engine::Get().Post([state] { state->Create(); });
}

WebPage::~WebPage()
{
    // Must run on the owner's thread, as the reports do, so that none is using these pointers;
    // reports still queued find null and do nothing.
    m_state->page = nullptr;
    m_state->client = nullptr;
    if (!Engine::Get().ok())
        return;
    std::shared_ptr<State> state = m_state;
    Engine::Get().Post([state] { state->Destroy(); });
}

void WebPage::SetClient(WebPageClient* client)
{
    m_state->client = client;
}

namespace
{
// Runs `fn` on the engine thread with the page's view, when the engine runs.
void WithView(const std::shared_ptr<WebPage::State>& state, std::function<void(WebKitWebView*, WebPage::State&)> fn)
{
    if (!Engine::Get().ok())
        return;
    Engine::Get().Post([state, fn] {
        if (state->view != nullptr)
            fn(state->view, *state);
    });
}
}

void WebPage::AddUserScript(const std::string& source)
{
    WithView(m_state, [source](WebKitWebView* view, State&) {
        // The script runs at the start of documents loaded afterwards, before their own scripts;
        // call this ahead of LoadURL to reach the first page.
        WebKitUserScript* script = webkit_user_script_new(
            source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
        webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(view), script);
        webkit_user_script_unref(script);
    });
}

void WebPage::LoadURL(const std::string& url)
{
    WithView(m_state, [url](WebKitWebView* view, State&) { webkit_web_view_load_uri(view, url.c_str()); });
}

void WebPage::LoadHTML(const std::string& html, const std::string& baseUrl)
{
    WithView(m_state, [html, baseUrl](WebKitWebView* view, State&) {
        webkit_web_view_load_html(view, html.c_str(), baseUrl.empty() ? nullptr : baseUrl.c_str());
    });
}

void WebPage::Reload()
{
    WithView(m_state, [](WebKitWebView* view, State&) { webkit_web_view_reload(view); });
}

// Reports the script's value as text, or false with an error message, through Deliver. Unlike
// Report, this does not check that the page is still there, so done must not rely on it.
void WebPage::RunScript(const std::string& source, std::function<void(bool, const std::string&)> done)
{
    if (!Engine::Get().ok())
    {
        if (done)
            Deliver([done] { done(false, "no web engine"); });
        return;
    }
    std::shared_ptr<State> state = m_state;
    Engine::Get().Post([state, source, done] {
        if (state->view == nullptr)
        {
            if (done)
                Deliver([done] { done(false, "the page is gone"); });
            return;
        }
        // The heap copy passes through the C callback, whose unique_ptr takes it over and frees it
        // on each path.
        auto* heap = new std::function<void(bool, const std::string&)>(done);
        webkit_web_view_run_javascript(
            state->view, source.c_str(), nullptr,
            [](GObject* object, GAsyncResult* result, gpointer data) {
                std::unique_ptr<std::function<void(bool, const std::string&)>> callback(
                    static_cast<std::function<void(bool, const std::string&)>*>(data));
                GError* error = nullptr;
                WebKitJavascriptResult* value = webkit_web_view_run_javascript_finish(WEBKIT_WEB_VIEW(object), result, &error);
                bool ok = value != nullptr;
                std::string text;
                if (value != nullptr)
                {
                    JSCValue* js = webkit_javascript_result_get_js_value(value);
                    // A script ending in undefined succeeds with an empty text, where the
                    // conversion would give the word itself.
                    if (!jsc_value_is_undefined(js))
                    {
                        gchar* chars = jsc_value_to_string(js);
                        text = chars != nullptr ? chars : "";
                        g_free(chars);
                    }
                    webkit_javascript_result_unref(value);
                }
                else if (error != nullptr)
                {
                    text = error->message != nullptr ? error->message : "";
                    g_error_free(error);
                }
                if (*callback)
                {
                    auto done = *callback;
                    Deliver([done, ok, text] { done(ok, text); });
                }
            },
            heap);
    });
}

void WebPage::Resize(uint32_t width, uint32_t height)
{
    width = Side(width);
    height = Side(height);
    {
        // Stored at once, so Width and Height answer before the engine resizes, and a Create still
        // waiting starts with the new size.
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->width = width;
        m_state->height = height;
    }
    WithView(m_state, [width, height](WebKitWebView*, State& state) { wpe_view_backend_dispatch_set_size(state.backend, width, height); });
}

void WebPage::PointerMove(int x, int y)
{
    WithView(m_state, [x, y](WebKitWebView*, State& state) {
        wpe_input_pointer_event event {wpe_input_pointer_event_type_motion, 0, x, y, 0, 0, 0};
        wpe_view_backend_dispatch_pointer_event(state.backend, &event);
    });
}

void WebPage::PointerButton(int x, int y, bool pressed)
{
    WithView(m_state, [x, y, pressed](WebKitWebView*, State& state) {
        // The pointer is moved there first, so the page knows what lies under it before the button
        // changes.
        wpe_input_pointer_event motion {wpe_input_pointer_event_type_motion, 0, x, y, 0, 0, 0};
        wpe_view_backend_dispatch_pointer_event(state.backend, &motion);
        // A press sends button 1 with state 1 and the button modifier; a release sends state 0
        // with no modifier.
        wpe_input_pointer_event event {wpe_input_pointer_event_type_button, 0, x, y, 1, pressed ? 1u : 0u,
            pressed ? static_cast<uint32_t>(wpe_input_pointer_modifier_button1) : 0u};
        wpe_view_backend_dispatch_pointer_event(state.backend, &event);
    });
}

void WebPage::Key(uint32_t keySymbol, bool pressed)
{
    WithView(m_state, [keySymbol, pressed](WebKitWebView*, State& state) {
        wpe_input_keyboard_event event {0, keySymbol, 0, pressed, 0};
        wpe_view_backend_dispatch_keyboard_event(state.backend, &event);
    });
}

WebFrame WebPage::LatestFrame() const
{
    // The copy is made under the lock, because ExportShm may overwrite the pixels on the engine
    // thread. Until the first frame is kept, it is a default WebFrame.
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->frame;
}

uint32_t WebPage::Width() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->width;
}

uint32_t WebPage::Height() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->height;
}
}
