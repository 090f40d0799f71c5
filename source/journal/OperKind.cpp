/*
 * Answers questions about the kind list from one constant table, indexed by row number. Lookups go
 * through GetOperKindRow, whose null for a bad position becomes false or SIDE_NONE in its callers,
 * so a selection of -1 needs no check beforehand. The texts are kept apart from the table, in
 * switches over the same row numbers.
 */
#include "journal/OperKind.h"

#include "common/Translate.h"
#include "dbengine/tables/BillTable.h"
#include "dbengine/tables/OperationTable.h"

namespace {

// Article type bits required on the article side of each kind: income rows list
// income articles, expense rows expense articles, the credit rows the articles
// that are both credit articles and income (received, returned) or expense
// (given, repaid) articles.
constexpr int MASK_INCOME = BILL_INCOME;
constexpr int MASK_EXPENSE = BILL_EXPENSE;
constexpr int MASK_CREDIT_IN = BILL_CREDIT | BILL_INCOME;
constexpr int MASK_CREDIT_OUT = BILL_CREDIT | BILL_EXPENSE;

constexpr TOperTree NONE = {SIDE_NONE, 0};
constexpr TOperTree ACCOUNTS = {SIDE_ACCOUNT, 0};

// The position in this table is the row number, and the cases in GetOperKindText and
// GetOperPlanText repeat it. Moving or adding a row means changing those cases too, and
// OPER_KIND_ROWS when the count changes.
const TOperKindRow ROWS[OPER_KIND_ROWS] = {
    {false, OPER_INCOME, {SIDE_ARTICLE, MASK_INCOME}, ACCOUNTS},
    {false, OPER_EXPENSE, ACCOUNTS, {SIDE_ARTICLE, MASK_EXPENSE}},
    {false, OPER_TRANSFER, ACCOUNTS, ACCOUNTS},
    {true, 0, NONE, NONE},
    {false, OPER_CREDIT_GIVE, ACCOUNTS, {SIDE_ARTICLE, MASK_CREDIT_OUT}},
    {false, OPER_CREDIT_RETURN, {SIDE_ARTICLE, MASK_CREDIT_IN}, ACCOUNTS},
    {true, 0, NONE, NONE},
    {false, OPER_CREDIT_GET, {SIDE_ARTICLE, MASK_CREDIT_IN}, ACCOUNTS},
    {false, OPER_CREDIT_REPAY, ACCOUNTS, {SIDE_ARTICLE, MASK_CREDIT_OUT}},
};

} // namespace

const TOperKindRow* GetOperKindRow(int row)
{
    if (row < 0 || row >= OPER_KIND_ROWS)
        return nullptr;
    return &ROWS[row];
}

wxString GetOperKindText(int row)
{
    switch (row)
    {
    case 0: return _("Приход");
    case 1: return _("Расход");
    case 2: return _("Перевод");
    case 4: return _("Выдача кредита");
    case 5: return _("Возврат кредита");
    case 7: return _("Получение кредита");
    case 8: return _("Погашение кредита");
    case 3:
    case 6: return wxString(SEPARATOR_TEXT); // not translated
    default: return wxString();
    }
}

bool OperRowToType(int row, int* type)
{
    const TOperKindRow* r = GetOperKindRow(row);
    if (!r || r->Separator)
        return false;
    *type = r->Type;
    return true;
}

int OperTypeToRow(int type)
{
    // Separators hold a filler 0 as their type, so they are skipped here and can't be returned as
    // the row of a kind.
    for (int row = 0; row < OPER_KIND_ROWS; ++row)
        if (!ROWS[row].Separator && ROWS[row].Type == type)
            return row;
    return -1;
}

TOperTree GetOperSourceTree(int row)
{
    const TOperKindRow* r = GetOperKindRow(row);
    return r ? r->Source : NONE;
}

TOperTree GetOperDestTree(int row)
{
    const TOperKindRow* r = GetOperKindRow(row);
    return r ? r->Dest : NONE;
}

wxString GetOperPlanText(int row)
{
    switch (row)
    {
    // A given credit (row 4) plans the kind of row 5, and a received one (row 7) that of row 8.
    case 4: return _("Запланировать возврат кредита");
    case 7: return _("Запланировать погашение кредита");
    default: return wxString();
    }
}
