/*
 * Keeps one function pointer for the whole program; registering again replaces it.
 */
#include "journal/RecordEditors.h"

namespace {

NewRecordEditor gNewRecordEditor = nullptr;

} // namespace

void SetNewRecordEditor(NewRecordEditor editor)
{
    gNewRecordEditor = editor;
}

NewRecordEditor GetNewRecordEditor()
{
    return gNewRecordEditor;
}
