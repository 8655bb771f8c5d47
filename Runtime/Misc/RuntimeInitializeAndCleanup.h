#pragma once

#include <cstdint>

// The start-up registration table: (order, initialize, clean-up, user data) entries that
// static registration objects fill before main. RunInitializations runs them by ascending
// order at engine start; RunCleanups runs the clean-ups in the reverse order at engine end.
// Entries of equal order run in no fixed order. The table is static storage and allocates
// nothing, so it may be used during static initialization.
class RegisterRuntimeInitializeAndCleanup
{
public:
    using CallbackFunction = void (*)(void* userData);

    static constexpr int kMaxEntries = 700;

    // Registers at construction and removes the entry again at destruction (process exit).
    RegisterRuntimeInitializeAndCleanup(CallbackFunction initialize, CallbackFunction cleanup, int order, void* userData = nullptr);
    ~RegisterRuntimeInitializeAndCleanup();

    RegisterRuntimeInitializeAndCleanup(const RegisterRuntimeInitializeAndCleanup&) = delete;
    RegisterRuntimeInitializeAndCleanup& operator=(const RegisterRuntimeInitializeAndCleanup&) = delete;

    // Appends an entry and returns its registration number. A full table is fatal: the limit
    // message is logged and the process ends with exit code -1.
    static uint64_t Register(CallbackFunction initialize, CallbackFunction cleanup, int order, void* userData);
    static void Unregister(uint64_t registrationNumber);

    // Initializes every entry not initialized yet, including entries registered meanwhile.
    static void RunInitializations();
    // Calls every clean-up, last entry first, and marks all entries not initialized.
    static void RunCleanups();

    static int GetEntryCount();

private:
    uint64_t m_RegistrationNumber;
};
