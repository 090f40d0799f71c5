#include "app/UpdateRequest.h"

#include "common/Options.h"
#include "common/WindowUtils.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The build names the host (source/app/CMakeLists.txt).
UpdateServer gServer{VARNICOTT_UPDATE_HOST, 80};

HostLookup gHostLookup = ::getaddrinfo;

// The longest single wait of the request's thread: the deadline and the
// abort flag are looked at between waits.
constexpr int kWaitSliceMs = 100;

using Clock = std::chrono::steady_clock;

// Milliseconds left until the deadline, at most one slice; 0 when it has passed.
int SliceLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : int(std::min<long long>(left, kWaitSliceMs));
}

// The request as it goes out: request line, Host (with the port when it is
// not 80), User-Agent, and the empty line.
std::string RequestBytes(const UpdateServer& server, const wxString& pathAndQuery)
{
    wxString host = server.host;
    if (server.port != 80)
        host << ":" << server.port;
    const wxString text = "GET " + pathAndQuery + " HTTP/1.0\r\nHost: " + host +
                          "\r\nUser-Agent: " + kUpdateProduct + "/" + GetVersion() + "\r\n\r\n";
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return std::string(utf8.data(), utf8.length());
}

// The body of a complete reply with a success status; false for anything
// else: no header end, an error status, a body shorter than its
// Content-Length said (a connection that broke off), a body longer than
// kUpdateReplyLimit.
bool TakeBody(const std::string& reply, std::string& body)
{
    size_t headerEnd = reply.find("\r\n\r\n");
    size_t bodyStart = headerEnd + 4;
    if (headerEnd == std::string::npos) {
        headerEnd = reply.find("\n\n");
        bodyStart = headerEnd + 2;
    }
    if (headerEnd == std::string::npos)
        return false;
    const std::string head = reply.substr(0, headerEnd);
    // "HTTP/1.x 200 ...": the status is the second word.
    if (head.compare(0, 5, "HTTP/") != 0)
        return false;
    const size_t space = head.find(' ');
    if (space == std::string::npos)
        return false;
    const int status = std::atoi(head.c_str() + space + 1);
    if (status < 200 || status > 299)
        return false;
    body = reply.substr(bodyStart);
    std::string lower = head;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const size_t length = lower.find("\ncontent-length:");
    if (length != std::string::npos) {
        const long told = std::atol(lower.c_str() + length + 16);
        if (told < 0 || body.size() < size_t(told))
            return false;
        body.resize(size_t(told));
    }
    return body.size() <= kUpdateReplyLimit;
}

// A socket closed when it goes out of scope.
struct Socket
{
    int fd = -1;
    ~Socket()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

// What the request's thread and its owner share.
struct UpdateRequest::State
{
    // Set before the thread starts, read only afterwards.
    Clock::time_point deadline;
    std::string host;
    std::string service;       // the port, in decimal
    std::string request;       // the bytes to send
    HostLookup lookup = nullptr;

    std::atomic<bool> aborted{false};

    mutable std::mutex mutex;
    mutable std::condition_variable finished;
    bool done = false;         // the thread has come to its end
    bool answered = false;     // with a whole reply that passed TakeBody
    std::string body;

    // Whether the thread should stop: given up or out of time.
    bool Stop() const { return aborted || Clock::now() >= deadline; }

    void Finish(bool ok, std::string replyBody = std::string())
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
            answered = ok;
            body = std::move(replyBody);
        }
        finished.notify_all();
    }
};

namespace {

// Waits for the socket to become ready for `events` in slices, looking at
// the deadline and the abort flag between them; false when either stops it
// or the socket fails.
template <class State> bool WaitFor(const State& state, int fd, short events)
{
    for (;;) {
        const int slice = SliceLeft(state.deadline);
        if (state.aborted || slice == 0)
            return false;
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, slice);
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready > 0)
            return true;
    }
}

