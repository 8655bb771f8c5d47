#pragma once

#include "Tessel/lang/Object.h"

#include <string>

namespace pf
{

// Opens URLs and asks whether other programs are installed.
class Launcher : public lang::Object
{
public:
    bool openURL(const std::string& url);
    // Whether "<name>-<parameter>://open" (or "<name>://open" without a parameter) can be opened.
    bool canOpenProgram(const std::string& name, const std::string& parameter);
};

// The system's prompt asking the user to rate the app.
class RatingsPrompt
{
public:
    static bool isSupported();
    static void requestRatingsPrompt();
};

} // namespace pf
