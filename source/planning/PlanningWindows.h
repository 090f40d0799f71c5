// Small pieces shared by the planning windows.
#pragma once

#include <wx/string.h>

class wxDatePickerCtrl;
class wxWindow;

// A drop-down date field on today that always shows a four-digit year and
// offers only the days the table files can hold (EventDates.h).
wxDatePickerCtrl* CreateEventDatePicker(wxWindow* parent, const wxString& name);
