// The interface in a language with the program's catalogue and the
// toolkit's own, as the program sets it, for the windows a test shows; the
// catalogues are those of the build. The previous language comes back when
// it goes.
#pragma once

#include "common/TempDir.h"

#include <wx/intl.h>
#include <wx/log.h>

class TestLanguage
{
public:
    explicit TestLanguage(int language)
    {
        wxLogNull quiet;
        wxLocale::AddCatalogLookupPathPrefix(BuiltProgramDir() + "/resources/locale");
        m_ok = m_locale.Init(language) && m_locale.AddCatalog("tamblin");
    }
    TestLanguage(const TestLanguage&) = delete;
    TestLanguage& operator=(const TestLanguage&) = delete;

    // Both the toolkit's locale and the program's catalogue loaded.
    bool IsOk() const { return m_ok; }

private:
    wxLocale m_locale;
    bool m_ok = false;
};
