/*
 * Keeps a player's messages in step with the backend through a small state machine that remembers
 * how far the first full read got. A synchronisation marks itself as running, reports that, then
 * starts the fetch its phase calls for; the fetch's answer moves the phase on and ends in synced
 * or not synced. The first success takes two fetches, later ones a single fetch of unread
 * messages. Monitoring repeats this from a timer, while sends and erases run beside it and leave
 * the state alone. Since callbacks may destroy the mailbox, code that goes on after one first
 * checks that it still exists.
 */
#include "mln/messaging/Mailbox.h"

#include "mln/core/Timer.h"
#include "mln/messaging/Messaging.h"

#include <memory>

namespace mln
{
namespace
{
constexpr int kMailboxSyncSeconds = 60;

// Maps by position: codes 0 and 1 become ErrorInvalidParameters, 2 ErrorPermissionDenied, 3 and 4
// ErrorOther. The table therefore depends on the numeric order of Messaging::ErrorCode, and a
// change there must be matched here.
Mailbox::ErrorCode translate(Messaging::ErrorCode code)
{
    static const Mailbox::ErrorCode kTable[] = {Mailbox::ErrorInvalidParameters, Mailbox::ErrorInvalidParameters,
        Mailbox::ErrorPermissionDenied, Mailbox::ErrorOther, Mailbox::ErrorOther};
    // A negative code turns into a very large unsigned value, so the one comparison below catches
    // both ends of the range and gives ErrorUnknown.
    const unsigned int index = static_cast<unsigned int>(code);
    return index < 5 ? kTable[index] : Mailbox::ErrorUnknown;
}
}

class Mailbox::Impl
{
public:
    // The session is copied before it is moved into messaging, because members are initialised in
    // the order of their declaration. Declaring messaging above session would leave session with
    // an emptied pointer.
    explicit Impl(std::shared_ptr<IdentitySessionBase> identity)
        : ownActor("u", "")
        , session(identity)
        , messaging(new Messaging(std::move(identity), "messaging"))
    {
    }
    ~Impl() { delete messaging; }

    // The caller's callbacks may destroy the mailbox: each runs from a copy, and false says the
    // mailbox is gone, so that nothing of it is touched after.
    bool reportState()
    {
        const std::weak_ptr<bool> alive = lifetime;
        if (const StateCallback callback = stateCallback)
            callback(state);
        return !alive.expired();
    }
    bool reportMessages(const std::vector<Message>& fetched)
    {
        const std::weak_ptr<bool> alive = lifetime;
        if (const MessagesCallback callback = messagesCallback)
            callback(fetched);
        return !alive.expired();
    }

    void setState(StateType next)
    {
        if (state == next)
            return;
        state = next;
        reportState();
    }

    void sync()
    {
        if (state == StateSyncing)
            return;
        // Set before the report, so that a callback calling sync again returns at the check above
        // instead of starting a second fetch. setState is not used because the result of the
        // report decides whether runPhase may still touch this object.
        state = StateSyncing;
        if (reportState())
            runPhase();
    }

    // Phase 0 is the state of a new mailbox, 1 means the unread block is in and the older one is
    // still owed, 2 means both are in. The phase only grows, so a full read succeeds once per
    // mailbox.
    void runPhase()
    {
        if (phase == 0)
            doFullSyncPhase1();
        else if (phase == 1)
            doFullSyncPhase2();
        else
            doUnreadSync();
    }

    // The unread messages, reported; then the older ones before the first of them.
    void doFullSyncPhase1()
    {
        messaging->fetch(
            ownActor, "unread", Messaging::Forwards, 0,
            [this](const std::vector<Message>& fetched) {
                std::string next;
                if (!fetched.empty())
                {
                    messages.insert(messages.end(), fetched.begin(), fetched.end());
                    // Taken from the first unread message, where the backward read has to begin.
                    // With unread messages u1, u2, u3 it is the cursor of u1; with none it stays
                    // empty, and phase 2 fetches with an empty cursor.
                    next = fetched.front().getCursor();
                    if (!reportMessages(fetched))
                        return;
                }
                // Phase and cursor are stored together and before the next fetch, so if that
                // fails, a later sync goes straight to phase 2 and does not append the unread
                // block twice.
                phase = 1;
                cursor = next;
                doFullSyncPhase2();
            },
            failedFetch());
    }

    void doFullSyncPhase2()
    {
        messaging->fetch(
            ownActor, cursor, Messaging::Backwards, 0,
            [this](const std::vector<Message>& fetched) {
                // Moved on before setState, whose callback may call sync at once and must then get
                // the unread read. The older block goes in front of the list and is not passed to
                // the messages callback.
                phase = 2;
                messages.insert(messages.begin(), fetched.begin(), fetched.end());
                setState(StateSynced);
            },
            failedFetch());
    }

    // Appends without looking for duplicates: a message the backend returns again is listed again.
    void doUnreadSync()
    {
        messaging->fetch(
            ownActor, "unread", Messaging::Forwards, 0,
            [this](const std::vector<Message>& fetched) {
                if (!fetched.empty())
                {
                    messages.insert(messages.end(), fetched.begin(), fetched.end());
                    if (!reportMessages(fetched))
                        return;
                }
                setState(StateSynced);
            },
            failedFetch());
    }

