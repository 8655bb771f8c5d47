#include "Tessel/lang/EventProcessor.h"

#include "Tessel/lang/EventQueue.h"
#include "Tessel/lang/Format.h"
#include "Tessel/lang/Log.h"
#include "Tessel/lang/Throwable.h"

#include <atomic>
#include <mutex>

namespace lang::event
{
namespace
{

const char* const SOURCE = "modules/lang/source/Event";

std::mutex& infoMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::unordered_map<int, EventInfo>& infos()
{
    // Never destroyed: events held by other statics point into it until the very end.
    static auto* map = [] {
        auto* created = new std::unordered_map<int, EventInfo>;
        created->max_load_factor(1.0f);
        return created;
    }();
    return *map;
}

// The message becomes a pattern without arguments: escape what Format would read.
std::string asPattern(const std::string& text)
{
    std::string pattern;
    for (char c : text)
    {
        if (c == '\\' || c == '{')
            pattern.push_back('\\');
        pattern.push_back(c);
    }
    return pattern;
}

} // namespace

std::unordered_map<int, EventInfo>* EventProcessor::sm_events = &infos();

EventInfo* EventInfo::findOrCreate(int id, const char* name, const char* typeName)
{
    std::lock_guard<std::mutex> lock(infoMutex());
    auto& map = infos();
    auto found = map.find(id);
    if (found != map.end())
        return &found->second;
    EventInfo info;
    info.id = id;
    info.name = Identifier(name);
    info.typeName = Identifier(typeName);
    return &map.emplace(id, info).first->second;
}

namespace detail
{

int getNextID()
{
    static std::atomic<int> next {0};
    return next.fetch_add(1);
}

} // namespace detail

EventBase::EventBase(int id, const char* name, const char* typeName)
    : m_info(EventInfo::findOrCreate(id, name, typeName)) {}

int EventBase::addActiveHandlerRef() const
{
    return ++m_info->activeHandlerCount;
}

int EventBase::removeActiveHandlerRef() const
{
    if (m_info->activeHandlerCount > 0)
        --m_info->activeHandlerCount;
    return m_info->activeHandlerCount;
}

bool filter(void* object, int eventId, const char* text)
{
    (void)object;
    (void)eventId;
    (void)text;
    return false;
}

Link::Link(Callback callback, EventProcessor* processor, EventListener* listener)
    : m_callback(std::move(callback)), m_listener(listener), m_processor(processor) {}

Link::~Link()
{
    if (m_status == CONNECTED)
        m_status = m_callback(this, DISCONNECTED);
    m_status = DESTROYED;
}

Link::Status Link::connect()
{
    if (m_status == DISCONNECTED)
        m_status = m_callback(this, CONNECTED);
    return m_status;
}

Link::Status Link::disconnect()
{
    if (m_status == CONNECTED)
        m_status = m_callback(this, DISCONNECTED);
    return m_status;
}

void EventQueue::post(std::function<void()> function, float delay)
{
    std::lock_guard<Mutex> lock(m_lock);
    if (delay >= 0)
        m_delayed.push_back({delay, std::move(function)});
    else
        m_incoming.push_back(std::move(function));
}

void EventQueue::advanceTimers(float elapsed)
{
    std::lock_guard<Mutex> lock(m_lock);
    for (auto& function : m_incoming)
        m_dispatch.push_back(std::move(function));
    m_incoming.clear();
    size_t kept = 0;
    for (size_t i = 0; i < m_delayed.size(); ++i)
    {
        Delayed& entry = m_delayed[i];
        if (entry.remaining > 0)
        {
            entry.remaining -= elapsed;
            if (kept != i)
                m_delayed[kept] = std::move(entry);
            ++kept;
        }
        else
        {
            m_dispatch.push_back(std::move(entry.function));
        }
    }
    m_delayed.resize(kept);
}

size_t EventQueue::runPending(int maximum)
{
    {
        std::lock_guard<Mutex> lock(m_lock);
        for (auto& function : m_incoming)
            m_dispatch.push_back(std::move(function));
        m_incoming.clear();
    }
    // Unlocked: closures may post again. Each entry is moved out before it runs, since a
    // closure that calls process() itself may grow or empty the list.
    int ran = 0;
    while (m_dispatchIndex < m_dispatch.size() && (maximum < 0 || ran < maximum))
    {
        std::function<void()> function = std::move(m_dispatch[m_dispatchIndex]);
        ++m_dispatchIndex;
        ++ran;
        function();
    }
    if (m_dispatchIndex >= m_dispatch.size())
    {
        m_dispatch.clear();
        m_dispatchIndex = 0;
    }
    std::lock_guard<Mutex> lock(m_lock);
    return m_dispatch.size() + m_incoming.size();
}

EventProcessor::EventProcessor(const char* name, const char* queueName)
    : m_name(name)
{
    if (queueName)
        addQueue(queueName);
}

EventProcessor::~EventProcessor() = default;

void EventProcessor::addQueue(const char* name)
{
    m_queues.push_back(Ptr<EventQueue>(new EventQueue(name)));
}

void EventProcessor::addQueue(unsigned index, float delay, std::function<void()> function)
{
    m_queues.at(index)->post(std::move(function), delay);
}

size_t EventProcessor::process(float elapsed)
{
    EventQueue& queue = *m_queues.at(0);
    queue.advanceTimers(elapsed);
    return queue.runPending(-1);
}

void EventProcessor::diagnostics(CallState state, const Identifier& eventName)
{
    const char* pattern = nullptr;
    int line = 0;
    if (state == CALLING)
    {
        pattern = "Recursive call, event = '{0}'";
        line = 370;
    }
    else if (state == DIRTY)
    {
        pattern = "Event storage dirty, event = '{0}'";
        line = 376;
    }
    else
    {
        return;
    }
    std::string message = Format(pattern, eventName.c_str()).format();
    log::log("EventProcessor", SOURCE, "diagnostics", line, log::PRIORITY_ERROR, "%s", message.c_str());
    throw Exception(Format(asPattern(message)));
}

void EventProcessor::HandleBase::detach()
{
    if (link)
        link->destroy();
}

EventProcessor::StorageState* EventProcessor::findState(const EventBase& event, bool create)
{
    auto found = m_storage.find(event.id());
    if (found != m_storage.end())
        return &found->second;
    if (!create)
        return nullptr;
    return &m_storage.emplace(event.id(), StorageState {}).first->second;
}

void EventProcessor::eraseState(const EventBase& event)
{
    m_storage.erase(event.id());
}

Link::Status EventProcessor::connectHandle(const EventBase& event, Ptr<HandleBase> handle)
{
    findState(event, true)->handles.push_back(std::move(handle));
    event.addActiveHandlerRef();
    return Link::CONNECTED;
}

Link::Status EventProcessor::linkRequest(Link* link, Link::Status requested, const EventBase& event)
{
    if (requested != Link::DISCONNECTED || link->status() != Link::CONNECTED)
        return link->status();
    if (StorageState* state = findState(event, false))
    {
        auto& handles = state->handles;
        for (size_t i = 0; i < handles.size(); ++i)
        {
            if (handles[i]->link != link)
                continue;
            handles[i]->link = nullptr;
            if (state->state != IDLE)
            {
                // The dispatch running now skips it and compacts when it ends; the handler
                // itself stays alive until then, as it may be the one running.
                state->state = DIRTY;
            }
            else
            {
                handles.erase(handles.begin() + static_cast<std::ptrdiff_t>(i));
                if (handles.empty())
                    eraseState(event);
            }
            break;
        }
    }
    event.removeActiveHandlerRef();
    return Link::DISCONNECTED;
}

EventProcessor::StorageState* EventProcessor::beginDispatch(const EventBase& event)
{
    if (event.activeHandlerCount() == 0 || filter(nullptr, event.id(), nullptr))
        return nullptr;
    StorageState* state = findState(event, false);
    if (!state)
        return nullptr;
    if (state->state != IDLE)
        diagnostics(state->state, event.name());
    state->state = CALLING;
    return state;
}

EventProcessor::DispatchScope::~DispatchScope()
{
    CallState was = m_state.state;
    m_state.state = IDLE;
    if (was != DIRTY)
        return;
    auto& handles = m_state.handles;
    std::erase_if(handles, [](const Ptr<HandleBase>& handle) { return handle->link == nullptr; });
    if (handles.empty())
        m_processor.eraseState(m_event);
}

EventProcessor& getGlobalEventProcessor()
{
    static EventProcessor processor("DefaultEventProcessor", "GlobalEvents");
    return processor;
}

size_t process(float elapsed)
{
    return getGlobalEventProcessor().process(elapsed);
}

Event<void(std::function<void()>)> RUN("RUN");
Ptr<Link> linkRun = getGlobalEventProcessor().doListen(RUN, [](std::function<void()> function) { function(); });

} // namespace lang::event
