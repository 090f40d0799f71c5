/*
 * Answers from constants fixed at compile time, keeping the build number out of the version text.
 */
#include "common/Version.h"

namespace {

const int kVersionMajor = 3;
const int kVersionMinor = 1;
const int kVersionRelease = 6;
const int kBuildNumber = 220;

} // namespace

wxString GetVersion()
{
    return wxString::Format("%i.%i.%i", kVersionMajor, kVersionMinor, kVersionRelease);
}

int GetBuildNumber()
{
    return kBuildNumber;
}

wxString GetOSName()
{
#if defined(__WINDOWS__)
    return "Windows";
#elif defined(__APPLE__)
    return "macOS";
#elif defined(__LINUX__)
    return "Linux";
#else
    // Any target matching none of the three tests, such as FreeBSD.
    return "Unix";
#endif
}
