#include "common/SharedPrinter.h"

namespace {

SharedPrinterSource gSource = nullptr;

} // namespace

void SetSharedPrinterSource(SharedPrinterSource source) { gSource = source; }

wxHtmlEasyPrinting* GetSharedPrinter() { return gSource ? gSource() : nullptr; }
