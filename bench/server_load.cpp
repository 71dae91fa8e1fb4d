// Posts and board reads against the real tollvane-server over loopback: 64 kept-alive clients for a
// bounded time, on SQLite and on a private PostgreSQL cluster. Reports requests a second, the same per
// core the server process used, and latency percentiles. "posts" come mostly from new devices;
// "posts_repeating_best" come from 200,000 stored players posting their stored best again, as a game does
// at every run reset. Board reads run with 1,000 and 1,000,000 stored players, with the server's board
// cache off so every read is answered from a query that started after it arrived (on PostgreSQL,
// identical reads waiting together share one); "board_reads_while_posting" runs half the clients on each
// with the cache on, as a server runs (req_per_s and p99_ms are the posts', reads_* the reads'). "busy"
// counts posts the per-device limit refused (a device the random draw made post more than its burst
// allows); "failures" counts every other wrong answer. "server_waiting" is how many of the server's
// threads were, on average, ready to run but waiting for a processor: on a busy machine it tells the
// machine's share of the latency from the server's.
//
//   build/bench/bench/server_load [--benchmark_filter=...]     TV_BENCH_SECONDS=5 by default
//
// With TV_BENCH_PORT set, the same posts and world board reads go to a server already listening on that
// loopback port instead (another implementation, for comparison); TV_BENCH_PIDS lists its processes,
// comma-separated, for the per-core figure. Board reads then see the players the posts left.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "online/protocol.h"
#include "server/store.h"
#include "server/test_support.h"

