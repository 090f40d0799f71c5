// A database of its own for one test: a temporary program folder with the
// tables opened in it, and helpers that add records as the windows do
// (add, fill, update).
#pragma once

#include <gtest/gtest.h>

#include "common/TempDir.h"
#include "dbengine/Database.h"

// Derived fixtures that override SetUp or TearDown have to call these, since the helpers below
// work on the one open database. m_dir is a member, so its folder is there before SetUp and goes
// only after TearDown has closed the tables.
class AccessTestDb : public ::testing::Test
{
protected:
    // A fatal failure here makes the framework skip the test body; TearDown still runs.
    void SetUp() override { ASSERT_TRUE(OpenDatabase()); }
    void TearDown() override { CloseDatabase(); }

    // Local midnight of a calendar day (month 1-12).
    static wxDateTime Day(int year, int month, int day, int hour = 0, int minute = 0)
    {
        // wxDateTime counts months from 0, so Day(2026, 4, 5) passes 3 and gives 5 April.
        return wxDateTime(wxDateTime::wxDateTime_t(day), wxDateTime::Month(month - 1), year,
                          wxDateTime::wxDateTime_t(hour), wxDateTime::wxDateTime_t(minute));
    }

    // The group is the UID of a group record, 0 for the top level. The fields are set in the
    // record that AddAccount returned, so UpdateAccount must follow to store them.
    static TAccount* NewAccount(const char* name, int group = 0, int money = 0, int64_t credit = 0,
                                bool isGroup = false)
    {
        TAccount* account = AddAccount(isGroup);
        EXPECT_NE(account, nullptr);
        account->NAME = wxString::FromUTF8(name);
        account->GROUP = group;
        account->MONEY = money;
        account->CREDIT = credit;
        EXPECT_TRUE(UpdateAccount(account));
        return account;
    }

    static TBill* NewBill(const char* name, int group = 0, int type = 0, bool isGroup = false)
    {
        TBill* bill = AddBill(isGroup);
        EXPECT_NE(bill, nullptr);
        bill->NAME = wxString::FromUTF8(name);
        bill->GROUP = group;
        bill->TYPE = type;
        EXPECT_TRUE(UpdateBill(bill));
        return bill;
    }

    static TOperation* NewOperation(int type, const wxDateTime& date, int source, int dest, int64_t srcSum,
                                    int64_t dstSum, const char* comment = "")
    {
        TOperation* op = AddOperation();
        EXPECT_NE(op, nullptr);
        op->TYPE = type;
        op->DATE = date;
        op->SOURCE = source;
        op->DEST = dest;
        op->SRCSUM = srcSum;
        op->DSTSUM = dstSum;
        op->COMMENTS = wxString::FromUTF8(comment);
        EXPECT_TRUE(UpdateOperation(op));
        return op;
    }

    TempProgramDir m_dir;
};
