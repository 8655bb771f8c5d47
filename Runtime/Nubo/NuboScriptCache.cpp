/*
 * Builds, per script class, a table of the methods the engine calls by name, and shares it between
 * the users of the class through a counted registry. The table has the fixed slots first and then
 * one entry per registered message; a method with an unsuitable signature is logged and its entry
 * stays null. Building starts from one numbered set of wanted names, so each class and its bases
 * are walked once. The registry holds one reference of its own, and a release that leaves just
 * that one takes the record out and frees it. A separate lookup cache, keyed by class and name
 * hash, serves searches for other method names.
 */
#include "Runtime/Nubo/NuboScriptCache.h"

#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/RuntimeTypeInfo.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Nubo/fields/ScriptFieldSerialization.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Nubo/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"

#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace
{

// Script errors of the cache are errors against the context object.
constexpr uint32_t kScriptCacheErrorMode = 0x804;

// One fixed entry of the method table. A null name marks an empty slot; a null checker means the
// standard rule, no parameters and no coroutine.
struct MethodSlot
{
    const char* name;
    ScriptMethodChecker checker;
};

// Declared ahead because the table below takes their addresses.
ScriptingMethodPtr CheckOnRenderImage(ScriptingMethodPtr method, ScriptingClassPtr klass, Object* context);
ScriptingMethodPtr CheckOnSerializeNetworkView(ScriptingMethodPtr method, ScriptingClassPtr klass, Object* context);
ScriptingMethodPtr CheckOnNetworkInstantiate(ScriptingMethodPtr method, ScriptingClassPtr klass, Object* context);
ScriptingMethodPtr CheckOnAudioFilterRead(ScriptingMethodPtr method, ScriptingClassPtr klass, Object* context);

// The position here is the index into a cache's methods, so the order must match the method
// constants. Start and Main stand twice: a plain method fills both of its slots, while one
// returning an enumerator fills just the kMethodStart or kMethodMain slot. The empty entries at
// the end can be filled by RegisterScriptMethodSlot.
MethodSlot s_MethodSlots[kFixedMethodCount] = {
    {"Update", nullptr},
    {"LateUpdate", nullptr},
    {"FixedUpdate", nullptr},
    {"Awake", nullptr},
    {"__internalAwake", nullptr},
    {"Start", nullptr},
    {"Main", nullptr},
    {"OnRenderObject", nullptr},
    {"OnEnable", nullptr},
    {"OnDisable", nullptr},
    {"OnDisableINTERNAL", nullptr},
    {"Start", nullptr},
    {"Main", nullptr},
    {"OnRenderImage", &CheckOnRenderImage},
    {"OnDrawGizmos", nullptr},
    {"OnGUI", nullptr},
    {"OnValidate", nullptr},
    {"OnSerializeNetworkView", &CheckOnSerializeNetworkView},
    {"OnNetworkInstantiate", &CheckOnNetworkInstantiate},
    {"OnDestroy", nullptr},
    {"OnAudioFilterRead", &CheckOnAudioFilterRead},
    {"OnDidApplyAnimationProperties", nullptr},
    {nullptr, nullptr},
    {nullptr, nullptr},
    {nullptr, nullptr},
    {nullptr, nullptr},
    {nullptr, nullptr},
    {nullptr, nullptr},
    {nullptr, nullptr},
};

// Bumped by every slot registration: the wanted names are made again after one.
std::atomic<uint32_t> s_MethodSlotsVersion {0};

// The names a class's method table looks for, each numbered once: the fixed entries' and those of
// the registered messages sent to scripts. A class's methods are looked up in it, instead of
// every method of the class and its bases going into a map of its own that each entry then
// searched. Made again once a slot or a message was registered since.
struct WantedMethodNames
{
    // The keys are views, not copies: the strings of the slots and messages must outlive this
    // table.
    std::unordered_map<std::string_view, int32_t> numbers;
    // -1 for a slot without a name.
    int32_t slotNumbers[kFixedMethodCount];
    // Per registered message: its name's number, -1 when it is not sent to scripts.
    std::vector<int32_t> messageNumbers;
    // With messageCount, tells whether the table is still current; the messages are compared by
    // their count.
    uint32_t slotsVersion = 0;
    size_t messageCount = 0;
};

std::shared_ptr<const WantedMethodNames> MakeWantedMethodNames(uint32_t slotsVersion, const dynamic_array<MessageIdentifier*>& messages)
{
    auto wanted = std::make_shared<WantedMethodNames>();
    wanted->slotsVersion = slotsVersion;
    wanted->messageCount = messages.size();
    // A name already present keeps its first number, since emplace does not replace it. With the
    // initial slots, the first Start gets 5 and Main 6; the second pair gets 5 and 6 again, and
    // OnRenderImage follows with 11.
    auto number = [&](const char* name) { return wanted->numbers.emplace(name, static_cast<int32_t>(wanted->numbers.size())).first->second; };
    for (int i = 0; i < kFixedMethodCount; ++i)
        wanted->slotNumbers[i] = s_MethodSlots[i].name != nullptr ? number(s_MethodSlots[i].name) : -1;
    wanted->messageNumbers.reserve(messages.size());
    for (size_t n = 0; n < messages.size(); ++n)
        wanted->messageNumbers.push_back((messages[n]->options & MessageIdentifier::kSendToScripts) != 0 ? number(messages[n]->messageName) : -1);
    return wanted;
}

// Main and loading thread: each build keeps the names it started with.
std::shared_ptr<const WantedMethodNames> CurrentWantedMethodNames()
{
    static std::mutex mutex;
    static std::shared_ptr<const WantedMethodNames> current;
    const dynamic_array<MessageIdentifier*>& messages = GetRegisteredMessages();
    // Read before the names are made: a slot registered in the meantime raises the version past
    // the one stored, so the next call makes the table again.
    const uint32_t version = s_MethodSlotsVersion.load(std::memory_order_acquire);
    std::lock_guard<std::mutex> lock(mutex);
    if (current == nullptr || current->slotsVersion != version || current->messageCount != messages.size())
        current = MakeWantedMethodNames(version, messages);
    return current;
}

// The registry of the scripting manager: key (NOT of the class handle) to cache. The main
// thread and the loading thread (scripts of a scene loaded in the background) both use it.
std::map<uintptr_t, NuboScriptCache*>& Registry()
{
    static std::map<uintptr_t, NuboScriptCache*> registry;
    return registry;
}

std::mutex& RegistryMutex()
{
    static std::mutex mutex;
    return mutex;
}

int32_t ContextID(Object* context)
{
    // 0 stands for no context object.
    return context != nullptr ? context->GetInstanceID() : 0;
}

void LogScriptCacheError(const EngineString& message, Object* context)
{
    LogString(message.c_str(), 0, "Runtime/Nubo/NuboScriptCache", __LINE__, kScriptCacheErrorMode, ContextID(context));
}

ScriptingClassPtr ParameterClass(ScriptingMethodPtr method, int index)
{
    return scripting_class_from_type(scripting_method_get_param(method, index));
}

// Each parameter must be System.Object or a class the expected class derives from.
ScriptingMethodPtr CheckMethodParameters(ScriptingMethodPtr method, ScriptingClassPtr klass, const ScriptingClassPtr* expected,
    const char* const* expectedNames, int count, Object* context)
{
    const int parameters = scripting_method_get_param_count(method);
    const char* className = scripting_class_get_name(klass);
    const char* methodName = scripting_method_get_name(method);
    // The count is tested first, so the loop below can read a parameter for each expected class.
    if (parameters != count)
    {
        LogScriptCacheError(Format("Script error (%s): %s.\n", className, methodName) +
                                Format("%sThe function must have exactly %i parameters.\n%s", "", count, "The function will be ignored."),
            context);
        return nullptr;
    }
    for (int i = 0; i < count; ++i)
    {
        ScriptingClassPtr parameter = ParameterClass(method, i);
        // The test runs from the expected class to the parameter: a value of the expected class
        // fits a parameter of one of its bases, but not one of a class derived from it. Where the
        // expected class is null, System.Object is all that passes.
        const bool accepted = parameter == GetCoreScriptingClasses().systemObject ||
                              (expected[i] != nullptr && parameter != nullptr && scripting_class_is_subclass_of(expected[i], parameter));
        if (!accepted)
        {
            EngineString names;
            for (int n = 0; n < count; ++n)
                names += EngineString(n == 0 ? "" : " and ") + expectedNames[n];
            LogScriptCacheError(Format("Script error(%s): %s.\n", className, methodName) + "The function parameters have to be of type: " + names + "." + "\n" +
                                    "The function will be ignored.",
                context);
            return nullptr;
        }
    }
    return method;
}

ScriptingClassPtr EngineClassNamed(const char* name)
{
    return FindClass("ZizavEngine.dll", "ZizavEngine", name);
}

ScriptingMethodPtr CheckOnRenderImage(ScriptingMethodPtr method, ScriptingClassPtr klass, Object* context)
{
    const char* names[] = {"RenderTexture", "RenderTexture"};
    const ScriptingClassPtr expected[] = {EngineClassNamed(names[0]), EngineClassNamed(names[1])};
    return CheckMethodParameters(method, klass, expected, names, 2, context);
}

ScriptingMethodPtr CheckOnSerializeNetworkView(ScriptingMethodPtr method, ScriptingClassPtr klass, Object* context)
{
    const char* names[] = {"BitStream", "NetworkMessageInfo"};
    const ScriptingClassPtr expected[] = {EngineClassNamed(names[0]), EngineClassNamed(names[1])};
    // One or two parameters are allowed. Any count but 2 is checked against 1, so a method with 0
    // or 3 parameters fails with the message asking for exactly 1.
    const int count = scripting_method_get_param_count(method) == 2 ? 2 : 1;
    return CheckMethodParameters(method, klass, expected, names, count, context);
}

ScriptingMethodPtr CheckOnNetworkInstantiate(ScriptingMethodPtr method, ScriptingClassPtr klass, Object* context)
{
    const char* names[] = {"NetworkMessageInfo"};
    const ScriptingClassPtr expected[] = {EngineClassNamed(names[0])};
    return CheckMethodParameters(method, klass, expected, names, 1, context);
}

ScriptingMethodPtr CheckOnAudioFilterRead(ScriptingMethodPtr method, ScriptingClassPtr klass, Object* context)
{
    const char* names[] = {"Single[]", "Int32"};
    ScriptingClassPtr single = FindClass("mscorlib.dll", "System", "Single");
    // The array class is built from its element class, with one dimension, rather than found by
    // name.
    const ScriptingClassPtr expected[] = {single != nullptr ? scripting_array_class_get(single, 1) : nullptr, FindClass("mscorlib.dll", "System", "Int32")};
    return CheckMethodParameters(method, klass, expected, names, 2, context);
}

// The engine type whose class name the script class (or its nearest base) carries.
const RuntimeTypeInfo* BackingEngineType(ScriptingClassPtr klass)
{
    ScriptingClassPtr object = GetCoreScriptingClasses().object;
    // Climbs towards the root while the class still belongs to ZizavEngine.Object. A class outside
    // that hierarchy, or a missing core class, ends the loop at once and gives null.
    for (ScriptingClassPtr c = klass; c != nullptr && object != nullptr && scripting_class_is_subclass_of(c, object); c = scripting_class_get_parent(c))
    {
        const char* name = scripting_class_get_name(c);
        // Script data objects are backed by NuboBehaviour, so ScriptableObject is looked up under
        // that name.
        if (std::strcmp(name, "ScriptableObject") == 0 && std::strcmp(scripting_class_get_namespace(c), "ZizavEngine") == 0)
            name = "NuboBehaviour";
        if (const RuntimeTypeInfo* type = FindRuntimeTypeByName(name))
            return type;
    }
    return nullptr;
}

bool IsPlainValueClass(ScriptingClassPtr parameter, const RuntimeTypeInfo* type)
{
    // Compares bare class names without the namespace. The three basic types have script names of
    // their own (Int32, Single, Boolean); other types must carry the engine type's name.
    const char* name = scripting_class_get_name(parameter);
    if (type == &PlainTypes::Int)
        return std::strcmp(name, "Int32") == 0;
    if (type == &PlainTypes::Float)
        return std::strcmp(name, "Single") == 0;
    if (type == &PlainTypes::Bool)
        return std::strcmp(name, "Boolean") == 0;
    return std::strcmp(name, type->className) == 0;
}

bool AcceptsMessageParameter(const MessageIdentifier& message, ScriptingClassPtr parameter)
{
    // Must not be null here; CollectMessageMethods turns away messages without a parameter type
    // before it calls this.
    const RuntimeTypeInfo* type = message.parameterType;
    if (message.scriptParameterClassName != nullptr && parameter == FindClass("ZizavEngine.dll", "ZizavEngine", message.scriptParameterClassName))
        return true;
    if (parameter == GetCoreScriptingClasses().systemObject)
        return true;
    // A message of this parameter type puts no condition on the method's parameter.
    if (type == &PlainTypes::NuboObject)
        return true;
    // Types that are not engine objects have no base classes to compare, so their names must
    // match.
    if (type->size == 0 || !type->IsDerivedFrom(TypeOf<Object>()))
        return IsPlainValueClass(parameter, type);
    const RuntimeTypeInfo* backing = BackingEngineType(parameter);
    // The message's type must derive from the engine type behind the parameter, so a method may
    // declare a more general class than the one sent.
    return backing != nullptr && type->IsDerivedFrom(backing);
}

void CollectMessageMethods(NuboScriptCache& cache, const WantedMethodNames& wanted, const std::vector<ScriptingMethodPtr>& found)
{
    const char* className = scripting_class_get_name(cache.klass);
    dynamic_array<MessageIdentifier*>& messages = GetRegisteredMessages();
    // Bounded by both counts: a message registered after the names were made has no number yet and
    // is left out.
    for (size_t n = 0; n < messages.size() && n < wanted.messageNumbers.size(); ++n)
    {
        const MessageIdentifier& message = *messages[n];
        const int32_t number = wanted.messageNumbers[n];
        ScriptingMethodPtr method = number >= 0 ? found[static_cast<size_t>(number)] : nullptr;
        if (method == nullptr)
            continue;
        // Just a warning; the method still goes through the checks below and can be stored.
        if (std::strcmp(message.messageName, "OnLevelWasLoaded") == 0)
        {
            const EngineString text = Format("%s was found on %s\n%s", message.messageName, className,
                "This message has been deprecated and will be removed in a later version of Zizav.\nAdd a delegate to SceneManager.sceneLoaded instead to get notifications after scene loading has completed");
            LogString(text.c_str(), 0, "Runtime/Nubo/NuboScriptCache", __LINE__, kLogModeWarning);
        }
        // A method without parameters is accepted even for a message that carries one.
        const int parameters = scripting_method_get_param_count(method);
        const EngineString head = EngineString("Script error: ") + message.messageName + "\n";
        if (parameters >= 2)
        {
            LogScriptCacheError(head + "The message must have 0 or 1 parameters.\n" + "The message will be ignored.", nullptr);
            continue;
        }
        if (parameters == 1 && message.parameterType == nullptr)
        {
            LogScriptCacheError(head + "The message may not have any parameters.\n" + "The message will be ignored.", nullptr);
            continue;
        }
        if (parameters == 1 && !AcceptsMessageParameter(message, ParameterClass(method, 0)))
        {
            LogScriptCacheError(head + "This message parameter has to be of type: " + message.parameterType->className + "\n" + "The message will be ignored.", nullptr);
            continue;
        }
        // A message's entry lies at the fixed count plus its position in the registered list, so
        // those positions must not change while caches exist.
        cache.methods[kFixedMethodCount + n] = method;
    }
}

// The order of the tests decides the answer: an abstract or generic class is reported as such even
// when it derives from NuboBehaviour.
int32_t ScriptKindOf(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return kScriptKindMissingScript;
    if (scripting_class_is_abstract(klass))
        return kScriptKindAbstract;
    if (scripting_class_is_generic(klass) || scripting_class_is_inflated(klass))
        return kScriptKindGeneric;
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    if (core.nuboBehaviour != nullptr && scripting_class_has_parent(klass, core.nuboBehaviour))
        return kScriptKindBehaviour;
    if (core.scriptableObject != nullptr && scripting_class_has_parent(klass, core.scriptableObject))
        return kScriptKindScriptableObject;
    return kScriptKindNotDerived;
}

// Per wanted name, the instance method of that name over the class and its bases up to
// ZizavEngine.Object; a derived class's method replaces a base's of the same name. Walked from
// the class down to its bases, the first method found for a name is the answer (within one class,
// its first declaration).
std::vector<ScriptingMethodPtr> FindWantedInstanceMethods(ScriptingClassPtr klass, const WantedMethodNames& wanted)
{
    // Indexed by the numbers of the wanted names; null where no method was found.
    std::vector<ScriptingMethodPtr> found(wanted.numbers.size(), nullptr);
    ScriptingClassPtr object = GetCoreScriptingClasses().object;
    std::vector<ScriptingMethodPtr> methods;
    for (ScriptingClassPtr c = klass; c != nullptr; c = scripting_class_get_parent(c))
    {
        methods.clear();
        scripting_class_get_methods(c, methods);
        for (ScriptingMethodPtr method : methods)
        {
            auto number = wanted.numbers.find(scripting_method_get_name(method));
            // The entry must still be empty, which lets the most derived method win. A static
            // method does not take the entry, so an instance method of the same name in a base is
            // still found.
            if (number != wanted.numbers.end() && found[static_cast<size_t>(number->second)] == nullptr && scripting_method_is_instance(method))
                found[static_cast<size_t>(number->second)] = method;
        }
        // Leaves after the methods of ZizavEngine.Object itself, so System.Object's are not
        // searched. A class outside that hierarchy is walked to its root.
        if (c == object)
            break;
    }
    return found;
}
}

