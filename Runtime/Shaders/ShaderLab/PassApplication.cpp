/*
 * Brings one shader pass to the current device: its render states, the programs its keywords
 * select and their parameter values. The public entry points differ in where the keywords, the
 * state key and the stencil flag come from, and all end in ApplyWithRequested. That function
 * clears the caller's output, handles grab passes, selects programs, sets the device states and
 * hands over the programs, in this order. Applying a pass can change it: refused variants are
 * recorded in its programs and new state entries are added. Calls also share the process's global
 * state, the global property sheet and one static buffer of values.
 */
#include "Runtime/Shaders/ShaderLab/PassApplication.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsHelper.h"
#include "Runtime/Shaders/ShaderLab/GrabPass.h"
#include "Runtime/Shaders/ShaderLab/PropertyValueLookup.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/SerializedShader.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderLab/ShaderProgram.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace ShaderLab
{
namespace
{
// The state key of the sheet's values: over the shader's state properties, so that it matches a
// material's own key for the same values; over the pass's own when the shader has no runtime form.
int StateKeyFor(Pass& pass, Shader* shader, const ShaderPropertySheet& materialSheet)
{
    // Without a shader, or with one that has no runtime form, the names come from the pass itself.
    // The choice of list matters because the key depends on which names are hashed and in what
    // order.
    const RuntimeShader* runtime = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    const std::vector<int>& names = runtime != nullptr ? runtime->GetStatePropertyNames() : pass.GetState().GetPropertyNames();
    return ComputeStateKey(names, materialSheet, GetGlobalShaderProperties());
}

// The kept states of the key; a key no entry has yet (a pass of a re-parsed shader, a property
// block's values) gets its entry now rather than another key's states.
PassDeviceStates ChooseDeviceStates(GfxDevice& device, PassState& state, int stateKey, const ShaderPropertySheet& materialSheet)
{
    const ShaderPropertySheet& global = GetGlobalShaderProperties();
    // Leaves before any entry is looked up or added, so states evaluated per draw take up none of
    // the limited entries.
    if (state.IsPerDrawEvaluation())
        return state.CreateDeviceStates(device, materialSheet, global);
    const PassDeviceStates* kept = state.GetEntryStates(device, stateKey);
    // The count is tested before AddStateEntry, so a full pass gains no further entry. The second
    // lookup then fetches what was just added.
    if (kept == nullptr && state.GetStateEntryCount() < PassState::kMaxStateEntries && state.AddStateEntry(stateKey, materialSheet, global))
        kept = state.GetEntryStates(device, stateKey);
    // With no entry, for instance because the table is full, the states are made for this
    // application alone. The draw is still right, but the work is repeated at the next application
    // with that key.
    return kept != nullptr ? *kept : state.CreateDeviceStates(device, materialSheet, global);
}

// Without the global state's stencil flag only the reference changes: the render loop's own
// stencil state stays in force.
void SetDeviceStates(GfxDevice& device, const PassState& state, const PassDeviceStates& states, const ShaderPropertySheet& materialSheet, bool stencilFlag)
{
    device.SetBlendState(states.blend);
    device.SetDepthState(states.depth);
    device.SetRasterState(states.raster);
    // The reference is read at every application.
    const SerializedShaderFloatValue& reference = state.state.stencilRef;
    // The lookups store in `found` where the value lies, so it may be read only after one of them
    // has succeeded.
    PropertyValueRef found;
    float value = reference.val;
    if (reference.nameID != -1)
    {
        // A named reference ignores the serialized constant: if neither sheet has the property,
        // the reference is 0 and not `val`.
        value = 0.0f;
        // The float lookup goes first, and the vector lookup runs only if it fails. A result above
        // kValueFromBuiltin counts as not found. For a vector the value read is its first
        // component.
        if (FindFloatValue(found, materialSheet, GetGlobalShaderProperties(), reference.nameID) <= kValueFromBuiltin ||
            FindVectorValue(found, materialSheet, GetGlobalShaderProperties(), reference.nameID) <= kValueFromBuiltin)
            value = *static_cast<const float*>(found.value);
    }
    // Converting a float outside the range of int is undefined in C++, so the ends are handled
    // first. For example 3e9 gives INT_MAX, -3e9 gives INT_MIN and 5.7 gives 5. NaN fails every
    // comparison and keeps the 0 set here.
    int stencilRef = 0;
    if (value >= 2147483647.0f)
        stencilRef = INT_MAX;
    else if (value > -2147483648.0f)
        stencilRef = int(value);
    else if (!std::isnan(value))
        stencilRef = INT_MIN;
    if (stencilFlag)
        device.SetStencilState(states.stencil, stencilRef);
    else
        device.SetStencilReference(stencilRef);
}

// Declared ahead because the entry points call it before its definition. The later unnamed
// namespace block is the same namespace, so both declarations name one function.
int ApplyWithRequested(Pass& pass, const int* stateKey, const ShaderPropertySheet& materialSheet, const ShaderKeywordSet& requested, Shader* shader,
    GrabCache* grabCache, const GpuProgramParameters* stages[6], bool stencilFlag);

// Refusals by the device and removals of variants share one counter: after nine of them the
// selection still starts again, the tenth ends it as failed.
constexpr int kMaxSelectionAttempts = 10;
// A fragment-only program of this type cannot stand without a vertex program.
constexpr int kGpuProgramTypeNeedsVertex = 6;

// Each stage's variant for the keywords. A variant the device cannot create is recorded as
// unsupported in every program of the pass and the selection starts again (at most ten times);
// false when no selection stands. `refresh` tells whether anything was recorded.
bool TrySelectSubPrograms(PassState& state, const ShaderKeywordSet& requested, SubProgram* slots[kProgramStageCount], bool* refresh)
{
    int attempts = 0;
    bool failed = false;
    *refresh = false;
    for (;;)
    {
        bool restart = false;
        // Each round starts empty, so a stage chosen before a refusal can't be paired with one
        // chosen after it.
        std::fill(slots, slots + kProgramStageCount, nullptr);
        for (int stage = 0; stage < kProgramStageCount && !restart; ++stage)
        {
            Program* program = state.GetProgram(stage);
            if (program == nullptr)
                continue;
            int status = Program::kMatchFine;
            ShaderKeywordSet failing;
            SubProgram* subProgram = program->GetMatchingSubProgram(requested, &failing, &status);
            if (status != Program::kMatchUnsupported)
            {
                slots[stage] = subProgram;
                continue;
            }
            // Both the requested keywords and the set reported as failing are recorded, in the
            // programs of all stages and not just the refusing one. The next round then moves the
            // stages on together, instead of mixing a fallback in one stage with the refused
            // combination in another.
            for (int other = 0; other < kProgramStageCount; ++other)
                if (Program* each = state.GetProgram(other))
                {
                    each->RecordUnsupported(requested);
                    each->RecordUnsupported(failing);
                }
            std::fill(slots, slots + kProgramStageCount, nullptr);
            *refresh = true;
            if (++attempts < kMaxSelectionAttempts)
                restart = true;
            else
                failed = true;
        }
        if (restart)
            continue;
        // Reached with a complete selection. If something was recorded on the way, the pass
        // gathers its programs' records before the selection is accepted.
        if (*refresh && !failed)
        {
            for (int stage = 0; stage < kProgramStageCount; ++stage)
                if (Program* program = state.GetProgram(stage))
                    state.MergeUnsupported(*program);
            // The slots were filled before the removal, so they must be chosen again afterwards.
            // `refresh` stays true, which brings the next complete selection through this check
            // too.
            if (state.HasUnsupportedVariants())
            {
                state.RemoveUnsupportedVariants();
                if (++attempts < kMaxSelectionAttempts)
                    continue;
                failed = true;
            }
            else if (!state.IsUsable())
                failed = true;
        }
        break;
    }
    if (failed)
        return false;
    SubProgram* fragment = slots[kProgramStageFragment];
    GpuProgram* fragmentProgram = fragment != nullptr ? fragment->GetGpuProgram() : nullptr;
    // A missing vertex program is accepted unless the fragment's GPU program is of the type that
    // needs one. A pass with neither stage therefore passes.
    return slots[kProgramStageVertex] != nullptr || fragmentProgram == nullptr || fragmentProgram->GetType() != kGpuProgramTypeNeedsVertex;
}

// Every stage from the error shader's first pass of its active subshader: the draw shows the
// error shader instead of the variant that cannot run.
void SelectErrorShaderPrograms(SubProgram* slots[kProgramStageCount])
{
    std::fill(slots, slots + kProgramStageCount, nullptr);
    Shader* error = Shader::GetErrorShader();
    RuntimeShader* runtime = error != nullptr ? error->GetShaderLabShader() : nullptr;
    // Leaves all slots null when the error shader has nothing to offer. The pass is then applied
    // without programs and the answer is -1.
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0 || runtime->GetActiveSubShader().GetPassCount() == 0)
        return;
    const PassState& state = runtime->GetActiveSubShader().GetPass(0)->GetState();
    for (int stage = 0; stage < kProgramStageCount; ++stage)
    {
        Program* program = state.GetProgram(stage);
        if (program == nullptr || program->GetSubProgramCount() == 0)
            continue;
        slots[stage] = program->GetSubProgram(0);
        // The first variant is taken whatever the keywords are, and its GPU program is made here
        // because these slots skip the matching step.
        slots[stage]->EnsureGpuProgram();
    }
}
}

