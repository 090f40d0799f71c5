// The accounts page's part of the window benchmark.
#pragma once

class appFrame;

// Fills the account table up to `accounts` accounts in `groups` groups, shows
// the main window's accounts page and prints the time of its refresh (limit:
// 20 ms) and of a drag-and-drop move of one account into another group
// (limit: 5 ms), each the median of five runs.
void BenchAccountsPage(appFrame* frame, int accounts, int groups);
