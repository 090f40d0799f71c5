/*
 * Builds each debts printout by appending to one string, from a shared page head to kHtmlPageEnd.
 * Captions, names, amounts and operation cells all go through EscapeHtml, so the tags come only
 * from the literals here. The list works from the clients it is handed alone, while the card
 * fetches its cell texts through GetDebtOperationCell, which looks each operation up by UID while
 * the page is being built.
 */
#include "budget/DebtPrint.h"

#include "common/HtmlText.h"
#include "common/MoneyText.h"
#include "common/Translate.h"

namespace {

// The translated caption, escaped like every other text of the page.
wxString Caption(const char* text) { return EscapeHtml(_(text)); }

// A currency pattern is typed by the user, so the amount is escaped too.
wxString Money(int64_t amount) { return EscapeHtml(FormatMoney(amount, wxString())); }

// The beginning shared by both printouts.
wxString Head()
{
    // wxTRANSLATE only marks the literal for the message catalogue and leaves it unchanged; the
    // lookup happens in Caption. A bare literal would compile too, but string extraction would not
    // find it, because Caption passes _() a variable.
    return HtmlPageStart(Caption(wxTRANSLATE("Должники и кредиторы")));
}

} // namespace

wxString BuildDebtListHtml(const std::vector<TDebtClient>& clients)
{
    wxString html = Head();
    html << "<table width='100%' border='0'>"
         << "<tr><th align='left'>" << Caption(wxTRANSLATE("Клиент")) << "</th>"
         << "<th align='right'>" << Caption(wxTRANSLATE("Нам должны")) << "</th>"
         << "<th align='right'>" << Caption(wxTRANSLATE("Мы должны")) << "</th></tr>";
    // Summed from the rows themselves, so the totals row covers exactly what is printed above it;
    // an empty list prints zero totals.
    int64_t debet = 0, credit = 0;
    for (const TDebtClient& client : clients) {
        html << "<tr><td>&nbsp;&nbsp;" << EscapeHtml(client.Name) << "</td>"
             << "<td align='right'>" << Money(client.Debet) << "</td>"
             << "<td align='right'>" << Money(client.Credit) << "</td></tr>";
        // Added in hundredths before formatting: 1000.50 and 20.25 are summed as 100050 + 2025 =
        // 102075.
        debet = SaturatedAdd(debet, client.Debet);
        credit = SaturatedAdd(credit, client.Credit);
    }
    html << "<tr><th align='left'>" << Caption(wxTRANSLATE("Итого")) << ":</th>"
         << "<th align='right'>" << Money(debet) << "</th>"
         << "<th align='right'>" << Money(credit) << "</th></tr>"
         << "</table>" << kHtmlPageEnd;
    return html;
}

wxString BuildDebtCardHtml(const TDebtClient& client, const std::vector<TDebtOperation>& operations)
{
    wxString html = Head();
    // The colon and the space after it belong to these translated texts, so a catalogue entry must
    // match them exactly; the list's total appends its colon outside the caption instead.
    html << "<table width='100%' border='0'>"
         << "<tr><th>" << Caption(wxTRANSLATE("Клиент: ")) << EscapeHtml(client.Name) << "</th>"
         << "<th>" << Caption(wxTRANSLATE("Нам должен: ")) << Money(client.Debet) << "</th>"
         << "<th>" << Caption(wxTRANSLATE("Мы должны: ")) << Money(client.Credit) << "</th></tr>"
         << "</table><hr><table width='100%' border='0'>"
         << "<tr><th align='right'>#</th>"
         << "<th align='right'>" << Caption(wxTRANSLATE("Дата")) << "</th>"
         << "<th align='left'>" << Caption(wxTRANSLATE("Операция")) << "</th>"
         << "<th align='right'>" << Caption(wxTRANSLATE("Сумма")) << "</th>"
         << "<th align='left'>" << Caption(wxTRANSLATE("Примечания")) << "</th></tr>";
    for (size_t i = 0; i < operations.size(); ++i) {
        // Made anew for each row, since it refers to the current i. The index counts from 0 and
        // the number column adds 1, so the first row prints as 1.
        const auto cell = [&](int column) { return EscapeHtml(GetDebtOperationCell(operations[i], int(i), column)); };
        html << "<tr><td align='right'>" << cell(DEBT_COLUMN_NUM) << "</td>"
             << "<td align='right'>" << cell(DEBT_COLUMN_DATE) << "</td>"
             << "<td align='left'>" << cell(DEBT_COLUMN_OPER) << "</td>"
             << "<td align='right'>" << cell(DEBT_COLUMN_VALUE) << "</td>"
             << "<td align='left'>" << cell(DEBT_COLUMN_REMARK) << "</td></tr>";
    }
    html << "</table>" << kHtmlPageEnd;
    return html;
}

// Left unescaped, unlike the same words in Head, because this is plain text for a title and not
// part of the page.
wxString DebtPrinterName() { return _("Должники и кредиторы"); }
