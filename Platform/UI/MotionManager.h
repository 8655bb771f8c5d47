#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace plat
{
class OperationQueue;
}

namespace plat::ui
{
struct MotionVector
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

struct MotionQuaternion
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 1.0;
};

struct AccelerometerData
{
    MotionVector acceleration;
    double timestamp = 0.0;
};

struct DeviceMotion
{
    MotionQuaternion attitude;
    MotionVector rotationRate;
    MotionVector userAcceleration;
    MotionVector gravity;
};

// The device's motion sensors (the phone's motion manager). The sensors are what the
// "hardware" says: none by default; tests fit sensors and feed samples (SetHardware,
// PushAccelerometerSample, SetGyroSample, SetDeviceMotionSample).
class MotionManager
{
public:
    using AccelerometerHandler = std::function<void(const AccelerometerData* data)>;

    MotionManager();
    ~MotionManager();
    MotionManager(const MotionManager&) = delete;
    MotionManager& operator=(const MotionManager&) = delete;

    bool IsAccelerometerAvailable() const;
    bool IsGyroAvailable() const;
    bool IsDeviceMotionAvailable() const;

    // Each sample pushed while updates run reaches the handler as an operation of the queue.
    void StartAccelerometerUpdates(OperationQueue* queue, double interval, AccelerometerHandler handler);
    void StopAccelerometerUpdates();
    void StartGyroUpdates(double interval);
    void StopGyroUpdates();
    void StartDeviceMotionUpdates(double interval);
    void StopDeviceMotionUpdates();

    bool IsAccelerometerActive() const;
    bool IsGyroActive() const;
    bool IsDeviceMotionActive() const;
    double AccelerometerUpdateInterval() const;
    double GyroUpdateInterval() const;
    double DeviceMotionUpdateInterval() const;

    // The latest sample; none while updates are off or before the first sample.
    std::optional<MotionVector> GyroRotationRate() const;
    std::optional<DeviceMotion> DeviceMotionData() const;

    // The hardware, process-wide.
    static void SetHardware(bool accelerometer, bool gyro, bool deviceMotion);
    static void PushAccelerometerSample(const AccelerometerData& sample);
    static void SetGyroSample(const MotionVector& rate);
    static void SetDeviceMotionSample(const DeviceMotion& motion);
    // Managers alive now (tests observe start and stop).
    static int LiveManagerCount();
    static void ResetHardware();

    struct State;

private:
    std::shared_ptr<State> m_State;
};
}
