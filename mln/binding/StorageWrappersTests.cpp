/*
 * Checks the storage exports in two ways. The first suite drives single calls through recording
 * callbacks and compares the exact texts that arrive, covering conflict answers and the order of
 * null checks. The second runs a table of push-notification and storage exports through one shared
 * check, with a fixture that supplies a live object for each name the rows use. The recording
 * callbacks write to globals, so the first fixture empties the lists before each test and
 * unregisters the functions afterwards.
 */
#include "mln/binding/StorageWrappers.h"

#include "mln/binding/ExportTableTesting.h"
#include "mln/binding/ServiceWrappers.h"

#include "mln/session/TestSession.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Named, not anonymous: the test files share one jumbo unit.
namespace storage_wrappers_tests
{
// Global because the registered functions are plain pointers with no context argument to carry a
// fixture.
std::vector<std::string> s_NullReports;
std::vector<std::string> s_Calls;
// SetUp does not reset this, so set it before a call that reaches the connected resolver.
const char* s_Kept = nullptr;

// A null message is recorded as a marker, since building a std::string from a null pointer is
// undefined.
void onArgumentNull(const char* message, const char*)
{
    s_NullReports.push_back(message ? message : "<null>");
}

// Registered for the two other kinds of argument error, so a report of the wrong kind shows up in
// the list and breaks an exact comparison instead of vanishing.
void onOther(const char*, const char*)
{
    s_NullReports.push_back("<other kind>");
}

// Stands in for the script runtime's string maker. strdup allocates with malloc, which is what
// lets taken release the text with free.
char* copyText(const char* text)
{
    return strdup(text);
}

// Takes ownership: the text is copied before it is freed, so the pointer must not be used again.
// Null becomes a marker, and free accepts null.
std::string taken(char* text)
{
    std::string copy = text ? text : "<null>";
    std::free(text);
    return copy;
}

// Owns the three texts it is given and frees them through taken, but hands back s_Kept still owned
// by the test.
const char* onConflict(void*, char* key, char* localValue, char* serverValue)
{
    s_Calls.push_back(taken(key) + "|" + taken(localValue) + "|" + taken(serverValue));
    return s_Kept;
}

void onGet(void*, char* key, char* value)
{
    s_Calls.push_back("get " + taken(key) + "=" + taken(value));
}

class StorageWrappers : public testing::Test
{
protected:
    // The callbacks are registered before the storage is made, so a report raised by its
    // construction would be recorded too.
    void SetUp() override
    {
        s_NullReports.clear();
        s_Calls.clear();
        SWIGRegisterExceptionArgumentCallbacks_MLNSDK(onOther, onArgumentNull, onOther);
        SWIGRegisterStringCallback_MLNSDK(copyText);
        m_Storage = _Mln_new_Storage_1(&m_Session);
    }

    // The storage goes first, while the callbacks are still in place; clearing them keeps later
    // tests from reaching these recorders.
    void TearDown() override
    {
        _Mln_delete_Storage(m_Storage);
        SWIGRegisterExceptionArgumentCallbacks_MLNSDK(nullptr, nullptr, nullptr);
        SWIGRegisterStringCallback_MLNSDK(nullptr);
    }

