// Helpers for the record-table tests: a database folder of the test's own,
// file sizes, and old-schema fixture files written with the engine.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/string.h>

#include "common/Paths.h"
#include "common/TempDir.h"
#include "dbengine/format/TDSTable.h"

// The table file `name` in the database folder of the current test.
inline wxString TablePath(const wxString& name)
{
    return GetDatabaseDir() + name;
}

inline long long TableFileSize(const wxString& name)
{
    return wxFileName::GetSize(TablePath(name)).GetValue();
}

// One field of a fixture file: name, type code, declared length.
struct FixtureField
{
    const char* name;
    int type;
    int length;
};

// Writes a table file `name` with the given fields and `records` records,
// each filled by `fill(table, index)`. Returns false when a step fails.
inline bool WriteFixture(const wxString& name, std::initializer_list<FixtureField> fields,
                         int records, const std::function<void(TDSTable&, int)>& fill)
{
    TDSTable table;
    if (!table.CreateFile(TablePath(name)) || !table.Open())
        return false;
    for (const FixtureField& field : fields)
        if (!table.AddField(field.name, field.type, field.length))
            return false;
    for (int i = 0; i < records; ++i) {
        if (!table.Append())
            return false;
        fill(table, i);
        if (!table.Post())
            return false;
    }
    return table.Close();
}

// Field names of a table file, in file order.
inline wxString FieldNames(const wxString& name)
{
    TDSTable table;
    wxString names;
    if (!table.OpenFile(TablePath(name)))
        return "<cannot open>";
    for (int i = 0; i < table.GetFieldCount(); ++i)
        names += (i ? " " : "") + table.GetFieldName(static_cast<int16_t>(i));
    table.Close();
    return names;
}

// Number of records of a table file, -1 when it cannot be opened.
inline int RecordCount(const wxString& name)
{
    TDSTable table;
    if (!table.OpenFile(TablePath(name)))
        return -1;
    const int count = table.GetRecordCount();
    table.Close();
    return count;
}
