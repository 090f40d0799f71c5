/*
 * Builds the page by appending to one string: the title, a borderless table for the filter, then
 * the bordered table of operations. Each operation is looked up by id while its row is written,
 * and its texts come from the same functions that GetJurnalCellText uses. Text cells are broken
 * first and escaped after, so a break can't fall inside an escaped character.
 */
#include "journal/JurnalPrint.h"

#include "common/HtmlText.h"
#include "common/Translate.h"
#include "dbengine/Database.h"
#include "journal/JurnalRows.h"

namespace {

// Longest printed word: a cell of the table is never narrower than its
// longest word, and six cells of this many characters fit a portrait page.
constexpr size_t kLongestPrintedWord = 16;

// A text cell's content: wrappable, then escaped.
wxString CellText(const wxString& text) { return EscapeHtml(BreakLongWords(text, kLongestPrintedWord)); }

} // namespace

wxString BuildJurnalHtml(const TJurnalPrintFilter& filter, const std::vector<int>& operationUids)
{
    wxString html;
    html << HtmlPageStart(EscapeHtml(_("Журнал операций"))) << "<table width='100%' border='0'><tr><td>";
    html << EscapeHtml(_("Дата: ")) << EscapeHtml(filter.Date) << "</td><td>";
    html << EscapeHtml(_("Период: ")) << EscapeHtml(filter.Period) << "</td><td>";
    html << EscapeHtml(_("Счета: ")) << EscapeHtml(filter.Account) << "</td><td>";
    html << EscapeHtml(_("Статьи: ")) << EscapeHtml(filter.Bill);
    html << "</td></tr></table><font size='2'><table width='100%' border='1' cellspacing='0' cellpadding='2'><tr><td>";
    // wxTRANSLATE only marks the texts for the message catalogue; the loop below translates them
    // at each call, in the language then in use.
    const char* const headers[] = {wxTRANSLATE("№ п/п"), wxTRANSLATE("Дата"), wxTRANSLATE("Источник"),
                                   wxTRANSLATE("Сумма"), wxTRANSLATE("Назначение"), wxTRANSLATE("Примечания")};
    // Five headers open the next cell and the sixth closes the row.
    for (size_t i = 0; i < sizeof(headers) / sizeof(headers[0]); ++i)
        html << EscapeHtml(_(headers[i])) << (i + 1 < sizeof(headers) / sizeof(headers[0]) ? "</td><td>" : "</td></tr>");

    for (size_t i = 0; i < operationUids.size(); ++i) {
        const TOperation* op = FindOperation(operationUids[i]);
        html << "<tr><td>" << wxString::Format("%i", int(i + 1)) << "</td><td>";
        // Stays empty for a missing operation, so the row still gets its six cells.
        TJurnalSides sides;
        if (op) {
            html << JurnalDateText(op->DATE);
            sides = GetJurnalSides(*op);
        }
        html << "</td><td>" << CellText(sides.Source) << "</td><td align='right'>" << EscapeHtml(sides.Value)
             << "</td><td>" << CellText(sides.Dest) << "</td><td>";
        if (op)
            html << CellText(op->COMMENTS);
        html << "</td></tr>";
    }
    html << "</table></font>" << kHtmlPageEnd;
    return html;
}
