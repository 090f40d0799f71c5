#include "reports/Reports.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>
#include <vector>

#include "common/HtmlText.h"
#include "common/MoneyText.h"
#include "common/ReplacementFile.h"
#include "common/Translate.h"
#include "dbengine/Database.h"
#include "reports/JournalWalk.h"
#include "reports/ReportPeriod.h"

namespace {

// Deeper than any real tree: a damaged file whose groups name each other as
// parents would otherwise recurse (or walk up) for ever.
int MaxDepth(int records)
{
    return records + 1;
}

// A data row: the name cell, then one right-aligned cell per amount; every
// cell of a group or a total is bold italic. Amounts are escaped like names:
// a currency's output pattern is text of the user's (or of an archive's)
// whose every character but "#" comes out as it stands.
wxString DataRow(bool group, int indent, const wxString& name, std::initializer_list<wxString> amounts)
{
    const wxString open = group ? "<b><i>" : "";
    const wxString close = group ? "</i></b>" : "";
    wxString row = "<tr><td align=\"left\">" + open + HtmlIndent(indent) + EscapeHtml(name);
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

// The position in the table of the record that the table's Find gives for
// each UID (a damaged file may hold a UID twice; Find decides which counts).
template <class Table> TUidMap<int> PositionsByUid(const Table& table)
{
    TUidMap<int> positions;
    for (int i = 0; i < table.GetCount(); ++i) {
        const auto* record = table.Item(unsigned(i));
        if (table.Find(record->UID) == record)
            positions.Add(record->UID, i);
    }
    positions.Ready();
    return positions;
}

// The four turnover sums of every account: start balance, income, outgoings
// and end balance, each side of an operation in its own account's currency.
void CalcAccountTurnovers(const wxDateTime& begin, const wxDateTime& end)
{
    if (!gAccountTable || !gOperationTable || !gMoneyTable)
        return;
    CAccountTable& accounts = *gAccountTable;
    const size_t count = size_t(accounts.GetCount());

    // The sums of a stretch of the journal by account position: start
    // balance, income, outgoings, end balance.
    struct Part
    {
        std::vector<std::array<int64_t, 4>> Sums;
        TMagnitude Magnitude;
    };
    Part first, rest;
    rest.Sums.assign(count, {0, 0, 0, 0});
    first.Sums = rest.Sums;
    uint64_t start = 0;
    for (size_t i = 0; i < count; ++i) {
        const int64_t credit = accounts.Item(unsigned(i))->CREDIT;
        first.Sums[i] = {credit, 0, 0, credit};
        start = std::max(start, MagnitudeOf(credit));
    }

    wxLongLong from, to;
    std::vector<Part> parts(1, first);
    if (Instant(begin, from) && Instant(end, to)) {
        const TUidMap<int> positions = PositionsByUid(accounts);
        const int64_t periodStart = from.GetValue(), after = to.GetValue();
        // One side of an operation on its account: money that came in
        // (the destination) or went out (the source), before the period or
        // within it. A side whose account is missing is left out; the
        // other side still moved its own account's money.
        const auto side = [&positions](Part& part, int uid, int64_t amount, bool in, bool before) {
            const int* at = positions.Find(uid);
            if (!at)
                return;
            std::array<int64_t, 4>& sums = part.Sums[size_t(*at)];
            const auto move = in ? SaturatedAdd : SaturatedSub;
            if (before)
                sums[0] = move(sums[0], amount);
            else
                sums[in ? 1 : 2] = SaturatedAdd(sums[in ? 1 : 2], amount);
            sums[3] = move(sums[3], amount);
            part.Magnitude.Add(amount);
        };
        parts = WalkJournal(
            first, rest,
            [&](Part& part, const TOperation& op) {
                if (!op.DATE.IsValid())
                    return;
                const int64_t when = DateKey(op.DATE);
                if (when >= after)
                    return;
                const bool before = when < periodStart;
                if (op.TYPE <= 0)
                    side(part, op.SOURCE, op.SRCSUM, false, before);
                if (op.TYPE >= 0)
                    side(part, op.DEST, op.DSTSUM, true, before);
            },
            [start](const std::vector<Part>& walked) {
                return PartsWithin(walked, TMagnitude::kInt64Limit, start);
            });
    }
    for (size_t i = 0; i < count; ++i) {
        std::array<int64_t, 4> sums = parts[0].Sums[i];
        for (size_t p = 1; p < parts.size(); ++p)
            for (size_t k = 0; k < 4; ++k)
                sums[k] = SaturatedAdd(sums[k], parts[p].Sums[i][k]);
        TAccount* account = accounts.Item(unsigned(i));
        account->Balance = sums[0];
        account->Profit = sums[1];
        account->Depense = sums[2];
        account->EndBalance = sums[3];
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
    const size_t count = size_t(bills.GetCount());

    // The income and expense of a stretch of the journal by article
    // position.
    struct Part
    {
        std::vector<std::pair<int64_t, int64_t>> Sums;
        TMagnitude Magnitude;
    };
    Part zero;
    zero.Sums.assign(count, {0, 0});
    std::vector<Part> parts(1, zero);
    wxLongLong from, to;
    if (Instant(begin, from) && Instant(end, to)) {
        const TUidMap<int> positions = PositionsByUid(bills);
        TUidMap<bool> accountIds;
        for (int i = 0; i < gAccountTable->GetCount(); ++i)
            accountIds.Add(gAccountTable->Item(unsigned(i))->UID, true);
        accountIds.Ready();
        const int64_t first = from.GetValue(), last = to.GetValue();
        parts = WalkJournal(
            zero, zero,
            [&](Part& part, const TOperation& op) {
                if (op.TYPE == OPER_TRANSFER || !op.DATE.IsValid())
                    return;
                const int64_t when = DateKey(op.DATE);
                if (when < first || when > last)
                    return;
                // Income-side kinds come from an article into an account,
                // the others go from an account to an article. The article
                // side is stored in the base currency (the editor converts
                // it from the account's currency), so it is added as it
                // stands. An operation whose account is missing from a
                // damaged file is left out, as the other reports leave it
                // out.
                const bool income = op.TYPE > 0;
                const int* at = positions.Find(income ? op.SOURCE : op.DEST);
                if (!at || !accountIds.Find(income ? op.DEST : op.SOURCE))
                    return;
                std::pair<int64_t, int64_t>& sums = part.Sums[size_t(*at)];
                if (income)
                    sums.first = SaturatedAdd(sums.first, op.SRCSUM);
                else
                    sums.second = SaturatedAdd(sums.second, op.DSTSUM);
                part.Magnitude.Add(income ? op.SRCSUM : op.DSTSUM);
            },
            [](const std::vector<Part>& walked) { return PartsWithin(walked, TMagnitude::kInt64Limit); });
    }
    for (size_t i = 0; i < count; ++i) {
        std::pair<int64_t, int64_t> sums = parts[0].Sums[i];
        for (size_t p = 1; p < parts.size(); ++p) {
            sums.first = SaturatedAdd(sums.first, parts[p].Sums[i].first);
            sums.second = SaturatedAdd(sums.second, parts[p].Sums[i].second);
        }
        TBill* bill = bills.Item(unsigned(i));
        bill->DebetBalance = sums.first;
        bill->CreditBalance = sums.second;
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