// The count starts at 1, for whoever creates the record; GetOrCreateScriptCache hands that
// reference to the registry.
NuboScriptCache::NuboScriptCache()
    : references(1)
    , klass(nullptr)
    , methods(kMemDynamicArray)
    , scriptKind(kScriptKindNotInitialized)
    , registryKey(0)
    , executionOrder(0)
    , serializationCache(nullptr)
    , isStateMachineBehaviour(false)
    , sharedBetweenAnimators(false)
{
}

void NuboScriptCache::AddReference()
{
    references.fetch_add(1, std::memory_order_seq_cst);
}

void NuboScriptCache::Release()
{
    const int32_t left = references.fetch_sub(1, std::memory_order_seq_cst) - 1;
    // One left may be the registry's own. With a single user the count goes from 2 to 1, the
    // record is taken out, and the inner Release brings it to 0 and deletes it.
    if (left == 1)
    {
        bool wasRegistered = false;
        {
            std::lock_guard<std::mutex> lock(RegistryMutex());
            auto& registry = Registry();
            auto found = registry.find(registryKey);
            // Unless another thread has just taken it from the registry.
            if (found != registry.end() && found->second == this && references.load(std::memory_order_seq_cst) == 1)
            {
                // Erased under the lock that lookups also take, so no new user can get the record
                // from the registry after this.
                registry.erase(found);
                wasRegistered = true;
            }
        }
        if (wasRegistered)
            Release();
        // If the record was not taken out, the remaining reference belongs to another holder, who
        // frees it with a later Release.
        return;
    }
    if (left == 0)
    {
        FreeScriptSerializationCache(serializationCache);
        delete this;
    }
}

