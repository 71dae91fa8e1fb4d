/*
 * Runs real servers for tests and talks to them over loopback. A temporary folder or a private
 * PostgreSQL cluster gives the database a place, ServerProcess starts the server program on it and
 * learns the port from its output, and requests then go out through SendRaw, each on a connection
 * of its own. Destructors stop the processes and delete the folders, so a folder or cluster must
 * outlive the server that uses it.
 */
#include "server/test_support.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>

namespace tv::server::test {
namespace fs = std::filesystem;

// Blocks until the connection stands or fails. The caller owns the returned descriptor and must
// close it; close-on-exec keeps it out of programs started later.
int Connect(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

int ConnectFrom(const char* from, int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in source{};
  source.sin_family = AF_INET;
  inet_pton(AF_INET, from, &source.sin_addr);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0 ||
      (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 && errno != EINPROGRESS)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

double CpuSeconds(int pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(file)), {});
  // The program name stands in parentheses and may itself contain spaces or ")", so fields are
  // counted from the last ")".
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  // Skipping ") " lands on field 3, the state. Eleven skipped fields (3 to 13) leave user and
  // system time, 14 and 15, next.
  std::istringstream fields(text.substr(close + 2));
  std::string skip;
  for (int i = 0; i < 11; ++i) fields >> skip;  // state .. cmajflt
  double user = 0, system = 0;
  fields >> user >> system;
  // Both times are in clock ticks: at 100 ticks a second, 150 + 50 ticks give 2 seconds.
  return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

int RaiseOpenFiles() {
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  if (limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
  // Read back, so the result is the limit in force even if raising it was refused. The cap of
  // 1048576 keeps an unlimited value within an int.
  getrlimit(RLIMIT_NOFILE, &limit);
  return static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 1 << 20));
}

namespace {

// Runs a program (no shell) and waits; returns its exit status, or -1.
int RunProgram(const std::vector<std::string>& args) {
  const pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, 1);
      dup2(null, 2);
    }
    execvp(argv[0], argv.data());
    // Reached only when execvp fails. _exit leaves the parent's exit handlers and buffered output,
    // copied by fork, untouched.
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) < 0) return -1;
  // A program ended by a signal has no exit status and counts as -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// Binding to port 0 makes the kernel pick an unused port, which getsockname reads back. The socket
// is closed again so that another program can bind the port.
int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

