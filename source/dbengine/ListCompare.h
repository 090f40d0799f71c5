// Sort callbacks of list controls whose rows carry record ids.
#pragma once

#include <wx/defs.h>

// Orders articles by NAME, code unit by code unit, case-sensitive. item1 and
// item2 are article UIDs; sortData is not used.
int wxCALLBACK CompareBillName(wxIntPtr item1, wxIntPtr item2, wxIntPtr sortData);

// Orders operations by DATE (to the millisecond): -1, 0 or 1. item1 and
// item2 are operation UIDs; sortData is not used.
int wxCALLBACK CompareOperDate(wxIntPtr item1, wxIntPtr item2, wxIntPtr sortData);