// Makes the file-local check callable from other source files, with the same rules and errors.
ScriptingMethodPtr CheckScriptMethodParameters(ScriptingMethodPtr method, ScriptingClassPtr klass, const ScriptingClassPtr* expected,
    const char* const* expectedNames, int count, Object* context)
{
    return CheckMethodParameters(method, klass, expected, expectedNames, count, context);
}

void RegisterScriptMethodSlot(int index, ScriptMethodChecker checker, const char* name)
{
    // An index outside the table is ignored without a message.
    if (index < 0 || index >= kFixedMethodCount)
        return;
    // Keeps the name pointer itself, so the string must stay valid. Caches already made keep the
    // methods they have.
    s_MethodSlots[index] = MethodSlot {name, checker};
    // Raised after the slot is written, so that a reader who sees the new version also sees the
    // new slot.
    s_MethodSlotsVersion.fetch_add(1, std::memory_order_acq_rel);
}

NuboScriptCache* CreateScriptCache(ScriptingClassPtr klass, Object* context, int32_t executionOrder)
{
    // Returned with one reference and outside the registry: the caller has to release it or
    // register it.
    NuboScriptCache* cache = new NuboScriptCache();
    cache->klass = klass;
    // Must be formed as in GetOrCreateScriptCache, because Release finds the registry entry by it.
    // All scripts whose class is null share one key.
    cache->registryKey = ~reinterpret_cast<uintptr_t>(klass);
    cache->executionOrder = executionOrder;
    cache->scriptKind = ScriptKindOf(klass);
    // Kinds below zero get no method table, no default execution order and no creation callback.
    if (cache->scriptKind < 0)
        return cache;

    // All entries start as null, so a method that is missing or refused reads as null.
    cache->methods.resize_initialized(kFixedMethodCount + GetRegisteredMessages().size(), nullptr);
    const std::shared_ptr<const WantedMethodNames> wanted = CurrentWantedMethodNames();
    const std::vector<ScriptingMethodPtr> found = FindWantedInstanceMethods(klass, *wanted);
    const char* className = scripting_class_get_name(klass);
    for (int i = 0; i < kFixedMethodCount; ++i)
    {
        const MethodSlot& slot = s_MethodSlots[i];
        const int32_t number = wanted->slotNumbers[i];
        // The number can be -1 although the slot has a name, if the slot was filled after the
        // names were made.
        if (slot.name == nullptr || number < 0)
            continue;
        ScriptingMethodPtr method = found[static_cast<size_t>(number)];
        if (method == nullptr)
            continue;
        if (slot.checker != nullptr)
        {
            // The checker's answer is final, null included; the rules for parameters and
            // coroutines below do not apply to these slots.
            cache->methods[i] = slot.checker(method, klass, context);
            continue;
        }
        if (scripting_method_get_param_count(method) > 0)
        {
            LogScriptCacheError(EngineString("Script error (") + className + "): " + slot.name + "() can not take parameters.", context);
            continue;
        }
        if (MethodReturnsEnumerator(method))
        {
            // An enumerator-returning Start goes into the kMethodStart slot and is passed over
            // silently for kMethodStartNoCoroutine, and Main likewise. For other slots it is an
            // error.
            if (i == kMethodStart || i == kMethodMain)
                cache->methods[i] = method;
            else if (i != kMethodStartNoCoroutine && i != kMethodMainNoCoroutine)
                LogScriptCacheError(EngineString("Script error (") + className + "): " + slot.name + "() can not be a coroutine.", context);
            continue;
        }
        cache->methods[i] = method;
    }
    CollectMessageMethods(*cache, *wanted, found);
    // An order of 0 counts as not set, so the class's default order is asked for; a nonzero order
    // from the script takes precedence.
    if (cache->executionOrder == 0)
        if (ManagedAttributeManager* attributes = GetManagedAttributeManager())
            cache->executionOrder = attributes->GetDefaultExecutionOrderFor(klass);
    // Comes last, so listeners receive the record with its methods and order filled in.
    GlobalCallbacks::Get().scriptCacheCreated.Invoke(cache);
    return cache;
}

