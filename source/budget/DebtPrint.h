// The debts page's printouts as HTML: the whole clients list with its totals,
// or the card of one client with its operations.
#pragma once

#include <vector>

#include <wx/string.h>

#include "budget/DebtList.h"

// The whole list: one row per client in the order given, and the totals of
// the printed amounts. Names are escaped, so that they print as typed.
wxString BuildDebtListHtml(const std::vector<TDebtClient>& clients);

// One client's card: its name and two balances, then its operations with the
// cell texts as the list shows them (escaped), without totals.
wxString BuildDebtCardHtml(const TDebtClient& client, const std::vector<TDebtOperation>& operations);

// The name of the page's own printer, which heads the print preview and
// names the print job.
wxString DebtPrinterName();
