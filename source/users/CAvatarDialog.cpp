/*
 * Runs a modal picker with eight picture buttons and returns the bitmap chosen. A program picture
 * is taken straight from the clicked button, while a file from the browse button is loaded, scaled
 * and test-encoded before it is accepted. Both handlers end the dialog, and Execute then reads the
 * result from m_bitmap. The same scaling also prepares a user's stored picture for display.
 */
#include "users/CAvatarDialog.h"

#include <wx/bmpbuttn.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>

#include "common/Bitmaps.h"
#include "common/DialogButtons.h"
#include "common/Translate.h"
#include "common/WindowUtils.h"
#include "dbengine/Database.h"
#include "users/AvatarImage.h"

namespace {

// The pictures in grid order, two rows of four; "user_b" is the browse button.
const char* const kPictures[8] = {"user_0", "user_1", "user_2", "user_u", "user_3", "user_4", "user_5", "user_b"};
// Same order as kPictures, so one index names a picture, its button and its id.
const wxWindowID kButtonIds[8] = {wxNewId(), wxNewId(), wxNewId(), wxNewId(),
                                  wxNewId(), wxNewId(), wxNewId(), wxNewId()};
const int kBrowse = 7;

} // namespace

wxPoint CAvatarDialog::s_position = wxDefaultPosition;

wxImage ScaleAvatar(const wxImage& image)
{
    // An invalid image is passed on as it is, since Scale needs a valid one; callers test IsOk on
    // the result.
    if (!image.IsOk() || (image.GetWidth() == AVATAR_SIZE && image.GetHeight() == AVATAR_SIZE))
        return image;
    return image.Scale(AVATAR_SIZE, AVATAR_SIZE, wxIMAGE_QUALITY_NORMAL);
}

bool AvatarFits(const wxImage& image)
{
    // Stored into a record of its own, so that no user is touched.
    TUser probe;
    return SetUserAvatarImage(&probe, image);
}

CAvatarDialog::CAvatarDialog(wxWindow* parent, wxWindowID, const wxPoint&, const wxSize&)
    : m_buttons(), m_fileDialog(nullptr)
{
    wxDialog::Create(parent, wxID_ANY, _("Выберите аватар"), s_position, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
                     "dialog");

    auto* grid = new wxFlexGridSizer(2, 4, 8, 8);
    for (int i = 0; i < 8; ++i) {
        m_buttons[i] = new wxBitmapButton(this, kButtonIds[i], GetBitmap(kPictures[i]), wxDefaultPosition,
                                          wxDefaultSize, wxBU_AUTODRAW, wxDefaultValidator, "button");
        // Captions count from one: index 0 becomes number 1 and index 6 number 7.
        SetToolCaption(m_buttons[i], i == kBrowse ? _("Выберите изображение") : wxString::Format(_("Аватар %d"), i + 1));
        grid->Add(m_buttons[i], 0, wxALL | wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL, 8);
    }
    SetSizer(grid);
    FitToContent(this);
    PlaceDialog(this, s_position);

    // The working folder stays where it is: the program's own paths do not
    // depend on it, and neither should anything else.
    m_fileDialog = new wxFileDialog(this, _("Выберите изображение"), wxString(), wxString(),
                                    _("BMP файлы ( *.bmp )|*.bmp|GIF файлы ( *.gif )|*.gif|JPG файлы ( *.jpg )|*.jpg|"
                                      "PNG файлы ( *.png )|*.png|Все файлы |*.*"),
                                    wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_PREVIEW, wxDefaultPosition,
                                    wxDefaultSize, "filedlg");

    // Index 7 goes to OnBrowse; 0 to 6 share OnSelect, which tells them apart by the event's
    // sender.
    for (int i = 0; i < 8; ++i)
        Bind(wxEVT_BUTTON, i == kBrowse ? &CAvatarDialog::OnBrowse : &CAvatarDialog::OnSelect, this, kButtonIds[i]);
}

// The wxDialog part still exists while this body runs, so the window can report where it stands.
CAvatarDialog::~CAvatarDialog() { s_position = GetPosition(); }

wxBitmap CAvatarDialog::Execute() { return ShowModal() == wxID_OK ? m_bitmap : wxNullBitmap; }

void CAvatarDialog::OnSelect(wxCommandEvent& event)
{
    auto* button = dynamic_cast<wxBitmapButton*>(event.GetEventObject());
    if (button)
        m_bitmap = button->GetBitmapLabel();
    EndModal(wxID_OK);
}

wxBitmap CAvatarDialog::LoadPicture(const wxString& path)
{
    // Scaling comes before the size test, so a large photo is judged by its 48 x 48 PNG and not by
    // its file size.
    const wxImage image = ScaleAvatar(wxImage(path, wxBITMAP_TYPE_ANY));
    if (!image.IsOk())
        return wxNullBitmap;
    if (!AvatarFits(image)) {
        ShowMessageBox(_("Изображение слишком велико для аватара. Выберите другое изображение."),
                       _("Выберите изображение"), wxOK | wxICON_EXCLAMATION, this);
        return wxNullBitmap;
    }
    return wxBitmap(image);
}

void CAvatarDialog::OnBrowse(wxCommandEvent&)
{
    if (m_fileDialog->ShowModal() == wxID_OK)
        m_bitmap = LoadPicture(m_fileDialog->GetPath());
    // Ending with OK does not promise a picture: a refused file leaves m_bitmap empty, so callers
    // check the returned bitmap.
    EndModal(wxID_OK);
}

wxBitmap GetAvatarBitmap(const TUser* user)
{
    // Pictures stored by older versions may have another size.
    const wxImage image = ScaleAvatar(GetUserAvatarImage(user));
    if (image.IsOk())
        return wxBitmap(image);
    // Reached when the default picture is missing too; a new wxImage starts black, hence the white
    // fill.
    wxImage blank(AVATAR_SIZE, AVATAR_SIZE);
    blank.SetRGB(wxRect(0, 0, AVATAR_SIZE, AVATAR_SIZE), 255, 255, 255);
    return wxBitmap(blank);
}
