// A program run by a test as a process of its own (not a fork of the test:
// a process that shares nothing with it but what a started program gets),
// with its standard input and output on pipes to the test.
#pragma once

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

class ChildProcess
{
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess()
    {
        Kill();
        Wait();
    }

    // Starts args[0] with the arguments; false when it could not be started.
    bool Start(const std::vector<std::string>& args)
    {
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0)
            return false;
        if (::pipe2(out, O_CLOEXEC) != 0) {
            ::close(in[0]);
            ::close(in[1]);
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        std::vector<char*> argv;
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        const int result = ::posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        m_input = in[1];
        m_output = out[0];
        if (result != 0) {
            m_pid = -1;
            CloseInput();
        }
        return result == 0;
    }

    // The next line the program writes (without its line end); empty when
    // it ends its output or writes nothing for `seconds`.
    std::string ReadLine(int seconds = 60)
    {
        for (;;) {
            const size_t end = m_buffer.find('\n');
            if (end != std::string::npos) {
                std::string line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                return line;
            }
            pollfd wait = {m_output, POLLIN, 0};
            if (m_output < 0 || ::poll(&wait, 1, seconds * 1000) <= 0)
                return std::string();
            char chunk[256];
            const ssize_t got = ::read(m_output, chunk, sizeof chunk);
            if (got <= 0)
                return std::string();
            m_buffer.append(chunk, size_t(got));
        }
    }

    // Ends the program's standard input: the sign some helpers wait for.
    void CloseInput()
    {
        if (m_input >= 0)
            ::close(m_input);
        m_input = -1;
    }

    void Kill()
    {
        if (m_pid > 0)
            ::kill(m_pid, SIGKILL);
    }

    // Waits for the end; the exit status, -1 when it did not exit by itself
    // (or was never started).
    int Wait()
    {
        CloseInput();
        if (m_pid > 0) {
            int status = 0;
            while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
            }
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            m_pid = -1;
        }
        if (m_output >= 0)
            ::close(m_output);
        m_output = -1;
        return m_status;
    }

private:
    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
    int m_status = -1;
    std::string m_buffer;
};
