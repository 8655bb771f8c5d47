#pragma once

#include <exception>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

// The script side of the SDK's exports: the callbacks registered before the first call, the
// failures an export reported during the calling thread's last call, and the texts it returned.
namespace MlnBinding
{
// What an export reported, raised after the call.
class ArgumentError : public std::invalid_argument
{
public:
    ArgumentError(const std::string& message, std::string paramName)
        : std::invalid_argument(message), m_ParamName(std::move(paramName))
    {
    }
    const std::string& ParamName() const { return m_ParamName; }

private:
    std::string m_ParamName;
};

class ArgumentNullError : public ArgumentError
{
public:
    using ArgumentError::ArgumentError;
};

class ArgumentOutOfRangeError : public ArgumentError
{
public:
    using ArgumentError::ArgumentError;
};

// A member of a proxy whose native object was released.
class ObjectDisposedError : public std::logic_error
{
public:
    explicit ObjectDisposedError(const std::string& objectName)
        : std::logic_error("Cannot access a disposed object: " + objectName)
    {
    }
};

class MlnSdkPInvoke
{
public:
    // Registers the exception and string callbacks once; every proxy constructor calls it before
    // its first export, so that texts and failures have somewhere to go.
    static void Ensure();
    // The argument failures an export reports, each stored for the calling thread; a second one
    // of one call keeps the first inside it.
    static void SetPendingArgumentException(const char* message, const char* paramName);
    static void SetPendingArgumentNullException(const char* message, const char* paramName);
    static void SetPendingArgumentOutOfRangeException(const char* message, const char* paramName);
    // The export's text result as a string, its buffer freed; empty for null.
    static std::string TakeText(char* text);
    // A copy of the native map of text to text behind the address.
    static std::map<std::string, std::string> Dictionary(void* map);
    // The texts of the native vector behind the address.
    static std::vector<std::string> Texts(void* list);
};

// A failure stored on a thread that still held one; the new failure is nested inside it.
class ApplicationError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class MlnSdkPendingException
{
public:
    // Stores a failure for this thread. A thread that still holds one keeps it, and the
    // ApplicationError naming it is raised with `error` nested.
    static void Set(std::exception_ptr error);
    static bool IsPending();
    // Throws what an export reported on this thread, and clears it. A report that followed another
    // in one call is thrown with the earlier one nested (std::nested_exception), except the null
    // and out-of-range errors, whose message ends with the earlier one's.
    static void ThrowIfPending();
    // What ThrowIfPending would raise, taken from this thread without raising it; null when none.
    static std::exception_ptr Retrieve();
    static void Clear();
};
}
