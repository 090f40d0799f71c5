/*
 * Computes credit and deposit schedules month by month, writing each row straight into an HTML
 * table. Both builders gate the inputs, write the head, run a loop that carries balance and
 * interest from row to row, and close with a totals row. The computed numbers pass through a
 * FiniteCheck, and one bad value empties the whole page and raises the overflow flag. The public
 * functions return either the page or the flag, so a page and its overflow test rest on the same
 * arithmetic.
 */
#include "calculators/CalcSchedules.h"

#include <cmath>

#include "common/ReplacementFile.h"
#include "common/Translate.h"

namespace {

// Rates up to this are no interest at all for the annuity formula.
const double kNoRate = 0.000001;
// Sums, fees and top-ups up to this count as none (no page, no column).
const double kNoAmount = 0.01;

wxString Cell(double value) { return wxString::Format(" %.2f ", value); }

// The head of a result page up to and including its heading line.
wxString PageHead(const wxString& title, const wxString& caption, const wxString& heading)
{
    return "<!doctype html public '-//w3c//dtd html 4.01 transitional//en'><html><head>"
           "<meta http-equiv='content-type' content='text/html; charset=utf-8'><title>" +
           title + "</title></head><body><div align='center'><h1>" + caption + "</h1><h4>" + heading +
           "</h4>";
}

// Closes what PageHead left open (div, body, html) and the table the builder opened, so a builder
// must start its table before appending this.
const char* const kPageEnd = "</table></div></body></html>";

wxString TotalsLabel() { return "<tr align='right'><td><strong>" + _("Итого") + "</strong></td>"; }
wxString BoldCell(double value) { return "<td><strong>" + Cell(value) + "</strong></td>"; }
wxString RedCell(double value)
{
    return "<td><strong><font color='#C00000'>" + Cell(value) + "</font></strong></td>";
}

// Collects every number the page prints so that a page with a value that
// is not finite can be refused as a whole.
struct FiniteCheck
{
    bool Ok = true;
    double operator()(double value)
    {
        // Ok only ever falls to false, and the value comes back unchanged, so a check can wrap an
        // argument in place.
        if (!std::isfinite(value))
            Ok = false;
        return value;
    }
};

// The page, or empty; overflow tells an empty page of a non-finite value
// from one the gate refused.
wxString BuildCreditHtml(const CreditInputs& in, bool& overflow)
{
    // Cleared before the gate: inputs with nothing to compute give an empty page without counting
    // as overflow. The gate's negated comparison also stops a sum that is NaN.
    overflow = false;
    const double P = in.Sum, r = in.Rate, F = in.ServiceFee;
    const int n = in.Term;
    const bool annuity = in.Formula == 0;
    // A negative rate has no annuity; 0 % is an instalment plan.
    if (!(P > kNoAmount) || n < 1 || (annuity && r < 0 && !(r > -kNoRate)))
        return wxString();
    const bool feeColumn = F > kNoAmount;
    FiniteCheck finite;

    wxString html = PageHead(_("Кредитный калькулятор"), _("Расчет стоимости кредита"),
                             wxString::Format(wxPLURAL("Кредит %.2f на %d месяц под %.2f%% годовых",
                                                       "Кредит %.2f на %d месяцев под %.2f%% годовых", n),
                                              finite(P), n, finite(r)));
    html << "<table border='1'><tr align='center'><td>" << _("Номер платежа") << "</td><td>"
         << _("Задолженность по кредиту") << "</td><td>" << _("Платёж по кредиту") << "</td><td>"
         << _("Проценты по кредиту") << "</td><td>";
    if (feeColumn)
        html << _("Плата за обслуживание") << "</td><td>";
    html << _("Общая сумма") << "</td></tr>";
    // The label spans all columns but the last: the table has six with the service fee and five
    // without.
    if (in.OpeningFee > 0)
        html << "<tr align='right'>" << (feeColumn ? "<td colspan='5'>" : "<td colspan='4'>")
             << _("Плата за оформление кредита") << "</td><td><strong>" << Cell(finite(in.OpeningFee))
             << "</strong></td></tr>";

    // r / 1200 turns a yearly percent into a monthly fraction. For P = 1200, r = 12, n = 12 the
    // payment is 12 / (1 - 1 / 1.01^12), about 106.62. At a zero rate that divisor would be 0,
    // hence P / n.
    const double A = r > kNoRate ? P * r / 1200 / (1 - 1 / std::pow(1 + r / 1200, n)) : P / n;
    double D = P, Q = 0, S = 0;
    for (int k = 1; k <= n; ++k) {
        double I;
        if (annuity) {
            // D is the debt before this row's payment, so the previous row's Q comes off first (0
            // in row 1). Continuing the example, row 1 has I = 12.00 and Q = 94.62, and row 2 has
            // D = 1105.38 and I = 11.05.
            D -= Q;
            I = D * r / 1200;
            Q = A - I;
        } else {
            // Derived from k, not from the row before: with the same inputs, row 3 has D = 1000, Q
            // = 100 and I = 10.
            D = P * (1 - double(k - 1) / n);
            Q = P / n;
            I = D * r / 1200;
        }
        S += I;
        const double T = Q + I + F;
        html << "<tr align='right'><td>" << wxString::Format(" %d ", k) << "</td><td>" << Cell(finite(D))
             << "</td><td>" << Cell(finite(Q)) << "</td><td>" << Cell(finite(I)) << "</td>";
        // F needs no check of its own, since a non-finite F would make the checked T non-finite
        // too.
        if (feeColumn)
            html << "<td>" << Cell(F) << "</td>";
        html << "<td><strong>" << Cell(finite(T)) << "</strong></td></tr>";
    }
    // Every row's total holds the service fee, so the grand total holds it
    // n times too, whether or not its column is shown.
    const double G = S + P + F * n + in.OpeningFee;
    // The principal parts add up to P, so P is printed without summing, and the debt column closes
    // at 0.
    html << TotalsLabel() << BoldCell(0) << BoldCell(P) << BoldCell(finite(S));
    if (feeColumn)
        html << BoldCell(finite(F * n));
    html << RedCell(finite(G)) << "</tr>" << kPageEnd;
    overflow = !finite.Ok;
    return finite.Ok ? html : wxString();
}

wxString BuildDepositHtml(const DepositInputs& in, bool& overflow)
{
    overflow = false;
    const double D0 = in.Sum, r = in.Rate, T = in.TopUp;
    const int n = in.Term;
    if (!(D0 > kNoAmount) || n < 1)
        return wxString();
    const bool topUpColumn = T > kNoAmount;
    const double c = in.Capitalize ? 1 : 0;
    FiniteCheck finite;

    wxString html = PageHead(_("Депозитный калькулятор"), _("Расчет доходности депозита"),
                             wxString::Format(wxPLURAL("Депозит %.2f на %d месяц под %.2f%% годовых",
                                                       "Депозит %.2f на %d месяцев под %.2f%% годовых", n),
                                              finite(D0), n, finite(r)));
    html << "<table border='1'><tr align='center'><td>" << _("Номер месяца") << "</td><td>"
         << _("Сумма на счёте") << "</td><td>";
    if (topUpColumn)
        html << _("Дополнительные вклады") << "</td><td>";
    html << _("Начисленные проценты") << "</td></tr>";

    double B = D0, I = 0, S = 0;
    for (int k = 1; k <= n; ++k) {
        // Top-ups start in month 2, so n months hold n - 1 of them, as the totals below count.
        const double a = k == 1 ? 0 : T;
        if (in.Mode == 0) {
            B += I * c + a;
            I = B * r / 1200;
            S += I;
        } else {
            // Interest gathers in S alone and never enters B, so Capitalize has no effect in this
            // mode and the rows show 0.
            B += a;
            S += B * r / 1200;
            I = 0;
        }
        html << "<tr align='right'><td>" << wxString::Format(" %d ", k) << "</td><td>" << Cell(finite(B))
             << "</td>";
        if (topUpColumn)
            html << "<td>" << Cell(a) << "</td>";
        html << "<td>" << Cell(finite(I)) << "</td></tr>";
    }
    // Built from S, not from B, because B lacks the last month's interest. The example gives 21.10
    // + 100 + 1000 = 1121.10.
    html << TotalsLabel() << BoldCell(finite(S + (n - 1) * T + D0));
    if (topUpColumn)
        html << BoldCell(finite((n - 1) * T));
    html << RedCell(finite(S)) << "</tr>" << kPageEnd;
    overflow = !finite.Ok;
    return finite.Ok ? html : wxString();
}

} // namespace

wxString MakeCreditHtml(const CreditInputs& in)
{
    bool overflow;
    return BuildCreditHtml(in, overflow);
}

bool CreditOverflows(const CreditInputs& in)
{
    bool overflow;
    // Builds the full page just to learn the flag, so the cost grows with the term.
    BuildCreditHtml(in, overflow);
    return overflow;
}

wxString MakeDepositHtml(const DepositInputs& in)
{
    bool overflow;
    return BuildDepositHtml(in, overflow);
}

bool DepositOverflows(const DepositInputs& in)
{
    bool overflow;
    BuildDepositHtml(in, overflow);
    return overflow;
}

bool SaveHtmlFile(const wxString& path, const wxString& html)
{
    return WriteUtf8File(path, html);
}
