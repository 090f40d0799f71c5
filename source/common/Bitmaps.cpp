/*
 * Loads named PNG pictures from the bitmaps folder, reading the disk on each call. One loader
 * serves all the lookups and reports failure as an empty image, which the callers pass on or
 * replace with a blank picture.
 */
#include "common/Bitmaps.h"

#include <wx/filefn.h>
#include <wx/log.h>

#include "common/Paths.h"

namespace {

constexpr int BLANK_SIZE = 16;

// Loads "<bitmaps>/<name>.png" by its content; an empty image when that fails.
wxImage LoadBitmapImage(const wxString& name)
{
    // Suppresses wxWidgets log messages until this function returns, including those from a failed
    // decode.
    wxLogNull quiet;
    wxString path = GetBitmapDir() + name + ".png";
    wxImage image;
    if (wxIsReadable(path))
        image.LoadFile(path, wxBITMAP_TYPE_ANY, -1);
    return image;
}

wxBitmap BlankBitmap(int size)
{
    // A new wxImage is filled with black, so making black the mask colour leaves every pixel
    // transparent.
    wxImage blank(size, size);
    blank.SetMaskColour(0, 0, 0);
    return wxBitmap(blank);
}

} // namespace

wxBitmap GetBitmap(const wxString& name)
{
    wxImage image = LoadBitmapImage(name);
    if (!image.IsOk())
        return wxBitmap();
    return wxBitmap(image, -1);
}

wxImage GetImage(const wxString& name)
{
    return LoadBitmapImage(name);
}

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
