/*
 * Creates the planning windows' date field, preset to today and limited to storable days; the
 * parent window owns it, so callers must not delete it.
 */
#include "planning/PlanningWindows.h"

#include <wx/datectrl.h>

#include "planning/EventDates.h"

wxDatePickerCtrl* CreateEventDatePicker(wxWindow* parent, const wxString& name)
{
    auto* picker = new wxDatePickerCtrl(parent, wxID_ANY, wxDateTime::Today(), wxDefaultPosition,
                                        wxDefaultSize, wxDP_DROPDOWN | wxDP_SHOWCENTURY,
                                        wxDefaultValidator, name);
    picker->SetRange(GetFirstStorableDay(), GetLastStorableDay());
    return picker;
}
