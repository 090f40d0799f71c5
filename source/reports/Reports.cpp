#include "reports/Reports.h"

#include <algorithm>
#include <initializer_list>

#include "common/MoneyText.h"
#include "common/ReplacementFile.h"
#include "common/Translate.h"
#include "dbengine/Database.h"
#include "journal/JurnalPrint.h"
#include "reports/ReportPeriod.h"

namespace {

// Deeper than any real tree: a damaged file whose groups name each other as
// parents would otherwise recurse (or walk up) for ever.
int MaxDepth(int records)
{
    return records + 1;
}

wxString Indent(int depth)
{
    wxString text;
    for (int i = 0; i < depth; ++i)
        text += "&nbsp;&nbsp;";
    return text;
}

// A data row: the name cell, then one right-aligned cell per amount; every
// cell of a group or a total is bold italic. Amounts are escaped like names:
// a currency's output pattern is text of the user's (or of an archive's)
// whose every character but "#" comes out as it stands.
wxString DataRow(bool group, int indent, const wxString& name, std::initializer_list<wxString> amounts)
{
    const wxString open = group ? "<b><i>" : "";
    const wxString close = group ? "</i></b>" : "";
    wxString row = "<tr><td align=\"left\">" + open + Indent(indent) + EscapeHtml(name);
    for (const wxString& amount : amounts)
        row << close << "</td><td align=\"right\">" << open << EscapeHtml(amount);
    row << close << "</td></tr>\n";
    return row;
}

wxString ItemRow(int indent, const wxString& name, std::initializer_list<wxString> amounts)
{
    return DataRow(false, indent, name, amounts);
}

wxString GroupRow(int indent, const wxString& name, std::initializer_list<wxString> amounts)
{
    return DataRow(true, indent, name, amounts);
}

// A group's row is listed down to one level below the expand level, its
// items down to the expand level itself.
bool ShowsGroupRow(int depth, int expandLevel)
{
    return expandLevel == -1 || depth - 1 <= expandLevel;
}

bool ShowsItems(int depth, int expandLevel)
{
    return expandLevel == -1 || depth <= expandLevel;
}

wxString Document(const wxString& title, const wxString& body)
{
    wxString html;
    html << "<!doctype html public '-//w3c//dtd html 4.01 transitional//en'>"
         << "<html><head><title>" << title << "</title>"
         << "<meta http-equiv='content-type' content='text/html; charset=utf-8'>"
         << "</head><body><div align='center'>" << body << "</div></body></html>";
    return html;
}

wxString PeriodHeading(const wxString& title, const wxString& caption)
{
    return "<font size='+2'>" + title + "<br>" + caption + "</font><br><br>";
}

wxString HeaderCell(const wxString& attributes, const wxString& text)
{
    return "<td " + attributes + "><font size='+1'><b>" + text + "</b></font></td>";
}

// The header row of a two-column table of the current-state report.
wxString TwoColumnHeader(const wxString& name, const wxString& amount)
{
    return "<tr>" + HeaderCell("align='left'", name) + HeaderCell("align='right'", amount) + "</tr>";
}

const char* const kSpacerRow = "<tr><td>&nbsp;</td><td>&nbsp;</td></tr>";

wxString Joined(const wxArrayString& rows)
{
    wxString text;
    for (const wxString& row : rows)
        text += row;
    return text;
}

// The currency's pattern; the base pattern (empty) when it is missing.
wxString PatternOf(const TMoney* money)
{
    return money ? money->FORMATSTR : wxString();
}

// The group's name for its row; a group missing from the table has none.
wxString AccountName(int uid)
{
    const TAccount* account = FindAccount(uid);
    return account ? account->NAME : wxString();
}

wxString BillName(int uid)
{
    const TBill* bill = FindBill(uid);
    return bill ? bill->NAME : wxString();
}

// Raw instant of a valid date, for fast comparisons over the journal.
bool Instant(const wxDateTime& date, wxLongLong& value)
{
    if (!date.IsValid())
        return false;
    value = date.GetValue();
    return true;
}

} // namespace

