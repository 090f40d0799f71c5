// A database of its own for one test of a parameterised suite, opened in the
// time zone that the test's parameter names (its member Zone): the zone is
// set before the database opens and put back after it closes.
#pragma once

#include <memory>

#include <gtest/gtest.h>
#include <wx/filename.h>

#include "dbengine/AccessTestDb.h"
#include "support/ScopedTimeZone.h"

template <class Param> class ZonedTestDb : public AccessTestDb, public ::testing::WithParamInterface<Param>
{
protected:
    void SetUp() override
    {
        const char* zone = this->GetParam().Zone;
        ASSERT_TRUE(wxFileName::FileExists(wxString("/usr/share/zoneinfo/") + zone))
            << "the time zone data (tzdata) is missing";
        m_zone = std::make_unique<ScopedTimeZone>(zone);
        AccessTestDb::SetUp();
    }

    void TearDown() override
    {
        AccessTestDb::TearDown();
        m_zone.reset();
    }

private:
    std::unique_ptr<ScopedTimeZone> m_zone;
};
