#include "planning/DoEvent.h"

#include "common/MoneyText.h"
#include "common/Translate.h"
#include "dbengine/Database.h"
#include "common/DaySerial.h"
#include "journal/OperCurrency.h"

namespace {

bool IsCopy(const TEvent& event)
{
    return event.STATUS != 0;
}

// Counts one execution that moved `sum` on the event's end condition.
void CountExecution(TEvent* event, int64_t sum)
{
    if (event->CONDITION == 'C')
        --event->COND0;
    else if (event->CONDITION == 'S')
        event->COND3 -= static_cast<double>(sum);
}

// Moves an ordinary event past an occurrence: the next date is counted from
// `from`. A one-time event has nothing after its day; left to the rule, its
// day would stay due when handled on that very day and be offered again.
void Advance(TEvent* event, const wxDateTime& from)
{
    event->LAST = from;
    if (event->PERIOD == 'O')
        event->NEXT = wxDateTime();
    else
        CalcNextEventDate(event);
}

// Stores the event; on failure it gets the values it had before.
bool StoreOrRestore(TEvent* event, const TEvent& before)
{
    if (UpdateEvent(event))
        return true;
    *event = before;
    return false;
}

TDoEventResult CarryOut(TEvent* event, const TOperationEditor& edit, const wxDateTime& today)
{
    TOperation oper = MakeEventOperation(*event, today);
    // The operation is stored only after the editor's OK, so that a cancelled
    // editor leaves the journal as it was.
    if (!edit || !edit(&oper))
        return DO_EVENT_CANCELLED;

    // The operation and the count on its event are stored as one change: a
    // crash between them must not leave the event due for a second booking.
    if (!IsCopy(*event)) {
        TEvent after = *event;
        CountExecution(&after, oper.SRCSUM);
        Advance(&after, oper.DATE);
        return BookEventOperation(oper, event, after) ? DO_EVENT_DONE : DO_EVENT_STORE_FAILED;
    }

    // The copy is booked and removed; the parent, when it is still there,
    // counts the execution. Its dates stay: the end reached here shows when
    // the parent itself comes up next.
    TEvent* parent = FindEvent(event->STATUS);
    TEvent after;
    if (parent) {
        after = *parent;
        CountExecution(&after, oper.SRCSUM);
    }
    return BookEventOperation(oper, parent, after, event) ? DO_EVENT_DONE : DO_EVENT_STORE_FAILED;
}

TDoEventResult Postpone(TEvent* event, int count, TDelayUnit unit)
{
    if (count < 1)
        count = 1;
    const wxDateTime due = ShiftDueDate(event->NEXT, count, unit);
    if (IsCopy(*event)) {
        const TEvent before = *event;
        event->NEXT = due;
        // A copy is a one-time payment: the editor shows it on its day.
        event->PERIOD = 'O';
        for (uint32_t& word : event->MASK)
            word = 0;
        event->MASK[0] = uint32_t(DateToDay(due));
        return StoreOrRestore(event, before) ? DO_EVENT_DONE : DO_EVENT_STORE_FAILED;
    }

    TEvent copy;
    copy.NAME = event->NAME + GetPostponedSuffix();
    copy.TYPE = event->TYPE;
    copy.SOURCE = event->SOURCE;
    copy.DEST = event->DEST;
    copy.SUMM = event->SUMM;
    copy.PERIOD = 'O';
    copy.MASK[0] = uint32_t(DateToDay(due));
    copy.CONDITION = 'N';
    copy.LAST = event->LAST;
    copy.NEXT = due;
    copy.STATUS = event->UID;
    // The copy and the advance are one change: never the event advanced
    // without its copy, nor the copy beside an event still due.
    TEvent after = *event;
    Advance(&after, event->NEXT);
    return PostponeEvent(copy, event, after) ? DO_EVENT_DONE : DO_EVENT_STORE_FAILED;
}

TDoEventResult Skip(TEvent* event)
{
    if (IsCopy(*event))
        return DeleteEvent(event) ? DO_EVENT_DONE : DO_EVENT_STORE_FAILED;
    const TEvent before = *event;
    Advance(event, event->NEXT);
    return StoreOrRestore(event, before) ? DO_EVENT_DONE : DO_EVENT_STORE_FAILED;
}

wxString AccountName(int uid)
{
    const TAccount* account = FindAccount(uid);
    return account ? account->NAME : wxString();
}

wxString BillName(int uid)
{
    const TBill* bill = FindBill(uid);
    return bill ? bill->NAME : wxString();
}

} // namespace

