#include "datamodels/budget/BudgetPlan.h"

#include <limits>

#include "common/MoneyText.h"
#include "datamodels/budget/BudgetPeriods.h"

namespace {

// A wide value held within the 64-bit range.
int64_t Held(__int128 value)
{
    if (value > std::numeric_limits<int64_t>::max())
        return std::numeric_limits<int64_t>::max();
    if (value < std::numeric_limits<int64_t>::min())
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

} // namespace

int64_t GetPeriodPlan(const int64_t months[12], unsigned row)
{
    if (GetPeriodMonthCount(row) == 0)
        return 0;
    int64_t sum = 0;
    for (unsigned m = GetPeriodFirstMonth(row); m <= GetPeriodLastMonth(row); ++m)
        sum = SaturatedAdd(sum, months[m]);
    return sum;
}

bool SpreadPeriodPlan(int64_t months[12], unsigned row, int64_t amount)
{
    const int64_t count = GetPeriodMonthCount(row);
    if (count == 0)
        return false;
    const unsigned first = GetPeriodFirstMonth(row);
    const unsigned last = GetPeriodLastMonth(row);
    const int64_t held = GetPeriodPlan(months, row);
    int64_t spread = 0;
    if (held != 0) {
        // month * amount / held in exact integers: a floating factor can
        // land a hair below a whole amount (700 set to 1000 giving 999) and
        // move a hundredth into a month the user did not touch.
        // Months of both signs in a damaged line can make a share larger
        // than the amount itself: it is held within 64 bits.
        for (unsigned m = first; m <= last; ++m) {
            months[m] = Held(static_cast<__int128>(months[m]) * amount / held);
            spread = SaturatedAdd(spread, months[m]);
        }
    } else {
        const int64_t share = amount / count;
        for (unsigned m = first; m <= last; ++m)
            months[m] = share;
        spread = share * count;
    }
    months[last] = Held(static_cast<__int128>(months[last]) + amount - spread);
    return true;
}

namespace {

wxString Percent(double value)
{
    return wxString::Format("%.1f%%", value);
}

} // namespace

wxString GetExecProfitText(int64_t plan, int64_t fact)
{
    if (plan == 0)
        return fact == 0 ? wxString() : Percent(100);
    // Formed in 128 bits and held within 64, so that a fact of a damaged
    // file cannot wrap round into a percentage of the other sign.
    const int64_t e = Held(static_cast<__int128>(fact) * 1000 / plan);
    const wxString text = Percent(static_cast<double>(e) / 10);
    return e < 1000 ? "-" + text : text;
}

wxString GetExecDepenseText(int64_t plan, int64_t fact)
{
    if (plan == 0)
        return fact == 0 ? wxString() : Percent(-101);
    const int64_t d = Held(static_cast<__int128>(fact) * 1000 / plan);
    return Percent(d > 1000 ? -static_cast<double>(d) / 10 : static_cast<double>(d) / 10);
}
