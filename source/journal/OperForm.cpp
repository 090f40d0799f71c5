/*
 * Checks the editor's fields, copies them into an operation record and converts amounts between
 * currencies, all on plain values. ValidateOperForm stops at the first field that fails, and
 * GetOperFieldMessage turns that result into text. OperFormToRecord checks no amounts or ids
 * itself, so validation has to come first. Either direction of the exchange ends in ConvertAmount,
 * which refuses bad rates and oversized results.
 */
#include "journal/OperForm.h"

#include <cmath>

#include "common/MoneyText.h"
#include "common/Translate.h"
#include "dbengine/tables/OperationTable.h"

namespace {

// Hundredths beyond this cannot be held in a signed 64-bit amount; the bound
// sits a little inside 2^63 so that the double comparison is exact enough.
constexpr double MAX_HUNDREDTHS = 9.2e18;

bool IsUsableRate(double rate)
{
    // NaN, which stands for a currency that was not found, fails the first test.
    return std::isfinite(rate) && rate > 0.0;
}

bool IsBlank(const wxString& text)
{
    wxString copy(text);
    return copy.Strip(wxString::trailing).empty();
}

} // namespace

TOperField ValidateOperForm(const TOperForm& form)
{
    int type;
    if (!OperRowToType(form.Row, &type))
        return OPER_FIELD_KIND;
    if (form.Source <= 0)
        return OPER_FIELD_SOURCE;
    if (form.Dest <= 0)
        return OPER_FIELD_DEST;
    if (!IsStoredMoneyText(form.Amount1))
        return OPER_FIELD_AMOUNT1;
    if (form.SecondShown && !IsStoredMoneyText(form.Amount2))
        return OPER_FIELD_AMOUNT2;
    if (form.NoZeroSide && form.SecondShown) {
        // An amount of 100 beside an empty one gives zero1 false and zero2 true, so the second
        // field is reported; two zeros pass.
        const bool zero1 = TextToMoney(form.Amount1) == 0;
        const bool zero2 = TextToMoney(form.Amount2) == 0;
        if (zero1 != zero2)
            return zero1 ? OPER_FIELD_AMOUNT1 : OPER_FIELD_AMOUNT2;
    }
    return OPER_FIELD_NONE;
}

wxString GetOperFieldMessage(TOperField field)
{
    switch (field)
    {
    case OPER_FIELD_KIND: return _("Выберите тип операции");
    case OPER_FIELD_SOURCE: return _("Выберите источник");
    case OPER_FIELD_DEST: return _("Выберите назначение");
    case OPER_FIELD_AMOUNT1:
    case OPER_FIELD_AMOUNT2: return _("Введите правильную сумму");
    case OPER_FIELD_NONE: break;
    }
    return wxString();
}

void OperFormToRecord(const TOperForm& form, TOperation* oper)
{
    int type;
    if (OperRowToType(form.Row, &type))
        oper->TYPE = type;
    oper->DATE = form.Date;
    oper->SOURCE = form.Source;
    oper->DEST = form.Dest;
    oper->SRCSUM = TextToMoney(form.Amount1);
    // Text left in a hidden second amount is ignored.
    oper->DSTSUM = form.SecondShown ? TextToMoney(form.Amount2) : oper->SRCSUM;
    oper->COMMENTS = form.Comment;
}

bool ConvertAmount(std::int64_t amount, double rateFrom, double rateTo,
                   std::int64_t* result)
{
    if (!IsUsableRate(rateFrom) || !IsUsableRate(rateTo))
        return false;
    // The quotient of the rates first, then the product, as the amounts were
    // always converted; the result is cut to whole hundredths, not rounded.
    const double quotient = rateFrom / rateTo;
    // For example, 1000 at rates 1 and 3 gives 333.33 and is cut to 333; -1000 gives -333.
    const double converted = std::trunc(static_cast<double>(amount) * quotient);
    // This test must precede the cast, because casting a double outside the 64-bit range is
    // undefined behaviour.
    if (!std::isfinite(converted) || std::fabs(converted) >= MAX_HUNDREDTHS)
        return false;
    *result = static_cast<std::int64_t>(converted);
    return true;
}

TExchange ExchangeOperAmounts(const wxString& amount1, const wxString& amount2,
                              double rate1, double rate2, wxString* text)
{
    TExchange direction;
    const wxString* from;
    if (!IsBlank(amount1))
    {
        direction = EXCHANGE_TO_SECOND;
        from = &amount1;
    }
    else if (!IsBlank(amount2))
    {
        direction = EXCHANGE_TO_FIRST;
        from = &amount2;
        // ConvertAmount takes the rate of the filled side first, and here that is the second one.
        std::swap(rate1, rate2);
    }
    else
        return EXCHANGE_NOTHING;

    // The bound is tested on the double, before the text becomes a 64-bit amount: 9.2e16 units
    // make 9.2e18 hundredths and are already refused.
    if (std::fabs(TextToDouble(*from) * 100.0) >= MAX_HUNDREDTHS)
        return EXCHANGE_BAD_AMOUNT;
    std::int64_t converted;
    if (!ConvertAmount(TextToMoney(*from), rate1, rate2, &converted))
        return EXCHANGE_BAD_RATE;
    *text = FormatMoneyForEdit(converted);
    return direction;
}
