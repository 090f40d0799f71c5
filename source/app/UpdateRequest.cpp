#include "app/UpdateRequest.h"

#include "common/Options.h"
#include "common/WindowUtils.h"

#include <wx/log.h>
#include <wx/socket.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <string>

namespace {

// The build names the host (source/app/CMakeLists.txt).
UpdateServer gServer{VARNICOTT_UPDATE_HOST, 80};

// The request that is waiting, so that an event handler can interrupt it.
wxSocketClient* gActiveRequest = nullptr;
bool gAbortRequested = false;

// The longest single wait: the deadline and the abort flag are looked at
// between waits. Events of the windows are dispatched while a wait lasts.
constexpr int kWaitSliceMs = 100;

using Clock = std::chrono::steady_clock;

// Milliseconds left until the deadline, at most one slice; 0 when it has passed.
long SliceLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : std::min<long>(left, kWaitSliceMs);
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

// Reads the whole reply into `reply` until the server closes the connection.
// False when the deadline passes, the request is aborted, a read fails, or
// the reply grows beyond kUpdateResponseLimit.
bool ReadWholeReply(wxSocketClient& socket, Clock::time_point deadline, std::string& reply)
{
    char buffer[1024];
    for (;;) {
        if (gAbortRequested)
            return false;
        const long slice = SliceLeft(deadline);
        if (slice == 0)
            return false;
        if (!socket.WaitForRead(0, slice))
            continue;
        // One byte more than the limit allows tells an oversized reply.
        const size_t room = kUpdateResponseLimit + 1 - reply.size();
        socket.Read(buffer, std::min(sizeof buffer, room));
        const size_t got = socket.LastCount();
        if (got == 0)
            return true;  // the server closed the connection: the reply is whole
                          // (a body cut short is told by its Content-Length)
        reply.append(buffer, got);
        if (reply.size() > kUpdateResponseLimit)
            return false;
    }
}

// The body of a complete reply with a success status; false for anything
// else: no header end, an error status, a body shorter than its
// Content-Length said, a body longer than kUpdateReplyLimit.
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
    // A connection that broke off early shows as a body shorter than told.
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

// Sends the request and reads the body of the reply, all within
// kUpdateTimeoutSeconds from the start; see TakeBody and ReadWholeReply.
bool FetchReply(const UpdateServer& server, const wxString& pathAndQuery, std::string& body)
{
    wxLogNull quiet;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(kUpdateTimeoutSeconds);
    gAbortRequested = false;
    wxIPV4address address;
    if (!address.Hostname(server.host) || !address.Service(server.port))
        return false;
    // Reads and writes never wait on their own: every wait is one of the
    // slices below, which look at the deadline and the abort flag.
    wxSocketClient socket(wxSOCKET_NOWAIT);
    gActiveRequest = &socket;
    struct Clear
    {
        ~Clear() { gActiveRequest = nullptr; }
    } clear;

    socket.Connect(address, false);
    while (!socket.IsConnected()) {
        const long slice = SliceLeft(deadline);
        if (gAbortRequested || slice == 0)
            return false;
        if (socket.WaitOnConnect(0, slice) && !socket.IsConnected())
            return false;  // refused
    }

    const std::string request = RequestBytes(server, pathAndQuery);
    size_t sent = 0;
    while (sent < request.size()) {
        const long slice = SliceLeft(deadline);
        if (gAbortRequested || slice == 0)
            return false;
        if (!socket.WaitForWrite(0, slice))
            continue;
        socket.Write(request.data() + sent, request.size() - sent);
        if (socket.LastCount() == 0 && socket.Error())
            return false;
        sent += socket.LastCount();
    }

    std::string reply;
    return ReadWholeReply(socket, deadline, reply) && TakeBody(reply, body);
}

} // namespace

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

wxString QueryUpdateServer(const wxString& pathAndQuery)
{
    // Sockets must be set up on the GUI thread before first use.
    if (!wxSocketBase::IsInitialized())
        wxSocketBase::Initialize();
    std::string body;
    if (!FetchReply(gServer, pathAndQuery, body))
        return wxString();
    return JudgeUpdateReply(wxString::FromUTF8(body.data(), body.size()));
}

wxString GetLatestVersion(const wxString& language)
{
    wxString clientId = COptions::GetString(OPT_UID);
    // Only an id in the form it was made in is sent: a value edited by hand
    // or damaged in the configuration is replaced by a new one.
    if (!IsClientId(clientId))
        clientId = MakeClientId(wxDateTime::Now());
    COptions::SetString(OPT_UID, clientId);
    return QueryUpdateServer(BuildUpdateQuery(clientId, GetOSName(), GetVersion(), language));
}

void AbortUpdateRequest()
{
    gAbortRequested = true;
    if (gActiveRequest)
        gActiveRequest->InterruptWait();
}
