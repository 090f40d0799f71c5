#include "dbengine/TableColor.h"

wxColour ColorFromStored(int32_t stored)
{
    const uint32_t bits = static_cast<uint32_t>(stored);
    return wxColour(bits & 0xFF, (bits >> 8) & 0xFF, (bits >> 16) & 0xFF);
}

int32_t ColorToStored(const wxColour& colour)
{
    if (!colour.IsOk())
        return 0;
    const uint32_t bits = uint32_t(colour.Red()) | uint32_t(colour.Green()) << 8 |
                          uint32_t(colour.Blue()) << 16;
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

wxColour NewRecordColor()
{
    const int r = NextColorRandom();
    return wxColour(r % 256, (r / 256) % 256, (r / 65536) % 256);
}

int32_t BackfilledColor(int32_t uid)
{
    // Unsigned multiplication wraps where the signed one would overflow,
    // giving the same 32 bits.
    const uint32_t product = static_cast<uint32_t>(uid) * static_cast<uint32_t>(NextColorRandom());
    return static_cast<int32_t>(product);
}