wxString GetReportTitle(int type)
{
    switch (type) {
    case REPORT_CURRENT_STATE: return _("Текущее положение дел");
    case REPORT_ACCOUNT_TURNOVER: return _("Обороты по счетам");
    case REPORT_BILL_TURNOVER: return _("Обороты по статьям");
    default: return wxString();
    }
}

wxString BuildReport(int type, wxDateTime date, int period, int expandLevel)
{
    if (expandLevel == 4)
        expandLevel = -1;
    const wxDateTime day = date.IsValid() ? date.GetDateOnly() : wxDateTime::Today();
    switch (type) {
    case REPORT_CURRENT_STATE:
        return BuildCurrentStateReport(day, expandLevel);
    case REPORT_ACCOUNT_TURNOVER: {
        const TReportPeriod bounds = GetReportPeriod(day, period);
        return BuildAccountTurnoverReport(bounds.Begin, bounds.End, bounds.Caption, expandLevel);
    }
    case REPORT_BILL_TURNOVER: {
        const TReportPeriod bounds = GetReportPeriod(day, period);
        return BuildBillTurnoverReport(bounds.Begin, bounds.End, bounds.Caption, expandLevel);
    }
    default:
        return wxString();
    }
}

// ---- Current state -------------------------------------------------------

int64_t AddAccountBalanceRows(wxArrayString& rows, size_t insertAt, int groupUid, int depth, int expandLevel)
{
    int64_t sum = 0;
    if (depth > MaxDepth(GetAccountCount()))
        return sum;
    SelectAccountGroup(groupUid);
    for (int i = 0; i < GetAccountGroupCount(); ++i) {
        const TAccount* member = GetAccountGroupItem(i);
        if (member->UID < 0) {
            sum = SaturatedAdd(sum, AddAccountBalanceRows(rows, rows.GetCount(), member->UID, depth + 1, expandLevel));
            SelectAccountGroup(groupUid);
        } else {
            const TMoney* money = FindMoney(member->MONEY);
            sum = SaturatedAdd(sum, ToBaseHundredths(member->Balance, money));
            if (ShowsItems(depth, expandLevel))
                rows.Add(ItemRow(depth + 1, member->NAME, {FormatMoney(member->Balance, PatternOf(money))}));
        }
    }
    if (ShowsGroupRow(depth, expandLevel))
        rows.Insert(GroupRow(depth, AccountName(groupUid), {FormatMoney(sum, wxString())}), insertAt);
    return sum;
}

wxString BuildCurrentStateReport(wxDateTime date, int expandLevel)
{
    if (!date.IsValid())
        date = wxDateTime::Today();
    CalcBalances(date);

    wxArrayString accountRows;
    AddAccountBalanceRows(accountRows, 0, 0, 0, expandLevel);

    // Each list in the order of its row texts, which is the order of the
    // names; equal rows keep table order.
    std::vector<wxString> debtors, creditors;
    int64_t debtorSum = 0, creditorSum = 0;
    const int bills = GetBillCount();
    for (int i = 0; i < bills; ++i) {
        const TBill* bill = GetBill(i);
        if (bill->DebetBalance > 0) {
            debtors.push_back(ItemRow(1, bill->NAME, {FormatMoney(bill->DebetBalance, wxString())}));
            debtorSum = SaturatedAdd(debtorSum, bill->DebetBalance);
        }
        if (bill->CreditBalance > 0) {
            creditors.push_back(ItemRow(1, bill->NAME, {FormatMoney(bill->CreditBalance, wxString())}));
            creditorSum = SaturatedAdd(creditorSum, bill->CreditBalance);
        }
    }
    std::stable_sort(debtors.begin(), debtors.end(), [](const wxString& a, const wxString& b) { return a.compare(b) < 0; });
    std::stable_sort(creditors.begin(), creditors.end(), [](const wxString& a, const wxString& b) { return a.compare(b) < 0; });

    const wxString title = GetReportTitle(REPORT_CURRENT_STATE);
    wxString body;
    body << "<table border='0'>"
         << "<tr><td align='center' colspan='2' nowrap><font size='+2'>" << title << "<br>"
         << date.Format("%d.%m.%Y") << "</font></td></tr>" << kSpacerRow
         << TwoColumnHeader(_("Счета"), _("Остаток")) << Joined(accountRows);
    body << kSpacerRow << TwoColumnHeader(_("Должники"), _("Сумма"))
         << GroupRow(0, _("Всего"), {FormatMoney(debtorSum, wxString())});
    for (const wxString& row : debtors)
        body << row;
    body << kSpacerRow << TwoColumnHeader(_("Кредиторы"), _("Сумма"))
         << GroupRow(0, _("Всего"), {FormatMoney(creditorSum, wxString())});
    for (const wxString& row : creditors)
        body << row;
    body << "</table>";
    return Document(title, body);
}

