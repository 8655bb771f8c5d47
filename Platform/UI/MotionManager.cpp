#include "Platform/UI/MotionManager.h"

#include "Platform/Core/queues/OperationQueue.h"

#include <algorithm>
#include <vector>

namespace plat::ui
{
struct MotionManager::State
{
    mutable std::mutex mutex;
    bool accelerometerActive = false;
    bool gyroActive = false;
    bool deviceMotionActive = false;
    double accelerometerInterval = 0.0;
    double gyroInterval = 0.0;
    double deviceMotionInterval = 0.0;
    OperationQueue* queue = nullptr;
    AccelerometerHandler handler;
};

namespace
{
struct Hardware
{
    std::mutex mutex;
    bool accelerometer = false;
    bool gyro = false;
    bool deviceMotion = false;
    std::optional<MotionVector> gyroSample;
    std::optional<DeviceMotion> motionSample;
    std::vector<std::weak_ptr<MotionManager::State>> managers;
};

// Never destroyed: managers held by other statics are destroyed at exit after any
// function-local static would be, and their destructors still unregister here.
Hardware& TheHardware()
{
    static Hardware* hardware = new Hardware;
    return *hardware;
}
}

MotionManager::MotionManager()
    : m_State(std::make_shared<State>())
{
    Hardware& hardware = TheHardware();
    std::lock_guard<std::mutex> lock(hardware.mutex);
    hardware.managers.push_back(m_State);
}

MotionManager::~MotionManager()
{
    Hardware& hardware = TheHardware();
    std::lock_guard<std::mutex> lock(hardware.mutex);
    hardware.managers.erase(std::remove_if(hardware.managers.begin(), hardware.managers.end(),
                                [&](const auto& weak) { return weak.lock() == m_State || weak.expired(); }),
        hardware.managers.end());
}

bool MotionManager::IsAccelerometerAvailable() const
{
    std::lock_guard<std::mutex> lock(TheHardware().mutex);
    return TheHardware().accelerometer;
}

bool MotionManager::IsGyroAvailable() const
{
    std::lock_guard<std::mutex> lock(TheHardware().mutex);
    return TheHardware().gyro;
}

bool MotionManager::IsDeviceMotionAvailable() const
{
    std::lock_guard<std::mutex> lock(TheHardware().mutex);
    return TheHardware().deviceMotion;
}

void MotionManager::StartAccelerometerUpdates(OperationQueue* queue, double interval, AccelerometerHandler handler)
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    m_State->accelerometerActive = IsAccelerometerAvailable();
    m_State->accelerometerInterval = interval;
    m_State->queue = queue;
    m_State->handler = std::move(handler);
}

void MotionManager::StopAccelerometerUpdates()
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    m_State->accelerometerActive = false;
    m_State->handler = nullptr;
}

void MotionManager::StartGyroUpdates(double interval)
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    m_State->gyroActive = IsGyroAvailable();
    m_State->gyroInterval = interval;
}

void MotionManager::StopGyroUpdates()
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    m_State->gyroActive = false;
}

void MotionManager::StartDeviceMotionUpdates(double interval)
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    m_State->deviceMotionActive = IsDeviceMotionAvailable();
    m_State->deviceMotionInterval = interval;
}

void MotionManager::StopDeviceMotionUpdates()
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    m_State->deviceMotionActive = false;
}

bool MotionManager::IsAccelerometerActive() const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    return m_State->accelerometerActive;
}

bool MotionManager::IsGyroActive() const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    return m_State->gyroActive;
}

bool MotionManager::IsDeviceMotionActive() const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    return m_State->deviceMotionActive;
}

double MotionManager::AccelerometerUpdateInterval() const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    return m_State->accelerometerInterval;
}

double MotionManager::GyroUpdateInterval() const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    return m_State->gyroInterval;
}

double MotionManager::DeviceMotionUpdateInterval() const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    return m_State->deviceMotionInterval;
}

std::optional<MotionVector> MotionManager::GyroRotationRate() const
{
    if (!IsGyroActive())
        return std::nullopt;
    std::lock_guard<std::mutex> lock(TheHardware().mutex);
    return TheHardware().gyroSample;
}

std::optional<DeviceMotion> MotionManager::DeviceMotionData() const
{
    if (!IsDeviceMotionActive())
        return std::nullopt;
    std::lock_guard<std::mutex> lock(TheHardware().mutex);
    return TheHardware().motionSample;
}

void MotionManager::SetHardware(bool accelerometer, bool gyro, bool deviceMotion)
{
    std::lock_guard<std::mutex> lock(TheHardware().mutex);
    TheHardware().accelerometer = accelerometer;
    TheHardware().gyro = gyro;
    TheHardware().deviceMotion = deviceMotion;
}

void MotionManager::PushAccelerometerSample(const AccelerometerData& sample)
{
    std::vector<std::shared_ptr<State>> managers;
    {
        std::lock_guard<std::mutex> lock(TheHardware().mutex);
        if (!TheHardware().accelerometer)
            return;
        for (const auto& weak : TheHardware().managers)
        {
            if (auto state = weak.lock())
                managers.push_back(state);
        }
    }
    for (const auto& state : managers)
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        if (!state->accelerometerActive || !state->handler || state->queue == nullptr)
            continue;
        AccelerometerHandler handler = state->handler;
        state->queue->AddOperation([handler, sample] { handler(&sample); });
    }
}

void MotionManager::SetGyroSample(const MotionVector& rate)
{
    std::lock_guard<std::mutex> lock(TheHardware().mutex);
    TheHardware().gyroSample = rate;
}

void MotionManager::SetDeviceMotionSample(const DeviceMotion& motion)
{
    std::lock_guard<std::mutex> lock(TheHardware().mutex);
    TheHardware().motionSample = motion;
}

int MotionManager::LiveManagerCount()
{
    std::lock_guard<std::mutex> lock(TheHardware().mutex);
    int count = 0;
    for (const auto& weak : TheHardware().managers)
        count += weak.expired() ? 0 : 1;
    return count;
}

void MotionManager::ResetHardware()
{
    std::lock_guard<std::mutex> lock(TheHardware().mutex);
    Hardware& hardware = TheHardware();
    hardware.accelerometer = hardware.gyro = hardware.deviceMotion = false;
    hardware.gyroSample.reset();
    hardware.motionSample.reset();
}
}
