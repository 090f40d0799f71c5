/*
 * Turns a date and a period kind into the first and last instant of a period and its caption. Both
 * ends start as the date's day, and the chosen case then moves one or both of them and words the
 * caption.
 */
#include "reports/ReportPeriod.h"

#include "common/Translate.h"
#include "dbengine/Database.h"

TReportPeriod GetReportPeriod(const wxDateTime& date, int period)
{
    TReportPeriod result;
    // An invalid date counts as today.
    const wxDateTime day = date.IsValid() ? date.GetDateOnly() : wxDateTime::Today();
    result.Begin = day;
    result.End = day;
    switch (period) {
    case PERIOD_ALL: {
        wxDateTime last;
        GetOperationDateBounds(result.Begin, last);
        result.End = EndOfDay(last);
        result.Caption = _("за весь период");
        break;
    }
    case PERIOD_YEAR:
        result.Begin = wxDateTime(1, wxDateTime::Jan, day.GetYear());
        result.End = EndOfDay(wxDateTime(31, wxDateTime::Dec, day.GetYear()));
        result.Caption = wxString::Format(_("за %s год"), day.Format("%Y"));
        break;
    case PERIOD_MONTH:
        result.Begin = wxDateTime(1, day.GetMonth(), day.GetYear());
        // SetToLastMonthDay changes the object it is called on, so it works on a copy and leaves
        // day intact for the caption. For 15 February 2024 the period runs from the 1st to the end
        // of the 29th.
        result.End = EndOfDay(wxDateTime(day).SetToLastMonthDay());
        result.Caption = wxString::Format(_("за %s %s года"), FormatMonthName(day, false), day.Format("%Y"));
        break;
    case PERIOD_WEEK:
        // Days are stepped keeping the time of day: where the day's first
        // instant is not midnight, the Monday is made from its date again.
        result.Begin =
            wxDateTime(day).SetToWeekDayInSameWeek(wxDateTime::Mon, wxDateTime::Monday_First).GetDateOnly();
        // With weeks starting on Monday, Sunday closes the week: both Wednesday 10 and Sunday 14
        // January 2024 give 8 to 14 January.
        result.End = EndOfDay(wxDateTime(day).SetToWeekDayInSameWeek(wxDateTime::Sun, wxDateTime::Monday_First));
        result.Caption = wxString::Format(_("за неделю с %s по %s"), result.Begin.Format("%d.%m.%Y"),
                                          result.End.Format("%d.%m.%Y"));
        break;
    case PERIOD_DAY:
        result.End = EndOfDay(day);
        result.Caption = wxString::Format(_("за %s"), day.Format("%d.%m.%Y"));
        break;
    default:
        break;
    }
    return result;
}
