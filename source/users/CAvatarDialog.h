// The avatar picker: seven pictures of the program and a browse button for
// an image file of the user's own, brought to 48 x 48 pixels. The first
// click ends it; it hands the picture back and stores nothing.
#pragma once

#include <wx/bitmap.h>
#include <wx/dialog.h>
#include <wx/image.h>

class wxBitmapButton;
class wxFileDialog;

// Side of an avatar picture, in pixels.
constexpr int AVATAR_SIZE = 48;

// The image brought to AVATAR_SIZE x AVATAR_SIZE (stretched, proportions
// not kept); an image of that size is returned unchanged.
wxImage ScaleAvatar(const wxImage& image);

// Whether the picture fits the user record's picture field as PNG.
bool AvatarFits(const wxImage& image);

class CAvatarDialog : public wxDialog
{
public:
    // Only the parent is used. The first picker of a run is centred on the
    // parent; later ones open where the last one was closed.
    CAvatarDialog(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize);
    // Remembers the position for the next picker.
    ~CAvatarDialog() override;

    // Runs the picker; the chosen picture, or an empty bitmap when nothing
    // usable was chosen (closed, file dialog cancelled, unreadable or
    // oversized file).
    wxBitmap Execute();

    // Reads a picture file as the browse button does, with the user told
    // when it is refused; an empty bitmap then.
    wxBitmap LoadPicture(const wxString& path);

    wxFileDialog* GetFileDialog() const { return m_fileDialog; }

    // Where the next picker opens; wxDefaultPosition until one was closed.
    static wxPoint s_position;

private:
    void OnSelect(wxCommandEvent& event);
    void OnBrowse(wxCommandEvent& event);

    wxBitmapButton* m_buttons[8];   // in grid order; the last one browses
    wxFileDialog* m_fileDialog;
    wxBitmap m_bitmap;              // the chosen picture; empty until one is chosen
};

struct TUser;
// The user's picture as an AVATAR_SIZE square bitmap (the default picture
// for a user without one); a blank square when no picture can be read.
wxBitmap GetAvatarBitmap(const TUser* user);