NuboScriptCache* GetOrCreateScriptCache(ScriptingClassPtr klass, Object* context, int32_t executionOrder)
{
    const uintptr_t key = ~reinterpret_cast<uintptr_t>(klass);
    {
        std::lock_guard<std::mutex> lock(RegistryMutex());
        auto found = Registry().find(key);
        if (found != Registry().end())
        {
            // The record is shared, so a nonzero order replaces the one in use for all scripts of
            // the class; 0 leaves it as it is.
            if (executionOrder != 0)
                found->second->executionOrder = executionOrder;
            // Taken under the lock: a last release elsewhere cannot free it in between.
            found->second->AddReference();
            return found->second;
        }
    }
    // Made outside the lock: resolving its methods calls back into the engine.
    NuboScriptCache* made = CreateScriptCache(klass, context, executionOrder);
    // The second reference, for the caller; the count is now 2.
    made->AddReference();
    NuboScriptCache* registered;
    {
        // A new record's first reference is the registry's.
        std::lock_guard<std::mutex> lock(RegistryMutex());
        // emplace leaves an existing entry untouched, which shows whether another thread came
        // first.
        auto [entry, inserted] = Registry().emplace(key, made);
        if (inserted)
            return made;
        // Another thread registered the class meanwhile: its record is the one.
        registered = entry->second;
        registered->AddReference();
    }
    // Drops both references of the unused record. The first release leaves 1 and finds another
    // record under the key, so it changes nothing in the registry; the second reaches 0 and
    // deletes it.
    made->Release();
    made->Release();
    return registered;
}

