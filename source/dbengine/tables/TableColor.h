// Colours of accounts and articles in the table files, and the generator of
// colours for new records.
#pragma once

#include <cstdint>

// A record's colour: one byte per channel, always opaque. The windows show
// it through the toolkit's colour (dbengine/gui/RecordColour.h).
struct TColor
{
    uint8_t Red = 0;
    uint8_t Green = 0;
    uint8_t Blue = 0;

    bool operator==(const TColor& other) const
    {
        return Red == other.Red && Green == other.Green && Blue == other.Blue;
    }
    bool operator!=(const TColor& other) const { return !(*this == other); }
};

// A stored colour: red + 256 x green + 65536 x blue (red in the lowest byte).
// Reading takes the three low bytes.
TColor ColorFromStored(int32_t stored);
int32_t ColorToStored(const TColor& color);

// The next value, 0 to 32767, of the one pseudo-random sequence that the
// account and article tables draw their colours from. It is never seeded, so
// every run of the program yields the same sequence.
int NextColorRandom();

// The colour of a new record, from one value r of the sequence:
// red = r mod 256, green = (r / 256) mod 256, blue = (r / 65536) mod 256.
TColor NewRecordColor();

// The colour given to the records of an older file that lacked colours: the
// record's UID times a fresh value of the sequence, in 32-bit arithmetic
// (wrapping, as the stored value always has).
int32_t BackfilledColor(int32_t uid);
