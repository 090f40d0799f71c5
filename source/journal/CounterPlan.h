// Planning a credit's counter-operation from the operation editor.
//
// The event editor that plans it belongs to the scheduled events, a layer
// above the journal, so the journal only holds the entry point that the
// application hands over at start. Until then the operation editor's plan
// box stays disabled.
#pragma once

class wxWindow;
struct TOperation;

// Opens the planning of the counter-operation of a stored credit operation.
using TCounterPlanner = void (*)(wxWindow* parent, const TOperation& stored);

// Sets the entry point; null takes it away again.
void SetCounterPlanner(TCounterPlanner planner);
// The entry point, or null.
TCounterPlanner GetCounterPlanner();
