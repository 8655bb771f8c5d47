/*
 * Checks the error records, events, session access and main-thread queue of the backend client,
 * with no network involved. The handlers and queued steps are free functions that append to a
 * global list, so each test compares the exact order of calls with an expected list. The events,
 * the connection object and the step queues are statics shared by the whole process. Tests that
 * fill them therefore reset them before and after, and a new test that skips this can see another
 * test's handlers or steps.
 */
#include "Scripts/Game/Backend/Client/BackendHttpTransport.h"

#include "Platform/ScriptRuntime/Raise.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/Backend/Client/BackendThreadedConnection.h"

#include "Platform/ScriptRuntime/ManagedException.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace backendtransporttests
{
using namespace Cobblecart;

// One error body with the record expected from it. The path and the caller data are the same for
// each row, so the loop checks them without a field here.
struct ErrorCase
{
    const char* body;
    std::int32_t status;
    const char* message; // null: the default message
    std::int32_t code;
    const char* details; // null: the body itself
    bool errorObject;
};

TEST(BackendErrorRecords, AreFilledFromTheErrorBodyWithTheirDefaults)
{
    // Bodies that are empty, not JSON or not an object yield the defaults: status 400, code 1123
    // and the body itself as details. A status written as text is converted, so "503" becomes 503.
    // An "error" that is plain text leaves errorObject null, while the code beside it, 1012, is
    // still taken.
    const ErrorCase cases[] = {
        {"{}", 400, nullptr, 1123, nullptr, false},
        {"", 400, nullptr, 1123, nullptr, false},
        {"not json", 400, nullptr, 1123, nullptr, false},
        {"[1,2]", 400, nullptr, 1123, nullptr, false},
        {"{\"status\":\"503\"}", 503, nullptr, 1123, nullptr, false},
        {"{\"status\":409,\"message\":\"taken\",\"code\":1011,\"details\":\"name\",\"error\":{\"kind\":\"Conflict\"}}", 409, "taken", 1011, "name", true},
        {"{\"code\":1012,\"error\":\"plain\"}", 400, nullptr, 1012, nullptr, false},
    };
    for (const ErrorCase& c : cases)
    {
        SCOPED_TRACE(c.body);
        auto* caller = System::String::New("caller");
        BackendError* error = BackendHttpTransport::CreateError(System::String::New("/Client/X"), System::String::New(c.body), caller);
        EXPECT_EQ("/Client/X", error->path->ToUtf8());
        EXPECT_EQ(c.status, error->status);
        EXPECT_EQ(c.message != nullptr ? c.message : BackendHttpTransport::kDefaultErrorMessage, error->message->ToUtf8());
        EXPECT_EQ(c.code, error->code);
        EXPECT_EQ(c.details != nullptr ? c.details : c.body, error->details->ToUtf8());
        EXPECT_EQ(c.errorObject, error->errorObject != nullptr);
        // The same object must come back, not an equal text: the two pointers are compared.
        EXPECT_EQ(caller, error->callerData);
    }
    // A message that is not a text and a status that is no number fail the record.
    EXPECT_THROW(BackendHttpTransport::CreateError(nullptr, System::String::New("{\"message\":5}"), nullptr), plat::do2rur::ManagedException);
    EXPECT_THROW(BackendHttpTransport::CreateError(nullptr, System::String::New("{\"status\":\"high\"}"), nullptr), plat::do2rur::ManagedException);
}

// Bind takes the handler as a template argument, so the handlers are plain functions without
// captures and report through this list.
std::vector<std::string> s_Calls;
void First(BackendRequestEventArgs* args) { s_Calls.push_back("first " + std::to_string(args->kind)); }
void Raising(BackendRequestEventArgs*) { plat::do2rur::RaiseInvalidCast(); }
void Last(BackendRequestEventArgs*) { s_Calls.push_back("last"); }
void Failed(BackendRequestBase*, BackendError* error) { s_Calls.push_back("failed " + std::to_string(error->code)); }

TEST(BackendRequestEvents, RunInOrderAndSwallowAHandlersError)
{
    BackendHttpTransport::ClearEvents();
    s_Calls.clear();
    auto* first = BackendRequestEventHandler::Bind<&First>();
    BackendHttpTransport::add_RequestEvent(first);
    // The same handler added twice is called twice for a raise, and the single remove below takes
    // away just one of the two.
    BackendHttpTransport::add_RequestEvent(first);
    BackendHttpTransport::RaiseRequestEvent(System::String::New("/p"), nullptr, nullptr, 1);
    EXPECT_EQ((std::vector<std::string> {"first 1", "first 1"}), s_Calls);
    BackendHttpTransport::remove_RequestEvent(first);
    s_Calls.clear();
    BackendHttpTransport::RaiseRequestEvent(System::String::New("/p"), nullptr, nullptr, 0);
    EXPECT_EQ((std::vector<std::string> {"first 0"}), s_Calls);
    // A raising handler ends the raise; the one after it is not called, and nothing escapes.
    BackendHttpTransport::add_RequestEvent(BackendRequestEventHandler::Bind<&Raising>());
    // The list is now First, Raising, Last. The raise records "first 1", stops inside Raising and
    // never reaches Last, so "last" must be absent.
    BackendHttpTransport::add_RequestEvent(BackendRequestEventHandler::Bind<&Last>());
    s_Calls.clear();
    EXPECT_NO_THROW(BackendHttpTransport::RaiseRequestEvent(System::String::New("/p"), nullptr, nullptr, 1));
    EXPECT_EQ((std::vector<std::string> {"first 1"}), s_Calls);
    auto* failed = BackendRequestFailedHandler::Bind<&Failed>();
    BackendHttpTransport::add_RequestFailed(failed);
    s_Calls.clear();
    auto* error = plat::do2rur::New<BackendError>();
    error->code = 7;
    BackendHttpTransport::RaiseRequestFailed(nullptr, error);
    EXPECT_EQ((std::vector<std::string> {"failed 7"}), s_Calls);
    BackendHttpTransport::ClearEvents();
    s_Calls.clear();
    // After ClearEvents both kinds of event have no handler left, so raising them must record
    // nothing.
    BackendHttpTransport::RaiseRequestEvent(System::String::New("/p"), nullptr, nullptr, 1);
    BackendHttpTransport::RaiseRequestFailed(nullptr, error);
    EXPECT_TRUE(s_Calls.empty());
}

TEST(BackendSession, NeedsAConnectionAndIsHeldOnIt)
{
    // Without a connection, reading the state and clearing the session are harmless, but setting a
    // token raises, as there is nothing to hold it.
    BackendHttpTransport::connectionObject = nullptr;
    EXPECT_FALSE(BackendHttpTransport::IsSessionActive());
    EXPECT_EQ(0, BackendHttpTransport::get_PendingCount());
    EXPECT_NO_THROW(BackendHttpTransport::ClearSession());
    EXPECT_THROW(BackendHttpTransport::set_SessionToken(System::String::New("t")), plat::do2rur::ManagedException);
}

std::vector<std::string> g_Steps;
void StepA() { g_Steps.push_back("a"); }
void StepFails()
{
    g_Steps.push_back("fails");
    plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "InvalidOperationException", "step failed"));
}
void StepC() { g_Steps.push_back("c"); }
void StepD() { g_Steps.push_back("d"); }

