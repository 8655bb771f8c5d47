/*
 * Hands each call with its arguments unchanged to the static function of mln::Application, holding
 * no state, checking nothing and catching nothing, so whatever order the SDK needs between
 * Initialize, Update and Destroy is left to the caller.
 */
#include "Scripts/Binding/CloudApplication.h"

#include "mln/core/Application.h"

namespace MlnBinding
{
void CloudApplication::Initialize(const std::string& first, const std::string& second)
{
    mln::Application::initialize(first, second);
}

void CloudApplication::InitializeWithPath(const std::string& path)
{
    mln::Application::initializeWithPath(path);
}

void CloudApplication::DisableInternalLogger()
{
    mln::Application::disableInternalLogger();
}

void CloudApplication::SetRequestTimeout(int milliseconds)
{
    mln::Application::setRequestTimeout(milliseconds);
}

void CloudApplication::Update()
{
    mln::Application::update();
}

void CloudApplication::Suspend()
{
    mln::Application::suspend();
}

void CloudApplication::Activate()
{
    mln::Application::activate();
}

void CloudApplication::Destroy()
{
    mln::Application::destroy();
}
}
