#include "mln/core/Timer.h"

#include "Tessel/lang/EventProcessor.h"
#include "Tessel/lang/Link.h"

namespace mln
{

Timer::Timer()
{
    listen();
}

Timer::~Timer() = default;

void Timer::listen()
{
    m_link = lang::event::getGlobalEventProcessor().doListen(static_cast<const lang::event::Event<void()>&>(*this),
        [this] { timeOutHandler(); });
}

void Timer::start(int seconds)
{
    cancel();
    m_active = true;
    lang::event::getGlobalEventProcessor().enqueue(0, static_cast<float>(seconds),
        static_cast<const lang::event::Event<void()>&>(*this));
}

void Timer::cancel()
{
    if (!m_active)
        return;
    static_cast<lang::event::Event<void()>&>(*this) = lang::event::Event<void()>();
    listen();
    m_active = false;
}

void Timer::timeOutHandler()
{
    m_active = false;
    const core::ErasedCall<> handler = m_handler;
    handler();
}

} // namespace mln
