#include "dbengine/GroupedTable.h"

#include "dbengine/TDSTable.h"
#include "dbengine/TableColor.h"

// Each field is added and filled in one rewrite of the file: a crash never
// leaves it added with some records not yet given their value.
bool EnsureColorField(TRecordFile& file)
{
    TDSTable& table = file.Table();
    return file.EnsureFilledField("COLOR", dsInteger, 64, [&] {
        const int32_t uid = table.GetInteger(table.FieldIndex("UID"));
        table.SetInteger(table.FieldIndex("COLOR"), BackfilledColor(uid));
    });
}

bool EnsureEnableField(TRecordFile& file)
{
    TDSTable& table = file.Table();
    return file.EnsureFilledField("ENABLE", dsBoolean, 64, [&] {
        table.SetBoolean(table.FieldIndex("ENABLE"), true);
    });
}
