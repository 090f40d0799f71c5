// The update request: its pieces, and the whole request against a stand-in
// server on the loopback interface.
#include "LocalUpdateServer.h"
#include "app/UpdateRequest.h"
#include "common/Options.h"
#include "common/Version.h"
#include "support/WxBaseEnvironment.h"

#include <gtest/gtest.h>

#include <wx/init.h>
#include <wx/sckaddr.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <netinet/in.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// A toolkit assertion, on any thread (the request's included), fails the
// test; the count tells a child process of its own.
std::atomic<int> gAssertions{0};

class AssertionsFail : public ::testing::Environment
{
public:
    void SetUp() override
    {
        wxSetAssertHandler([](const wxString& file, int line, const wxString& func, const wxString& cond,
                              const wxString& msg) {
            ++gAssertions;
            ADD_FAILURE_AT(file.utf8_str().data(), line)
                << "wx assertion in " << func.utf8_str().data() << ": " << cond.utf8_str().data() << " "
                << msg.utf8_str().data();
        });
    }
};

::testing::Environment* const gAssertionsFail = ::testing::AddGlobalTestEnvironment(new AssertionsFail);

wxString Utf8(const char* text)
{
    return wxString::FromUTF8(text);
}

// The request's result, waited for to its end (at most its deadline).
wxString Answer(const UpdateRequest& request)
{
    while (!request.Wait(1000)) {
    }
    return request.GetResult();
}

wxString Ask(const wxString& pathAndQuery)
{
    return Answer(UpdateRequest(pathAndQuery));
}

// The request for the newest version, as the update dialog makes it.
wxString AskLatestVersion(const wxString& language)
{
    return Answer(*StartLatestVersionRequest(language));
}

TEST(UpdateRequestTest, ClientIdIsTheLocalTimeInTwelveDigits)
{
    wxDateTime when(7, wxDateTime::Mar, 2026, 9, 5, 4);
    EXPECT_EQ("260307090504", MakeClientId(when));
    EXPECT_TRUE(IsClientId("260307090504"));

    for (const char* garbled : {"", "26030709050", "2603070905041", "26030709050x",
                                "2603 7090504", "26030709050\n", "../../etc/pw"})
        EXPECT_FALSE(IsClientId(Utf8(garbled))) << garbled;
    EXPECT_FALSE(IsClientId(Utf8("２６０３０７０９０５０４"))); // full-width digits
}

TEST(UpdateRequestTest, QueryValuesAreEncoded)
{
    EXPECT_EQ("/update/check.php?prod=varnicott&uid=260307090504&os=Linux&ver=3.1.6&lang=ru",
              BuildUpdateQuery("260307090504", "Linux", "3.1.6", "ru_RU"));
    // No locale: the key stays, last and empty.
    EXPECT_EQ("/update/check.php?prod=varnicott&uid=260307090504&os=Linux&ver=3.1.6&lang=",
              BuildUpdateQuery("260307090504", "Linux", "3.1.6", ""));
    EXPECT_EQ("/update/check.php?prod=varnicott&uid=1&os=Linux&ver=3.1.6&lang=d",
              BuildUpdateQuery("1", "Linux", "3.1.6", "d"));
    // A value cannot add keys, end the request line or carry raw bytes.
    EXPECT_EQ("a%26b%3Dc%20d%0D%0A%3F%23%25", PercentEncode("a&b=c d\r\n?#%"));
    EXPECT_EQ("%D1%80%D1%83", PercentEncode(Utf8("ру")));
    EXPECT_EQ("AZaz09-._~", PercentEncode("AZaz09-._~"));
}

