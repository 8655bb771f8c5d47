/*
 * Keeps a fixed table of start-up callbacks and runs it forwards to initialize and backwards to
 * clean up. Registration only appends and removal may shuffle, so both runs sort the table first.
 * The initialized flag makes repeated initialization runs skip finished entries until a clean-up
 * run resets it.
 */
#include "Runtime/Misc/RuntimeInitializeAndCleanup.h"

#include "Platform/Core/Process.h"
#include "Runtime/Allocator/LowLevelLog.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cstdio>

namespace
{
struct StartupEntry
{
    int order;
    void* userData;
    RegisterRuntimeInitializeAndCleanup::CallbackFunction initialize;
    RegisterRuntimeInitializeAndCleanup::CallbackFunction cleanup;
    uint64_t registrationNumber;
    bool initialized;
};

// Zero-initialized static storage: usable before any constructor runs.
struct StartupTable
{
    StartupEntry entries[RegisterRuntimeInitializeAndCleanup::kMaxEntries];
    int count;
    uint64_t counter;
};

StartupTable s_Table;

// Equal orders run in registration order, so start-up does not depend on how the table
// was shuffled by earlier unregistrations.
void SortTable()
{
    std::sort(s_Table.entries, s_Table.entries + s_Table.count,
        [](const StartupEntry& a, const StartupEntry& b) {
            return a.order != b.order ? a.order < b.order : a.registrationNumber < b.registrationNumber;
        });
}
}

RegisterRuntimeInitializeAndCleanup::RegisterRuntimeInitializeAndCleanup(CallbackFunction initialize, CallbackFunction cleanup, int order, void* userData)
    : m_RegistrationNumber(Register(initialize, cleanup, order, userData))
{
}

RegisterRuntimeInitializeAndCleanup::~RegisterRuntimeInitializeAndCleanup()
{
    Unregister(m_RegistrationNumber);
}

uint64_t RegisterRuntimeInitializeAndCleanup::Register(CallbackFunction initialize, CallbackFunction cleanup, int order, void* userData)
{
    if (s_Table.count >= kMaxEntries)
    {
        // Formatted on the stack: this can run during static initialization.
        char message[160];
        snprintf(message, sizeof(message), "RegisterRuntimeInitializeAndCleanup::Register has reached the limit %d MaxLimit %d", s_Table.count, kMaxEntries);
        LowLevelLog(message, __LINE__, kLogModeError);
        plat::Exit(-1);
    }
    StartupEntry& entry = s_Table.entries[s_Table.count++];
    entry.order = order;
    entry.userData = userData;
    entry.initialize = initialize;
    entry.cleanup = cleanup;
    // The counter only rises, so a number is not handed out again after its entry is removed. The
    // first number is 0, which therefore can't serve as "no registration".
    entry.registrationNumber = s_Table.counter++;
    entry.initialized = false;
    return entry.registrationNumber;
}

void RegisterRuntimeInitializeAndCleanup::Unregister(uint64_t registrationNumber)
{
    for (int i = 0; i < s_Table.count; ++i)
    {
        if (s_Table.entries[i].registrationNumber == registrationNumber)
        {
            // The last entry fills the gap: removing A from A, B, C leaves C, B, and the next sort
            // puts them right. An unknown number changes nothing.
            s_Table.entries[i] = s_Table.entries[s_Table.count - 1];
            --s_Table.count;
            return;
        }
    }
}

void RegisterRuntimeInitializeAndCleanup::RunInitializations()
{
    SortTable();
    // The count is re-read on every step: an initializer may register further entries,
    // which are appended and initialized in this same run.
    for (int i = 0; i < s_Table.count; ++i)
    {
        StartupEntry& entry = s_Table.entries[i];
        // Entries added during the run are not sorted in: one of order -100 registered by an
        // initializer of order 10 runs after it, and takes its sorted place at the next sort.
        if (entry.initialize != nullptr && !entry.initialized)
        {
            CallbackFunction initialize = entry.initialize;
            void* userData = entry.userData;
            initialize(userData);
            s_Table.entries[i].initialized = true;
        }
    }
}

void RegisterRuntimeInitializeAndCleanup::RunCleanups()
{
    SortTable();
    const int count = s_Table.count;
    for (int i = count - 1; i >= 0; --i)
    {
        StartupEntry& entry = s_Table.entries[i];
        // The flag is not consulted, so a clean-up is called even when its initializer never ran,
        // and has to cope with that.
        if (entry.cleanup != nullptr)
            entry.cleanup(entry.userData);
        // Reset for entries without a clean-up too, so the next initialization run calls their
        // initializers again.
        s_Table.entries[i].initialized = false;
    }
}

int RegisterRuntimeInitializeAndCleanup::GetEntryCount()
{
    return s_Table.count;
}
