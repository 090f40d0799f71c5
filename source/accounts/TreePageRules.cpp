/*
 * Turns account and article data into the texts their pages show: the reason a delete is refused,
 * the summary line and the printable tree. Summaries walk the tables themselves, while the printed
 * trees walk the node tree passed in by the caller. Accounts and articles follow parallel paths
 * that share the counting template and the summary frame, but each has its own branch printer
 * because their table columns differ. Nothing here changes a record or a node.
 */
#include "accounts/TreePageRules.h"

#include "common/HtmlText.h"
#include "common/Translate.h"

wxString GetAccountDeleteRefusal(int usage)
{
    switch (usage) {
    case USAGE_GROUP: return _("Невозможно удалить выбранную группу.\nГруппа не пуста.");
    case USAGE_OPERATION: return _("Невозможно удалить выбранный счёт.\nВ журнале есть операции по этому счёту.");
    case USAGE_EVENT: return _("Невозможно удалить выбранный счёт.\nЕсть запланированные задания по этому счёту.");
    // Any code without a case gives the empty text, which the page's DeleteItem takes as leave to
    // go on and ask the user, so a new blocking usage code needs its own case here.
    default: return wxString();
    }
}

wxString GetBillDeleteRefusal(int usage)
{
    switch (usage) {
    case USAGE_GROUP: return _("Невозможно удалить выбранную группу.\nГруппа не пуста.");
    case USAGE_OPERATION: return _("Невозможно удалить выбранную статью.\nВ журнале есть операции по этой статье.");
    case USAGE_EVENT: return _("Невозможно удалить выбранную статью.\nЕсть запланированные задания по этой статье.");
    default: return wxString();
    }
}

namespace {

// The getter is a parameter so that one loop serves both tables. Records with UIDs 0, -1, 3 and 4
// give two items and one group; an empty table gives zero for both.
template <class Record> void CountRecords(int count, Record* (*get)(int), int* items, int* groups)
{
    *items = 0;
    *groups = 0;
    for (int i = 0; i < count; ++i)
        if (const Record* record = get(i)) {
            if (record->UID > 0)
                ++*items;
            else if (record->UID < 0)
                ++*groups;
        }
}

// Writes each child's row before descending into it, so a group is followed directly by its
// members. The node passed in gets no row itself.
void PrintAccountBranch(wxString& html, const AccountTreeNode* node, int depth)
{
    for (const AccountTreeNode* child : node->m_children) {
        const TAccount* account = child->m_record;
        // The three cells must keep the order of the headings in BuildAccountTreeHtml.
        html += "<tr><td>" + HtmlIndent(depth) + EscapeHtml(account->NAME) + "</td><td>" +
                EscapeHtml(GetAccountCurrencyText(account)) + "</td><td align='right'>" +
                EscapeHtml(GetBalanceText(account)) + "</td></tr>";
        if (child->m_container)
            PrintAccountBranch(html, child, depth + 1);
    }
}

void PrintBillBranch(wxString& html, const BillTreeNode* node, int depth)
{
    for (const BillTreeNode* child : node->m_children) {
        html += "<tr><td>" + HtmlIndent(depth) + EscapeHtml(child->m_record->NAME) + "</td></tr>";
        if (child->m_container)
            PrintBillBranch(html, child, depth + 1);
    }
}

// The two counts of a summary agree each with its own noun ("Всего 2 счёта
// в 1 группе"), so the line is built of two plural texts in a frame.
wxString Summary(const wxString& items, int groups)
{
    // TRANSLATORS: the accounts or articles page's summary; the first %s is
    // the number of accounts or articles ("5 счетов"), the second the number
    // of groups they are in ("2 группах").
    return wxString::Format(_("Всего %s в %s"), items,
                            wxString::Format(wxPLURAL("%i группе", "%i группах", groups), groups));
}

} // namespace

void CountAccounts(int* items, int* groups) { CountRecords(GetAccountCount(), &GetAccount, items, groups); }
void CountBills(int* items, int* groups) { CountRecords(GetBillCount(), &GetBill, items, groups); }

wxString FormatAccountSummary(int accounts, int groups)
{
    // The count is passed twice: first to choose the plural form, then to fill in %i.
    return Summary(wxString::Format(wxPLURAL("%i счёт", "%i счетов", accounts), accounts), groups);
}

wxString FormatBillSummary(int articles, int groups)
{
    return Summary(wxString::Format(wxPLURAL("%i статья", "%i статей", articles), articles), groups);
}

wxString GetAccountSummary()
{
    // Both may start unset, since CountRecords zeroes them before counting.
    int items, groups;
    CountAccounts(&items, &groups);
    return FormatAccountSummary(items, groups);
}

wxString GetBillSummary()
{
    int items, groups;
    CountBills(&items, &groups);
    return FormatBillSummary(items, groups);
}

wxString BuildAccountTreeHtml(const AccountTreeNode* root)
{
    wxString html = HtmlPageStart(_("Дерево счетов")) +
                    "<table width='100%' border='0'><tr><th>" + _("Наименование") + "</th><th>" +
                    _("Валюта") + "</th><th>" + _("Остаток") + "</th></tr>";
    // Depth 0 belongs to the root's direct children, so a group's members there are printed at
    // depth 1. A null root leaves a table with headings only.
    if (root)
        PrintAccountBranch(html, root, 0);
    return html + "</table>" + kHtmlPageEnd;
}

wxString BuildBillTreeHtml(const BillTreeNode* root)
{
    wxString html = HtmlPageStart(_("Дерево статей")) +
                    "<table width='100%' border='0'><tr><th>" + _("Наименование") + "</th></tr>";
    if (root)
        PrintBillBranch(html, root, 0);
    return html + "</table>" + kHtmlPageEnd;
}