void PassState::SelectSubPrograms(Shader* shader, const ShaderKeywordSet& requested, SubProgram* slots[kProgramStageCount])
{
    // After a failure this tells the two queues apart. Running out of attempts or an unusable pass
    // implies a recorded variant, hence revalidation. A failure with nothing recorded can only be
    // a fragment program lacking its vertex program, hence the error shader.
    bool refresh = false;
    if (TrySelectSubPrograms(*this, requested, slots, &refresh))
        return;
    SelectErrorShaderPrograms(slots);
    if (refresh)
        Shader::QueueForRevalidation(shader);
    else
        Shader::QueueForErrorShader(shader);
}

ShaderKeywordSet& GetGlobalShaderKeywords()
{
    // A live reference: a change through it affects later applications that are given no state of
    // their own.
    return GetShaderGlobalState().keywords;
}

int ApplyPass(Pass& pass, const ShaderPropertySheet& materialSheet, const ShaderKeywordSet& keywords, Shader* shader, GrabCache* grabCache,
    const GpuProgramParameters* stages[6], const ShaderGlobalState* state)
{
    // A copy, so joining the material's keywords below leaves the global set, or the given
    // state's, unchanged. The join is a plain union: a material can add keywords but can't switch
    // off a global one.
    ShaderKeywordSet requested = state != nullptr ? state->keywords : GetGlobalShaderKeywords();
    for (int w = 0; w < ShaderKeywordSet::kWordCount; ++w)
        requested.words[w] |= keywords.words[w];
    return ApplyWithRequested(pass, nullptr, materialSheet, requested, shader, grabCache, stages, (state != nullptr ? state : &GetShaderGlobalState())->flag != 0);
}

