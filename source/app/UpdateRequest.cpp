#include "app/UpdateRequest.h"

#include "common/Options.h"
#include "common/Version.h"

#include <wx/module.h>
#include <wx/socket.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include <sys/select.h>

namespace {

// The build names the host and its port (source/app/CMakeLists.txt).
UpdateServer gServer{VARNICOTT_UPDATE_HOST, VARNICOTT_UPDATE_PORT};

bool LookUpHost(wxIPV4address& address, const wxString& host)
{
    return address.Hostname(host);
}

HostLookup gHostLookup = LookUpHost;

// The longest single wait of the request's thread: the deadline, the abort
// flag and the end of the toolkit are looked at between waits.
constexpr int kWaitSliceMs = 100;

using Clock = std::chrono::steady_clock;

// Milliseconds left until the deadline, at most one slice; 0 when it has passed.
long SliceLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : long(std::min<long long>(left, kWaitSliceMs));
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

// The request threads' use of the toolkit's sockets. The toolkit sets its
// sockets up on the main thread (UpdateRequest's constructor) and tears them
// down when it ends; a thread whose lookup returns after that must leave them
// alone, since its socket would be made by a socket manager that is gone.
struct SocketGate
{
    std::mutex mutex;
    std::condition_variable left;     // a thread stopped using the sockets
    int inside = 0;                   // threads using them now
    std::atomic<bool> closed{false};  // the toolkit ends or has ended
};

// Never freed: a request's thread may come to it while the process ends.
SocketGate& Gate()
{
    static SocketGate* const gate = new SocketGate;
    return *gate;
}

// A request thread's leave to use the sockets, for the object's lifetime;
// refused once the gate is closed.
class SocketUse
{
public:
    SocketUse()
    {
        SocketGate& gate = Gate();
        std::lock_guard<std::mutex> lock(gate.mutex);
        m_entered = !gate.closed;
        if (m_entered)
            ++gate.inside;
    }
    ~SocketUse()
    {
        if (!m_entered)
            return;
        SocketGate& gate = Gate();
        {
            std::lock_guard<std::mutex> lock(gate.mutex);
            --gate.inside;
        }
        gate.left.notify_all();
    }
    SocketUse(const SocketUse&) = delete;
    SocketUse& operator=(const SocketUse&) = delete;

    bool Entered() const { return m_entered; }

private:
    bool m_entered = false;
};

// Closes the gate when the toolkit ends, before its socket module tears the
// sockets down, and waits for the threads inside; each of them looks at the
// gate between waits, so this takes about one wait slice.
class UpdateRequestModule : public wxModule
{
public:
    UpdateRequestModule() { AddDependency("wxSocketModule"); }
    bool OnInit() override { return true; }
    void OnExit() override
    {
        SocketGate& gate = Gate();
        std::unique_lock<std::mutex> lock(gate.mutex);
        gate.closed = true;
        gate.left.wait(lock, [&gate] { return gate.inside == 0; });
    }

private:
    wxDECLARE_DYNAMIC_CLASS(UpdateRequestModule);
};

wxIMPLEMENT_DYNAMIC_CLASS(UpdateRequestModule, wxModule);

} // namespace

// What the request's thread and its owner share.
struct UpdateRequest::State
{
    // Set before the thread starts, read only afterwards.
    Clock::time_point deadline;
    wxString host;
    unsigned short port = 80;
    std::string request;       // the bytes to send
    HostLookup lookup = nullptr;

    std::atomic<bool> aborted{false};

    mutable std::mutex mutex;
    mutable std::condition_variable finished;
    bool done = false;         // the thread has come to its end
    bool answered = false;     // with a whole reply that passed TakeBody
    std::string body;

