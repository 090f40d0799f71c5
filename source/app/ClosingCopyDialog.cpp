#include "app/ClosingCopyDialog.h"

#include "common/DialogButtons.h"
#include "common/Translate.h"
#include "common/WindowUtils.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

// Margin around the text and the button row.
const int kMargin = 12;
// The width at which the text wraps.
const int kTextWidth = 360;

} // namespace

CClosingCopyDialog::CClosingCopyDialog(wxWindow* parent, const std::function<DatabaseLockState()>& tryLock)
    : wxDialog(parent, wxID_ANY, GetProgramTitle()),
      // The same words as the reason an engine call gives when it meets
      // such a copy, then what this start does about it.
      m_message(_("Другая копия программы заканчивает работу с базой данных: дописывает ежедневный архив.")
                + "\n\n" + _("Программа запустится, как только она закончит.")),
      m_tryLock(tryLock), m_timer(this)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* text = new wxStaticText(this, wxID_ANY, m_message, wxDefaultPosition, wxDefaultSize, 0, "text");
    text->Wrap(FromDIP(kTextWidth));
    sizer->Add(text, 0, wxALL, FromDIP(kMargin));
    auto* buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(CreateDialogButton(this, wxID_CANCEL));
    buttons->Realize();
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(kMargin));
    SetSizer(sizer);
    FitToContent(this);
    PlaceDialog(this, wxDefaultPosition);

    Bind(wxEVT_TIMER, &CClosingCopyDialog::OnTimer, this);
    m_timer.Start(kTryInterval);
}

void CClosingCopyDialog::OnTimer(wxTimerEvent&)
{
    if (!IsModal())
        return;
    m_state = m_tryLock();
    if (m_state != DatabaseLockState::Closing) {
        m_timer.Stop();
        EndModal(m_state == DatabaseLockState::Taken ? wxID_OK : wxID_ABORT);
    }
}

DatabaseLockState WaitForClosingCopy(CDatabaseHold& hold)
{
    CClosingCopyDialog dialog(nullptr, [&hold] { return hold.Take(); });
    dialog.ShowModal();
    return dialog.GetState();
}