    // The phase and cursor stay, so the next synchronisation repeats the failed step.
    Messaging::ErrorCallback failedFetch()
    {
        return [this](Messaging::ErrorCode) { setState(StateNotSynced); };
    }

    void startMonitoring()
    {
        if (monitoring)
            return;
        // Set before sync, so that a stopMonitoring called from the state callback has a flag to
        // clear.
        monitoring = true;
        const std::weak_ptr<bool> alive = lifetime;
        sync();
        // The state callback, called inside sync, may have switched monitoring off again.
        if (alive.expired() || !monitoring)
            return;
        // The handler arms the timer again itself, for one tick at a time, and only while
        // monitoring is still on. A tick that falls into a running synchronisation starts none but
        // still arms the next.
        timer.setHandler([this] {
            const std::weak_ptr<bool> running = lifetime;
            sync();
            if (!running.expired() && monitoring)
                timer.start(kMailboxSyncSeconds);
        });
        timer.start(kMailboxSyncSeconds);
    }

    void stopMonitoring()
    {
        if (!monitoring)
            return;
        monitoring = false;
        timer.cancel();
    }

    void send(const std::string& recipient, const std::string& content, const SuccessCallback& onSuccess, const ErrorCallback& onError)
    {
        const Messaging::ActorHandle to("u", recipient);
        // Both callbacks hold the message, since tell gets only a raw pointer; it lives as long as
        // either callback does. Neither captures the mailbox.
        auto message = std::make_shared<Message>(content);
        messaging->tell(
            to, message.get(),
            [message, onSuccess](Message&) {
                if (onSuccess)
                    onSuccess();
            },
            [message, onError](Messaging::ErrorCode code) {
                if (onError)
                    onError(translate(code));
            });
    }

    void erase(const std::string& messageId, const SuccessCallback& onSuccess, const ErrorCallback& onError)
    {
        if (messageId.empty())
        {
            if (onError)
                onError(ErrorInvalidParameters);
            return;
        }
        messaging->deleteMessage(
            ownActor, messageId,
            [this, messageId, onSuccess] {
                for (auto it = messages.rbegin(); it != messages.rend(); ++it)
                {
                    if (it->getId() == messageId)
                    {
                        // A reverse iterator's base is one past its element, hence the step: for
                        // the last of 9 messages, base gives position 9 and next(it).base()
                        // position 8. Searching from the back removes the latest copy of a
                        // repeated id.
                        messages.erase(std::next(it).base());
                        break;
                    }
                }
                if (onSuccess)
                    onSuccess();
            },
            [onError](Messaging::ErrorCode code) {
                if (onError)
                    onError(translate(code));
            });
    }

    Messaging::ActorHandle ownActor;
    std::shared_ptr<IdentitySessionBase> session;
    StateType state = StateNotSynced;
    bool monitoring = false;
    int phase = 0;
    std::string cursor;
    StateCallback stateCallback;
    MessagesCallback messagesCallback;
    Timer timer;
    std::vector<Message> messages;
    // Deleted first, in the destructor: its pending answers never reach the fields above.
    Messaging* messaging;
    // Expires with the mailbox; callbacks watch it.
    std::shared_ptr<bool> lifetime = std::make_shared<bool>(true);
};

Mailbox::Mailbox(std::shared_ptr<IdentitySessionBase> session)
    : m_impl(new Impl(std::move(session)))
{
}

Mailbox::~Mailbox()
{
    delete m_impl;
}

Mailbox::StateType Mailbox::getState() const
{
    return m_impl->state;
}

const std::vector<Message>& Mailbox::getMessages() const
{
    return m_impl->messages;
}

void Mailbox::setStateChangedCallback(const StateCallback& callback)
{
    m_impl->stateCallback = callback;
}

void Mailbox::setMessagesReceivedCallback(const MessagesCallback& callback)
{
    m_impl->messagesCallback = callback;
}

void Mailbox::send(const std::string& recipientAccountId, const std::string& content, const SuccessCallback& onSuccess,
    const ErrorCallback& onError)
{
    m_impl->send(recipientAccountId, content, onSuccess, onError);
}

void Mailbox::erase(const std::string& messageId, const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    m_impl->erase(messageId, onSuccess, onError);
}

void Mailbox::sync()
{
    m_impl->sync();
}

void Mailbox::startMonitoring()
{
    m_impl->startMonitoring();
}

void Mailbox::stopMonitoring()
{
    m_impl->stopMonitoring();
}

void Mailbox::onSendErrorCallback(ErrorCallback*, ErrorCode) {}
void Mailbox::onEraseSuccessCallback(SuccessCallback*) {}
void Mailbox::onStateChangedCallback(StateCallback*, StateType) {}
void Mailbox::onSendSuccessCallback(SuccessCallback*) {}
void Mailbox::onMessagesReceivedCallback(MessagesCallback*, const std::vector<Message>&) {}
void Mailbox::onEraseErrorCallback(ErrorCallback*, ErrorCode) {}

} // namespace mln
