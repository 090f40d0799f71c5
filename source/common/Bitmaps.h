// The interface bitmaps by name, read from the bitmaps folder
// (GetBitmapDir()) as "<name>.png".
#pragma once

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/string.h>

// The bitmap "<bitmaps>/<name>.png", or an empty bitmap (IsOk() false) when
// the file is missing, unreadable or undecodable. Read from disk every time,
// silently (no log entry, no message box).
wxBitmap GetBitmap(const wxString& name);
// The same file as an image, or an empty image.
wxImage GetImage(const wxString& name);

// The named bitmap, or a blank 16 x 16 one when the file is missing or
// unreadable, so that buttons and image lists always get a picture of some
// size.
wxBitmap GetBitmapOrBlank(const char* name);

// The named bitmap scaled to size x size (blank when missing), for image
// lists whose pictures must all have one size.
wxBitmap GetSizedBitmap(const char* name, int size);
