/*
 * Forwards language calls through one shared set of function pointers, each tested for null before
 * its call.
 */
#include "common/LanguageSwitch.h"

namespace {

TLanguageSwitch gSwitch;

} // namespace

void SetLanguageSwitch(const TLanguageSwitch& functions) { gSwitch = functions; }

bool SwitchLanguage(int language) { return gSwitch.Set ? gSwitch.Set(language) : false; }

wxString GetCurrentLocaleName() { return gSwitch.LocaleName ? gSwitch.LocaleName() : wxString(); }
