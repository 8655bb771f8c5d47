#pragma once

struct BuiltinShaderParamValues;
class ShaderPropertySheet;

// What the per-object shader setters need of the batcher a draw job goes through: the device's
// built-in values it draws with, the per-draw sheet whose values travel with each batched or
// instanced draw, and its pending draws, submitted before a value changes so that they keep
// the values they were queued with.
class PerDrawValueTarget
{
public:
    virtual BuiltinShaderParamValues& GetBuiltins() = 0;
    virtual ShaderPropertySheet& GetPerDrawSheet() = 0;
    virtual bool HasPendingDraws() const = 0;
    virtual void FlushPendingDraws() = 0;
    // Instanced draws take per-object values per instance instead of one draw each.
    virtual bool DrawsInstanced() const { return false; }

protected:
    ~PerDrawValueTarget() = default;
};

// Submits the target's pending draws, when there are any.
inline void FlushPendingDraws(PerDrawValueTarget& target)
{
    if (target.HasPendingDraws())
        target.FlushPendingDraws();
}