TEST(UpdateRequestTest, ReplyIsJudgedByThePartBeforeTheFirstColon)
{
    struct Case
    {
        const char* reply;
        const char* result;
    } cases[] = {
        {"version:3.1.221", "3.1.221"},
        {"latest_version:3.1.221\r\n", "3.1.221\r\n"},
        {"version: 3.1.221 ", " 3.1.221 "},
        {"Version:3.1.221", ""},
        {"VERSION:3.1.300", ""},
        {"status: version", ""},
        {"version", ""},
        {"versio:3.1.221", ""},
        {"", ""},
        {"version:", ""},
        {"version:a:b", "a:b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8(c.result), JudgeUpdateReply(Utf8(c.reply))) << c.reply;
}

TEST(UpdateRequestTest, NewerBuildReadsTheNumberAfterTheLastPoint)
{
    struct Case
    {
        const char* version;
        bool newer;
    } cases[] = {
        {"3.1.221", true},      {"3.1.220", false},     {"3.1.221\r\n", true},
        {"3.2", false},         {"221", true},          {"3.1.beta", false},
        {"3.1. 221", true},     {"3.1.+221", true},     {"3.1.-300", false},
        {"3.1.221rc", true},    {"3.1.", false},        {"3.1.99999999999", false},
        {"3.1.2147483647", true}, {"3.1.2147483648", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.newer, IsNewerBuild(Utf8(c.version), 220)) << c.version;
}

TEST(UpdateRequestTest, VersionForDisplayIsOneShortLine)
{
    EXPECT_EQ("3.1.221", VersionForDisplay(" 3.1.221\r\n"));
    EXPECT_EQ("3.1.221", VersionForDisplay("3.1.221\nclick here"));
    EXPECT_EQ(32u, VersionForDisplay(wxString('9', 500)).length());
}

// --- against the stand-in server ---

TEST(UpdateRequestTest, RepliesGiveTheirResults)
{
    LocalUpdateServer server;
    ASSERT_TRUE(server.Running());
    const wxString query = BuildUpdateQuery("260307090504", "Linux", "3.1.6", "ru_RU");

    struct Case
    {
        const char* what;
        int status;
        std::string body;
        const char* result;
    } cases[] = {
        {"newer", 200, "version:3.1.221", "3.1.221"},
        {"current", 200, "version:3.1.220", "3.1.220"},
        {"line end kept", 200, "version:3.1.221\n", "3.1.221\n"},
        {"letter case", 200, "Version:3.1.221", ""},
        {"empty", 200, "", ""},
        {"garbage", 200, std::string("\xff\xfe\x00version:3.1.221", 18), ""},
        {"html page", 200, "<html><body>Not here</body></html>", ""},
        {"error status", 404, "version:3.1.221", ""},
        {"server error", 500, "version:3.1.221", ""},
        {"oversized", 200, "version:3.1.221" + std::string(kUpdateReplyLimit, ' '), ""},
        {"at the limit", 200, "version:3.1.221" + std::string(kUpdateReplyLimit - 15, ' '),
         nullptr},
    };
    for (const Case& c : cases) {
        server.Reply(c.status, c.body);
        wxString got = Ask(query);
        if (c.result)
            EXPECT_EQ(Utf8(c.result), got) << c.what;
        else
            EXPECT_TRUE(got.StartsWith("3.1.221")) << c.what;
    }
}

// A connection that breaks off before the body is whole: the part that came
// is no answer, even when it reads like one.
TEST(UpdateRequestTest, AReplyShorterThanItsLengthIsRefused)
{
    LocalUpdateServer server;
    ASSERT_TRUE(server.Running());
    server.ReplyCutShort("version:3.1.221");
    EXPECT_EQ("", Ask("/update/check.php?prod=varnicott"));
    server.Reply(200, "version:3.1.221");
    EXPECT_EQ("3.1.221", Ask("/update/check.php?prod=varnicott"));
}

TEST(UpdateRequestTest, ServerReceivesTheRequestByteForByte)
{
    LocalUpdateServer server;
    ASSERT_TRUE(server.Running());
    COptions::ResetForTesting();
    COptions::SetString(OPT_UID, "260307090504");

    EXPECT_EQ("3.1.221", AskLatestVersion("ru_RU"));
    std::string expected =
        "GET /update/check.php?prod=varnicott&uid=260307090504&os=" +
        GetOSName().ToStdString() + "&ver=" + GetVersion().ToStdString() +
        "&lang=ru HTTP/1.0\r\n"
        "Host: 127.0.0.1:" + std::to_string(server.Port()) + "\r\n"
        "User-Agent: varnicott/" + GetVersion().ToStdString() + "\r\n"
        "\r\n";
    EXPECT_EQ(expected, server.Requests());
    EXPECT_EQ("260307090504", COptions::GetString(OPT_UID));
}

TEST(UpdateRequestTest, ClientIdIsMadeOnceAndGarbledOnesReplaced)
{
    LocalUpdateServer server;
    ASSERT_TRUE(server.Running());
    for (const char* stored : {"", "26030709050x", "1 OR 1=1&os=Windows"}) {
        COptions::ResetForTesting();
        COptions::SetString(OPT_UID, stored);
        AskLatestVersion("");
        wxString made = COptions::GetString(OPT_UID);
        EXPECT_TRUE(IsClientId(made)) << stored;
        // The second request of the run sends the same id.
        AskLatestVersion("");
        EXPECT_EQ(made, COptions::GetString(OPT_UID));
        std::string uid = "&uid=" + made.ToStdString() + "&";
        std::string requests = server.Requests();
        size_t first = requests.find(uid);
        ASSERT_NE(std::string::npos, first) << stored;
        EXPECT_NE(std::string::npos, requests.find(uid, first + 1)) << stored;
        EXPECT_EQ(std::string::npos, requests.find("Windows")) << stored;
    }
}

TEST(UpdateRequestTest, NoServerGivesTheEmptyResultAtOnce)
{
    SetUpdateServer(UpdateServer{"127.0.0.1", LocalUpdateServer::FreePort()});
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ("", Ask("/update/check.php?prod=varnicott"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// A server that never stops sending is given up when the reply grows past
// the limit, and one that drips its reply when the whole request has taken
// its time: one deadline for everything, not one per read.
TEST(UpdateRequestTest, EndlessOrDrippingRepliesAreGivenUp)
{
    LocalUpdateServer server;
    ASSERT_TRUE(server.Running());
    const std::pair<const char*, LocalUpdateServer::Endless> cases[] = {
        {"one endless header line", LocalUpdateServer::Endless::Line},
        {"endless header lines", LocalUpdateServer::Endless::Headers},
        {"a reply dripping a byte each half second", LocalUpdateServer::Endless::Drip},
    };
    for (const auto& c : cases) {
        server.ReplyEndlessly(c.second, "version:3.1.221");
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ("", Ask("/update/check.php?prod=varnicott")) << c.first;
        const auto waited = std::chrono::steady_clock::now() - start;
        EXPECT_LT(waited, std::chrono::seconds(kUpdateTimeoutSeconds + 2)) << c.first;
        if (c.second != LocalUpdateServer::Endless::Drip) {
            EXPECT_LT(waited, std::chrono::seconds(5)) << c.first << ": given up at the limit";
        } else {
            EXPECT_GE(waited, std::chrono::seconds(kUpdateTimeoutSeconds - 1)) << c.first;
        }
    }
}

TEST(UpdateRequestTest, SilentServerTimesOut)
{
    LocalUpdateServer server;
    ASSERT_TRUE(server.Running());
    server.ReplyNever();
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ("", Ask("/update/check.php?prod=varnicott"));
    auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::seconds(kUpdateTimeoutSeconds - 1));
    EXPECT_LT(waited, std::chrono::seconds(3 * kUpdateTimeoutSeconds));
}

} // namespace

namespace {

// Runs the body in a child process and passes on what it says: the empty
// text when all went well. A child that dies of a signal (an abort of the
// C library, a crash) fails as well.
std::string InChildProcess(const std::function<std::string()>& body)
{
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        std::string result = body();
        if (result.empty() && gAssertions > 0)
            result = "a toolkit assertion";
        std::printf("%s\n", result.c_str());
        std::fflush(stdout);
        _exit(result.empty() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status))
        return "the child died of signal " + std::to_string(WTERMSIG(status));
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? std::string() : "the child failed (see its output)";
}

// A name server on the loopback interface that takes every question and
// never answers; the child process of the test that uses it sees it as its
// only name server, through a resolv.conf of its own bound over the
// system's in a mount namespace of its own.
std::string WithSilentNameServer(const std::function<std::string()>& body)
{
    return InChildProcess([&body]() -> std::string {
        // 127.0.0.0/8 is loopback: an address of its own for each run.
        const std::string address = "127.53." + std::to_string((getpid() >> 8) & 0xFF) + "." +
                                    std::to_string(1 + getpid() % 250);
        std::string result;
        const int udp = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(53);
        inet_pton(AF_INET, address.c_str(), &at.sin_addr);
        char conf[] = "/tmp/varnicott-resolv-XXXXXX";
        const int fd = mkstemp(conf);
        const std::string text = "nameserver " + address + "\noptions timeout:30 attempts:1\n";
        if (udp < 0 || bind(udp, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0)
            result = "no silent name server";
        else if (fd < 0 || write(fd, text.data(), text.size()) != ssize_t(text.size()))
            result = "no resolv.conf";
        else if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                 mount(conf, "/etc/resolv.conf", nullptr, MS_BIND, nullptr) != 0)
            result = std::string("no resolv.conf of its own: ") + strerror(errno);
        else
            result = body();
        unlink(conf);
        return result;
    });
}

} // namespace

// The host-name lookup counts in the deadline: a name server that never
// answers holds the request no longer than the deadline, not for as long
// as the system's resolver waits.
TEST(UpdateRequestTest, ANameServerThatNeverAnswersDoesNotOutlastTheDeadline)
{
    const std::string failure = WithSilentNameServer([]() -> std::string {
        SetUpdateServer(UpdateServer{"update.varnicott.test", 80});
        const auto start = std::chrono::steady_clock::now();
        const wxString got = Ask("/update/check.php?prod=varnicott");
        const auto waited = std::chrono::steady_clock::now() - start;
        if (!got.empty())
            return "an answer without a server";
        if (waited > std::chrono::seconds(kUpdateTimeoutSeconds + 1))
            return "waited " + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(waited).count()) +
                   " s";
        if (waited < std::chrono::seconds(kUpdateTimeoutSeconds - 1))
            return "the name server answered after all";
        return std::string();
    });
    EXPECT_EQ(failure, "");
}

namespace {

std::atomic<bool> gLookupReleased{false};

// A lookup that returns only when the test lets it, with the address asked for.
bool LookupReleasedLate(wxIPV4address& address, const wxString& host)
{
    while (!gLookupReleased)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return address.Hostname(host);
}

} // namespace

// A lookup cannot be interrupted, so a request's thread may come back from
// it after the toolkit has ended (the program closed while a name server
// kept the request waiting). It then leaves the toolkit's sockets alone,
// which are torn down by then: no connection, no crash.
TEST(UpdateRequestTest, ALookupReturningAfterTheToolkitEndedLeavesTheSocketsAlone)
{
    LocalUpdateServer server;
    ASSERT_TRUE(server.Running());
    // A request of an earlier test given up at its deadline leaves the
    // sockets within a wait slice of its thread; the child, whose toolkit
    // end waits for every request inside, must not inherit one without its
    // thread.
    ASSERT_TRUE(WaitForRequestsOutsideSocketsForTesting(60000));
    const std::string failure = InChildProcess([&server]() -> std::string {
        gLookupReleased = false;
        SetHostLookupForTesting(LookupReleasedLate);
        UpdateRequest request("/update/check.php?prod=varnicott");
        wxEntryCleanup();
        gLookupReleased = true;
        // Until the request's thread has ended, and then as long again as a
        // request to the loopback interface takes many times over.
        request.Wait(60000);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        if (!request.GetResult().empty())
            return "an answer after the toolkit ended";
        if (!server.Requests().empty())
            return "a connection after the toolkit ended";
        return std::string();
    });
    EXPECT_EQ("", failure);
}

// The toolkit waits on a socket with select(), whose descriptor sets end at
// FD_SETSIZE, and the C library ends the program for a descriptor beyond. A
// process with that many files open (under a raised limit) gets a failed
// request instead.
TEST(UpdateRequestTest, ASocketBeyondTheSelectLimitFailsTheRequestOnly)
{
    rlimit limit{};
    ASSERT_EQ(0, getrlimit(RLIMIT_NOFILE, &limit));
    if (limit.rlim_max < FD_SETSIZE + 64)
        GTEST_SKIP() << "the hard limit of open files is below " << FD_SETSIZE + 64;
    LocalUpdateServer server;
    ASSERT_TRUE(server.Running());
    const std::string failure = InChildProcess([&limit]() -> std::string {
        limit.rlim_cur = limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0)
            return "no limit raised";
        // Every free descriptor below FD_SETSIZE taken, so that the socket's
        // comes above.
        const int spare = open("/dev/null", O_RDONLY);
        for (int fd = 0; fd < FD_SETSIZE; ++fd)
            if (fcntl(fd, F_GETFD) == -1 && dup2(spare, fd) != fd)
                return "no descriptor " + std::to_string(fd);
        return Ask("/update/check.php?prod=varnicott").empty() ? std::string() : "an answer";
    });
    EXPECT_EQ("", failure);
}
