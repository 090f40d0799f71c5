/*
 * Turns event records into display strings and lays finished rows out as an HTML table. The page
 * and the print share the same formatted cells, and no state is kept between calls.
 */
#include "planning/EventRows.h"

#include "common/HtmlText.h"
#include "common/MoneyText.h"
#include "common/Translate.h"
#include "dbengine/tables/EventTable.h"
#include "planning/DoEvent.h"

TEventRow GetEventRow(const TEvent& event)
{
    TEventRow row;
    row.Name = event.NAME;
    row.Sum = FormatMoney(event.SUMM, GetEventSumPattern(event));
    // Validity is tested before Format because a finished event has no day to print.
    row.Next = event.NEXT.IsValid() ? event.NEXT.Format("%d.%m.%Y") : _("нет");
    return row;
}

wxString BuildEventListHtml(const std::vector<TEventRow>& rows)
{
    wxString html = HtmlPageStart(EscapeHtml(_("Запланированные события")));
    html << "<table width='100%' border='0'>";
    html << "<tr><th align='left'>" << EscapeHtml(_("Событие")) << "</th>"
         << "<th align='right'>" << EscapeHtml(_("Сумма")) << "</th>"
         << "<th align='right'>" << EscapeHtml(_("Следующее")) << "</th></tr>";
    // With no rows the page still gets its title and the header line, followed by the closing
    // tags.
    for (const TEventRow& row : rows) {
        html << "<tr><td align='left'>" << EscapeHtml(row.Name) << "</td>"
             << "<td align='right'>" << EscapeHtml(row.Sum) << "</td>"
             << "<td align='right'>" << EscapeHtml(row.Next) << "</td></tr>";
    }
    html << "</table>" << kHtmlPageEnd;
    return html;
}

wxString GetEventSummary(int count)
{
    return wxString::Format(_("Всего событий: %i"), count);
}
