/*
 * Runs a Python script as a child process that plays the update server, and talks to it only
 * through files in a temporary folder. The constructor stores a first reply, starts the script,
 * waits for its port file and then points the update request at that port. The reply methods
 * replace one file, so the last call wins, and the request log is read back from another.
 */
#include "LocalUpdateServer.h"

#include "app/UpdateRequest.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// A file that is missing or can't be opened gives an empty string, which the constructor's wait
// loop takes as "no port yet".
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteFile(const std::string& path, const std::string& text)
{
    std::string tmp = path + ".tmp";
    {
        // The inner block closes and flushes the stream before the rename, so a reader of the path
        // finds the old text or the whole new one, never a part.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
    }
    std::rename(tmp.c_str(), path.c_str());
}

} // namespace

LocalUpdateServer::LocalUpdateServer()
{
    char name[] = "/tmp/varnicott-update-XXXXXX";
    if (!mkdtemp(name))
        return;
    m_folder = name;
    Reply(200, "version:3.1.221");

    m_pid = fork();
    if (m_pid == 0) {
        const char* argv[] = {"python3", UPDATE_SERVER_SCRIPT, m_folder.c_str(), nullptr};
        execvp(argv[0], const_cast<char* const*>(argv));
        // Reached only when execvp fails; _exit skips the exit handlers and stdio buffers copied
        // from the test process.
        _exit(127);
    }
    if (m_pid < 0)
        return;
    // Wait for the server to report its port: a python3 start takes well
    // over five seconds on a loaded machine, so up to a minute, ending as
    // soon as the port is there (or the server has died).
    const std::string portFile = m_folder + "/port";
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (m_port == 0 && std::chrono::steady_clock::now() < end) {
        const std::string text = ReadFile(portFile);
        if (!text.empty()) {
            m_port = static_cast<unsigned short>(std::atoi(text.c_str()));
        } else if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            // waitpid has reaped the child, so the destructor must not signal or wait for this pid
            // again.
            m_pid = -1;
            break;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    if (m_port != 0)
        SetUpdateServer(UpdateServer{"127.0.0.1", m_port});
}

LocalUpdateServer::~LocalUpdateServer()
{
    // The guard matters: kill with -1 would signal every process this user may signal.
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    if (!m_folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
}

void LocalUpdateServer::Reply(int status, const std::string& body)
{
    // The first line is the status or a mode word, the rest the body: "200", then
    // "version:3.1.221".
    WriteFile(m_folder + "/reply", std::to_string(status) + "\n" + body);
}

void LocalUpdateServer::ReplyNever()
{
    WriteFile(m_folder + "/reply", "silent\n");
}

void LocalUpdateServer::ReplyEndlessly(Endless how, const std::string& body)
{
    const char* mode = how == Endless::Line ? "endless-line" : how == Endless::Headers ? "endless-headers" : "drip";
    WriteFile(m_folder + "/reply", std::string(mode) + "\n" + body);
}

void LocalUpdateServer::ReplyCutShort(const std::string& body)
{
    WriteFile(m_folder + "/reply", "short\n" + body);
}

std::string LocalUpdateServer::Requests() const
{
    return ReadFile(m_folder + "/requests");
}

unsigned short LocalUpdateServer::FreePort()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port, which getsockname reads back.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}
