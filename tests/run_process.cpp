/*
 * Starts a program with posix_spawn and gathers its standard output and standard error. The child
 * gets a copy of the environment with the locale variables removed, and its standard input is
 * /dev/null or a pipe. A poll loop then writes the input and reads both outputs together. The loop
 * ends when both outputs reach end of file, and waitpid turns the child's end into a status.
 */
#include "tests/run_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char **environ;

namespace orvand::testing {

ProcessResult run_process(const std::string &program, const std::vector<std::string> &args, const std::string &locale,
                          const std::string &input) {
    std::vector<std::string> env_strings;
    for (char **e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        // rfind(prefix, 0) == 0 is a prefix test, so LANG=, every LC_* and LANGUAGE= are dropped
        // and the inherited locale cannot reach the child.
        if (entry.rfind("LANG=", 0) == 0 || entry.rfind("LC_", 0) == 0 || entry.rfind("LANGUAGE=", 0) == 0) continue;
        env_strings.push_back(entry);
    }
    if (!locale.empty()) env_strings.push_back("LC_ALL=" + locale);

    // posix_spawn takes char *const[]. These pointers point into program, args and env_strings,
    // which must outlive the spawn.
    std::vector<char *> argv{const_cast<char *>(program.c_str())};
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char *> envp;
    for (std::string &e : env_strings) envp.push_back(e.data());
    envp.push_back(nullptr);

    int out_pipe[2], err_pipe[2], in_pipe[2] = {-1, -1};
    ProcessResult result;
    if (pipe(out_pipe) != 0) return result;
    if (pipe(err_pipe) != 0) return result;
    if (!input.empty() && pipe(in_pipe) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input.empty()) {
        // Without this the child would read the test's own standard input.
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    } else {
        posix_spawn_file_actions_adddup2(&actions, in_pipe[0], 0);
        // The child must not hold the write end of its own input pipe, or it would never see end
        // of file on standard input.
        posix_spawn_file_actions_addclose(&actions, in_pipe[1]);
    }
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
    posix_spawn_file_actions_addclose(&actions, out_pipe[0]);
    posix_spawn_file_actions_addclose(&actions, err_pipe[0]);

    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its copies of the write ends, so read returns 0 once the child's ends
    // close; otherwise the loop would never end.
    close(out_pipe[1]);
    close(err_pipe[1]);
    if (in_pipe[0] >= 0) close(in_pipe[0]);
    if (spawned != 0) {
        close(out_pipe[0]);
        close(err_pipe[0]);
        if (in_pipe[1] >= 0) close(in_pipe[1]);
        result.err = std::string("posix_spawn failed: ") + std::strerror(spawned);
        return result;
    }

    // The input is written as the program takes it, while its output is
    // read, so that neither side waits on a full pipe. A program that stops
    // reading ends the writing (EPIPE; SIGPIPE is ignored meanwhile).
    std::size_t written = 0;
    if (in_pipe[1] >= 0) fcntl(in_pipe[1], F_SETFL, O_NONBLOCK);
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous);
    pollfd fds[3] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}, {in_pipe[1], POLLOUT, 0}};
    std::string *sinks[2] = {&result.out, &result.err};
    int open_fds = 2;
    while (open_fds > 0) {
        // The input pipe is polled only while it is open. A timeout of -1 waits without limit.
        if (poll(fds, fds[2].fd >= 0 ? 3 : 2, -1) < 0) break;
        if (fds[2].fd >= 0 && fds[2].revents != 0) {
            const ssize_t n = write(fds[2].fd, input.data() + written, input.size() - written);
            if (n > 0) written += static_cast<std::size_t>(n);
            // Closing after the last byte gives the child end of file; EPIPE also closes it.
            if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == input.size()) {
                close(fds[2].fd);
                fds[2].fd = -1;
            }
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buf[4096];
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[i]->append(buf, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open_fds;
            }
        }
    }
    if (fds[2].fd >= 0) close(fds[2].fd);
    sigaction(SIGPIPE, &previous, nullptr);
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    // A child killed by SIGKILL (9) gives status 137.
    if (WIFEXITED(wstatus))
        result.status = WEXITSTATUS(wstatus);
    else if (WIFSIGNALED(wstatus))
        result.status = 128 + WTERMSIG(wstatus);
    return result;
}

}  // namespace orvand::testing