int GetScriptCacheRegistrySize()
{
    std::lock_guard<std::mutex> lock(RegistryMutex());
    return static_cast<int>(Registry().size());
}

EngineString FormatScriptLoadError(int32_t kind, const char* fullName)
{
    // A null or empty name is shown as "Unknown".
    const char* name = fullName != nullptr && fullName[0] != '\0' ? fullName : "Unknown";
    switch (kind)
    {
    case kScriptKindNotInitialized: return Format("The class named '%s' is not yet initialized!", name);
    case kScriptKindNotDerived: return Format("The class named '%s' is not derived from NuboBehaviour or ScriptableObject!", name);
    case kScriptKindMissingClass: return Format("The class named '%s' does not exist!", name);
    case kScriptKindAbstract: return Format("The class named '%s' is abstract. The script class can't be abstract!", name);
    case kScriptKindInterface: return Format("The class named '%s' is an interface. The script can't be an interface!", name);
    case kScriptKindGeneric: return Format("The class named '%s' is generic. Generic NuboBehaviours are not supported!", name);
    case kScriptKindMissingScript: return EngineString("The referenced script on this Behaviour is missing!");
    // Kinds without a load error give an empty text.
    default: return EngineString();
    }
}

namespace
{
// Holds the hash in place of the name, so a key owns no string and compares as two plain values.
struct MethodLookupKey
{
    ScriptingClassPtr klass;
    uint32_t nameHash;
    bool operator==(const MethodLookupKey& other) const { return klass == other.klass && nameHash == other.nameHash; }
};

struct MethodLookupKeyHash
{
    size_t operator()(const MethodLookupKey& key) const { return std::hash<const void*>()(key.klass) * 31u + key.nameHash; }
};

std::unordered_map<MethodLookupKey, ScriptingMethodPtr, MethodLookupKeyHash>& MethodLookupCache()
{
    static std::unordered_map<MethodLookupKey, ScriptingMethodPtr, MethodLookupKeyHash> cache;
    return cache;
}

uint32_t HashName(const char* name)
{
    // FNV-1a; two names with the same hash share an entry, as the engine's table does.
    uint32_t hash = 0x811C9DC5u;
    for (const char* c = name; *c != '\0'; ++c)
        hash = (hash ^ static_cast<uint8_t>(*c)) * 16777619u;
    // An empty name gives the start value 0x811C9DC5; "a" gives 0xE40C292C.
    return hash;
}
}