// ---- Account turnovers ---------------------------------------------------

void AddAccountTurnoverRows(wxArrayString& rows, size_t insertAt, int groupUid, int depth, int expandLevel)
{
    if (depth > MaxDepth(GetAccountCount()))
        return;
    SelectAccountGroup(groupUid);
    for (int i = 0; i < GetAccountGroupCount(); ++i) {
        const TAccount* member = GetAccountGroupItem(i);
        if (member->UID < 0) {
            AddAccountTurnoverRows(rows, rows.GetCount(), member->UID, depth + 1, expandLevel);
            SelectAccountGroup(groupUid);
        } else if (ShowsItems(depth, expandLevel)) {
            const wxString pattern = PatternOf(FindMoney(member->MONEY));
            rows.Add(ItemRow(depth + 1, member->NAME,
                             {FormatMoney(member->Balance, pattern), FormatMoney(member->Profit, pattern),
                              FormatMoney(member->Depense, pattern), FormatMoney(member->EndBalance, pattern)}));
        }
    }
    if (ShowsGroupRow(depth, expandLevel)) {
        const TAccount* group = FindAccount(groupUid);
        const TAccount zero;
        const TAccount& sums = group ? *group : zero;
        rows.Insert(GroupRow(depth, AccountName(groupUid),
                             {FormatMoney(sums.Balance, wxString()), FormatMoney(sums.Profit, wxString()),
                              FormatMoney(sums.Depense, wxString()), FormatMoney(sums.EndBalance, wxString())}),
                    insertAt);
    }
}

