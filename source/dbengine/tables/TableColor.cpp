#include "dbengine/tables/TableColor.h"

TColor ColorFromStored(int32_t stored)
{
    const uint32_t bits = static_cast<uint32_t>(stored);
    return TColor{uint8_t(bits & 0xFF), uint8_t((bits >> 8) & 0xFF), uint8_t((bits >> 16) & 0xFF)};
}

int32_t ColorToStored(const TColor& color)
{
    const uint32_t bits = uint32_t(color.Red) | uint32_t(color.Green) << 8 | uint32_t(color.Blue) << 16;
    return static_cast<int32_t>(bits);
}

int NextColorRandom()
{
    // A linear congruential generator with a 15-bit output, started from the
    // same state in every run, so that the colours of new records repeat
    // from run to run.
    static uint32_t state = 1;
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF);
}

TColor NewRecordColor()
{
    const int r = NextColorRandom();
    return TColor{uint8_t(r % 256), uint8_t((r / 256) % 256), uint8_t((r / 65536) % 256)};
}

int32_t BackfilledColor(int32_t uid)
{
    // Unsigned multiplication wraps where the signed one would overflow,
    // giving the same 32 bits.
    const uint32_t product = static_cast<uint32_t>(uid) * static_cast<uint32_t>(NextColorRandom());
    return static_cast<int32_t>(product);
}
