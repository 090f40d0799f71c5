// The accounts page's part of the window benchmark.
#pragma once

class appFrame;

// Fills the account table up to `accounts` accounts in `groups` groups, shows
// the main window's accounts page and prints the time of its refresh (limit:
// 20 ms) and the processor time of the drop of a dragged account into another
// group, until the toolkit has drawn the tree anew (limit: 5 ms), each the
// median of five runs.
void BenchAccountsPage(appFrame* frame, int accounts, int groups);
