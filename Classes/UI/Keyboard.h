#pragma once

// The on-screen keyboard's delegate; here only what rotation needs of it.
class KeyboardDelegate
{
public:
    static void Initialize();
    static KeyboardDelegate* Instance();

    // A rotation of the interface starts or ends.
    void StartReorientation() { ++m_Reorientations; m_Reorienting = true; }
    void FinishReorientation() { m_Reorienting = false; }
    bool IsReorienting() const { return m_Reorienting; }
    int ReorientationCount() const { return m_Reorientations; }

private:
    int m_Reorientations = 0;
    bool m_Reorienting = false;
};
