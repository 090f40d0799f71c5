// The program's own catalogue of one language, as the build compiled it
// (resources/locale/<lang>/LC_MESSAGES/tamblin.mo), made the translations in
// force while the object lives. No system locale is needed: the rule that
// picks a plural form comes from the catalogue's own header. A test program
// that uses it depends on the CMake target `catalogues`.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/translation.h>

#include "common/TempDir.h"

class CatalogueLanguage
{
public:
    // `language` as the catalogue folders name it: "ru", "fr", "de", "en_GB", "es".
    explicit CatalogueLanguage(const char* language)
    {
        // The program's folder needs the toolkit; a window test has started it
        // already, and a second start would tear its application down.
        if (!wxTheApp)
            m_init = std::make_unique<wxInitializer>();
        wxFileTranslationsLoader::AddCatalogLookupPathPrefix(BuiltProgramDir() + "/resources/locale");
        auto* translations = new wxTranslations;
        translations->SetLanguage(language);
        const bool loaded = translations->AddCatalog("tamblin");
        EXPECT_TRUE(loaded) << "no built catalogue for " << language;
        wxTranslations::Set(translations);
    }
    ~CatalogueLanguage() { wxTranslations::Set(nullptr); }
    CatalogueLanguage(const CatalogueLanguage&) = delete;
    CatalogueLanguage& operator=(const CatalogueLanguage&) = delete;

private:
    std::unique_ptr<wxInitializer> m_init;
};
