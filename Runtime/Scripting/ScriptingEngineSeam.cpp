/*
 * Holds the replaceable set of functions through which the scripting code asks the engine for
 * classes, methods and images. The default set answers lookups directly from the script runtime
 * and ignores the two registration callbacks. One shared instance serves the getter and the
 * setter.
 */
#include "Runtime/Scripting/ScriptingEngineSeam.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/EngineModules.h"

#include <cstring>

namespace
{

constexpr const char* kCoreModule = "ZizavEngine.CoreModule.dll";

ScriptingImagePtr ImageOf(const char* fileName)
{
    return do2rur_assembly_get_image(do2rur_domain_assembly_open(do2rur_domain_get(), fileName));
}

ScriptingClassPtr FindAssemblyClass(const char* assembly, const char* nameSpace, const char* name)
{
    // Corlib comes from the runtime itself and is not opened by file name.
    if (std::strcmp(assembly, "mscorlib.dll") == 0)
        return do2rur_class_from_name(do2rur_get_corlib(), nameSpace, name);
    if (ScriptingClassPtr klass = do2rur_class_from_name(ImageOf(assembly), nameSpace, name))
        return klass;
    // The engine assembly name also finds the module assemblies, as the scripting manager's
    // list does.
    if (std::strcmp(assembly, "ZizavEngine.dll") != 0)
        return nullptr;
    // The first module in table order that has the class wins; modules without an image are
    // skipped.
    for (const char* module : plat::do2rur::kEngineModuleAssemblies)
        if (ScriptingImagePtr image = ImageOf(module))
            if (ScriptingClassPtr klass = do2rur_class_from_name(image, nameSpace, name))
                return klass;
    return nullptr;
}

ScriptingMethodPtr CoreMethod(CoreScriptingMethod method)
{
    struct Entry
    {
        const char* className;
        const char* methodName;
    };
    // The enumerator's value is the row index, so the rows must stay in the order of
    // CoreScriptingMethod.
    static const Entry kEntries[] = {
        {"StackTraceUtility", "ExtractStringFromExceptionInternal"},
        {"StackTraceUtility", "PostprocessStacktrace"},
        {"ZizavSynchronizationContext", "InitializeSynchronizationContext"},
        {"AttributeHelperEngine", "GetParentTypeDisallowingMultipleInclusion"},
        {"AttributeHelperEngine", "GetRequiredComponents"},
        {"AttributeHelperEngine", "GetDefaultExecutionOrderFor"},
        {"StackTraceUtility", "SetProjectFolder"},
    };
    const Entry& entry = kEntries[static_cast<int>(method)];
    ScriptingClassPtr klass = do2rur_class_from_name(ImageOf(kCoreModule), "ZizavEngine", entry.className);
    return klass != nullptr ? do2rur_class_get_method_from_name(klass, entry.methodName, -1) : nullptr;
}

// Only position 1 has an image here; 0 or 2, for example, gives null.
ScriptingImagePtr AssemblyImage(std::int32_t position) { return position == 1 ? ImageOf(kCoreModule) : nullptr; }

void IgnoreModuleCallbacks(void (*)(), void (*)(), void (*)()) {}
void IgnoreEngineClass(const char*, std::int32_t) {}

ScriptingEngineSeam& Current()
{
    // Created on first use, so a call during static initialization already finds the defaults.
    static ScriptingEngineSeam seam = DefaultScriptingEngineSeam();
    return seam;
}

} // namespace

ScriptingEngineSeam DefaultScriptingEngineSeam()
{
    ScriptingEngineSeam seam;
    seam.coreMethod = &CoreMethod;
    seam.findClassInAssembly = &FindAssemblyClass;
    seam.assemblyImage = &AssemblyImage;
    seam.appendModuleCallbacks = &IgnoreModuleCallbacks;
    seam.registerEngineClass = &IgnoreEngineClass;
    return seam;
}

// The reference is to the live instance, so a holder sees later replacements.
const ScriptingEngineSeam& GetScriptingEngineSeam() { return Current(); }

// Replaces the whole set. To change one function, start from a copy of the default or current
// seam.
void SetScriptingEngineSeam(const ScriptingEngineSeam& seam) { Current() = seam; }
