#include "journal/JurnalPrint.h"

#include "common/Translate.h"
#include "dbengine/Database.h"
#include "journal/JurnalRows.h"

wxString EscapeHtml(const wxString& text)
{
    wxString out;
    out.reserve(text.length());
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
        const wxUniChar c = *it;
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"')
            out += "&quot;";
        else if (c == '\'')
            out += "&#39;";
        else
            out += c;
    }
    return out;
}

wxString BuildJurnalHtml(const TJurnalPrintFilter& filter, const std::vector<int>& operationUids)
{
    wxString html;
    html << "<html><head></head><body><h2 align='center'>" << EscapeHtml(_("Журнал операций"))
         << "</h2><table width='100%' border='0'><tr><td>";
    html << EscapeHtml(_("Дата: ")) << EscapeHtml(filter.Date) << "</td><td>";
    html << EscapeHtml(_("Период: ")) << EscapeHtml(filter.Period) << "</td><td>";
    html << EscapeHtml(_("Счета: ")) << EscapeHtml(filter.Account) << "</td><td>";
    html << EscapeHtml(_("Статьи: ")) << EscapeHtml(filter.Bill);
    html << "</td></tr></table><table width='100%' border='1' cellspacing='1' cellpadding='4'><tr><td>";
    const char* const headers[] = {wxTRANSLATE("№ п/п"), wxTRANSLATE("Дата"), wxTRANSLATE("Источник"),
                                   wxTRANSLATE("Сумма"), wxTRANSLATE("Назначение"), wxTRANSLATE("Примечания")};
    for (size_t i = 0; i < sizeof(headers) / sizeof(headers[0]); ++i)
        html << EscapeHtml(_(headers[i])) << (i + 1 < sizeof(headers) / sizeof(headers[0]) ? "</td><td>" : "</td></tr>");

    for (size_t i = 0; i < operationUids.size(); ++i) {
        const TOperation* op = FindOperation(operationUids[i]);
        html << "<tr><td>" << wxString::Format("%i", int(i + 1)) << "</td><td>";
        TJurnalSides sides;
        if (op) {
            html << JurnalDateText(op->DATE);
            sides = GetJurnalSides(*op);
        }
        html << "</td><td>" << EscapeHtml(sides.Source) << "</td><td align='right'>" << EscapeHtml(sides.Value)
             << "</td><td>" << EscapeHtml(sides.Dest) << "</td><td>";
        if (op)
            html << EscapeHtml(op->COMMENTS);
        html << "</td></tr>";
    }
    html << "</table></body></html>";
    return html;
}
