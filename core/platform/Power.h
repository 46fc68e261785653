#pragma once

// Switching the computer off. The real one asks systemd-logind over D-Bus; tests
// install a fake so nothing shuts down.
class Power
{
public:
    virtual ~Power() = default;
    // Asks for the machine to power off now; false when nobody would do it.
    virtual bool powerOff() = 0;
};

Power &AppPower();
void SetAppPower(Power *power); // nullptr restores logind

class FakePower : public Power
{
public:
    int calls = 0;
    bool powerOff() override
    {
        ++calls;
        return true;
    }
};
