// An intent file: the few lines that a change spanning several files writes
// into the database folder before it touches the first of them, so that a
// run that dies in the middle is finished or undone by the next opening.
//
// Every change that keeps an intent follows the same rules:
// - The intent is whole and on the disk before the first step: written
//   beside its place, synced, renamed into place, the folder synced, and
//   read back. A change whose intent cannot be written does not begin.
// - Each step can be carried out again from any point of the list and ends
//   the same way, so that whoever finishes the change may run the whole list
//   whatever was done already.
// - The run that wrote the intent removes it before it goes on: after the
//   last step, or after it undid the steps it had done when one failed (and
//   then reports the failure). The intent outlives that run only when the
//   run dies first, or when the disk refuses both a step and its undo; no
//   other change of the database is made then until the intent is settled.
// - The next opening settles an intent before the tables are used, and
//   does not open the database while it cannot.
// - An intent that cannot be read or understood moves nothing.
// - A restore or the clearing of the database replaces the change intent
//   together with the tables (see FolderSwap.h): an intent never applies to
//   tables that it was not written for.
#pragma once

#include <wx/string.h>

#include <vector>

class CIntentFile
{
public:
    // What Read found.
    enum TRead
    {
        INTENT_NONE,        // no intent file
        INTENT_READ,        // the lines were read
        INTENT_UNREADABLE,  // there is one, but the disk does not give it back
        INTENT_GARBLED      // there is one, but it is no intent: not UTF-8
                            // text, or far longer than any
    };

    // The intent of that bare file name in the database folder.
    explicit CIntentFile(const char* name);

    // Its full path (the database folder is asked each time).
    wxString GetPath() const;
    // True when something is at its path.
    bool Exists() const;
    // Writes the lines (each without a line end) in place of any intent of
    // that name; true only when the file is on the disk and reads back as
    // written. On false the intent is either the earlier one or the new one
    // (the caller must not begin its change).
    bool Write(const std::vector<wxString>& lines) const;
    // Reads the lines, empty ones left out.
    TRead Read(std::vector<wxString>& lines) const;
    // Deletes the intent and syncs the folder; true when it is gone and the
    // folder reached the disk.
    bool Remove() const;

private:
    const char* m_name;
};
