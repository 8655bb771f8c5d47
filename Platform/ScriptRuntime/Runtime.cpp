/*
 * Keeps the process-wide runtime state and serves the C functions that configure it, start it and
 * look up assemblies and type objects. Assemblies enter through RegisterAssembly, which records an
 * image and lets the assembly's own callback fill it; later lookups search that list by file name.
 * do2rur_init sets up the heap, threads and handles once, before the core library is registered.
 * Registration, image lookup and the creation of type objects share one recursive mutex.
 * GC_THREADS has to be defined before gc.h, which reads it to enable its thread support.
 */
#define GC_THREADS
#include <gc.h>

#include <cstring>
#include <string>

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/RuntimeState.h"

namespace plat::do2rur
{

// Never destroyed: threads may still call into the runtime while the process exits, and the
// metadata stays reachable for the leak checker instead of thousands of suppressed blocks.
RuntimeState& State()
{
    static RuntimeState& state = *new RuntimeState;
    return state;
}

// Compares the full file name exactly, so "Game.dll" is found and "Game" is not. Takes the state's
// mutex itself; RegisterAssembly calls it with the mutex already held, which works only because
// the mutex is recursive.
Image* FindImage(const char* fileName)
{
    RuntimeState& state = State();
    std::lock_guard lock(state.mutex);
    for (Image* image : state.images)
        if (image->fileName == fileName)
            return image;
    return nullptr;
}

void RegisterAssembly(const char* fileName, void (*body)(AssemblyBuilder&))
{
    RuntimeState& state = State();
    std::lock_guard lock(state.mutex);
    // Any other assembly pulls in the core library first. The name test keeps the core library's
    // own registration from requesting itself again.
    if (state.corlib == nullptr && std::strcmp(fileName, "mscorlib.dll") != 0)
        RegisterCorlibAssembly();
    // Registering a file name twice leaves the first image in place and does not run the second
    // body.
    if (FindImage(fileName) != nullptr)
        return;
    auto* image = new Image;
    image->fileName = fileName;
    std::string name = fileName;
    // "Game.dll" becomes "Game"; a name without that ending, or one that is just ".dll", stays
    // whole.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dll") == 0)
        name.resize(name.size() - 4);
    image->name = name;
    image->assembly = new Assembly;
    image->assembly->image = image;
    state.images.push_back(image);
    if (std::strcmp(fileName, "mscorlib.dll") == 0)
        state.corlib = image;
    // The body runs last, with the image already listed, so lookups made from within it find this
    // assembly.
    AssemblyBuilder builder(image);
    body(builder);
}

} // namespace plat::do2rur

using namespace plat::do2rur;

extern "C"
{
    void do2rur_set_commandline_arguments(int argc, const char* argv[], const char* baseDir)
    {
        RuntimeState& state = State();
        state.arguments.clear();
        // A null entry is kept as an empty string so that the later arguments keep their
        // positions.
        for (int i = 0; i < argc; ++i)
            state.arguments.emplace_back(argv[i] != nullptr ? argv[i] : "");
        state.baseDir = baseDir != nullptr ? baseDir : "";
    }

    void do2rur_set_config_dir(const char* dir) { State().configDir = dir != nullptr ? dir : ""; }
    void do2rur_set_data_dir(const char* dir) { State().dataDir = dir != nullptr ? dir : ""; }
    void do2rur_set_config(const char* name) { State().configName = name != nullptr ? name : ""; }
    void do2rur_runtime_unhandled_exception_policy_set(int policy) { State().unhandledExceptionPolicy = policy; }

    // Later calls change nothing, ignore the name given and return the same domain.
    Do2rurDomain* do2rur_init(const char* rootDomainName)
    {
        RuntimeState& state = State();
        if (!state.initialized)
        {
            // The heap comes first because its set-up must precede the first allocation. The
            // initialized flag is set last, and do2rur_domain_get returns null until then.
            InitHeap();
            InitThreads();
            InitGCHandles();
            RegisterCorlibAssembly();
            state.domain.name = rootDomainName != nullptr ? rootDomainName : "";
            state.initialized = true;
        }
        return &state.domain;
    }

    // Leaves the runtime initialized: the domain and the registered images remain available
    // afterwards.
    void do2rur_shutdown(void)
    {
        // Managed memory stays valid until the process ends: engine objects may still hold handles.
        CollectNow();
    }

    Do2rurDomain* do2rur_domain_get(void)
    {
        RuntimeState& state = State();
        return state.initialized ? &state.domain : nullptr;
    }

    // Loads nothing from disk: it finds only assemblies already registered, and the domain
    // argument is ignored.
    Do2rurAssembly* do2rur_domain_assembly_open(Do2rurDomain*, const char* fileName)
    {
        if (fileName == nullptr)
            return nullptr;
        Image* image = FindImage(fileName);
        return image != nullptr ? image->assembly : nullptr;
    }

    Do2rurImage* do2rur_assembly_get_image(Do2rurAssembly* assembly)
    {
        return assembly != nullptr ? assembly->image : nullptr;
    }

    Do2rurImage* do2rur_get_corlib(void) { return State().corlib; }

    // The text belongs to the image; the caller must not free it.
    const char* do2rur_image_get_name(Do2rurImage* image) { return image->name.c_str(); }

    Do2rurImage* do2rur_class_get_image(Do2rurClass* klass) { return klass->image; }

    const char* do2rur_class_get_assemblyname(Do2rurClass* klass)
    {
        return klass->image != nullptr ? klass->image->name.c_str() : "";
    }

    Do2rurObject* do2rur_type_get_object(Do2rurDomain*, Do2rurType* type)
    {
        if (type == nullptr)
            return nullptr;
        // Checked once without the lock for the common case and again under it, so two threads
        // asking together still get one object per type.
        if (System::Object* existing = type->reflection.load())
            return existing;
        RuntimeState& state = State();
        std::lock_guard lock(state.mutex);
        if (System::Object* existing = type->reflection.load())
            return existing;
        // System.Type objects live as long as their type, so they are never collected.
        void* memory = AllocateUncollectable(System::Type::StaticClass()->instanceSize);
        System::Object* object = System::Type::StaticClass()->construct(memory);
        object->do2rurClass = System::Type::StaticClass();
        // Set before the object is published in reflection, since a thread on the unlocked path
        // may use it at once.
        static_cast<System::Type*>(object)->impl = type;
        type->reflection.store(object);
        return object;
    }

    Do2rurClass* do2rur_class_from_system_type(Do2rurObject* systemType)
    {
        // The class check must come before the cast, which would otherwise read impl from an
        // unrelated object.
        if (systemType == nullptr || !IsSubclassOf(systemType->do2rurClass, System::Type::StaticClass(), false))
            return nullptr;
        return do2rur_class_from_type(const_cast<Type*>(static_cast<System::Type*>(systemType)->impl));
    }

} // extern "C"