    // Declared with the base type on purpose: the export gets its address as a void pointer and
    // reads it as this exact shared pointer type, so a shared_ptr of TestSession would not do.
    std::shared_ptr<mln::IdentitySessionBase> m_Session = std::make_shared<mln::TestSession>();
    void* m_Storage = nullptr;
    // Only its address matters, as a handle that is not null.
    int m_Handle = 0;
};

// The resolver gets the three texts in order and its answer is the kept value; a null answer is
// reported once and the service keeps an empty text, as it does while no resolver is connected.
TEST_F(StorageWrappers, TheConflictResolverAnswersTheKeptValueAndANullAnswerIsRefused)
{
    // Calls the virtual method from C++, the way the service does, so the director's override is
    // what runs.
    auto* storage = static_cast<mln::Storage*>(m_Storage);
    EXPECT_EQ("", storage->onDataSetConflictCallback(nullptr, "k", "l", "s"));
    EXPECT_TRUE(s_Calls.empty());
    _Mln_Storage_director_connect(m_Storage, nullptr, nullptr, onConflict, onGet, nullptr, nullptr);
    // Empty text and null both end as "", so the report count is what tells them apart: 0 for a
    // valid empty answer, 1 for a refused null.
    const struct
    {
        const char* kept;
        const char* expected;
        size_t reports;
    } answers[] = {{"local", "local", 0}, {"", "", 0}, {nullptr, "", 1}};
    for (const auto& answer : answers)
    {
        s_Kept = answer.kept;
        // Emptied for each answer so the count belongs to that answer alone; s_Calls is left to
        // grow across the loop.
        s_NullReports.clear();
        EXPECT_EQ(answer.expected, storage->onDataSetConflictCallback(nullptr, "key", "mine", "theirs"));
        EXPECT_EQ(answer.reports, s_NullReports.size());
    }
    // Three entries for three answers; the call made before connecting added none.
    EXPECT_EQ(std::vector<std::string>(3, "key|mine|theirs"), s_Calls);
    s_Kept = "exported";
    // The plain export reaches onConflict and returns "exported", while the explicit one below
    // passes the resolver by and returns the base's empty text, though the resolver is still
    // connected.
    EXPECT_EQ("exported", taken(_Mln_Storage_OnDataSetConflictCallback(m_Storage, &m_Handle, "a", "b", "c")));
    EXPECT_EQ("", taken(_Mln_Storage_OnDataSetConflictCallbackSwigExplicitStorage(m_Storage, &m_Handle, "a", "b", "c")));
    // An empty value has to arrive as empty text: a null pointer would have been recorded as "get
    // level=<null>".
    _Mln_Storage_OnDataGetCallback(m_Storage, &m_Handle, "level", "");
    EXPECT_EQ("get level=", s_Calls.back());
}

TEST_F(StorageWrappers, OnlyTheFirstNullArgumentIsReported)
{
    // Both the id list and the key are null here, yet only the list, which comes first, appears in
    // the expected reports.
    _Mln_Storage_Get_1(m_Storage, nullptr, nullptr, &m_Handle, &m_Handle);
    _Mln_Storage_OnDataByAccountIdGetCallback(m_Storage, &m_Handle, nullptr, nullptr);
    _Mln_Storage_Set_1(m_Storage, "key", nullptr, &m_Handle, &m_Handle, &m_Handle);
    EXPECT_EQ(nullptr, _Mln_Storage_OnDataSetConflictCallback(m_Storage, &m_Handle, "a", nullptr, nullptr));
    EXPECT_EQ(nullptr, _Mln_new_Storage_0(nullptr, 0));
    // A valid address holding an empty shared pointer must give the same message as the null
    // address just before it.
    std::shared_ptr<mln::IdentitySessionBase> empty;
    EXPECT_EQ(nullptr, _Mln_new_Storage_1(&empty));
    const char* const session = "Attempt to dereference null std::shared_ptr< mln::IdentitySessionBase >";
    // Six calls give six reports, in call order; a second report from one call would make the list
    // too long.
    EXPECT_EQ((std::vector<std::string> {"std::vector< std::string > const & type is null", "null string",
                  "null string", "null string", session, session}),
        s_NullReports);
}
}

