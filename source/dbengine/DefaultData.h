// The accounts and articles a new database starts with.
#pragma once

// Adds two accounts and ten article groups with their thirty-two articles to
// the open database, named in the current interface language. A record that
// cannot be added is left out (a group with its articles). Always true.
bool CreateDefaultData();