// Connects to one address of the lookup's result; false when it is refused,
// fails, or the deadline or the abort flag stops it.
template <class State> bool ConnectTo(const State& state, const addrinfo& address, Socket& socket)
{
    socket.fd = ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                         address.ai_protocol);
    if (socket.fd < 0)
        return false;
    if (::connect(socket.fd, address.ai_addr, address.ai_addrlen) == 0)
        return true;
    if (errno != EINPROGRESS || !WaitFor(state, socket.fd, POLLOUT))
        return false;
    int error = 0;
    socklen_t size = sizeof error;
    return ::getsockopt(socket.fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

} // namespace

void UpdateRequest::Run(std::shared_ptr<State> state)
{
    // The lookup may take as long as the name server lets it; the owner
    // stops waiting at the deadline meanwhile.
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (state->lookup(state->host.c_str(), state->service.c_str(), &hints, &found) != 0 || !found)
        return state->Finish(false);
    std::unique_ptr<addrinfo, void (*)(addrinfo*)> addresses(found, ::freeaddrinfo);

    Socket socket;
    bool connected = false;
    for (const addrinfo* address = found; address && !connected && !state->Stop(); address = address->ai_next) {
        Socket attempt;
        connected = ConnectTo(*state, *address, attempt);
        if (connected)
            std::swap(socket.fd, attempt.fd);
    }
    if (!connected)
        return state->Finish(false);

    size_t sent = 0;
    while (sent < state->request.size()) {
        if (!WaitFor(*state, socket.fd, POLLOUT))
            return state->Finish(false);
        const ssize_t n = ::send(socket.fd, state->request.data() + sent, state->request.size() - sent,
                                 MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return state->Finish(false);
        if (n > 0)
            sent += size_t(n);
    }

    // The whole reply, until the server closes the connection; one byte
    // more than the limit allows tells an oversized reply.
    std::string reply;
    char buffer[1024];
    for (;;) {
        if (!WaitFor(*state, socket.fd, POLLIN))
            return state->Finish(false);
        const size_t room = kUpdateResponseLimit + 1 - reply.size();
        const ssize_t n = ::recv(socket.fd, buffer, std::min(sizeof buffer, room), 0);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n < 0)
            return state->Finish(false);
        if (n == 0)
            break;
        reply.append(buffer, size_t(n));
        if (reply.size() > kUpdateResponseLimit)
            return state->Finish(false);
    }
    std::string body;
    const bool ok = TakeBody(reply, body) && !state->Stop();
    state->Finish(ok, std::move(body));
}

UpdateRequest::UpdateRequest(const wxString& pathAndQuery) : m_state(std::make_shared<State>())
{
    m_state->deadline = Clock::now() + std::chrono::seconds(kUpdateTimeoutSeconds);
    m_state->host = gServer.host.utf8_string();
    m_state->service = std::to_string(gServer.port);
    m_state->request = RequestBytes(gServer, pathAndQuery);
    m_state->lookup = gHostLookup;
    try {
        std::thread(Run, m_state).detach();
    } catch (const std::system_error&) {
        m_state->Finish(false);  // no thread to be had: the request failed
    }
}

UpdateRequest::~UpdateRequest()
{
    Abort();
}

bool UpdateRequest::IsDone() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->done || m_state->Stop();
}

bool UpdateRequest::Wait(int milliseconds) const
{
    const Clock::time_point until =
        std::min(Clock::now() + std::chrono::milliseconds(milliseconds), m_state->deadline);
    std::unique_lock<std::mutex> lock(m_state->mutex);
    m_state->finished.wait_until(lock, until, [this] { return m_state->done || m_state->aborted; });
    return m_state->done || m_state->Stop();
}

wxString UpdateRequest::GetResult() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    if (!m_state->done || !m_state->answered || m_state->aborted)
        return wxString();
    return JudgeUpdateReply(wxString::FromUTF8(m_state->body.data(), m_state->body.size()));
}

void UpdateRequest::Abort()
{
    m_state->aborted = true;
    m_state->finished.notify_all();
}

void SetHostLookupForTesting(HostLookup lookup)
{
    gHostLookup = lookup ? lookup : ::getaddrinfo;
}

UpdateServer GetUpdateServer()
{
    return gServer;
}

