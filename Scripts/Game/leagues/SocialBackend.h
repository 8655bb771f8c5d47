#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"

namespace plat::do2rur
{
class AssemblyBuilder;
}

// What the achievement reporter forwards every social-services call to: thirteen operations in
// a fixed order, progress reports the eighth. The stub backend does nothing and answers the
// two queries with true and false; the game-services backend sends progress to the platform's
// game services.
namespace Cobblecart
{
class ISocialBackend
{
    DO2RUR_INTERFACE(ISocialBackend)
    virtual bool Operation0() = 0;
    DO2RUR_METHOD(Operation0)
    virtual void Operation1() = 0;
    DO2RUR_METHOD(Operation1)
    virtual void Operation2() = 0;
    DO2RUR_METHOD(Operation2)
    virtual void Operation3() = 0;
    DO2RUR_METHOD(Operation3)
    virtual void Operation4() = 0;
    DO2RUR_METHOD(Operation4)
    virtual void Operation5() = 0;
    DO2RUR_METHOD(Operation5)
    virtual void Operation6(System::Object* value) = 0;
    DO2RUR_METHOD(Operation6)
    virtual void ReportProgress(System::String* id, double progress) = 0;
    DO2RUR_METHOD(ReportProgress)
    virtual void Operation8(std::int32_t a, std::int32_t b, std::int32_t c, System::Object* value) = 0;
    DO2RUR_METHOD(Operation8)
    virtual void Operation9() = 0;
    DO2RUR_METHOD(Operation9)
    virtual void Operation10() = 0;
    DO2RUR_METHOD(Operation10)
    virtual void Operation11() = 0;
    DO2RUR_METHOD(Operation11)
    virtual bool Operation12() = 0;
    DO2RUR_METHOD(Operation12)
    DO2RUR_END
};

class NullSocialBackend : public ZizavEngine::NuboBehaviour, public ISocialBackend
{
    DO2RUR_CLASS(NullSocialBackend, ZizavEngine::NuboBehaviour)
public:
    void DestroySelf();
    bool Operation0() override { return true; }
    void Operation1() override {}
    void Operation2() override {}
    void Operation3() override {}
    void Operation4() override {}
    void Operation5() override {}
    void Operation6(System::Object*) override {}
    void ReportProgress(System::String*, double) override {}
    void Operation8(std::int32_t, std::int32_t, std::int32_t, System::Object*) override {}
    void Operation9() override {}
    void Operation10() override {}
    void Operation11() override {}
    bool Operation12() override { return false; }
    DO2RUR_END
};

// The backend the reporter uses until the game sets another: progress goes to the platform's
// game services, whose answer comes on a queue of theirs; the other operations do nothing.
class GameServicesBackend : public System::Object, public ISocialBackend
{
    DO2RUR_CLASS(GameServicesBackend, System::Object)
public:
    bool Operation0() override;
    void Operation1() override {}
    void Operation2() override {}
    void Operation3() override {}
    void Operation4() override {}
    void Operation5() override {}
    void Operation6(System::Object*) override {}
    void ReportProgress(System::String* id, double progress) override;
    void Operation8(std::int32_t, std::int32_t, std::int32_t, System::Object*) override {}
    void Operation9() override {}
    void Operation10() override {}
    void Operation11() override {}
    bool Operation12() override { return false; }
    DO2RUR_END
};

void RegisterSocialBackendClasses(plat::do2rur::AssemblyBuilder& a);
}