namespace {

using Clock = std::chrono::steady_clock;
using tv::server::test::PostgresCluster;
using tv::server::test::ServerProcess;
using tv::server::test::TempDir;

constexpr int kClients = 64;
constexpr int kRepeatingPlayers = 200000;
constexpr int kThreads = 4;  // client threads, 16 connections each

double Seconds() {
  const char* text = std::getenv("TV_BENCH_SECONDS");
  const double seconds = text ? std::atof(text) : 5.0;
  return std::clamp(seconds, 0.5, 60.0);
}

// utime + stime of a process, in seconds.
double CpuSeconds(int pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(file)), {});
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 2));
  std::string skip;
  for (int i = 0; i < 11; ++i) fields >> skip;  // state .. cmajflt
  double user = 0, system = 0;
  fields >> user >> system;
  return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::string PostRequest(const std::string& script, const std::string& body) {
  return "POST /" + script + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n" +
         "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// "mixed": half the clients post from new devices, half read the world board, with the board cache on
// as a server runs it.
enum class Load { posts, repeats, boards, mixed };

// The stored record of player `i` of the repeating load, which its posts repeat.
tv::protocol::ScorePost RepeatingPlayer(int i) {
  return {"run-" + std::to_string(i), "Runner " + std::to_string(i % 1000), "Null",
          static_cast<int32_t>((i * 7919) % 100000), "DE", 0, 0, 0};
}

struct Result {
  size_t requests = 0;
  size_t failures = 0;
  size_t busy = 0;  // posts the per-device limit refused, as it should when a device posts too often
  std::vector<double> latencies;      // milliseconds
  std::vector<double> readLatencies;  // the board reads of a mixed load
};

// One thread driving `connections` kept-alive clients, each sending its next request on the answer.
void Drive(int port, Load load, int connections, double seconds, unsigned seed, Result& result) {
  std::mt19937 random(seed);
  const int epoll = epoll_create1(0);
  struct Client {
    int fd;
    std::string in;
    Clock::time_point sent;
    bool reads = false;  // sends board reads
  };
  std::vector<Client> clients(static_cast<size_t>(connections));
  for (size_t i = 0; i < clients.size(); ++i) clients[i].reads = load == Load::boards || (load == Load::mixed && i % 2);
  auto next = [&](const Client& c) {
    if (c.reads) return PostRequest(std::string(tv::protocol::kScriptGetWorld), "table=useTollvane&limit=30");
    if (load == Load::repeats) {
      const auto post = RepeatingPlayer(static_cast<int>(random() % kRepeatingPlayers));
      return PostRequest(std::string(tv::protocol::kScriptPost), tv::protocol::EncodeForm(tv::protocol::ScorePostForm(post)));
    }
    tv::protocol::ScorePost post{"bench-" + std::to_string(random() % 1000000), "Runner " + std::to_string(random() % 1000),
                                 "Null", static_cast<int32_t>(random() % 100000), "DE", 0, 0, 0};
    return PostRequest(std::string(tv::protocol::kScriptPost), tv::protocol::EncodeForm(tv::protocol::ScorePostForm(post)));
  };
  auto send = [&](Client& c) {
    const std::string request = next(c);
    c.sent = Clock::now();
    if (::send(c.fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) ++result.failures;
  };
  for (size_t i = 0; i < clients.size(); ++i) {
    Client& c = clients[i];
    c.fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(c.fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    const int on = 1;
    setsockopt(c.fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = i;
    epoll_ctl(epoll, EPOLL_CTL_ADD, c.fd, &event);
    send(c);
  }
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  std::vector<epoll_event> events(64);
  char buffer[16384];
  while (Clock::now() < end) {
    const int count = epoll_wait(epoll, events.data(), static_cast<int>(events.size()), 100);
    for (int e = 0; e < count; ++e) {
      Client& c = clients[events[static_cast<size_t>(e)].data.u64];
      const ssize_t got = ::recv(c.fd, buffer, sizeof buffer, 0);
      if (got <= 0) {
        ++result.failures;
        epoll_ctl(epoll, EPOLL_CTL_DEL, c.fd, nullptr);
        continue;
      }
      c.in.append(buffer, static_cast<size_t>(got));
      const size_t head = c.in.find("\r\n\r\n");
      if (head == std::string::npos) continue;
      const size_t at = c.in.find("Content-Length: ");
      const size_t length = at == std::string::npos ? 0 : std::strtoul(c.in.c_str() + at + 16, nullptr, 10);
      if (c.in.size() < head + 4 + length) continue;
      const std::string_view body = std::string_view(c.in).substr(head + 4, length);
      if (!c.reads && body == "Busy") ++result.busy;
      else if (c.reads ? body.empty() : body != "Done") ++result.failures;
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - c.sent).count();
      (load == Load::mixed && c.reads ? result.readLatencies : result.latencies).push_back(ms);
      ++result.requests;
      c.in.clear();
      send(c);
    }
  }
  for (auto& c : clients) ::close(c.fd);
  ::close(epoll);
}

double CpuSeconds(const std::vector<int>& pids) {
  double total = 0;
  for (int pid : pids) total += CpuSeconds(pid);
  return total;
}

// Seconds the processes' threads have spent ready to run but waiting for a processor (the second field
// of each thread's schedstat): how much of the latency is the machine's, not the server's.
double WaitingSeconds(const std::vector<int>& pids) {
  double total = 0;
  for (int pid : pids) {
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
      std::ifstream file(task.path() / "schedstat");
      unsigned long long running = 0, waiting = 0;
      if (file >> running >> waiting) total += static_cast<double>(waiting) * 1e-9;
    }
  }
  return total;
}

void RunLoad(benchmark::State& state, int port, const std::vector<int>& serverPids, Load load) {
  for (auto _ : state) {
    const double seconds = Seconds();
    std::vector<Result> results(kThreads);
    std::vector<std::thread> threads;
    const double cpuBefore = CpuSeconds(serverPids);
    const double waitBefore = WaitingSeconds(serverPids);
    const auto start = Clock::now();
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back(Drive, port, load, kClients / kThreads, seconds, 17u + static_cast<unsigned>(t),
                           std::ref(results[static_cast<size_t>(t)]));
    }
    for (auto& thread : threads) thread.join();
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = CpuSeconds(serverPids) - cpuBefore;
    const double waiting = WaitingSeconds(serverPids) - waitBefore;
    std::vector<double> all, reads;
    size_t failures = 0, busy = 0;
    for (auto& r : results) {
      all.insert(all.end(), r.latencies.begin(), r.latencies.end());
      reads.insert(reads.end(), r.readLatencies.begin(), r.readLatencies.end());
      failures += r.failures;
      busy += r.busy;
    }
    std::sort(all.begin(), all.end());
    std::sort(reads.begin(), reads.end());
    auto percentileOf = [](const std::vector<double>& sorted, double p) {
      return sorted.empty() ? 0.0 : sorted[static_cast<size_t>(p * static_cast<double>(sorted.size() - 1))];
    };
    auto percentile = [&](double p) { return percentileOf(all, p); };
    if (load == Load::mixed) {
      // The main counters are the posts'; these the reads'.
      state.counters["reads_per_s"] = static_cast<double>(reads.size()) / wall;
      state.counters["read_p50_ms"] = percentileOf(reads, 0.50);
      state.counters["read_p99_ms"] = percentileOf(reads, 0.99);
    }
    const double rate = static_cast<double>(all.size()) / wall;
    state.counters["req_per_s"] = rate;
    state.counters["server_cores"] = cpu / wall;
    // Threads of the server that were ready but had no processor, on average: near 0 on a quiet machine.
    state.counters["server_waiting"] = waiting / wall;
    state.counters["req_per_s_per_core"] = cpu > 0 ? static_cast<double>(all.size() + reads.size()) / cpu : 0;
    state.counters["p50_ms"] = percentile(0.50);
    state.counters["p99_ms"] = percentile(0.99);
    state.counters["failures"] = static_cast<double>(failures);
    state.counters["busy"] = static_cast<double>(busy);
    state.SetIterationTime(wall);
  }
}

// Fills a store with `players` rows through the store itself, in large transactions.
bool Fill(const std::string& database, int players) {
  std::string error;
  auto store = tv::server::OpenStore(database, error);
  if (!store) return false;
  std::vector<tv::protocol::ScorePost> batch;
  std::mt19937 random(3);
  for (int i = 0; i < players; ++i) {
    batch.push_back({"fill-" + std::to_string(i), "Player " + std::to_string(i), "Null",
                     static_cast<int32_t>(random() % 10000000), i % 2 ? "DE" : "FR", static_cast<int32_t>(random() % 50), 0, 0});
    if (batch.size() == 5000 || i + 1 == players) {
      if (!store->Save(batch, i + 1 - static_cast<int>(batch.size()), error)) {
        std::fprintf(stderr, "fill failed: %s\n", error.c_str());
        return false;
      }
      batch.clear();
    }
  }
  return true;
}

bool FillRepeating(const std::string& database) {
  std::string error;
  auto store = tv::server::OpenStore(database, error);
  if (!store) return false;
  std::vector<tv::protocol::ScorePost> batch;
  for (int i = 0; i < kRepeatingPlayers; ++i) {
    batch.push_back(RepeatingPlayer(i));
    if (batch.size() == 5000 || i + 1 == kRepeatingPlayers) {
      if (!store->Save(batch, i + 1 - static_cast<int>(batch.size()), error)) {
        std::fprintf(stderr, "fill failed: %s\n", error.c_str());
        return false;
      }
      batch.clear();
    }
  }
  return true;
}

// Makes a fresh, empty database and returns its address.
using MakeDatabase = std::function<std::string(const std::string& name)>;

void Register(const std::string& kind, MakeDatabase make) {
  benchmark::RegisterBenchmark((kind + "/posts").c_str(), [make](benchmark::State& state) {
    ServerProcess server(make("posts"));
    if (!server.ok()) return state.SkipWithError(server.failure().c_str());
    RunLoad(state, server.port(), {server.pid()}, Load::posts);
  })->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
  benchmark::RegisterBenchmark((kind + "/posts_repeating_best").c_str(), [make](benchmark::State& state) {
    const std::string database = make("repeats");
    if (!FillRepeating(database)) return state.SkipWithError("could not fill the store");
    ServerProcess server(database);
    if (!server.ok()) return state.SkipWithError(server.failure().c_str());
    RunLoad(state, server.port(), {server.pid()}, Load::repeats);
  })->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
  benchmark::RegisterBenchmark((kind + "/board_reads_while_posting/players:100000").c_str(), [make](benchmark::State& state) {
    const std::string database = make("mixed");
    if (!Fill(database, 100000)) return state.SkipWithError("could not fill the store");
    ServerProcess server(database);
    if (!server.ok()) return state.SkipWithError(server.failure().c_str());
    RunLoad(state, server.port(), {server.pid()}, Load::mixed);
  })->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
  for (int players : {1000, 1000000}) {
    benchmark::RegisterBenchmark((kind + "/board_reads/players:" + std::to_string(players)).c_str(),
                                 [make, players](benchmark::State& state) {
      const std::string database = make("boards" + std::to_string(players));
      if (!Fill(database, players)) return state.SkipWithError("could not fill the store");
      ServerProcess server(database, {"--board-cache", "0"});
      if (!server.ok()) return state.SkipWithError(server.failure().c_str());
      RunLoad(state, server.port(), {server.pid()}, Load::boards);
    })->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
  }
}

void RegisterExternal(int port, const std::string& pidList) {
  std::vector<int> pids;
  std::istringstream list(pidList);
  for (std::string pid; std::getline(list, pid, ',');) {
    if (!pid.empty()) pids.push_back(std::atoi(pid.c_str()));
  }
  for (Load load : {Load::posts, Load::boards}) {
    benchmark::RegisterBenchmark(load == Load::posts ? "external/posts" : "external/board_reads",
                                 [port, pids, load](benchmark::State& state) { RunLoad(state, port, pids, load); })
        ->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (const char* port = std::getenv("TV_BENCH_PORT"); port && *port) {
    const char* pids = std::getenv("TV_BENCH_PIDS");
    RegisterExternal(std::atoi(port), pids ? pids : "");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
  }
  TempDir dir;
  Register("sqlite", [&](const std::string& name) { return "sqlite:" + dir.path() + "/" + name + ".db"; });
  PostgresCluster cluster(true);
  if (!cluster.url().empty()) {
    Register("postgresql", [&](const std::string& name) {
      PGconn* db = PQconnectdb(cluster.url().c_str());
      PQclear(PQexec(db, ("CREATE DATABASE " + name).c_str()));
      PQfinish(db);
      return cluster.url().substr(0, cluster.url().rfind('/') + 1) + name;
    });
  } else {
    std::fprintf(stderr, "PostgreSQL run skipped: %s\n", cluster.why().c_str());
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
