// The in-place add of the operation editor: the account or article editor
// for a new record with its group chooser shown.
#pragma once

class wxWindow;

// Opens the editor of a new account (kind 0) or article (kind 1) with no
// parent, so that the user picks the group; the new record's UID, or 0
// when nothing was added. Registered with SetNewRecordEditor.
int AddRecordInPlace(wxWindow* parent, int kind);
