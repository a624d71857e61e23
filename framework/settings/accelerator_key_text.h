// Menu texts of accelerator keys ("Ctrl+Shift+Z").
#pragma once

#include <QString>

#include <cstdint>

// Modifier flags of an accelerator entry.
enum : std::uint8_t {
    kAccelShift = 4,
    kAccelControl = 8,
    kAccelAlt = 16,
};

// One accelerator: modifier flags and a virtual-key code.
struct QBX_AccelEntry
{
    std::uint8_t flags = 0;
    std::uint16_t key = 0;
};

// "Ctrl+", "Alt+", "Shift+" (in that order, as the flags say) followed by the key's name; empty
// for no entry or a key code of 0. Keys outside the program's own table are named by Qt.
QString GetAcceleratorKeyText(const QBX_AccelEntry *entry);
