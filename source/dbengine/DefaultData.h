// The accounts and articles a new database starts with.
#pragma once

class CAccountTable;
class CBillTable;

// Adds two accounts and ten article groups with their thirty-two articles to
// the open database, named in the current interface language. A record that
// cannot be added is left out (a group with its articles). Always true.
bool CreateDefaultData();

// The same for two loaded tables of any folder (a new database is built
// beside the real one and then put in place whole). Always true.
bool FillDefaultData(CAccountTable& accounts, CBillTable& bills);
