// How the operation editor opens the account and article editors to add a
// record in place. Those editors live in a library above the journal, so the
// application registers a function that opens them; until it does, the
// operation editor's add buttons stay disabled.
#pragma once

class wxWindow;

// Record kinds of NewRecordEditor, as CComboTree::Fill numbers them.
enum { RECORD_ACCOUNT = 0, RECORD_ARTICLE = 1 };

// Opens the editor of a new account or article (not a group), in which the
// user picks its group; returns the new record's UID, or 0 when nothing was
// added.
using NewRecordEditor = int (*)(wxWindow* parent, int kind);

// Registers the function (null to forget it).
void SetNewRecordEditor(NewRecordEditor editor);
// The registered function; null while none is.
NewRecordEditor GetNewRecordEditor();
