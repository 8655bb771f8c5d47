// The native side of the web request script API: each script object keeps its native
// object's address in its first field; every instance member resolves it first.
#include "Modules/ZizavWebRequest/Public/WebRequestBindings.h"

#include "Modules/ZizavWebRequest/Public/DownloadHandler.h"
#include "Modules/ZizavWebRequest/Public/DownloadHandlerAssetBundle.h"
#include "Modules/ZizavWebRequest/Public/HeaderHelper.h"
#include "Modules/ZizavWebRequest/Public/UploadHandler.h"
#include "Modules/ZizavWebRequest/Public/WebRequestError.h"
#include "Modules/ZizavWebRequest/Public/WebRequestScriptClasses.h"
#include "Modules/ZizavWebRequest/Public/ZizavWebRequest.h"
#include "Platform/ScriptRuntime/Layout.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"

#include <cstring>

namespace
{
// Answers a reference to the field, so the same helper reads the native address and stores it in a
// new wrapper. The object must not be null: the offset is added without a check.
void*& NativeField(ScriptingObjectPtr object)
{
    return *reinterpret_cast<void**>(reinterpret_cast<char*>(object) + plat::do2rur::layout::kFirstFieldOffset);
}

// Null for a null script object as well as for one whose field is null. The cast from void*
// adjusts nothing, so a handler stored as its derived class and read back as its base needs that
// base at the same address.
template<class T>
T* NativeOrNull(ScriptingObjectPtr object)
{
    return object != nullptr ? static_cast<T*>(NativeField(object)) : nullptr;
}

// Turns a missing native object into a script exception. The raise must not return, since the next
// step dereferences the pointer; that is why callers use the result unchecked.
template<class T>
T& Self(ScriptingObjectPtr self)
{
    T* native = NativeOrNull<T>(self);
    if (native == nullptr)
        Scripting::RaiseArgumentNullException("_zizav_self");
    return *native;
}

// The length is passed along, so the script string does not depend on where the first NUL stands.
ScriptingStringPtr ToScriptString(const EngineString& text)
{
    return scripting_string_new_len(text.c_str(), std::int32_t(text.size()));
}

// A null script string becomes an empty text, so callers can take c_str() without a check of their
// own.
EngineString ToEngineString(ScriptingStringPtr text)
{
    return text != nullptr ? scripting_string_to_engine_string(text) : EngineString(kMemWebRequest);
}

// ZizavWebRequest
void* ZizavWebRequest_Create()
{
    return ZizavWebRequest::Create();
}
// Gives up a reference but leaves the address in the script object's field; the script side has to
// clear it before another call resolves it.
void ZizavWebRequest_Release(ScriptingObjectPtr self)
{
    Self<ZizavWebRequest>(self).Release();
}
// Starts the request and wraps the native operation in a new script object. A request that was
// already sent raises an exception, an abort during the start answers null, and any other failure
// raises its error text.
ScriptingObjectPtr ZizavWebRequest_BeginWebRequest(ScriptingObjectPtr self)
{
    ZizavWebRequest& request = Self<ZizavWebRequest>(self);
    if (!request.IsModifiable())
        Scripting::RaiseInvalidOperationException("ZizavWebRequest has already been sent; cannot begin sending the request again");
    std::int32_t code = 0;
    ZizavWebRequestAsyncOperation* operation = request.BeginWebRequest(&code);
    if (operation == nullptr)
    {
        // An aborted start is not an error to the script: it gets null instead of an exception.
        if (code == kWebErrorAborted)
            return nullptr;
        // Codes outside 2 to 39 have no text; the empty string keeps a null pointer away from the
        // %s.
        const char* text = GetWebErrorString(code);
        Scripting::RaiseInvalidOperationException("%s", text != nullptr ? text : "");
    }
    ScriptingClassPtr klass = GetWebRequestScriptClasses().zizavWebRequestAsyncOperation;
    if (klass == nullptr)
    {
        // Without the class there is no wrapper to hold the operation, so its reference is given
        // up here.
        operation->Release();
        return nullptr;
    }
    ScriptingObjectPtr wrapper = scripting_object_new(klass);
    // The address goes in before SetScriptWrapper, so that whoever gets the wrapper from the
    // operation finds it already resolvable.
    NativeField(wrapper) = operation;
    // The completion event is raised through the core operation class; only its subclasses
    // may receive it.
    ScriptingClassPtr core = FindClass("ZizavEngine.CoreModule.dll", "ZizavEngine", "AsyncOperation");
    if (core != nullptr && scripting_class_is_subclass_of(klass, core))
        operation->SetScriptWrapper(wrapper);
    return wrapper;
}
void ZizavWebRequest_Abort(ScriptingObjectPtr self)
{
    Self<ZizavWebRequest>(self).Abort();
}
std::int32_t ZizavWebRequest_SetMethod(ScriptingObjectPtr self, std::int32_t method)
{
    return Self<ZizavWebRequest>(self).SetMethod(method);
}
std::int32_t ZizavWebRequest_SetCustomMethod(ScriptingObjectPtr self, ScriptingStringPtr verb)
{
    // The converted text is a named local because both the length check and the call below read
    // its buffer.
    ZizavWebRequest& request = Self<ZizavWebRequest>(self);
    const EngineString text = ToEngineString(verb);
    // A NUL would cut the verb short as a C string: refused like any other non-token byte.
    if (std::strlen(text.c_str()) != text.size())
        return request.IsModifiable() ? kWebErrorInvalidMethod : kWebErrorCannotModifyRequest;
    return request.SetCustomMethod(text.c_str());
}
std::int32_t ZizavWebRequest_GetError(ScriptingObjectPtr self)
{
    return Self<ZizavWebRequest>(self).GetError();
}
ScriptingStringPtr ZizavWebRequest_GetUrl(ScriptingObjectPtr self)
{
    return ToScriptString(Self<ZizavWebRequest>(self).GetUrl());
}
std::int32_t ZizavWebRequest_SetUrl(ScriptingObjectPtr self, ScriptingStringPtr url)
{
    ZizavWebRequest& request = Self<ZizavWebRequest>(self);
    // The converted text dies at the end of this statement, so the pointer is good for the length
    // of the call only.
    return request.SetUrl(ToEngineString(url).c_str());
}
std::int64_t ZizavWebRequest_get_responseCode(ScriptingObjectPtr self)
{
    return Self<ZizavWebRequest>(self).GetResponseCode();
}
float ZizavWebRequest_GetUploadProgress(ScriptingObjectPtr self)
{
    return Self<ZizavWebRequest>(self).GetUploadProgress();
}
float ZizavWebRequest_GetDownloadProgress(ScriptingObjectPtr self)
{
    return Self<ZizavWebRequest>(self).GetDownloadProgress();
}
bool ZizavWebRequest_IsExecuting(ScriptingObjectPtr self)
{
    return Self<ZizavWebRequest>(self).IsExecuting();
}
bool ZizavWebRequest_get_isModifiable(ScriptingObjectPtr self)
{
    return Self<ZizavWebRequest>(self).IsModifiable();
}
bool ZizavWebRequest_get_isDone(ScriptingObjectPtr self)
{
    return Self<ZizavWebRequest>(self).IsDone();
}
bool ZizavWebRequest_get_isNetworkError(ScriptingObjectPtr self)
{
    return Self<ZizavWebRequest>(self).IsNetworkError();
}
bool ZizavWebRequest_get_isHttpError(ScriptingObjectPtr self)
{
    return Self<ZizavWebRequest>(self).IsHttpError();
}
std::int32_t ZizavWebRequest_SetChunked(ScriptingObjectPtr self, bool chunked)
{
    return Self<ZizavWebRequest>(self).SetChunked(chunked);
}
std::int32_t ZizavWebRequest_SetMaximumResponseLength(ScriptingObjectPtr self, std::uint64_t bytes)
{
    return Self<ZizavWebRequest>(self).SetMaximumResponseLength(bytes);
}
// Refusals have an order: a sent request first (31), then a NUL in the name (32), then a NUL in
// the value; the remaining rules are left to the request itself.
std::int32_t ZizavWebRequest_InternalSetRequestHeader(ScriptingObjectPtr self, ScriptingStringPtr name, ScriptingStringPtr value)
{
    ZizavWebRequest& request = Self<ZizavWebRequest>(self);
    // Checked before the texts, so a request that was already sent answers 31 even when the name
    // is malformed too.
    if (!request.IsModifiable())
        return kWebErrorCannotModifyRequest;
    const EngineString nameText = ToEngineString(name);
    const EngineString valueText = ToEngineString(value);
    // A NUL is a byte outside the allowed ranges; passed on as a C string it would cut the text
    // short and the shortened header would be sent instead of refused.
    if (std::strlen(nameText.c_str()) != nameText.size())
        return kWebErrorHeaderNameContainsInvalidCharacters;
    if (std::strlen(valueText.c_str()) != valueText.size())
    {
        // The name is tried with an empty value so that a bad name wins over a bad value: "Bad
        // Name" with a NUL in its value answers 32, "X-Token" with the same value 33. Any other
        // refusal of the name still ends as 33.
        const std::int32_t nameRefused = ValidateRequestHeader(nameText.c_str(), "");
        return nameRefused == kWebErrorHeaderNameContainsInvalidCharacters ? nameRefused : kWebErrorHeaderValueContainsInvalidCharacters;
    }
    return request.InternalSetRequestHeader(nameText.c_str(), valueText.c_str());
}
std::int32_t ZizavWebRequest_SetUploadHandler(ScriptingObjectPtr self, ScriptingObjectPtr handler)
{
    // A null script object and one without a native handler both arrive as null; neither raises an
    // exception here, unlike a missing request.
    return Self<ZizavWebRequest>(self).SetUploadHandler(NativeOrNull<UploadHandler>(handler));
}
std::int32_t ZizavWebRequest_SetDownloadHandler(ScriptingObjectPtr self, ScriptingObjectPtr handler)
{
    return Self<ZizavWebRequest>(self).SetDownloadHandler(NativeOrNull<DownloadHandler>(handler));
}
// Needs no request object. Codes without a text, such as 0, 1 or 40, give a null string, which a
// script can tell from an empty one.
ScriptingStringPtr ZizavWebRequest_GetWebErrorString(std::int32_t code)
{
    const char* text = GetWebErrorString(code);
    return text != nullptr ? scripting_string_new(text) : nullptr;
}

// Download handlers
void DownloadHandler_Release(ScriptingObjectPtr self)
{
    Self<DownloadHandler>(self).Release();
}
ScriptingStringPtr DownloadHandler_GetContentType(ScriptingObjectPtr self)
{
    return ToScriptString(Self<DownloadHandler>(self).GetContentType());
}
// Copies the body into a new script array, so the script's bytes do not change with the handler's
// buffer. A missing handler raises its own message, which is why Self is not used.
ScriptingArrayPtr DownloadHandler_InternalGetByteArray(ScriptingObjectPtr handlerObject)
{
    DownloadHandler* handler = NativeOrNull<DownloadHandler>(handlerObject);
    if (handler == nullptr)
        Scripting::RaiseNullException("DownloadHandler has already been destroyed");
    ScriptingClassPtr byteClass = scripting_class_from_name(scripting_get_corlib(), "System", "Byte");
    const std::uint32_t size = handler->GetDataSize();
    const std::uint8_t* data = handler->GetData();
    // Size and pointer must both be there; otherwise the length is 0 and the script gets an empty
    // array, not null. The copy is then skipped, as there may be no source to read.
    const std::uintptr_t length = size != 0 && data != nullptr ? size : 0;
    ScriptingArrayPtr array = scripting_array_new(byteClass, 1, length);
    if (length != 0)
        std::memcpy(scripting_array_element_ptr(array, 1, 0), data, length);
    return array;
}
void* DownloadHandlerBuffer_Create(ScriptingObjectPtr scriptObject)
{
    return DownloadHandlerBuffer::Create(scriptObject);
}
ScriptingObjectPtr DownloadHandlerAssetBundle_get_assetBundle(ScriptingObjectPtr self)
{
    // The field is read as the base class and the real type checked at run time: a handler of
    // another kind answers null instead of being read as an asset bundle handler.
    auto* handler = dynamic_cast<DownloadHandlerAssetBundle*>(&Self<DownloadHandler>(self));
    return handler != nullptr ? Scripting::ScriptingWrapperFor(handler->GetAssetBundle()) : nullptr;
}

// Upload handlers
void UploadHandler_Release(ScriptingObjectPtr self)
{
    Self<UploadHandler>(self).Release();
}
// The bytes are copied while the handler is built, so the script array is needed for this call
// only. A null and an empty array both give a handler without data.
void* UploadHandlerRaw_Create(ScriptingObjectPtr scriptObject, ScriptingArrayPtr data)
{
    const std::uintptr_t length = data != nullptr ? scripting_array_length(data) : 0;
    // An empty array has no first element, so its address is not asked for.
    const void* bytes = length != 0 ? scripting_array_element_ptr(data, 1, 0) : nullptr;
    return UploadHandlerRaw::Create(scriptObject, bytes, std::uint32_t(length));
}
void UploadHandlerRaw_InternalSetContentType(ScriptingObjectPtr self, ScriptingStringPtr contentType)
{
    UploadHandler& handler = Self<UploadHandler>(self);
    // A null content type is stored as an empty one.
    handler.SetContentType(ToEngineString(contentType).c_str());
}
}