    // Whether the thread should stop: given up, out of time, or the toolkit
    // ends.
    bool Stop() const { return aborted || Gate().closed || Clock::now() >= deadline; }
    // Milliseconds for the thread's next wait: one slice at most, 0 when it
    // should stop.
    long NextWait() const { return Stop() ? 0 : SliceLeft(deadline); }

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

void UpdateRequest::Run(std::shared_ptr<State> state)
{
    // The lookup may take as long as the name server lets it; the owner
    // stops waiting at the deadline meanwhile. (The toolkit takes an empty
    // host name for a programming error and asserts.)
    wxIPV4address address;
    if (state->host.empty() || !state->lookup(address, state->host) || !address.Service(state->port))
        return state->Finish(false);
    std::string reply;
    std::string body;
    const bool ok = Exchange(*state, address, reply) && TakeBody(reply, body) && !state->Stop();
    state->Finish(ok, std::move(body));
}

bool UpdateRequest::Exchange(const State& state, const wxIPV4address& address, std::string& reply)
{
    SocketUse use;
    if (!use.Entered() || state.Stop())
        return false;
    // wxSOCKET_BLOCK: no events through the window's event loop, which runs
    // on the main thread. Every wait is one of the slices below: a read or
    // write comes only once the socket is ready for it and then takes what
    // is there at once (the timeout, the shortest there is, only bounds a
    // socket that said it was ready and was not).
    wxSocketClient socket(wxSOCKET_BLOCK);
    socket.SetTimeout(1);
    if (!socket.Connect(address, false) && !socket.IsConnected() &&
        (!socket.IsOk() || socket.LastError() != wxSOCKET_WOULDBLOCK))
        return false;  // failed at once
    // The toolkit waits with select(), whose sets end at FD_SETSIZE: the C
    // library ends the program for a descriptor beyond.
    if (socket.GetSocket() >= FD_SETSIZE)
        return false;
    while (!socket.IsConnected()) {
        const long wait = state.NextWait();
        if (wait == 0)
            return false;
        if (socket.WaitOnConnect(0, wait) && !socket.IsConnected())
            return false;  // refused
    }

    size_t sent = 0;
    while (sent < state.request.size()) {
        const long wait = state.NextWait();
        if (wait == 0)
            return false;
        if (!socket.WaitForWrite(0, wait))
            continue;
        socket.Write(state.request.data() + sent, wxUint32(state.request.size() - sent));
        if (socket.LastCount() == 0 && socket.Error())
            return false;
        sent += socket.LastCount();
    }

    // The whole reply, until the server closes the connection; one byte
    // more than the limit allows tells an oversized reply.
    char buffer[1024];
    for (;;) {
        const long wait = state.NextWait();
        if (wait == 0)
            return false;
        if (!socket.WaitForRead(0, wait))
            continue;
        const size_t room = kUpdateResponseLimit + 1 - reply.size();
        socket.Read(buffer, wxUint32(std::min(sizeof buffer, room)));
        if (socket.LastCount() > 0) {
            reply.append(buffer, socket.LastCount());
            if (reply.size() > kUpdateResponseLimit)
                return false;
        } else if (socket.IsClosed()) {
            return true;  // a body cut short is told by its Content-Length
        } else if (socket.Error()) {
            return false;
        }
    }
}

UpdateRequest::UpdateRequest(const wxString& pathAndQuery) : m_state(std::make_shared<State>())
{
    m_state->deadline = Clock::now() + std::chrono::seconds(kUpdateTimeoutSeconds);
    m_state->host = gServer.host;
    m_state->port = gServer.port;
    m_state->request = RequestBytes(gServer, pathAndQuery);
    m_state->lookup = gHostLookup;
    // The toolkit sets its sockets up on the main thread only; a socket
    // client used on another thread before that asserts and fails.
    if (Gate().closed || (!wxSocketBase::IsInitialized() && !wxSocketBase::Initialize())) {
        m_state->Finish(false);
        return;
    }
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
    gHostLookup = lookup ? lookup : LookUpHost;
}

bool WaitForRequestsOutsideSocketsForTesting(int milliseconds)
{
    SocketGate& gate = Gate();
    std::unique_lock<std::mutex> lock(gate.mutex);
    return gate.left.wait_for(lock, std::chrono::milliseconds(milliseconds), [&gate] { return gate.inside == 0; });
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
