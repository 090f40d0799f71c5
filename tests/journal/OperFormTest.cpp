// The operation editor's rules without a window: the order of the checks, the
// copy of the form into a record, and the exchange between two currencies.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "dbengine/tables/OperationTable.h"
#include "journal/OperForm.h"

namespace {

// Validation, copying and currency exchange of the operation form are compared here with fixed
// inputs and expected results. The validation and copying tests start from GoodForm and alter it,
// so an unexpected result points at the altered fields. The conversion tests need no form:
// ConvertAmount is given whole hundredths as 64-bit integers, ExchangeOperAmounts the text of the
// two amount boxes. Where a call must refuse, its output is preset to a marker value and checked
// afterwards, which shows that a refusal writes nothing.
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

// A form that passes every check: an expense from account 1 to article 2.
TOperForm GoodForm()
{
    // Fields not set here keep the defaults of TOperForm. The cases below rely on SecondShown and
    // NoZeroSide starting out false, since several of them switch on just one of the two.
    TOperForm form;
    form.Row = 1;
    form.Date = wxDateTime(5, wxDateTime::Mar, 2024);
    form.Source = 1;
    form.Dest = 2;
    // The amount has to be non-zero: the case with an empty second side expects the fault at the
    // second amount, so the first must count as filled.
    form.Amount1 = "12.50";
    return form;
}

TEST(OperForm, ChecksRunInOrderAndStopAtTheFirstFault)
{
    struct Case
    {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; one with a
        // capture would not compile here.
        void (*change)(TOperForm&);
        TOperField expected;
    };
    // The fields are checked in the order kind, source, destination, first amount, second amount.
    // The "beats" cases carry two faults at once and expect the earlier one. An amount may reach
    // 10000000000 in either direction, so 10000000000.01 is refused. With NoZeroSide set and both
    // amounts shown, a zero on just one side is a fault reported at that side, while two zeros or
    // two filled sides pass.
    const Case cases[] = {
        {"all good", [](TOperForm&) {}, OPER_FIELD_NONE},
        {"no row", [](TOperForm& f) { f.Row = -1; }, OPER_FIELD_KIND},
        {"separator row", [](TOperForm& f) { f.Row = 3; }, OPER_FIELD_KIND},
        {"second separator", [](TOperForm& f) { f.Row = 6; }, OPER_FIELD_KIND},
        {"no row beats no source", [](TOperForm& f) { f.Row = -1; f.Source = 0; }, OPER_FIELD_KIND},
        {"no source", [](TOperForm& f) { f.Source = 0; }, OPER_FIELD_SOURCE},
        {"group as source", [](TOperForm& f) { f.Source = -2; }, OPER_FIELD_SOURCE},
        {"no source beats no destination", [](TOperForm& f) { f.Source = 0; f.Dest = 0; },
         OPER_FIELD_SOURCE},
        {"no destination", [](TOperForm& f) { f.Dest = 0; }, OPER_FIELD_DEST},
        {"group as destination", [](TOperForm& f) { f.Dest = -1; }, OPER_FIELD_DEST},
        {"no destination beats a bad amount",
         [](TOperForm& f) { f.Dest = 0; f.Amount1 = "x"; }, OPER_FIELD_DEST},
        {"bad first amount", [](TOperForm& f) { f.Amount1 = "12abc"; }, OPER_FIELD_AMOUNT1},
        {"thousands separator", [](TOperForm& f) { f.Amount1 = "1.234,56"; }, OPER_FIELD_AMOUNT1},
        {"amount too large to hold", [](TOperForm& f) { f.Amount1 = "1e300"; }, OPER_FIELD_AMOUNT1},
        {"largest stored amount", [](TOperForm& f) { f.Amount1 = "-10000000000"; }, OPER_FIELD_NONE},
        {"above the stored range", [](TOperForm& f) { f.Amount1 = "10000000000.01"; }, OPER_FIELD_AMOUNT1},
        {"second above the stored range",
         [](TOperForm& f) { f.SecondShown = true; f.Amount2 = "50000000000000000"; }, OPER_FIELD_AMOUNT2},
        {"one side 0 in an ordinary operation", [](TOperForm& f) { f.SecondShown = true; f.Amount2 = "0"; },
         OPER_FIELD_NONE},
        {"carried-out event: second side 0",
         [](TOperForm& f) { f.NoZeroSide = true; f.SecondShown = true; f.Amount2 = ""; }, OPER_FIELD_AMOUNT2},
        {"carried-out event: first side 0",
         [](TOperForm& f) { f.NoZeroSide = true; f.SecondShown = true; f.Amount1 = "0"; f.Amount2 = "3"; },
         OPER_FIELD_AMOUNT1},
        {"carried-out event: both sides 0",
         [](TOperForm& f) { f.NoZeroSide = true; f.SecondShown = true; f.Amount1 = "0"; f.Amount2 = "0,00"; },
         OPER_FIELD_NONE},
        {"carried-out event: both sides filled",
         [](TOperForm& f) { f.NoZeroSide = true; f.SecondShown = true; f.Amount2 = "1193.75"; },
         OPER_FIELD_NONE},
        {"carried-out event in one currency",
         [](TOperForm& f) { f.NoZeroSide = true; f.Amount2 = ""; }, OPER_FIELD_NONE},
        {"empty amounts read as 0", [](TOperForm& f) { f.Amount1 = ""; }, OPER_FIELD_NONE},
        {"blank amount", [](TOperForm& f) { f.Amount1 = "   "; }, OPER_FIELD_NONE},
        {"comma as decimal point", [](TOperForm& f) { f.Amount1 = "1500,5"; }, OPER_FIELD_NONE},
        {"hidden second amount is not checked", [](TOperForm& f) { f.Amount2 = "bad"; },
         OPER_FIELD_NONE},
        {"shown second amount is checked",
         [](TOperForm& f) { f.SecondShown = true; f.Amount2 = "bad"; }, OPER_FIELD_AMOUNT2},
        {"first amount checked before the second",
         [](TOperForm& f) { f.SecondShown = true; f.Amount1 = "a"; f.Amount2 = "b"; },
         OPER_FIELD_AMOUNT1},
    };
    for (const Case& c : cases)
    {
        // Each case gets a fresh form, otherwise the faults of earlier cases would pile up and
        // hide the one being tested.
        TOperForm form = GoodForm();
        c.change(form);
        EXPECT_EQ(ValidateOperForm(form), c.expected) << c.what;
    }
}

TEST(OperForm, MessagesOfTheChecks)
{
    EXPECT_EQ(GetOperFieldMessage(OPER_FIELD_KIND), wxString::FromUTF8("Выберите тип операции"));
    EXPECT_EQ(GetOperFieldMessage(OPER_FIELD_SOURCE), wxString::FromUTF8("Выберите источник"));
    EXPECT_EQ(GetOperFieldMessage(OPER_FIELD_DEST), wxString::FromUTF8("Выберите назначение"));
    // Both amount fields share one text, so only the returned field tells which box is wrong.
    EXPECT_EQ(GetOperFieldMessage(OPER_FIELD_AMOUNT1),
              wxString::FromUTF8("Введите правильную сумму"));
    EXPECT_EQ(GetOperFieldMessage(OPER_FIELD_AMOUNT2),
              wxString::FromUTF8("Введите правильную сумму"));
}

TEST(OperForm, FormIsCopiedIntoTheRecord)
{
    TOperation oper;
    // The id and event link are set before the copy to values the form does not hold, so that
    // overwriting them would show up below.
    oper.UID = 7;
    oper.EVENT = 3;
    TOperForm form = GoodForm();
    form.Row = 7; // credit received
    form.Amount1 = "1500,5";
    form.Amount2 = "99"; // hidden: the destination takes the source amount
    form.Comment = wxString::FromUTF8("Заём у соседа");
    OperFormToRecord(form, &oper);
    EXPECT_EQ(oper.TYPE, OPER_CREDIT_GET);
    EXPECT_EQ(oper.DATE, form.Date);
    EXPECT_EQ(oper.SOURCE, 1);
    EXPECT_EQ(oper.DEST, 2);
    // Sums are stored in hundredths: "1500,5" is read as 1500.50 and becomes 150050.
    EXPECT_EQ(oper.SRCSUM, 150050);
    EXPECT_EQ(oper.DSTSUM, 150050);
    EXPECT_EQ(oper.COMMENTS, form.Comment);
    EXPECT_EQ(oper.UID, 7) << "the form does not touch the id";
    EXPECT_EQ(oper.EVENT, 3) << "nor the event link";

    // Only the flag changes here. The text "99", ignored in the first copy, now gives 9900.
    form.SecondShown = true;
    OperFormToRecord(form, &oper);
    EXPECT_EQ(oper.DSTSUM, 9900) << "a shown second amount goes to the destination";

    // Empty text must overwrite the sums with 0, not leave the 150050 and 9900 of the previous
    // copy.
    form.Amount1 = form.Amount2 = "";
    OperFormToRecord(form, &oper);
    EXPECT_EQ(oper.SRCSUM, 0);
    EXPECT_EQ(oper.DSTSUM, 0);

    form.Row = 3; // a separator carries no kind: the record keeps its own
    OperFormToRecord(form, &oper);
    EXPECT_EQ(oper.TYPE, OPER_CREDIT_GET);
}

TEST(OperForm, ConvertAmountTruncatesTowardZero)
{
    struct Case
    {
        std::int64_t amount;
        // The expected value is amount * from / to, with the fraction dropped.
        double from, to;
        std::int64_t expected;
    };
    // The negative case tells truncation from rounding down: -10000 * 1 / 3 is -3333.33, which
    // gives -3333 where a floor would give -3334.
    const Case cases[] = {
        {10000, 1, 3, 3333},        // 100.00 at 1/3 gives 33.33, not rounded
        {10000, 3, 1, 30000},
        {-10000, 1, 3, -3333},
        {10000, 1, 1, 10000},
        {0, 2.5, 7, 0},
        {123456789, 0.5, 0.25, 246913578},
    };
    for (const Case& c : cases)
    {
        // No case expects -1, so a call that returns true without writing a result fails, even in
        // the case that expects 0.
        std::int64_t result = -1;
        EXPECT_TRUE(ConvertAmount(c.amount, c.from, c.to, &result));
        EXPECT_EQ(result, c.expected) << c.amount << " " << c.from << "/" << c.to;
    }
}

TEST(OperForm, ConvertAmountRefusesRatesThatCannotConvert)
{
    // Each rate is tried on both sides. Zero is refused as the source rate too, although the
    // division itself would be possible.
    const double badRates[] = {0.0, -1.0, NaN, Inf, -Inf};
    for (double bad : badRates)
    {
        std::int64_t result = 42;
        EXPECT_FALSE(ConvertAmount(10000, bad, 1, &result)) << bad;
        EXPECT_FALSE(ConvertAmount(10000, 1, bad, &result)) << bad;
        EXPECT_EQ(result, 42) << "the result is left alone";
    }
    std::int64_t result = 42;
    // Here both rates are valid and only the outcome is not: about 9.2e18 * 1e6 exceeds the 64-bit
    // range. In the next call 1e300 / 1e-300 overflows a double to infinity. Checking the rates
    // alone would therefore not be enough.
    EXPECT_FALSE(ConvertAmount(std::numeric_limits<std::int64_t>::max(), 1e6, 1, &result))
        << "a result that does not fit is refused";
    EXPECT_FALSE(ConvertAmount(1, 1e300, 1e-300, &result)) << "an infinite quotient is refused";
    EXPECT_EQ(result, 42);
}

TEST(OperForm, ExchangeConvertsFirstIntoSecondElseBack)
{
    wxString text = "unchanged";
    EXPECT_EQ(ExchangeOperAmounts("100", "", 1, 3, &text), EXCHANGE_TO_SECOND);
    EXPECT_EQ(text, "33.33");
    EXPECT_EQ(ExchangeOperAmounts("100", "5", 1, 3, &text), EXCHANGE_TO_SECOND)
        << "a filled first amount always wins";
    EXPECT_EQ(text, "33.33");
    // Going back swaps the rates: 100 * 3 / 1 gives 300.00, where the forward direction gave 100 *
    // 1 / 3 = 33.33.
    EXPECT_EQ(ExchangeOperAmounts("", "100", 1, 3, &text), EXCHANGE_TO_FIRST);
    EXPECT_EQ(text, "300.00");
    EXPECT_EQ(ExchangeOperAmounts("  ", "100", 1, 3, &text), EXCHANGE_TO_FIRST)
        << "a blank first amount counts as empty";
    EXPECT_EQ(text, "300.00");
    EXPECT_EQ(ExchangeOperAmounts("2000", "", 1, 1, &text), EXCHANGE_TO_SECOND);
    EXPECT_EQ(text, "2000.00") << "the editable form has no thousands separator";

    // The marker is set again because the text now holds "2000.00". One check at the end covers
    // all five refusals.
    text = "unchanged";
    EXPECT_EQ(ExchangeOperAmounts("", "", 1, 3, &text), EXCHANGE_NOTHING);
    EXPECT_EQ(ExchangeOperAmounts(" ", "\t ", 1, 3, &text), EXCHANGE_NOTHING);
    EXPECT_EQ(ExchangeOperAmounts("100", "", 0, 3, &text), EXCHANGE_BAD_RATE);
    EXPECT_EQ(ExchangeOperAmounts("", "100", 1, NaN, &text), EXCHANGE_BAD_RATE);
    // The rates are good here, so the fault lies in the amount, and it has its own result code.
    EXPECT_EQ(ExchangeOperAmounts("1e300", "", 1, 1, &text), EXCHANGE_BAD_AMOUNT);
    EXPECT_EQ(text, "unchanged");
}

} // namespace
