// Bitmaps of the journal's windows by name, never empty.
#pragma once

#include <wx/bitmap.h>

// The named bitmap of the bitmaps folder, or a blank 16 x 16 one when the file
// is missing or unreadable, so that buttons and image lists always get a
// picture of some size.
wxBitmap GetBitmapOrBlank(const char* name);

// The named bitmap scaled to size x size (blank when missing), for image
// lists whose pictures must all have one size.
wxBitmap GetSizedBitmap(const char* name, int size);