// Named, not anonymous: the test files share one jumbo unit.
namespace storage_exports_tests
{
using namespace mln::binding::testing;

// These must match the reported text exactly, down to spacing. In a row, checked pairs such a text
// with the name under which Object finds the live argument.
const char* const kSession = "Attempt to dereference null std::shared_ptr< mln::IdentitySessionBase >";
const char* const kIds = "std::vector< std::string > const & type is null";
const char* const kStringMap = "std::map< std::string,std::string,std::less< std::string > > const & type is null";

// The push-notification and storage exports, in declaration order.
const std::vector<ExportRow> kStorageExports = {
    MLN_EXPORT_ROW(_Mln_new_PushNotifications, checked(kSession, "session"), text()),
    MLN_EXPORT_ROW(_Mln_delete_PushNotifications, self("PushNotifications")),
    MLN_EXPORT_ROW(_Mln_PushNotifications_RegisterDevice, self("PushNotifications"), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_PushNotifications_UnregisterDevice, self("PushNotifications"), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_PushNotifications_NotificationClicked, self("PushNotifications"), text(), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_PushNotifications_GetDeviceToken, self("PushNotifications")),
    MLN_EXPORT_ROW(_Mln_PushNotifications_OnSuccessCallback, self("PushNotifications"), handle()),
    MLN_EXPORT_ROW(_Mln_PushNotifications_OnSuccessCallbackSwigExplicitPushNotifications, self("PushNotifications"), handle()),
    MLN_EXPORT_ROW(_Mln_PushNotifications_OnErrorCallback, self("PushNotifications"), handle(), value(), text()),
    MLN_EXPORT_ROW(_Mln_PushNotifications_OnErrorCallbackSwigExplicitPushNotifications, self("PushNotifications"), handle(), value(), text()),
    MLN_EXPORT_ROW(_Mln_PushNotifications_director_connect, self("PushNotifications"), value(), value()),
    MLN_EXPORT_ROW(_Mln_new_Storage_0, checked(kSession, "session"), value()),
    MLN_EXPORT_ROW(_Mln_new_Storage_1, checked(kSession, "session")),
    MLN_EXPORT_ROW(_Mln_delete_Storage, self("Storage")),
    MLN_EXPORT_ROW(_Mln_Storage_Set_0, self("Storage"), text(), text(), handle(), handle(), handle(), value()),
    MLN_EXPORT_ROW(_Mln_Storage_Set_1, self("Storage"), text(), text(), handle(), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Storage_Get_0, self("Storage"), text(), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Storage_Get_1, self("Storage"), checked(kIds, "ids"), text(), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Storage_director_connect, self("Storage"), value(), value(), value(), value(), value(), value()),
    MLN_EXPORT_ROW(_Mln_Storage_OnDataGetErrorCallback, self("Storage"), handle(), text(), value()),
    MLN_EXPORT_ROW(_Mln_Storage_OnDataGetErrorCallbackSwigExplicitStorage, self("Storage"), handle(), text(), value()),
    MLN_EXPORT_ROW(_Mln_Storage_OnDataByAccountIdGetCallback, self("Storage"), handle(), text(), checked(kStringMap, "string map")),
    MLN_EXPORT_ROW(_Mln_Storage_OnDataByAccountIdGetCallbackSwigExplicitStorage, self("Storage"), handle(), text(), checked(kStringMap, "string map")),
    MLN_EXPORT_ROW(_Mln_Storage_OnDataSetConflictCallback, self("Storage"), handle(), text(), text(), text()),
    MLN_EXPORT_ROW(_Mln_Storage_OnDataSetConflictCallbackSwigExplicitStorage, self("Storage"), handle(), text(), text(), text()),
    MLN_EXPORT_ROW(_Mln_Storage_OnDataGetCallback, self("Storage"), handle(), text(), text()),
    MLN_EXPORT_ROW(_Mln_Storage_OnDataGetCallbackSwigExplicitStorage, self("Storage"), handle(), text(), text()),
    MLN_EXPORT_ROW(_Mln_Storage_OnDataSetCallback, self("Storage"), handle(), text()),
    MLN_EXPORT_ROW(_Mln_Storage_OnDataSetCallbackSwigExplicitStorage, self("Storage"), handle(), text()),
    MLN_EXPORT_ROW(_Mln_Storage_OnDataSetFailedCallback, self("Storage"), handle(), text(), value()),
    MLN_EXPORT_ROW(_Mln_Storage_OnDataSetFailedCallbackSwigExplicitStorage, self("Storage"), handle(), text(), value()),
};

// Supplies live arguments by name. A row that uses a new name needs a matching branch in Object,
// or its test fails there.
class StorageExportTable : public ExportTableTest
{
protected:
    void TearDown() override
    {
        _Mln_delete_PushNotifications(m_Push);
        _Mln_delete_Storage(m_Storage);
        ExportTableTest::TearDown();
    }

    void* Object(const std::string& provider) override
    {
        if (provider == "session")
            return &m_Session;
        if (provider == "PushNotifications")
        {
            // Made on first request and then reused, so repeated requests within a test get the
            // same object and a test that never asks makes none.
            if (m_Push == nullptr)
                m_Push = _Mln_new_PushNotifications(&m_Session, "device");
            return m_Push;
        }
        if (provider == "Storage")
        {
            if (m_Storage == nullptr)
                m_Storage = _Mln_new_Storage_1(&m_Session);
            return m_Storage;
        }
        if (provider == "ids")
            return &m_Ids;
        if (provider == "string map")
            return &m_Values;
        // ADD_FAILURE marks the test as failed but does not leave the function, so a return is
        // still needed.
        ADD_FAILURE() << "no live " << provider << " in this table's fixture";
        return nullptr;
    }

private:
    std::shared_ptr<mln::IdentitySessionBase> m_Session = std::make_shared<mln::TestSession>();
    void* m_Push = nullptr;
    void* m_Storage = nullptr;
    // The list and the map hold one entry each, and their addresses are handed out directly, so
    // they must outlive the calls of the row.
    std::vector<std::string> m_Ids {"account"};
    std::map<std::string, std::string> m_Values {{"account", "value"}};
};

// Runs once per table row, so a failure names the export concerned through the suite's name
// function.
TEST_P(StorageExportTable, ChecksItsArgumentsInOrderAndReportsTheFirstNullOnce)
{
    CheckRow();
}

INSTANTIATE_TEST_SUITE_P(Storage, StorageExportTable, testing::ValuesIn(kStorageExports), ExportTableTest::Name);
}