TOperation MakeEventOperation(const TEvent& event, const wxDateTime& today)
{
    TOperation oper;
    oper.DATE = today;
    oper.TYPE = event.TYPE;
    oper.SOURCE = event.SOURCE;
    oper.DEST = event.DEST;
    oper.SRCSUM = event.SUMM;
    // The other side at the current rates, as the editor's exchange button
    // computes it; it stays 0 only when a currency has no usable rate, and
    // the editor then asks for it.
    if (!ExchangeSourceSum(oper, &oper.DSTSUM))
        oper.DSTSUM = 0;
    oper.COMMENTS = event.NAME;
    oper.EVENT = IsCopy(event) ? event.STATUS : event.UID;
    return oper;
}

wxString GetPostponedSuffix()
{
    return _(" ( отложено ) ");
}

wxString GetDelayUnitLabel(TDelayUnit unit, int count)
{
    switch (unit) {
    // TRANSLATORS: after "Отложить на" and a number of days.
    case DELAY_DAYS: return wxPLURAL("день", "дней", count);
    // TRANSLATORS: after "Отложить на" and a number of weeks.
    case DELAY_WEEKS: return wxPLURAL("неделю", "недель", count);
    // TRANSLATORS: after "Отложить на" and a number of months.
    case DELAY_MONTHS: return wxPLURAL("месяц", "месяцев", count);
    // TRANSLATORS: after "Отложить на" and a number of years.
    case DELAY_YEARS: return wxPLURAL("год", "лет", count);
    case DELAY_UNITS: break;
    }
    return wxString();
}

TDoEventResult DoEventAction(TEvent* event, TDoEventAction action, int count, TDelayUnit unit,
                             const TOperationEditor& edit, const wxDateTime& today)
{
    if (!event)
        return DO_EVENT_CANCELLED;
    switch (action) {
    case DO_EVENT_CARRY_OUT: return CarryOut(event, edit, today);
    case DO_EVENT_POSTPONE: return Postpone(event, count, unit);
    case DO_EVENT_SKIP: return Skip(event);
    }
    return DO_EVENT_CANCELLED;
}

wxString GetEventSumPattern(const TEvent& event)
{
    // The sum is the source side's amount, as the event editor labels it:
    // an incoming kind's source is an article, in the base currency.
    if (event.TYPE > 0)
        return wxString();
    const TAccount* account = FindAccount(event.SOURCE);
    const TMoney* money = account ? FindMoney(account->MONEY) : nullptr;
    return money ? money->FORMATSTR : wxString();
}

TDoEventValues GetDoEventValues(const TEvent& event)
{
    TDoEventValues values;
    values.Date = event.NEXT.IsValid() ? event.NEXT.Format("%d.%m.%Y") : wxString();
    values.Event = event.NAME;
    if (event.TYPE > 0) {
        values.Source = BillName(event.SOURCE);
        values.Dest = AccountName(event.DEST);
    } else if (event.TYPE == 0) {
        values.Source = AccountName(event.SOURCE);
        values.Dest = AccountName(event.DEST);
    } else {
        values.Source = AccountName(event.SOURCE);
        values.Dest = BillName(event.DEST);
    }
    values.Sum = FormatMoney(event.SUMM, GetEventSumPattern(event));
    return values;
}
