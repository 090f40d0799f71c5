// An intent file: the few lines that a change spanning several files writes
// into the database folder before it touches the first of them, so that a
// run that dies in the middle is finished or undone by the next opening.
// Every change that keeps one goes through this unit: the replacement of
// table files ("pending.intent", FolderSwap.h), the changes that span
// two tables, the event changes that touch the journal and the deletion of
// an article with its budget lines ("change.intent", TableChanges.h, which
// also reads "event.intent", the name under which earlier builds wrote the
// same lines), and the rewrite of records inside one table file
// ("redo.intent", RecordChange.h). Each says what its lines mean; the rules
// are these, the same for all:
// - Written: before the first step, whole and on the disk (written beside
//   its place, synced, renamed into place, the folder synced, and read
//   back). A change whose intent cannot be written does not begin.
// - Steps: each can be carried out again from any point of the list and
//   ends the same way, so that whoever finishes the change may run the whole
//   list whatever was done already.
// - Removed: by the run that wrote it, before that run goes on: after the
//   last step, or after it undid the steps it had done when one failed (and
//   then reports the failure). An intent therefore never outlives the run
//   that wrote it unless that run died, or the disk refused both a step and
//   its undo; then the run makes no other change of the database until the
//   intent is settled.
// - The next opening settles an intent before any table is used: the change
//   is carried out (or its undo carried on) when it had begun, dropped when
//   it had not, and the intent removed; the database is not opened while
//   that cannot be done.
// - An intent proves what it is: its first line gives the length of the
//   lines after it and their MD5 digest, so that one cut short or with a
//   byte changed is told from one written whole. Each kind ties its steps
//   to the records they were written for besides (the bytes before and
//   after, not an id alone).
// - An intent that cannot be understood or proved, or that does not belong
//   to the records as they are, moves nothing: it is kept aside under a
//   dated name (KeepAside), and the start tells the user (TakeKeptIntents).
//   So is one of the previous build's form, which has no first line of that
//   kind, unless the tables show that it belongs to them (each kind says
//   how). One that the disk does not give back stays, and nothing is opened.
// - An empty intent says that nothing is left to finish.
// - An intent never applies to tables it was not written for: a restore
//   from an archive or the clearing of the database puts an empty change
//   intent in place together with the new tables (InstallPendingTables), and
//   neither begins while a replacement's intent is unsettled.
#pragma once

#include <wx/string.h>

#include <vector>

// The change intent's file in the database folder (TableChanges.h), and the
// name under which builds before this one wrote the intent of an event
// change (the same lines); a start settles either. Named here because a
// replacement of the tables (FolderSwap.h) replaces them with the tables.
extern const char kChangeIntentName[];
extern const char kOldEventIntentName[];

class CIntentFile
{
public:
    // What Read found.
    enum TRead
    {
        INTENT_NONE,        // no intent file
        INTENT_READ,        // the lines were read, and proved whole (or the
                            // intent is empty: nothing left to finish)
        INTENT_UNCHECKED,   // the lines were read from an intent of the
                            // previous build's form, which carries no proof
        INTENT_UNREADABLE,  // there is one, but the disk does not give it back
        INTENT_GARBLED      // there is one, but it is no intent: not UTF-8
                            // text, far longer than any, or its length or
                            // digest is not that of its lines
    };

    // The intent of that bare file name in the database folder.
    explicit CIntentFile(const char* name);
    // The intent of that bare file name in `folder` (with its trailing
    // separator): a table's own folder, for the redo entries of its records.
    CIntentFile(const char* name, const wxString& folder);

    // Its full path (the database folder is asked each time).
    wxString GetPath() const;
    // True when something is at its path.
    bool Exists() const;
    // Writes the lines (each without a line end), after the line that
    // proves them, in place of any intent of that name; true only when the
    // file and its folder entry are on the disk and it reads back as
    // written. On false the intent is either the earlier one or the new one
    // (the caller must not begin its change).
    bool Write(const std::vector<wxString>& lines) const;
    // Reads the lines (without the proving one), empty ones left out.
    TRead Read(std::vector<wxString>& lines) const;
    // Deletes the intent and syncs the folder; true when it is gone and the
    // folder reached the disk.
    bool Remove() const;
    // Moves the intent aside, untouched, as "<name>.unconfirmed-<date-time>"
    // in its folder, syncs the folder and notes it for TakeKeptIntents; true
    // when that is done. `keptAs` (when given) receives the new name.
    bool KeepAside(wxString* keptAs = nullptr) const;
    // What the user is told when KeepAside failed: the intent, and what to
    // do (errno says why it failed).
    wxString KeepAsideFailure() const;

private:
    wxString Folder() const;

    const char* m_name;
    wxString m_folder;  // empty: the database folder
};

// An intent that was not carried out and was kept aside.
struct TKeptIntent
{
    wxString path;    // where it was found
    wxString keptAs;  // where it is kept
};

// The intents kept aside since the last call, in the order met; the list
// is emptied.
std::vector<TKeptIntent> TakeKeptIntents();
