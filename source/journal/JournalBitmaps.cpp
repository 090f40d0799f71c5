/*
 * Loads pictures by name and puts a transparent square in place of one that fails to load,
 * rescaling only when the size differs.
 */
#include "journal/JournalBitmaps.h"

#include <wx/image.h>

#include "common/Paths.h"

namespace {

constexpr int BLANK_SIZE = 16;

wxBitmap BlankBitmap(int size)
{
    wxImage blank(size, size);
    // A new wxImage is all black, so a black mask makes every pixel transparent.
    blank.SetMaskColour(0, 0, 0);
    return wxBitmap(blank);
}

} // namespace

wxBitmap GetBitmapOrBlank(const char* name)
{
    wxBitmap bitmap = GetBitmap(name);
    return bitmap.IsOk() ? bitmap : BlankBitmap(BLANK_SIZE);
}

wxBitmap GetSizedBitmap(const char* name, int size)
{
    wxBitmap bitmap = GetBitmap(name);
    if (!bitmap.IsOk())
        return BlankBitmap(size);
    if (bitmap.GetWidth() != size || bitmap.GetHeight() != size)
        return wxBitmap(bitmap.ConvertToImage().Rescale(size, size, wxIMAGE_QUALITY_HIGH));
    return bitmap;
}
