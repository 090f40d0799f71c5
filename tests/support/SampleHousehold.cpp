#include "support/SampleHousehold.h"

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "common/Paths.h"
#include "dbengine/Database.h"

namespace {

wxString U(const char* text) { return wxString::FromUTF8(text); }

int Money(const char* code, double rate, const char* pattern)
{
    TMoney m;
    m.NAME = code;
    m.CODE = code;
    m.EXCHA = rate;
    m.EXCHB = 1;
    m.FORMATSTR = U(pattern);
    return AddMoney(m)->UID;
}

int Account(const char* name, int group, int money, int64_t credit, bool isGroup = false)
{
    TAccount a;
    a.NAME = U(name);
    a.GROUP = group;
    a.MONEY = money;
    a.CREDIT = credit;
    a.ENABLE = true;
    a.COLOR = TColor{0, 160, 0};
    return AddAccount(isGroup, a)->UID;
}

int Bill(const char* name, int group, int type, const TColor& colour = TColor{200, 0, 0}, bool isGroup = false)
{
    TBill b;
    b.NAME = U(name);
    b.GROUP = group;
    b.TYPE = type;
    b.ENABLE = true;
    b.COLOR = colour;
    return AddBill(isGroup, b)->UID;
}

// An operation of `src` on the source side and `dst` on the destination side.
TOperation* Oper(int type, const wxDateTime& date, int source, int dest, int64_t src, int64_t dst,
                 const char* comment = "")
{
    TOperation op;
    op.TYPE = type;
    op.DATE = date;
    op.SOURCE = source;
    op.DEST = dest;
    op.SRCSUM = src;
    op.DSTSUM = dst;
    op.COMMENTS = U(comment);
    return AddOperation(op);
}

} // namespace

SampleHousehold SeedSampleHousehold()
{
    SampleHousehold s;
    s.dollar = Money("USD", 90, "$#.##");
    s.euro = Money("EUR", 95.5, "€#.##");
    s.cards = Account("Карты", 0, 0, 0, true);
    s.cash = Account("Наличные", 0, 0, 1500000);
    s.visa = Account("Виза", s.cards, 0, 2000000);
    s.usdCard = Account("Долларовая", s.cards, s.dollar, 50000);
    s.euroCard = Account("Евро", s.cards, s.euro, 100000);
    // 35 characters: the account turnover report is wider than a page.
    Account("Сберегательный счёт на квартиру №12", s.cards, 0, 12345678900);
    s.home = Bill("Дом", 0, 0, TColor{192, 192, 192}, true);
    s.food = Bill("Продукты", s.home, BILL_EXPENSE, TColor{220, 90, 60});
    s.rent = Bill("Квартплата", s.home, BILL_EXPENSE, TColor{70, 120, 210});
    s.salary = Bill("Зарплата", 0, BILL_INCOME);
    s.bonus = Bill("Премия <b>&", 0, BILL_INCOME);
    s.anna = Bill("Анна Петровна", 0, BILL_CREDIT | BILL_INCOME | BILL_EXPENSE);
    s.boris = Bill("Борис", 0, BILL_CREDIT | BILL_INCOME | BILL_EXPENSE);
    const wxDateTime today = wxDateTime::Today();
    const int year = today.GetYear();
    for (int m = 0; m <= today.GetMonth(); ++m) {
        const wxDateTime day(5, wxDateTime::Month(m), year);
        const int64_t food = 2350000 + m * 10000;
        Oper(OPER_INCOME, day, s.salary, s.visa, 12000000, 12000000, "зарплата");
        Oper(OPER_EXPENSE, day + wxDateSpan::Days(2), s.visa, s.rent, 850000, 850000);
        Oper(OPER_EXPENSE, day + wxDateSpan::Days(3), s.cash, s.food, food, food);
        Oper(OPER_TRANSFER, day + wxDateSpan::Days(4), s.visa, s.cash, 3000000, 3000000);
    }
    // The article side in roubles, the account side in the account's currency:
    // $300.00 at 90 are 27,000.00; 20.00 EUR of food at 95.5 are 1,910.00.
    Oper(OPER_INCOME, wxDateTime(1, today.GetMonth(), year), s.bonus, s.usdCard, 2700000, 30000);
    Oper(OPER_EXPENSE, wxDateTime(2, today.GetMonth(), year), s.euroCard, s.food, 2000, 191000);
    s.credit = Oper(OPER_CREDIT_GIVE, wxDateTime(2, today.GetMonth(), year), s.cash, s.anna, 500000, 500000,
                    "до лета");
    Oper(OPER_CREDIT_GET, wxDateTime(3, today.GetMonth(), year), s.boris, s.visa, 1500000, 1500000);
    return s;
}

TEvent* PlanSampleRent(const SampleHousehold& household)
{
    const wxDateTime today = wxDateTime::Today();
    TEvent filled;
    filled.NAME = U("Квартплата");
    filled.TYPE = OPER_EXPENSE;
    filled.SOURCE = household.visa;
    filled.DEST = household.rent;
    filled.SUMM = 850000;
    filled.PERIOD = 'M';
    filled.MASK[0] = 1 << 9;
    filled.CONDITION = 'D';
    filled.COND1 = today;
    filled.COND2 = today + wxDateSpan::Years(1);
    filled.LAST = today;
    filled.NEXT = today;
    return AddEvent(filled);
}

void CopyBuiltBitmaps(const wxString& built)
{
    wxFileName::Mkdir(GetBitmapDir(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    wxArrayString bitmaps;
    wxDir::GetAllFiles(built + "/resources/bitmaps", &bitmaps, "*.png", wxDIR_FILES);
    for (const wxString& file : bitmaps)
        wxCopyFile(file, GetBitmapDir() + wxFileName(file).GetFullName());
}