namespace {

// The four turnover sums of every account: start balance, income, outgoings
// and end balance, each side of an operation in its own account's currency.
void CalcAccountTurnovers(const wxDateTime& begin, const wxDateTime& end)
{
    if (!gAccountTable || !gOperationTable || !gMoneyTable)
        return;
    CAccountTable& accounts = *gAccountTable;
    for (int i = 0; i < accounts.GetCount(); ++i) {
        TAccount* account = accounts.Item(i);
        account->Balance = account->CREDIT;
        account->Profit = 0;
        account->Depense = 0;
        account->EndBalance = account->CREDIT;
    }

    wxLongLong from, to;
    if (Instant(begin, from) && Instant(end, to)) {
        const COperationTable& operations = *gOperationTable;
        for (int i = 0; i < operations.GetCount(); ++i) {
            const TOperation* op = operations.Item(i);
            if (!op->DATE.IsValid())
                continue;
            const wxLongLong when = op->DATE.GetValue();
            if (when >= to)
                continue;
            const bool before = when < from;
            // A side whose account is missing is left out; the other side
            // still moved its own account's money.
            if (op->TYPE <= 0)
                if (TAccount* source = accounts.Find(op->SOURCE)) {
                    if (before)
                        source->Balance = SaturatedSub(source->Balance, op->SRCSUM);
                    else
                        source->Depense = SaturatedAdd(source->Depense, op->SRCSUM);
                    source->EndBalance = SaturatedSub(source->EndBalance, op->SRCSUM);
                }
            if (op->TYPE >= 0)
                if (TAccount* dest = accounts.Find(op->DEST)) {
                    if (before)
                        dest->Balance = SaturatedAdd(dest->Balance, op->DSTSUM);
                    else
                        dest->Profit = SaturatedAdd(dest->Profit, op->DSTSUM);
                    dest->EndBalance = SaturatedAdd(dest->EndBalance, op->DSTSUM);
                }
        }
    }

    // Roll-up in the base currency: each account's four sums are converted
    // once into whole hundredths, as the balance panel and the current-state
    // report convert a balance, and added up the tree exactly.
    const int maxSteps = MaxDepth(accounts.GetCount());
    for (int i = 0; i < accounts.GetCount(); ++i) {
        const TAccount* account = accounts.Item(i);
        if (account->UID <= 0)
            continue;
        const TMoney* money = gMoneyTable->Find(account->MONEY);
        const int64_t balance = ToBaseHundredths(account->Balance, money);
        const int64_t profit = ToBaseHundredths(account->Profit, money);
        const int64_t depense = ToBaseHundredths(account->Depense, money);
        const int64_t endBalance = ToBaseHundredths(account->EndBalance, money);
        int parentUid = account->GROUP;
        for (int step = 0; step < maxSteps; ++step) {
            TAccount* parent = accounts.Find(parentUid);
            if (!parent || parent == account)
                break;
            parent->Balance = SaturatedAdd(parent->Balance, balance);
            parent->Profit = SaturatedAdd(parent->Profit, profit);
            parent->Depense = SaturatedAdd(parent->Depense, depense);
            parent->EndBalance = SaturatedAdd(parent->EndBalance, endBalance);
            if (parent->UID == 0)
                break;
            parentUid = parent->GROUP;
        }
    }
}

} // namespace

wxString BuildAccountTurnoverReport(wxDateTime begin, wxDateTime end, const wxString& caption, int expandLevel)
{
    CalcAccountTurnovers(begin, end);
    wxArrayString rows;
    AddAccountTurnoverRows(rows, 0, 0, 0, expandLevel);

    const wxString title = GetReportTitle(REPORT_ACCOUNT_TURNOVER);
    wxString body = PeriodHeading(title, caption);
    body << "<table border='1' cellspacing='1' cellpadding='5'>"
         << "<tr>" << HeaderCell("align='center' rowspan='2'", _("Счета"))
         << HeaderCell("align='center' rowspan='2'", _("Остаток<br>на начало"))
         << HeaderCell("align='center' colspan='2'", _("Обороты за период"))
         << HeaderCell("align='center' rowspan='2'", _("Остаток<br>на конец")) << "</tr>"
         << "<tr>" << HeaderCell("align='center'", _("Приход")) << HeaderCell("align='center'", _("Расход"))
         << "</tr>" << Joined(rows) << "</table>";
    return Document(title, body);
}

// ---- Article turnovers ---------------------------------------------------