int ApplyPassWithStateKey(Pass& pass, int stateKey, const ShaderPropertySheet& materialSheet, const ShaderKeywordSet& keywords, Shader* shader,
    GrabCache* grabCache, const GpuProgramParameters* stages[6], const ShaderGlobalState* state)
{
    ShaderKeywordSet requested = state != nullptr ? state->keywords : GetGlobalShaderKeywords();
    for (int w = 0; w < ShaderKeywordSet::kWordCount; ++w)
        requested.words[w] |= keywords.words[w];
    return ApplyWithRequested(pass, &stateKey, materialSheet, requested, shader, grabCache, stages, (state != nullptr ? state : &GetShaderGlobalState())->flag != 0);
}

int ApplyPassWithKeywords(Pass& pass, const ShaderPropertySheet& materialSheet, const ShaderKeywordSet& requested, Shader* shader,
    GrabCache* grabCache, const GpuProgramParameters* stages[6], const int* stateKey)
{
    // With no state parameter, the stencil flag is the process's, even though its keywords are
    // left out.
    return ApplyWithRequested(pass, stateKey, materialSheet, requested, shader, grabCache, stages, GetShaderGlobalState().flag != 0);
}

namespace
{
int ApplyWithRequested(Pass& pass, const int* stateKey, const ShaderPropertySheet& materialSheet, const ShaderKeywordSet& requested, Shader* shader,
    GrabCache* grabCache, const GpuProgramParameters* stages[6], bool stencilFlag)
{
    // Comes before the early returns, so a caller reads nulls and not stale pointers after a grab
    // pass or without a device.
    if (stages != nullptr)
        std::fill(stages, stages + 6, nullptr);
    if (IsGfxDevice())
        ++GetGfxDevice().GetFrameStats().counters[FrameStats::kSetPassCalls];
    // Stands before the device check below, so a grab pass goes to GrabPass whether or not a
    // device exists.
    if (pass.GetKind() == kPassGrab)
    {
        if (grabCache != nullptr)
            GrabPass::ApplyCached(pass.GetGrabTextureName(), GetGlobalShaderProperties(), *grabCache);
        else
            GrabPass::GrabNow(pass.GetGrabTextureName(), GetGlobalShaderProperties());
        return -1;
    }
    if (pass.GetKind() != kPassNormal || !IsGfxDevice())
        return -1;
    GfxDevice& device = GetGfxDevice();

    PassState& state = pass.GetState();
    SubProgram* slots[kProgramStageCount];
    state.SelectSubPrograms(shader, requested, slots);
    GraphicsHelper::StageProgram chosen[GraphicsHelper::kStageCount] = {};
    int channels = -1;
    // The GPU program must exist before its pointer is read, so EnsureGpuProgram comes first. A
    // stage without a subprogram keeps the zeroed entry.
    for (int stage = kProgramStageVertex; stage < kProgramStageCount; ++stage)
    {
        SubProgram* subProgram = slots[stage];
        if (subProgram == nullptr)
            continue;
        subProgram->EnsureGpuProgram();
        chosen[stage].program = subProgram->GetGpuProgram();
        chosen[stage].parameters = &subProgram->GetParameters();
        if (stage == kProgramStageVertex)
            channels = subProgram->GetVertexInputChannels();
    }
    // The key comes as a pointer so that 0 remains a usable key; null means that it has to be
    // computed from the sheet.
    const int key = stateKey != nullptr ? *stateKey : StateKeyFor(pass, shader, materialSheet);
    SetDeviceStates(device, state, ChooseDeviceStates(device, state, key, materialSheet), materialSheet, stencilFlag);

    // Bounded by both array sizes, as the caller's array has six elements and `chosen` has
    // kStageCount.
    if (stages != nullptr)
        for (int stage = 0; stage < 6 && stage < GraphicsHelper::kStageCount; ++stage)
            stages[stage] = chosen[stage].parameters;
    GpuProgram* programs[GraphicsHelper::kStageCount];
    const GpuProgramParameters* parameters[GraphicsHelper::kStageCount];
    // Devices that may run on a render thread take the values prepared here; the others (the
    // device client) make them from the sheet themselves.
    GfxThreadableDevice* threadable = dynamic_cast<GfxThreadableDevice*>(&device);
    if (threadable == nullptr)
    {
        for (int stage = 0; stage < GraphicsHelper::kStageCount; ++stage)
        {
            programs[stage] = chosen[stage].program;
            // Parameters are passed on only together with a program, whereas `stages` above
            // reports those of the chosen variant even if its GPU program is null.
            parameters[stage] = chosen[stage].program != nullptr ? chosen[stage].parameters : nullptr;
        }
        device.SetShadersMainThread(programs, parameters, materialSheet, 0);
        return channels;
    }
    // The values buffer lives until the next pass is applied: the device may read it then.
    static std::vector<uint8_t> s_Values;
    const uint8_t* values[GraphicsHelper::kStageCount];
    // Clearing keeps the vector's capacity, so repeated applications seldom allocate. It also ends
    // the life of the previous pass's values, and the shared buffer means that two threads must
    // not apply passes at once.
    s_Values.clear();
    GraphicsHelper::SetupShaderParameters(s_Values, chosen, materialSheet, 0, programs, parameters, values);
    threadable->SetShadersThreadable(programs, parameters, values);
    return channels;
}
}
}
