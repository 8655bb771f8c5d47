#pragma once

#include "Tools/Backend/Exchange.h"
#include "Tools/Backend/Faults.h"

#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace backend
{
// The services' routes and the one way every request goes: faults first, then the route's
// handler inside one database transaction (committed when it returns, rolled back when it
// throws), then the faults that change the answer.
class Router
{
public:
    using Handler = std::function<Response(Exchange&)>;

    Router(Database& database, Settings settings);

    // A route: `method` ("" any; "GET" takes HEAD too) and a pattern over the whole path. In
    // the pattern "{app}" stands for the app id of the services' app paths, compared with the
    // settings' client id (another app is answered 404); it must be the first capture.
    void Add(const std::string& method, const std::string& pattern, Handler handler);
    Response Serve(const Request& request, const std::string& baseUrl);

    Faults& GetFaults() { return m_Faults; }
    Database& GetDatabase() { return m_Database; }
    const Settings& GetSettings() const { return m_Settings; }

private:
    struct Route
    {
        std::string method;
        std::regex pattern;
        // The text every path the pattern matches starts with: most routes are passed by a
        // comparison, not a regular expression run.
        std::string prefix;
        bool app;
        Handler handler;
    };
    const Route* Find(Exchange& exchange) const;
    Response Dispatch(Exchange& exchange, const Route* route);

    Database& m_Database;
    Settings m_Settings;
    Faults m_Faults;
    std::vector<Route> m_Routes;
};

// Adds every service's routes (each service file's Register function, listed by the build).
void RegisterServices(Router& router);
}
