// The update request: asks the update server which build of the program is
// the newest one. It is the program's only network access.
//
//   UpdateRequest               the request, on a thread of its own
//   StartLatestVersionRequest   the request as the update dialog makes it
//   IsNewerBuild                whether a version the server reported is newer
//   the pieces below            client id, query, reply test (tested on their own)
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

#include <memory>
#include <string>

class wxIPV4address;

// Where the request goes. The build sets the default host and port (the
// cache variable VARNICOTT_UPDATE_HOST, "host" or "host:port"); tests point
// it at a server of their own.
struct UpdateServer
{
    wxString host;              // host name or address, without scheme
    unsigned short port = 80;   // plain HTTP
};

// Seconds that the whole request may take, from connecting to the last byte
// of the reply: a server that drips its reply is given up all the same.
constexpr int kUpdateTimeoutSeconds = 10;
// The longest reply body taken as an answer; a version line is a few bytes.
constexpr size_t kUpdateReplyLimit = 4096;
// The most that is read of a reply, status line and headers included: a
// server that sends endless headers is given up once it is reached.
constexpr size_t kUpdateResponseLimit = kUpdateReplyLimit + 4096;
// The product identifier sent with every request.
constexpr const char* kUpdateProduct = "varnicott";

UpdateServer GetUpdateServer();
void SetUpdateServer(const UpdateServer& server);

// "http://host" (with ":port" when it is not 80): the program's web site,
// which is the update server's host.
wxString GetUpdateSiteUrl();

// The client id made at the given local time: "%y%m%d%H%M%S", twelve digits.
wxString MakeClientId(const wxDateTime& when);

// True for exactly twelve decimal digits, the only form a client id has.
bool IsClientId(const wxString& text);

// The value with every byte of its UTF-8 form outside A-Z a-z 0-9 - . _ ~
// written as %XX, fit for a query value.
wxString PercentEncode(const wxString& value);

// Path and query of the request: "/update/check.php?prod=...&uid=...&os=...
// &ver=...&lang=..." with every value percent-encoded; lang is the first two
// characters of the locale name (nothing for an empty name).
wxString BuildUpdateQuery(const wxString& clientId, const wxString& osName,
                          const wxString& version, const wxString& localeName);

// The version in a server reply: when the part before the first ":" ends in
// "version" (letter case counts), everything after that colon, unchanged;
// otherwise the empty text.
wxString JudgeUpdateReply(const wxString& reply);

// The newer-build test: the number after the last "." of the version (read
// like strtol, 0 when there is none or it does not fit 32 bits) is greater
// than the build number.
bool IsNewerBuild(const wxString& version, int buildNumber);

// A reported version made fit to show: trimmed, its first line only, at most
// 32 characters.
wxString VersionForDisplay(const wxString& version);

// Tests only: the function that looks the server's host name up into the
// address, true when it was found; the toolkit's lookup (wxIPV4address::
// Hostname) is the default, and null restores it. It runs on the request's
// thread.
using HostLookup = bool (*)(wxIPV4address& address, const wxString& host);
void SetHostLookupForTesting(HostLookup lookup);

// Tests only: waits until no request's thread uses the toolkit's sockets
// (a request given up leaves them within a wait slice, once its thread
// runs), at most `milliseconds`; true when none does.
bool WaitForRequestsOutsideSocketsForTesting(int milliseconds);

// One request to the update server: a GET of the path and query over the
// toolkit's socket client, made on a thread of its own so that a window
// waiting for it stays responsive, and given up after kUpdateTimeoutSeconds
// from its start, the host-name lookup included. Reads at most
// kUpdateResponseLimit bytes. A lookup cannot be interrupted: when it
// outlasts the deadline or the request is given up, the request is over all
// the same and its thread ends on its own once the lookup returns, touching
// nothing but its own data; once the toolkit has ended, it no longer touches
// the toolkit's sockets either.
class UpdateRequest
{
public:
    // Starts the request at once; the deadline counts from here. Made on
    // the main thread, where the toolkit sets its sockets up.
    explicit UpdateRequest(const wxString& pathAndQuery);
    // Gives the request up when it has not finished.
    ~UpdateRequest();
    UpdateRequest(const UpdateRequest&) = delete;
    UpdateRequest& operator=(const UpdateRequest&) = delete;

    // True once the request has its reply, has failed, was given up or has
    // run out of time.
    bool IsDone() const;
    // Waits until the request is done, at most `milliseconds`; IsDone().
    bool Wait(int milliseconds) const;
    // The version that the server reported (JudgeUpdateReply of the reply's
    // body); the empty text until the request is done and on any failure: no
    // connection, an error status, a reply that is empty, cut short, too long
    // or not a version line, the deadline, the request given up.
    wxString GetResult() const;
    // Gives the request up: it is done at once, with the empty result.
    void Abort();

private:
    struct State;
    // The request's thread: the lookup, the connection, the reply.
    static void Run(std::shared_ptr<State> state);
    // The exchange with the server at the looked-up address: the whole
    // reply, or false when anything fails or the request is to stop.
    static bool Exchange(const State& state, const wxIPV4address& address, std::string& reply);

    // Shared with the thread, which may outlive this object.
    std::shared_ptr<State> m_state;
};

// The path and query of the request for the newest version, with the
// current locale's name ("ru_RU"; may be empty). Makes the client id when
// the configuration holds none (or holds something that is not one) and
// keeps it in the options in memory.
wxString MakeLatestVersionQuery(const wxString& language);

// Starts the request for the newest version (MakeLatestVersionQuery); the
// update dialog waits for it without blocking its window.
std::unique_ptr<UpdateRequest> StartLatestVersionRequest(const wxString& language);
