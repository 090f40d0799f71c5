// A database of its own for the planning tests: two accounts in two
// currencies, articles of each use, and helpers for events and for making a
// table file unwritable.
#pragma once

#include <wx/file.h>
#include <wx/filefn.h>

#include "common/DaySerial.h"

#include "common/Paths.h"
#include "journal/JurnalTestDb.h"

class PlanningTestDb : public JurnalTestDb
{
protected:
    void SetUp() override
    {
        JurnalTestDb::SetUp();
        dollar = NewMoney("USD", 30, 1, "$#.##");
        wallet = NewAccount("Кошелёк")->UID;
        dollars = NewAccount("Доллары", 0, dollar->UID)->UID;
        salary = NewBill("Зарплата", 0, BILL_INCOME)->UID;
        food = NewBill("Еда", 0, BILL_EXPENSE)->UID;
        debtor = NewBill("Должник", 0, BILL_CREDIT | BILL_INCOME | BILL_EXPENSE)->UID;
    }

    // An ordinary event stored with the given rule, condition and next date.
    TEvent* NewEvent(const char* name, int type, int source, int dest, int64_t sum, char period,
                     uint32_t mask0, char condition, const wxDateTime& next)
    {
        TEvent filled;
        filled.NAME = wxString::FromUTF8(name);
        filled.TYPE = type;
        filled.SOURCE = source;
        filled.DEST = dest;
        filled.SUMM = sum;
        filled.PERIOD = period;
        filled.MASK[0] = mask0;
        filled.CONDITION = condition;
        filled.LAST = next;
        filled.NEXT = next;
        TEvent* event = AddEvent(filled);
        EXPECT_NE(event, nullptr);
        return event;
    }

    // Puts a folder where the table file was: every later write fails.
    static void BreakTableFile(const char* file)
    {
        const wxString path = GetDatabaseDir() + file;
        ASSERT_TRUE(wxRemoveFile(path));
        ASSERT_TRUE(wxMkdir(path));
    }

    // The bytes of a table file.
    static std::string FileBytes(const char* file)
    {
        wxFile in(GetDatabaseDir() + file);
        std::string bytes(size_t(in.Length()), '\0');
        in.Read(&bytes[0], bytes.size());
        return bytes;
    }

    TMoney* dollar = nullptr;
    int wallet = 0, dollars = 0, salary = 0, food = 0, debtor = 0;
};
