#include "dbengine/GroupedTable.h"

#include "dbengine/TDSTable.h"
#include "dbengine/TableColor.h"

bool EnsureColorField(TRecordFile& file)
{
    bool added = false;
    if (!file.EnsureField("COLOR", dsInteger, 64, &added))
        return false;
    TDSTable& table = file.Table();
    return !added || file.ForEachRecord([&] {
        const int32_t uid = table.GetInteger(table.FieldIndex("UID"));
        return table.SetInteger(table.FieldIndex("COLOR"), BackfilledColor(uid));
    });
}

bool EnsureEnableField(TRecordFile& file)
{
    bool added = false;
    if (!file.EnsureField("ENABLE", dsBoolean, 64, &added))
        return false;
    TDSTable& table = file.Table();
    return !added || file.ForEachRecord([&] {
        return table.SetBoolean(table.FieldIndex("ENABLE"), true);
    });
}