ScriptingMethodPtr FindMethodCached(ScriptingClassPtr klass, const char* name)
{
    if (klass == nullptr || name == nullptr)
        return nullptr;
    // Keyed by the class asked for, so a derived class gets an entry of its own even for a method
    // it inherits.
    const MethodLookupKey key {klass, HashName(name)};
    auto& cache = MethodLookupCache();
    auto found = cache.find(key);
    if (found != cache.end())
        return found->second;
    ScriptingMethodPtr method = FindMethodWithFlags(klass, name, -1, kSearchInstanceOnly);
    // A failed search is stored as null too and is not repeated until the cache is emptied.
    cache.emplace(key, method);
    return method;
}

// Drops the stored handles and the stored misses alike; later searches fill the cache again.
void EmptyMethodLookupCache()
{
    MethodLookupCache().clear();
}

int GetMethodLookupCacheSize()
{
    return static_cast<int>(MethodLookupCache().size());
}

void RegisterMethodLookupCacheClearing()
{
    CallbackArray& callbacks = GlobalCallbacks::Get().methodLookupsInvalidated;
    // Tested first, so that repeated calls leave a single registration.
    if (!callbacks.Contains(reinterpret_cast<void*>(&EmptyMethodLookupCache), nullptr))
        callbacks.Register(&EmptyMethodLookupCache, nullptr, nullptr);
}

void UnregisterMethodLookupCacheClearing()
{
    // The function and the null user data must match those used for registering, as they identify
    // the entry.
    GlobalCallbacks::Get().methodLookupsInvalidated.Unregister(reinterpret_cast<void*>(&EmptyMethodLookupCache), nullptr);
}
