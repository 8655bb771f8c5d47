/*
 * Units are linked in two ways: by the chain they sit in, which System::Impl works out on request,
 * and by extra connections made with addInput. Each extra connection is recorded in the addedIn
 * list of the receiver and the addedOut list of the source. The input and output queries merge
 * both kinds into one index range, normally with the chain link at 0 and the added ones after it.
 * Parameters go to the unit's callbacks where its description has them, and otherwise to a local
 * array.
 */
#include "Platform/AudioKit/AudioKitImpl.h"

namespace plat::audiokit
{
// ---- DSP ----

Result DSP::release()
{
    KIT_OBJECT_ENTRY();
    // ReleaseDsp is the last use of impl here; the result is a constant for that reason.
    impl->system->impl->ReleaseDsp(this);
    return kOk;
}

Result DSP::remove()
{
    KIT_OBJECT_ENTRY();
    // Unlike release(), this leaves the unit usable. ChannelGroup::addDSP makes the same call
    // before inserting a unit elsewhere.
    impl->system->impl->RemoveDsp(this);
    return kOk;
}

Result DSP::setParameter(int index, float value)
{
    KIT_OBJECT_ENTRY();
    if (index < 0 || index >= impl->parameterCount)
        return kErrInvalidParam;
    if (!IsFinite(value))
        return kErrInvalidFloat;
    // With a callback present, its result is returned and the local array is not updated.
    // getParameter tests its own callback separately, so a description should supply both or
    // neither if a set value is to read back.
    if (impl->description.setParameter != nullptr)
        return impl->description.setParameter(&impl->state, index, value);
    impl->parameters[index] = value;
    return kOk;
}

Result DSP::getParameter(int index, float* value)
{
    KIT_OBJECT_ENTRY();
    if (value == nullptr || index < 0 || index >= impl->parameterCount)
        return kErrInvalidParam;
    if (impl->description.getParameter != nullptr)
        return impl->description.getParameter(&impl->state, index, value);
    *value = impl->parameters[index];
    return kOk;
}

Result DSP::getNumParameters(int* count)
{
    KIT_OBJECT_ENTRY();
    return GiveOut(count, impl->parameterCount);
}

Result DSP::setBypass(bool bypass)
{
    KIT_OBJECT_ENTRY();
    impl->bypass = bypass;
    return kOk;
}

Result DSP::getBypass(bool* bypass)
{
    KIT_OBJECT_ENTRY();
    return GiveOut(bypass, impl->bypass);
}

Result DSP::setActive(bool active)
{
    KIT_OBJECT_ENTRY();
    impl->active = active;
    return kOk;
}

Result DSP::getActive(bool* active)
{
    KIT_OBJECT_ENTRY();
    return GiveOut(active, impl->active);
}

Result DSP::getType(int* type)
{
    KIT_OBJECT_ENTRY();
    return GiveOut(type, impl->type);
}

Result DSP::getInfo(char* name, unsigned* version, int* channels)
{
    KIT_OBJECT_ENTRY();
    // The caller's buffer must hold 32 bytes, as no length is passed; names are cut to 31
    // characters and a terminator. The version handed out is the same for every unit.
    if (name != nullptr)
        snprintf(name, 32, "%s", impl->description.name);
    if (version != nullptr)
        *version = kVersion;
    if (channels != nullptr)
        *channels = impl->description.channels;
    return kOk;
}

Result DSP::setUserData(void* userData)
{
    KIT_OBJECT_ENTRY();
    impl->userData = userData;
    // The callbacks receive only the state, so the pointer is mirrored there. The two copies must
    // be changed together.
    impl->state.pluginData = userData;
    return kOk;
}

Result DSP::getUserData(void** userData)
{
    KIT_OBJECT_ENTRY();
    return GiveOut(userData, impl->userData);
}

Result DSP::getChannelGroup(ChannelGroup** group)
{
    KIT_OBJECT_ENTRY();
    return GiveOut(group, impl->group);
}

Result DSP::getNumInputs(int* count)
{
    KIT_OBJECT_ENTRY();
    if (count == nullptr)
        return kErrInvalidParam;
    // ChainPosition reports the group through this pointer; if it stays null, a unit that is
    // neither output unit nor tail counts no inputs.
    ChannelGroup* group = nullptr;
    impl->system->impl->ChainPosition(this, &group);
    // The 1 stands for the chain link. An ordinary unit in a group with two added inputs reports
    // 3, while a tail with the same two reports 2.
    if (impl->isOutputUnit)
        *count = 1 + static_cast<int>(impl->addedIn.size());
    else if (impl->tailOf != nullptr)
        *count = static_cast<int>(impl->addedIn.size());
    else
        *count = group == nullptr ? 0 : 1 + static_cast<int>(impl->addedIn.size());
    return kOk;
}

Result DSP::getInput(int index, DSP** input, DSPConnection** connection)
{
    KIT_OBJECT_ENTRY();
    DSP* found = nullptr;
    DSPConnection* link = nullptr;
    if (impl->tailOf != nullptr)
    {
        // A mix unit has no chain input; what was added to it comes first.
        if (index >= 0 && static_cast<size_t>(index) < impl->addedIn.size())
        {
            link = impl->addedIn[static_cast<size_t>(index)];
            found = link->impl->input;
        }
    }
    else if (index == 0)
    {
        found = impl->system->impl->ChainInput(this);
        link = &impl->chainIn;
    }
    else if (index > 0 && static_cast<size_t>(index) <= impl->addedIn.size() && impl->system->impl->ChainInput(this) != nullptr)
    {
        // Index 0 belongs to the chain, so added inputs are shifted by one: index 2 reads
        // addedIn[1].
        link = impl->addedIn[static_cast<size_t>(index - 1)];
        found = link->impl->input;
    }
    // Bad indexes and an absent neighbour both end here, before either out pointer is written.
    // Each of those pointers may be null.
    if (found == nullptr)
        return kErrInvalidParam;
    if (input != nullptr)
        *input = found;
    if (connection != nullptr)
        *connection = link;
    return kOk;
}

Result DSP::getNumOutputs(int* count)
{
    KIT_OBJECT_ENTRY();
    if (count == nullptr)
        return kErrInvalidParam;
    ChannelGroup* group = nullptr;
    impl->system->impl->ChainPosition(this, &group);
    // A global reverb counts only its added connections. Any other unit without a chain output
    // reports 0, even if addedOut has entries, and getOutput refuses every index for it.
    if (impl->reverbInstance >= 0)
        *count = static_cast<int>(impl->addedOut.size());
    else
        *count = impl->system->impl->ChainOutput(this) == nullptr ? 0 : 1 + static_cast<int>(impl->addedOut.size());
    return kOk;
}

Result DSP::getOutput(int index, DSP** output, DSPConnection** connection)
{
    KIT_OBJECT_ENTRY();
    DSP* next = impl->system->impl->ChainOutput(this);
    DSP* found = nullptr;
    DSPConnection* link = nullptr;
    if (impl->reverbInstance >= 0)
    {
        // A global reverb has no chain: its outputs are its connections.
        if (index >= 0 && static_cast<size_t>(index) < impl->addedOut.size())
        {
            link = impl->addedOut[static_cast<size_t>(index)];
            found = link->impl->output;
        }
    }
    else if (next != nullptr && index == 0)
    {
        found = next;
        // A chain link is stored once, in the receiving unit. Asking this unit for output 0 or its
        // neighbour for input 0 therefore gives the same connection object.
        link = &next->impl->chainIn;
    }
    else if (next != nullptr && index > 0 && static_cast<size_t>(index) <= impl->addedOut.size())
    {
        link = impl->addedOut[static_cast<size_t>(index - 1)];
        found = link->impl->output;
    }
    if (found == nullptr)
        return kErrInvalidParam;
    if (output != nullptr)
        *output = found;
    if (connection != nullptr)
        *connection = link;
    return kOk;
}

Result DSP::addInput(DSP* input, DSPConnection** connection)
{
    KIT_OBJECT_ENTRY();
    if (input == nullptr || input->impl == nullptr || input == this)
        return kErrInvalidParam;
    System::Impl& system = *impl->system->impl;
    ChannelGroup* group = nullptr;
    ChannelGroup* inputGroup = nullptr;
    // A larger position means earlier in processing. A unit at position 1 can take input from
    // position 3, but not from 1 or 0, whose output would not be ready in the single pass.
    const int at = system.ChainPosition(this, &group);
    const int from = system.ChainPosition(input, &inputGroup);
    // Only from earlier in the same flow: the chain is processed in one pass. A global reverb
    // is ready before the master group's chain runs, so it may feed any unit of that flow or
    // the output unit.
    if (input->impl->reverbInstance >= 0)
    {
        const bool inMasterFlow = group != nullptr && group == system.master;
        if (!inMasterFlow && !impl->isOutputUnit)
            return kErrInvalidParam;
        // The same reverb can feed a given unit only once.
        for (DSPConnection* existing : impl->addedIn)
            if (existing->impl->input == input)
                return kErrInvalidParam;
    }
    else if (group == nullptr || group != inputGroup || from <= at || impl->tailOf != nullptr)
        return kErrInvalidParam;
    // Nothing is allocated until all checks have passed, so a refused call leaves no half-made
    // link.
    DSPConnection* made = new DSPConnection();
    made->impl = new DSPConnection::Impl();
    made->impl->system = impl->system;
    made->impl->input = input;
    made->impl->output = this;
    // Both lists must hold the same connection, since getInput walks one and getOutput the other.
    // Appending keeps the indexes of earlier connections unchanged. The caller receives the listed
    // object itself, not a copy.
    impl->addedIn.push_back(made);
    input->impl->addedOut.push_back(made);
    if (connection != nullptr)
        *connection = made;
    return kOk;
}

Result DSP::disconnectAll(bool inputs, bool outputs)
{
    KIT_OBJECT_ENTRY();
    impl->system->impl->DisconnectAdded(this, inputs, outputs);
    return kOk;
}

Result DSPConnection::setMix(float mix)
{
    KIT_OBJECT_ENTRY();
    if (!IsFinite(mix))
        return kErrInvalidFloat;
    // Any finite mix is stored, including negative values and values above 1.
    impl->mix = mix;
    return kOk;
}

Result DSPConnection::getMix(float* mix)
{
    KIT_OBJECT_ENTRY();
    return GiveOut(mix, impl->mix);
}

Result DSPConnection::getInputUnit(DSP** input)
{
    KIT_OBJECT_ENTRY();
    // Connections from addInput carry their source. One without a source is resolved through the
    // chain at the moment of the call, so the answer follows units being inserted or removed, and
    // it may be null although the result is kOk.
    if (input == nullptr)
        return kErrInvalidParam;
    *input = impl->input != nullptr ? impl->input : impl->system->impl->ChainInput(impl->output);
    return kOk;
}

Result DSPConnection::getOutputUnit(DSP** output)
{
    KIT_OBJECT_ENTRY();
    return GiveOut(output, impl->output);
}
}
