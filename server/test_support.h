// Test helpers: start the real tollvane-server on a free loopback port, talk raw HTTP to it, and run a
// private PostgreSQL cluster when PostgreSQL is installed.
#pragma once

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace tv::server::test {

struct Answer {
  int status = 0;
  std::string headers;
  std::string body;
};

// A running tollvane-server process; stopped (SIGTERM, then waited for) on destruction. With
// `openFiles` > 0 it runs under that limit of open descriptors (soft and hard), as `ulimit -n` would.
class ServerProcess {
 public:
  ServerProcess(const std::string& database, const std::vector<std::string>& extra = {}, int openFiles = 0);
  ~ServerProcess();
  bool ok() const { return port_ > 0; }
  int port() const { return port_; }
  int pid() const { return pid_; }
  const std::string& failure() const { return failure_; }

 private:
  int pid_ = -1;
  int port_ = 0;
  std::string failure_;
};

// A blocking loopback connection to `port`, or -1.
int Connect(int port);
// A connection to `port` from the loopback address `from` ("127.0.0.2"), left connecting in the
// background (non-blocking), or -1.
int ConnectFrom(const char* from, int port);

// Seconds of processor time (user and system) process `pid` has used.
double CpuSeconds(int pid);

// Raises this process's soft descriptor limit to its hard one; returns the soft limit now.
int RaiseOpenFiles();

// One request on a new connection; `raw` is sent as is when given.
Answer Request(int port, const std::string& method, const std::string& path, const std::string& body);
Answer SendRaw(int port, const std::string& raw);
Answer Post(int port, const std::string& script, const std::string& form);

// A temporary folder removed on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A private PostgreSQL cluster in a temp folder on a free port; empty url() when PostgreSQL is absent
// or would not start (why() says which).
class PostgresCluster {
 public:
  // Tests run it without fsync; a benchmark asks for a durable one.
  explicit PostgresCluster(bool durable = false);
  ~PostgresCluster();
  const std::string& url() const { return url_; }
  const std::string& why() const { return why_; }

 private:
  std::string bin_;
  std::string dir_;
  std::string url_;
  std::string why_;
  bool asPostgresUser_ = false;
};

int FreePort();

// Calls `step` until `done` holds or `seconds` of real time have passed, with a breath between steps so
// the service, a process of its own, gets the processor on a busy machine. The bound is only reached on
// a fault: a loaded two-core machine under the sanitizers may take many seconds to answer. Returns done().
template <class Step, class Done>
bool StepUntil(Step step, Done done, double seconds = 60) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    step();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return done();
}

}  // namespace tv::server::test
