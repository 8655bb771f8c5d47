#include "Scripts/Binding/MlnSdkProxy.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace MlnBinding
{
namespace
{
// A record proxy over a fake native object whose delete export counts.
int s_RecordsDeleted = 0;
void deleteFakeRecord(void*)
{
    ++s_RecordsDeleted;
}

class FakeRecord : public MlnSdkProxy<FakeRecord, &deleteFakeRecord>
{
public:
    static constexpr const char* kProxyName = "FakeRecord";
    FakeRecord(void* pointer, bool owns)
        : MlnSdkProxy(pointer, owns)
    {
    }
    FakeRecord(FakeRecord&&) noexcept = default;
    FakeRecord& operator=(FakeRecord&&) noexcept = default;
    void Use() const { CheckDisposed(); }
};

void* const kRecordNative = reinterpret_cast<void*>(0x10);
void* const kOtherRecordNative = reinterpret_cast<void*>(0x20);

// A record dropped by its last holder without Dispose frees what it owns, once, as a disposed
// one does; one that only views its object frees nothing, however it goes.
TEST(MlnSdkProxy, ARecordLeftToItsLastHolderFreesWhatItOwnsOnce)
{
    struct Case
    {
        const char* name;
        bool owns;
        void (*use)(std::unique_ptr<FakeRecord>& holder);
        int expectedDeletes;
    };
    const Case cases[] = {
        {"owning, dropped", true, [](std::unique_ptr<FakeRecord>&) {}, 1},
        {"owning, disposed then dropped", true, [](std::unique_ptr<FakeRecord>& holder) { holder->Dispose(); }, 1},
        {"owning, moved into another holder that is dropped", true,
            [](std::unique_ptr<FakeRecord>& holder) { auto other = std::make_unique<FakeRecord>(std::move(*holder)); }, 1},
        {"borrowing, dropped", false, [](std::unique_ptr<FakeRecord>&) {}, 0},
        {"borrowing, disposed then dropped", false, [](std::unique_ptr<FakeRecord>& holder) { holder->Dispose(); }, 0},
    };
    for (const Case& test : cases)
    {
        s_RecordsDeleted = 0;
        auto holder = std::make_unique<FakeRecord>(kRecordNative, test.owns);
        test.use(holder);
        holder.reset();
        EXPECT_EQ(test.expectedDeletes, s_RecordsDeleted) << test.name;
    }
}

// Disposed, an owning or a borrowing record reads as address 0 and refuses its members by its
// class's name; a second Dispose frees nothing more, and only the owning one ever freed.
TEST(MlnSdkProxy, ADisposedRecordReadsAsNoAddressAndRefusesItsMembers)
{
    EXPECT_EQ(nullptr, FakeRecord::GetNativePtr(nullptr));
    for (const bool owns : {true, false})
    {
        s_RecordsDeleted = 0;
        FakeRecord record(kRecordNative, owns);
        record.Dispose();
        record.Dispose();
        EXPECT_EQ(owns ? 1 : 0, s_RecordsDeleted) << owns;
        EXPECT_EQ(nullptr, FakeRecord::GetNativePtr(&record)) << owns;
        try
        {
            record.Use();
            ADD_FAILURE() << "a disposed record was used";
        }
        catch (const ObjectDisposedError& error)
        {
            EXPECT_NE(std::string::npos, std::string(error.what()).find("FakeRecord")) << error.what();
        }
    }
    EXPECT_EQ(0, s_RecordsDeleted);
}

// A record given another's object frees the one it held at once and the new one when it goes.
TEST(MlnSdkProxy, ARecordAssignedOverFreesItsFormerObject)
{
    s_RecordsDeleted = 0;
    {
        FakeRecord record(kRecordNative, true);
        record = FakeRecord(kOtherRecordNative, true);
        EXPECT_EQ(1, s_RecordsDeleted);
        EXPECT_EQ(kOtherRecordNative, FakeRecord::GetNativePtr(&record));
        record.Use();
    }
    EXPECT_EQ(2, s_RecordsDeleted);
}
}
}