// Binds each function to the script method it serves. Script classes can reach these functions
// only through this table, so it must run before the first request or handler is made.
void RegisterWebRequestInternalCalls()
{
// Builds both names from the same two words: (UploadHandler, Release) ties
// "ZizavEngine.Networking.UploadHandler::Release" to UploadHandler_Release. Renaming a function
// therefore renames the script method it answers for. The cast drops the signature, so the
// compiler does not notice when parameters differ from the script's declaration.
#define WEBREQUEST_ICALL(Class, Name) \
    scripting_add_internal_call("ZizavEngine.Networking." #Class "::" #Name, reinterpret_cast<const void*>(&Class##_##Name))
    WEBREQUEST_ICALL(ZizavWebRequest, Create);
    WEBREQUEST_ICALL(ZizavWebRequest, Release);
    WEBREQUEST_ICALL(ZizavWebRequest, BeginWebRequest);
    WEBREQUEST_ICALL(ZizavWebRequest, Abort);
    WEBREQUEST_ICALL(ZizavWebRequest, SetMethod);
    WEBREQUEST_ICALL(ZizavWebRequest, SetCustomMethod);
    WEBREQUEST_ICALL(ZizavWebRequest, GetError);
    WEBREQUEST_ICALL(ZizavWebRequest, GetUrl);
    WEBREQUEST_ICALL(ZizavWebRequest, SetUrl);
    WEBREQUEST_ICALL(ZizavWebRequest, get_responseCode);
    WEBREQUEST_ICALL(ZizavWebRequest, GetUploadProgress);
    WEBREQUEST_ICALL(ZizavWebRequest, GetDownloadProgress);
    WEBREQUEST_ICALL(ZizavWebRequest, IsExecuting);
    WEBREQUEST_ICALL(ZizavWebRequest, get_isModifiable);
    WEBREQUEST_ICALL(ZizavWebRequest, get_isDone);
    WEBREQUEST_ICALL(ZizavWebRequest, get_isNetworkError);
    WEBREQUEST_ICALL(ZizavWebRequest, get_isHttpError);
    WEBREQUEST_ICALL(ZizavWebRequest, SetChunked);
    WEBREQUEST_ICALL(ZizavWebRequest, SetMaximumResponseLength);
    WEBREQUEST_ICALL(ZizavWebRequest, InternalSetRequestHeader);
    WEBREQUEST_ICALL(ZizavWebRequest, SetUploadHandler);
    WEBREQUEST_ICALL(ZizavWebRequest, SetDownloadHandler);
    WEBREQUEST_ICALL(ZizavWebRequest, GetWebErrorString);
    WEBREQUEST_ICALL(DownloadHandler, Release);
    WEBREQUEST_ICALL(DownloadHandler, GetContentType);
    WEBREQUEST_ICALL(DownloadHandler, InternalGetByteArray);
    WEBREQUEST_ICALL(DownloadHandlerBuffer, Create);
    WEBREQUEST_ICALL(DownloadHandlerAssetBundle, get_assetBundle);
    WEBREQUEST_ICALL(UploadHandler, Release);
    WEBREQUEST_ICALL(UploadHandlerRaw, Create);
    WEBREQUEST_ICALL(UploadHandlerRaw, InternalSetContentType);
#undef WEBREQUEST_ICALL
}
