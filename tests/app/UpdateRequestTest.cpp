// The update request against a stand-in server on the loopback interface.
#include "LocalUpdateServer.h"
#include "app/UpdateRequest.h"

#include <gtest/gtest.h>
#include <wx/init.h>

#include <chrono>

namespace {

// Sockets need the toolkit started; these tests need no display.
class ToolkitEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { m_init = new wxInitializer; }
    void TearDown() override { delete m_init; }

private:
    wxInitializer* m_init = nullptr;
};

const auto* const gToolkit = ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

TEST(UpdateRequestTest, Probe)
{
    LocalUpdateServer server;
    ASSERT_TRUE(server.Running());
    wxString got = QueryUpdateServer(BuildUpdateQuery("261217053000", "Linux", "3.1.6", "ru_RU"));
    EXPECT_EQ("3.1.221", got);
    printf("%s\n", server.Requests().c_str());
}

} // namespace