ServerProcess::ServerProcess(const std::string& database, const std::vector<std::string>& extra, int openFiles) {
  int out[2];
  if (pipe(out) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    dup2(out[1], 1);
    ::close(out[0]);
    if (openFiles > 0) {
      // Set in the child, after fork, so the test process keeps its own limit; zero leaves the
      // inherited one.
      const rlimit limit{static_cast<rlim_t>(openFiles), static_cast<rlim_t>(openFiles)};
      if (setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(126);
    }
    std::vector<std::string> args = {TV_SERVER_PROGRAM, "--db", database, "--listen", "127.0.0.1:0"};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  ::close(out[1]);
  // The first line names the address: "tollvane-server: serving on http://127.0.0.1:PORT/ (...)".
  std::string line;
  pollfd wait{out[0], POLLIN, 0};
  // Output may arrive in pieces, so reading goes on until a full line is there. A server that
  // exits early closes the pipe and ends the loop at once; a silent one ends it after 10 seconds.
  while (line.find('\n') == std::string::npos && poll(&wait, 1, 10000) > 0) {
    char buffer[256];
    const ssize_t got = ::read(out[0], buffer, sizeof buffer);
    if (got <= 0) break;
    line.append(buffer, static_cast<size_t>(got));
  }
  ::close(out[0]);
  const size_t at = line.find("127.0.0.1:");
  if (at == std::string::npos) {
    failure_ = "server did not start: " + line;
    return;
  }
  port_ = std::atoi(line.c_str() + at + 10);
}

ServerProcess::~ServerProcess() {
  // The guard matters because kill treats 0 and -1 as whole groups of processes, not as one child.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
}

Answer SendRaw(int port, const std::string& raw) {
  Answer answer;
  const int fd = Connect(port);
  if (fd < 0) return answer;
  size_t sent = 0;
  while (sent < raw.size()) {
    // MSG_NOSIGNAL turns a connection closed by the server into an error here; otherwise SIGPIPE
    // would end the test program.
    const ssize_t n = ::send(fd, raw.data() + sent, raw.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;  // the server may refuse and close before reading everything
    sent += static_cast<size_t>(n);
  }
  ::shutdown(fd, SHUT_WR);
  std::string all;
  pollfd wait{fd, POLLIN, 0};
  while (poll(&wait, 1, 10000) > 0) {
    char buffer[4096];
    const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
    if (got <= 0) break;
    all.append(buffer, static_cast<size_t>(got));
  }
  ::close(fd);
  const size_t end = all.find("\r\n\r\n");
  // "HTTP/1.1 200" is 12 characters with the status at offset 9. Anything shorter, or without the
  // blank line after the headers, returns the untouched Answer.
  if (all.size() < 12 || end == std::string::npos) return answer;
  answer.status = std::atoi(all.c_str() + 9);
  answer.headers = all.substr(0, end);
  answer.body = all.substr(end + 4);
  return answer;
}

Answer Request(int port, const std::string& method, const std::string& path, const std::string& body) {
  // The path is given without its leading slash. "Connection: close" asks the server to hang up
  // after answering, which is how SendRaw knows the answer is complete.
  std::string raw = method + " /" + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
  if (method == "POST") {
    raw += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n";
  }
  return SendRaw(port, raw + "\r\n" + body);
}

Answer Post(int port, const std::string& script, const std::string& form) {
  return Request(port, "POST", script, form);
}

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "tollvane-test-XXXXXX").string();
  if (mkdtemp(pattern.data())) path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  if (!path_.empty()) fs::remove_all(path_, ignored);
}

// Each failed step leaves its reason in why_ and returns early. url_ is set last, so a non-empty
// one means the cluster started.
PostgresCluster::PostgresCluster(bool durable) {
  // Debian keeps the server programs out of PATH, one folder per major version.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
    if (fs::exists(entry.path() / "bin" / "pg_ctl")) bin_ = (entry.path() / "bin").string();
  }
  if (bin_.empty()) {
    why_ = "PostgreSQL is not installed";
    return;
  }
  std::string pattern = (fs::temp_directory_path() / "tollvane-pg-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    why_ = "no temp folder";
    return;
  }
  dir_ = pattern;
  std::vector<std::string> prefix;
  if (geteuid() == 0) {
    // The server refuses to run as root: hand the folder to the postgres user and run as it.
    const passwd* user = getpwnam("postgres");
    if (!user) {
      why_ = "running as root and there is no postgres user";
      return;
    }
    if (chown(dir_.c_str(), user->pw_uid, user->pw_gid) != 0) {
      why_ = "cannot hand the cluster folder to postgres";
      return;
    }
    prefix = {"runuser", "-u", "postgres", "--"};
    asPostgresUser_ = true;
  }
  const std::string data = dir_ + "/data";
  auto with = [&](std::vector<std::string> args) {
    args.insert(args.begin(), prefix.begin(), prefix.end());
    return args;
  };
  if (RunProgram(with({bin_ + "/initdb", "-D", data, "-A", "trust", "-U", "postgres", "-E", "UTF8", "--no-sync"})) !=
      0) {
    why_ = "initdb failed";
    return;
  }
  const int port = FreePort();
  const std::string options = "-p " + std::to_string(port) + " -k " + dir_ +
                              " -c listen_addresses=127.0.0.1 -c shared_buffers=128MB" +
                              (durable ? "" : " -c fsync=off");
  // -w makes pg_ctl wait, up to 30 seconds, until the server is ready, so url_ can be used at
  // once.
  if (RunProgram(with({bin_ + "/pg_ctl", "-D", data, "-o", options, "-l", dir_ + "/log", "-w", "-t", "30",
                       "start"})) != 0) {
    why_ = "pg_ctl start failed";
    return;
  }
  url_ = "postgresql://postgres@127.0.0.1:" + std::to_string(port) + "/postgres";
}

PostgresCluster::~PostgresCluster() {
  if (!url_.empty()) {
    // An immediate stop skips the orderly shutdown, which is fine for data about to be deleted; -w
    // waits for the server to end before its folder goes.
    std::vector<std::string> args = {bin_ + "/pg_ctl", "-D", dir_ + "/data", "-m", "immediate", "-w", "stop"};
    if (asPostgresUser_) args.insert(args.begin(), {"runuser", "-u", "postgres", "--"});
    RunProgram(args);
  }
  std::error_code ignored;
  if (!dir_.empty()) fs::remove_all(dir_, ignored);
}

}  // namespace tv::server::test