void CalcBillTurnovers(wxDateTime begin, wxDateTime end)
{
    if (!gBillTable || !gOperationTable || !gAccountTable)
        return;
    CBillTable& bills = *gBillTable;
    for (int i = 0; i < bills.GetCount(); ++i) {
        TBill* bill = bills.Item(i);
        bill->DebetBalance = 0;
        bill->CreditBalance = 0;
    }

    wxLongLong from, to;
    if (Instant(begin, from) && Instant(end, to)) {
        const COperationTable& operations = *gOperationTable;
        for (int i = 0; i < operations.GetCount(); ++i) {
            const TOperation* op = operations.Item(i);
            if (op->TYPE == OPER_TRANSFER || !op->DATE.IsValid())
                continue;
            const wxLongLong when = op->DATE.GetValue();
            if (when < from || when > to)
                continue;
            // Income-side kinds come from an article into an account, the
            // others go from an account to an article. The article side is
            // stored in the base currency (the editor converts it from the
            // account's currency), so it is added as it stands. An operation
            // whose account is missing from a damaged file is left out, as
            // the other reports leave it out.
            const bool income = op->TYPE > 0;
            TBill* bill = bills.Find(income ? op->SOURCE : op->DEST);
            if (!bill || !gAccountTable->Find(income ? op->DEST : op->SOURCE))
                continue;
            if (income)
                bill->DebetBalance = SaturatedAdd(bill->DebetBalance, op->SRCSUM);
            else
                bill->CreditBalance = SaturatedAdd(bill->CreditBalance, op->DSTSUM);
        }
    }

    const int maxSteps = MaxDepth(bills.GetCount());
    for (int i = 0; i < bills.GetCount(); ++i) {
        const TBill* bill = bills.Item(i);
        if (bill->UID <= 0 || (bill->DebetBalance == 0 && bill->CreditBalance == 0))
            continue;
        int parentUid = bill->GROUP;
        for (int step = 0; step < maxSteps; ++step) {
            TBill* parent = bills.Find(parentUid);
            if (!parent || parent == bill)
                break;
            parent->DebetBalance = SaturatedAdd(parent->DebetBalance, bill->DebetBalance);
            parent->CreditBalance = SaturatedAdd(parent->CreditBalance, bill->CreditBalance);
            if (parent->UID == 0)
                break;
            parentUid = parent->GROUP;
        }
    }
}

void AddBillTurnoverRows(wxArrayString& rows, size_t insertAt, int groupUid, int depth, int expandLevel)
{
    if (depth > MaxDepth(GetBillCount()))
        return;
    SelectBillGroup(groupUid);
    for (int i = 0; i < GetBillGroupCount(); ++i) {
        const TBill* member = GetBillGroupItem(i);
        // Nothing moved here, nor below a group with zero sums.
        if (member->DebetBalance == 0 && member->CreditBalance == 0)
            continue;
        if (member->UID < 0) {
            AddBillTurnoverRows(rows, rows.GetCount(), member->UID, depth + 1, expandLevel);
            SelectBillGroup(groupUid);
        } else if (ShowsItems(depth, expandLevel)) {
            rows.Add(ItemRow(depth + 1, member->NAME,
                             {FormatMoney(member->DebetBalance, wxString()),
                              FormatMoney(member->CreditBalance, wxString())}));
        }
    }
    if (ShowsGroupRow(depth, expandLevel)) {
        const TBill* group = FindBill(groupUid);
        rows.Insert(GroupRow(depth, BillName(groupUid),
                             {FormatMoney(group ? group->DebetBalance : 0, wxString()),
                              FormatMoney(group ? group->CreditBalance : 0, wxString())}),
                    insertAt);
    }
}

wxString BuildBillTurnoverReport(wxDateTime begin, wxDateTime end, const wxString& caption, int expandLevel)
{
    CalcBillTurnovers(begin, end);
    wxArrayString rows;
    AddBillTurnoverRows(rows, 0, 0, 0, expandLevel);

    const wxString title = GetReportTitle(REPORT_BILL_TURNOVER);
    wxString body = PeriodHeading(title, caption);
    body << "<table border='1' cellspacing='1' cellpadding='4'>"
         << "<tr>" << HeaderCell("align='left'", _("Статья")) << HeaderCell("align='right'", _("Приход"))
         << HeaderCell("align='right'", _("Расход")) << "</tr>" << Joined(rows) << "</table>";
    return Document(title, body);
}

// ---- Saving --------------------------------------------------------------

bool SaveReportFile(const wxString& path, const wxString& html)
{
    return WriteUtf8File(path, html);
}
