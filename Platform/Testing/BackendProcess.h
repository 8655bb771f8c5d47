#pragma once

#include "Platform/Testing/LocalHttpServer.h"
#include "Tools/Backend/Database.h"
#include "Tools/Backend/Faults.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace plat::testing
{
// The local backend program (cobble-backend) run for a test program: started with a fresh
// database folder, reached over real HTTP, stopped by its PID. Its database can be read while
// it runs and after it stopped (OpenDatabase). The program is found as Tools/Backend/
// cobble-backend in a folder above the test program (COBBLE_BACKEND names it instead).
class BackendProcess
{
public:
    // Starts it in a new temporary folder (removed with the object).
    BackendProcess();
    // Starts it on the database of `folder` (made when missing, kept after the object), so that
    // the phases of a restart in processes of their own share one backend state.
    explicit BackendProcess(const std::string& folder);
    // Starts it in a new temporary folder with more of its options (such as "--documents FILE").
    explicit BackendProcess(std::vector<std::string> options);
    ~BackendProcess();
    BackendProcess(const BackendProcess&) = delete;
    BackendProcess& operator=(const BackendProcess&) = delete;

    // The program's one backend, started at the first call; stopped by BackendEnvironment or at
    // the program's end.
    static BackendProcess& Shared();
    static void StopShared();

    // Ends the process (SIGTERM, then waits); its folder and database stay.
    void Stop();
    // Starts it again on the same folder and database (a new port).
    void Start();
    bool Running() const { return m_Pid > 0; }
    pid_t Pid() const { return m_Pid; }

    const std::string& Url() const { return m_Url; }
    const std::string& Folder() const { return m_Folder; }
    std::string DatabaseFile() const { return m_Folder + "/backend.sqlite"; }
    // A connection of the test's own to the backend's database file.
    std::unique_ptr<backend::Database> OpenDatabase() const;

    // A control request ("/_backend/" + `what`) with a JSON body; a refusal fails the test.
    void Control(const std::string& method, const std::string& what, const backend::json& body);
    void AddFault(const backend::Fault& fault);
    // Every request the backend answered since it started (it records them for tests).
    std::vector<LocalHttpServer::Request> Requests();

private:
    std::string m_Folder;
    std::string m_Url;
    std::string m_ControlToken;
    std::vector<std::string> m_Options;
    pid_t m_Pid = -1;
    bool m_OwnsFolder = true;
};

// A GoogleTest environment that stops the program's shared backend after the last test.
class BackendEnvironment : public ::testing::Environment
{
public:
    void TearDown() override { BackendProcess::StopShared(); }
};
}
