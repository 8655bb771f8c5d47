#pragma once

#include <map>
#include <string>

#include "Platform/ScriptRuntime/CorlibClasses.h"

// The cloud SDK's privacy web page as its script binding offers it: opened in a language with
// a dictionary of texts. The SDK's native export is not on this machine; a service holder
// that has a page installs a subclass of its own.
namespace Cobblecart
{
class PrivacyWeb
{
public:
    using Parameters = std::map<std::string, std::string>;
    virtual ~PrivacyWeb() = default;
    void Open(System::String* language, const Parameters& parameters) { OpenNative(language != nullptr ? language->ToUtf8() : std::string(), parameters); }

protected:
    virtual void OpenNative(const std::string& language, const Parameters& parameters) = 0;
};
}