// Queues a step the way a worker thread would; a kPlainSuccess step with a BackendContinuation
// callback simply invokes it.
void QueueStep(BackendContinuation* callback)
{
    auto* step = plat::do2rur::New<BackendQueuedStep>();
    step->kind = BackendQueuedStep::kPlainSuccess;
    step->callback = callback;
    BackendThreadedConnection::EnqueueMainThread(step);
}

TEST(BackendThreadedSteps, AFailedStepEndsItsUpdateAndTheStepsAfterItRunFirstAtTheNext)
{
    g_Steps.clear();
    BackendThreadedConnection::mainThreadQueue = plat::do2rur::New<System::Collections::ArrayList>();
    // runQueue and runNext belong together: a leftover index with a fresh queue would skip that
    // many steps.
    BackendThreadedConnection::runQueue = nullptr;
    BackendThreadedConnection::runNext = 0;
    auto* connection = plat::do2rur::New<BackendThreadedConnection>();
    QueueStep(BackendContinuation::Bind<&StepA>());
    QueueStep(BackendContinuation::Bind<&StepFails>());
    QueueStep(BackendContinuation::Bind<&StepC>());
    // The exception leaves Update with runNext at 2, past "a" and the failing step, while StepC is
    // still waiting at index 2.
    EXPECT_THROW(connection->Update(), plat::do2rur::ManagedException);
    EXPECT_EQ((std::vector<std::string> {"a", "fails"}), g_Steps);
    // StepD is appended behind the waiting StepC, so the next Update runs index 2 and then 3,
    // giving "c" before "d".
    QueueStep(BackendContinuation::Bind<&StepD>());
    connection->Update();
    EXPECT_EQ((std::vector<std::string> {"a", "fails", "c", "d"}), g_Steps);
    // Nothing runs twice.
    connection->Update();
    EXPECT_EQ(4u, g_Steps.size());
    BackendThreadedConnection::mainThreadQueue = nullptr;
    BackendThreadedConnection::runQueue = nullptr;
}
}
