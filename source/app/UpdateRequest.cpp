#include "app/UpdateRequest.h"

#include "common/Options.h"
#include "common/WindowUtils.h"

#include <wx/log.h>
#include <wx/protocol/http.h>
#include <wx/sckstrm.h>
#include <wx/socket.h>

#include <climits>
#include <memory>
#include <string>

namespace {

// The build names the host (source/app/CMakeLists.txt).
UpdateServer gServer{VARNICOTT_UPDATE_HOST, 80};

// The request that is waiting, so that an event handler can interrupt it.
wxHTTP* gActiveRequest = nullptr;
bool gAbortRequested = false;

// Reads the body of the reply to its end. False when there is no body (no
// connection, an error status), when a read fails or times out, when the
// request was aborted, and when the body is longer than kUpdateReplyLimit.
bool FetchReply(const UpdateServer& server, const wxString& pathAndQuery, std::string& body)
{
    wxLogNull quiet;
    wxHTTP http;
    http.SetTimeout(kUpdateTimeoutSeconds);
    http.SetHeader("User-Agent", wxString(kUpdateProduct) + "/" + GetVersion());
    if (!http.Connect(server.host, server.port))
        return false;

    gActiveRequest = &http;
    gAbortRequested = false;
    struct Clear
    {
        ~Clear() { gActiveRequest = nullptr; }
    } clear;

    std::unique_ptr<wxInputStream> in(http.GetInputStream(pathAndQuery));
    if (!in || gAbortRequested)
        return false;
    char buffer[1024];
    while (!gAbortRequested) {
        in->Read(buffer, sizeof buffer);
        size_t got = in->LastRead();
        if (got == 0)
            break;
        body.append(buffer, got);
        if (body.size() > kUpdateReplyLimit)
            return false;
    }
    if (gAbortRequested)
        return false;
    // A read that stopped on a time-out or a broken connection before the
    // end leaves the stream in an error state other than end of file.
    wxStreamError state = in->GetLastError();
    return state == wxSTREAM_NO_ERROR || state == wxSTREAM_EOF;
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
