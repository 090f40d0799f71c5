// What the currencies page decides without a window: the list's order, the
// delete refusals, the summary and the printout.
#pragma once

#include <vector>

#include <wx/defs.h>
#include <wx/string.h>

struct TMoney;

// The list's sort callback over currency UIDs: by NAME, code unit by code
// unit (case-sensitive; a prefix first). A missing record sorts first.
int wxCALLBACK CompareMoneyNames(wxIntPtr first, wxIntPtr second, wxIntPtr sortData);

// Why the currency may not be deleted (translated): the base currency, or
// one an account uses; empty when it may.
wxString GetMoneyDeleteRefusal(const TMoney* money);

// "Всего валют: %i, основная валюта: %s", translated.
wxString GetMoneySummary();

// The printed list: one row per currency UID in the order given, the names,
// codes and patterns escaped; missing records are left out.
wxString BuildMoneyListHtml(const std::vector<int>& uids);
