// Starts the toolkit's base services (no windows) once for a whole test
// program: including this header is enough.
#pragma once

#include <gtest/gtest.h>
#include <wx/init.h>

#include <memory>

class WxBaseEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { m_init = std::make_unique<wxInitializer>(); }
    void TearDown() override { m_init.reset(); }

private:
    std::unique_ptr<wxInitializer> m_init;
};

inline ::testing::Environment* const gWxBaseEnvironment =
    ::testing::AddGlobalTestEnvironment(new WxBaseEnvironment);