void SetUpdateServer(const UpdateServer& server)
{
    gServer = server;
}

wxString GetUpdateSiteUrl()
{
    wxString url = "http://" + gServer.host;
    if (gServer.port != 80)
        url << ":" << gServer.port;
    return url;
}

wxString MakeClientId(const wxDateTime& when)
{
    return when.Format("%y%m%d%H%M%S");
}

bool IsClientId(const wxString& text)
{
    if (text.length() != 12)
        return false;
    for (wxUniChar c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

wxString PercentEncode(const wxString& value)
{
    static const char kHex[] = "0123456789ABCDEF";
    wxString out;
    wxScopedCharBuffer utf8 = value.utf8_str();
    for (size_t i = 0; i < utf8.length(); ++i) {
        unsigned char c = static_cast<unsigned char>(utf8.data()[i]);
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                     c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            out << static_cast<char>(c);
        } else {
            out << '%' << kHex[c >> 4] << kHex[c & 0x0F];
        }
    }
    return out;
}

wxString BuildUpdateQuery(const wxString& clientId, const wxString& osName,
                          const wxString& version, const wxString& localeName)
{
    wxString query = "/update/check.php";
    query << "?prod=" << PercentEncode(kUpdateProduct);
    query << "&uid=" << PercentEncode(clientId);
    query << "&os=" << PercentEncode(osName);
    query << "&ver=" << PercentEncode(version);
    query << "&lang=" << PercentEncode(localeName.Left(2));
    return query;
}

wxString JudgeUpdateReply(const wxString& reply)
{
    int colon = reply.Find(':');
    wxString head = colon == wxNOT_FOUND ? reply : reply.Left(colon);
    if (colon == wxNOT_FOUND || !head.EndsWith("version"))
        return wxString();
    return reply.Mid(colon + 1);
}

namespace {

// A decimal number from the start of the text in the manner of strtol:
// leading blanks skipped, one sign allowed, digits up to the first other
// character; 0 when there is no digit or the number does not fit 32 bits.
int ReadLeadingNumber(const wxString& text)
{
    size_t i = 0;
    while (i < text.length() && wxString(" \t\n\r\v\f").Find(text[i]) != wxNOT_FOUND)
        ++i;
    bool negative = false;
    if (i < text.length() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long number = 0;
    for (; i < text.length() && text[i] >= '0' && text[i] <= '9'; ++i) {
        number = number * 10 + (text[i] - '0');
        if (number > static_cast<long long>(INT_MAX) + 1)
            return 0;
    }
    if (negative)
        number = -number;
    if (number > INT_MAX || number < INT_MIN)
        return 0;
    return static_cast<int>(number);
}

} // namespace

bool IsNewerBuild(const wxString& version, int buildNumber)
{
    return ReadLeadingNumber(version.AfterLast('.')) > buildNumber;
}

wxString VersionForDisplay(const wxString& version)
{
    wxString text = version;
    text.Trim(false).Trim(true);
    text = text.BeforeFirst('\n').BeforeFirst('\r');
    text.Trim(true);
    return text.Left(32);
}

wxString MakeLatestVersionQuery(const wxString& language)
{
    wxString clientId = COptions::GetString(OPT_UID);
    // Only an id in the form it was made in is sent: a value edited by hand
    // or damaged in the configuration is replaced by a new one.
    if (!IsClientId(clientId))
        clientId = MakeClientId(wxDateTime::Now());
    COptions::SetString(OPT_UID, clientId);
    return BuildUpdateQuery(clientId, GetOSName(), GetVersion(), language);
}

std::unique_ptr<UpdateRequest> StartLatestVersionRequest(const wxString& language)
{
    return std::make_unique<UpdateRequest>(MakeLatestVersionQuery(language));
}

wxString QueryUpdateServer(const wxString& pathAndQuery)
{
    UpdateRequest request(pathAndQuery);
    while (!request.Wait(1000)) {
    }
    return request.GetResult();
}

wxString GetLatestVersion(const wxString& language)
{
    return QueryUpdateServer(MakeLatestVersionQuery(language));
}
