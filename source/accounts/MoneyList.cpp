/*
 * Turns currency records into what the user reads: the order of rows, the reason a deletion is
 * refused, a one-line summary and an HTML table. Nothing is kept between calls. The sort and the
 * printout take UIDs and look the records up with FindMoney each time, so they cope with a UID
 * whose record is gone.
 */
#include "accounts/MoneyList.h"

#include "accounts/RecordForms.h"
#include "common/HtmlText.h"
#include "common/Translate.h"
#include "dbengine/Database.h"

int wxCALLBACK CompareMoneyNames(wxIntPtr first, wxIntPtr second, wxIntPtr)
{
    const TMoney* a = FindMoney(int(first));
    const TMoney* b = FindMoney(int(second));
    // One missing record gives 0 - 1 = -1 or 1 - 0 = 1, two give 0, so the sort still gets a
    // consistent order.
    if (!a || !b)
        return (a ? 1 : 0) - (b ? 1 : 0);
    return a->NAME.compare(b->NAME);
}

wxString GetMoneyDeleteRefusal(const TMoney* money)
{
    if (!money)
        return wxString();
    // Tested before the use by accounts, so the base currency gets its own message in either case.
    if (money->UID == 0)
        return _("Это основная валюта.\nЕё невозможно удалить.");
    if (!IsMoneyUnused(money))
        return _("Невозможно удалить выбранную валюту.\nОна используется в одном из счетов.");
    return wxString();
}

wxString GetMoneySummary()
{
    const TMoney* base = GetBaseMoney();
    return wxString::Format(_("Всего валют: %i, основная валюта: %s"), GetMoneyCount(),
                            base ? base->NAME : wxString());
}

wxString BuildMoneyListHtml(const std::vector<int>& uids)
{
    wxString html = HtmlPageStart(_("Список валют")) +
                    "<table width='100%' border='0'><tr><th>" + _("Наименование") + "</th><th>" +
                    _("Код") + "</th><th>" + _("Формат") + "</th><th>" + _("Курс") + "</th></tr>";
    for (int uid : uids) {
        const TMoney* money = FindMoney(uid);
        if (!money)
            continue;
        html += "<tr><td>" + EscapeHtml(money->NAME) + "</td><td>" + EscapeHtml(money->CODE) +
                "</td><td align='right'>" + EscapeHtml(money->FORMATSTR) + "</td><td align='right'>" +
                FormatMoneyRate(money) + "</td></tr>";
    }
    return html + "</table>" + kHtmlPageEnd;
}
