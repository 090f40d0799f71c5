// A database of its own for the journal's tests, with currencies made as the
// currency editor makes them.
#pragma once

#include <cmath>

#include "dbengine/AccessTestDb.h"

class JurnalTestDb : public AccessTestDb
{
protected:
    // A currency with the rate a / b and an output pattern of its own.
    static TMoney* NewMoney(const char* code, double a, double b, const char* pattern)
    {
        TMoney* money = AddMoney();
        EXPECT_NE(money, nullptr);
        money->CODE = wxString::FromUTF8(code);
        money->NAME = money->CODE;
        money->EXCHA = a;
        money->EXCHB = b;
        money->FORMATSTR = wxString::FromUTF8(pattern);
        EXPECT_TRUE(UpdateMoney(money));
        return money;
    }
};
