/*
 * Keeps one function pointer for the whole program; setting it replaces the last.
 */
#include "journal/CounterPlan.h"

namespace {

TCounterPlanner gPlanner = nullptr;

} // namespace

void SetCounterPlanner(TCounterPlanner planner)
{
    gPlanner = planner;
}

TCounterPlanner GetCounterPlanner()
{
    return gPlanner;
}
