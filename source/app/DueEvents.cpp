#include "app/DueEvents.h"

#include "dbengine/Database.h"

bool IsEventDue(const TEvent& event, const wxDateTime& tomorrow)
{
    return event.NEXT.IsValid() && event.NEXT < tomorrow;
}

void OfferDueEvents(const wxDateTime& today, const std::function<void(TEvent*)>& offer)
{
    const wxDateTime tomorrow = today + wxDateSpan::Day();
    int index = 0;
    while (index < GetEventCount()) {
        TEvent* event = GetEvent(index);
        if (!event || !IsEventDue(*event, tomorrow)) {
            ++index;
            continue;
        }
        // The record may be freed by the offer; only its id is kept.
        const int uid = event->UID;
        offer(event);
        // After a deletion the next event has moved into this place.
        if (FindEvent(uid))
            ++index;
    }
}
