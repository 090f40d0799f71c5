// A stand-in update server for tests: update_server.py on 127.0.0.1 at a
// free port, started by the constructor and stopped by the destructor. The
// update request is pointed at it for the fixture's lifetime.
#pragma once

#include <string>
#include <sys/types.h>

class LocalUpdateServer
{
public:
    LocalUpdateServer();
    ~LocalUpdateServer();
    LocalUpdateServer(const LocalUpdateServer&) = delete;
    LocalUpdateServer& operator=(const LocalUpdateServer&) = delete;

    // True when the server runs and listens.
    bool Running() const { return m_port != 0; }
    unsigned short Port() const { return m_port; }

    // The answer to the next requests: an HTTP status with a body, or no
    // answer at all (the connection stays open until the client gives up).
    void Reply(int status, const std::string& body);
    void ReplyNever();
    // A reply that never ends: one endless header line, header lines without
    // end, or a whole reply with `body` sent one byte every half second.
    enum class Endless { Line, Headers, Drip };
    void ReplyEndlessly(Endless how, const std::string& body = std::string());
    // A reply cut short: its Content-Length is ten bytes more than the body
    // that comes before the server closes the connection.
    void ReplyCutShort(const std::string& body);

    // Every request received so far, byte for byte.
    std::string Requests() const;

    // A loopback port on which nothing listens.
    static unsigned short FreePort();

private:
    std::string m_folder;
    pid_t m_pid = -1;
    unsigned short m_port = 0;
};
