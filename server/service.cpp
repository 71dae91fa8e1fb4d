/*
 * Routes each HTTP request to a handler that either returns a response at once or returns nothing
 * and answers later through the attached server. Score posts gather in queue_, pass through
 * handed_ to one writer thread, and come back through stored_ and an eventfd. Board reads try the
 * cache first, then go to the pool under a ticket, or to the store directly when there is no pool.
 * Only handed_, stored_ and the two flags beside them are shared under mutex_; the queue, cache
 * and pending maps belong to the loop. Attach comes before the loop runs, EndTurn after each turn,
 * Finish last.
 */
#include "server/service.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <span>
#include <system_error>

#include "server/icon.h"
#include "server/thread_slice.h"

namespace tv::server {
namespace {

namespace p = protocol;

// The page shows as many rows as the game asks for, so both share one cached answer.
constexpr int kPageRows = 30;
constexpr std::string_view kGeocodePath = "maps/api/geocode/xml";

HttpResponse Text(int status, std::string body) { return {status, std::move(body), "text/plain; charset=utf-8", {}}; }

// One value per name: a form that names a field twice is refused rather than guessed at.
struct Fields {
  // Held by reference, and Get returns views into it, so the form must outlive this object and
  // whatever Get returned.
  const p::Form& form;
  bool duplicate = false;
  // Walks the whole form instead of stopping at the first match, since only that reveals a repeat.
  // For "table=a&table=b" it returns "b" and sets duplicate, which stays set for later calls.
  // Callers therefore fetch the fields they need first and test duplicate once; a repeated name
  // that nobody asks for goes unnoticed.
  std::optional<std::string_view> Get(std::string_view name) {
    std::optional<std::string_view> found;
    for (const auto& [key, value] : form) {
      if (key != name) continue;
      if (found) duplicate = true;
      found = value;
    }
    return found;
  }
};

}  // namespace

// The limits and the cache are built from settings_, not from the moved-from parameter, which
// relies on settings_ being declared before them in the class.
Service::Service(Store& store, const Offers& offers, ServiceSettings settings)
    : store_(store),
      offers_(offers),
      settings_(std::move(settings)),
      addressLimit_(settings_.addressRate, settings_.addressBurst),
      deviceLimit_(settings_.devicePostRate, settings_.devicePostBurst),
      boardCache_(settings_.boardCacheSeconds),
      icon_(DrawGameIcon()) {
  // Failing to open readers is not fatal: readPool_ stays null, and ReadBoard and AnswerBoardsPage
  // then read on the loop. An empty list without an error text takes the same path silently.
  if (settings_.boardReaders > 0) {
    std::string error;
    auto readers = store_.OpenReaders(settings_.boardReaders, error);
    if (!readers.empty()) {
      readPool_ = std::make_unique<ReadPool>(std::move(readers), settings_.threadSlice);
    } else if (!error.empty()) {
      std::fprintf(stderr, "tollvane-server: board reads stay on the loop: %s\n", error.c_str());
    }
  }
  wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  // Without it no post could ever be answered.
  if (wakeFd_ < 0) throw std::system_error(errno, std::generic_category(), "tollvane-server: eventfd");
  // Started last: Write uses wakeFd_ and the other members from its own thread, and a throw after
  // this point would destroy a joinable std::thread, which ends the process.
  writer_ = std::thread([this] { Write(); });
}

// Write leaves its loop only when handed_ is empty, so the join waits for batches still to be
// stored. Posts left in queue_ are not handed over here; Finish has to run before.
Service::~Service() {
  {
    // Setting the flag under the mutex keeps it from falling between the writer's check of its
    // condition and its going to sleep, where the notify would be lost.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_.notify_one();
  writer_.join();
  // Closed only after the join, because the writer writes to it after every batch.
  if (wakeFd_ >= 0) ::close(wakeFd_);
}

void Service::Attach(HttpServer& server) {
  server_ = &server;
  server.Watch(wakeFd_, [this] { AnswerStored(); });
  if (readPool_) server.Watch(readPool_->WakeFd(), [this] { AnswerReads(false); });
}

// Steady time for the rate limits and cache ages, so that setting the system clock neither refills
// a limit nor stretches an answer's life. Day numbers for the offers come from settings_.clock or
// the system time instead.
double Service::Now() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Microseconds of the wall clock, so that several processes sharing a database order alike; a batch
// takes one value per post, which may run a little ahead of the clock.
int64_t Service::NextReached(size_t count) {
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  // With lastReached_ at 1000, a clock reading of 990 and three posts, first is 1001 and
  // lastReached_ becomes 1003, so the values keep rising when the clock steps back. A count of
  // zero still uses up one value. Only the writer thread calls this, hence no lock.
  const int64_t first = std::max<int64_t>(lastReached_ + 1, micros);
  lastReached_ = first + static_cast<int64_t>(std::max<size_t>(count, 1)) - 1;
  return first;
}

// Every address the service answers, with the one method it takes (GET also answers HEAD) and what a
// request with another method gets back. A path not listed here is answered 404.
const std::array<Service::Route, 10> Service::kRoutes = {{
    {p::kScriptPost, "POST", "Refused: use POST", &Service::AnswerPost},
    {p::kScriptGetWorld, "POST", p::kAnswerNull, &Service::AnswerWorld},
    {p::kScriptGetCountry, "POST", p::kAnswerNull, &Service::AnswerCountry},
    {p::kScriptGetMultiplayer, "POST", p::kAnswerNull, &Service::AnswerMultiplayer},
    {p::kScriptGetMissions, "POST", p::kAnswerNull, &Service::AnswerMission},
    {p::kScriptGetChallenge, "POST", p::kAnswerNull, &Service::AnswerChallenge},
    {p::kScriptChangeLink, "GET", p::kAnswerNull, &Service::AnswerStoreLink},
    {p::kIconGame, "GET", p::kAnswerNull, &Service::AnswerIcon},
    {kBoardsPagePath, "GET", "Refused: use GET", &Service::AnswerBoardsPage},
    {kGeocodePath, "GET", p::kAnswerNull, &Service::AnswerGeocode},
}};

// An empty result means the answer will go out later through Respond under this id; a handler that
// returns nothing must have recorded the id somewhere first.
std::optional<HttpResponse> Service::Handle(const HttpRequest& request, ConnectionId id) {
  // Checked before routing, so requests for unknown paths count against the address as well. An
  // exempt loopback request never reaches the limiter.
  if ((!request.loopback || settings_.limitLoopback) && !addressLimit_.Allow(request.client, Now())) {
    return Text(429, "Busy");
  }
  for (const Route& route : kRoutes) {
    if (route.path != request.path) continue;
    // A HEAD request reaches the GET handler unchanged; the handler looks at the method itself to
    // leave the body out.
    const bool allowed =
        request.method == route.method || (route.method == "GET" && request.method == "HEAD");
    if (!allowed) return Text(405, std::string(route.refusal));
    return (this->*route.answer)(request, id);
  }
  return Text(404, std::string(p::kAnswerNull));
}

std::optional<HttpResponse> Service::AnswerIcon(const HttpRequest& request, ConnectionId) {
  return HttpResponse{200, request.method == "HEAD" ? std::string() : icon_, "image/png", {}};
}

std::optional<HttpResponse> Service::AnswerGeocode(const HttpRequest& request, ConnectionId) {
  // Stands in when no table is configured, so GeocodeAnswer can take a reference in both cases.
  static const Countries kNone;
  std::string xml = GeocodeAnswer(settings_.countries ? *settings_.countries : kNone, request.query);
  return HttpResponse{200, request.method == "HEAD" ? std::string() : std::move(xml), "application/xml; charset=utf-8", {}};
}

std::optional<HttpResponse> Service::AnswerStoreLink(const HttpRequest& request, ConnectionId) {
  // The constant has one leading character that request.query lacks, hence substr(1). The
  // comparison is exact: an extra parameter gives 404.
  if (request.query != p::kStoreLinkQuery.substr(1)) return Text(404, std::string(p::kAnswerNull));
  return HttpResponse{302, "", "text/plain; charset=utf-8", settings_.storeLink};
}

std::optional<HttpResponse> Service::AnswerPost(const HttpRequest& request, ConnectionId id) {
  const auto form = p::DecodeForm(request.body);
  if (!form) return Text(400, "Refused: form encoding");
  return Post(*form, id);
}

std::optional<HttpResponse> Service::AnswerWorld(const HttpRequest& request, ConnectionId id) {
  return ReadBoard(Board::world, request.body, id);
}
std::optional<HttpResponse> Service::AnswerCountry(const HttpRequest& request, ConnectionId id) {
  return ReadBoard(Board::country, request.body, id);
}
std::optional<HttpResponse> Service::AnswerMultiplayer(const HttpRequest& request, ConnectionId id) {
  return ReadBoard(Board::multiplayer, request.body, id);
}

std::optional<HttpResponse> Service::AnswerMission(const HttpRequest& request, ConnectionId) {
  // The lambda may capture by reference because Offer calls it before returning.
  return Offer(request.body, p::kTableMissions, [&](int64_t day) { return offers_.MissionFor(day); });
}
std::optional<HttpResponse> Service::AnswerChallenge(const HttpRequest& request, ConnectionId) {
  return Offer(request.body, p::kTableChallenge, [&](int64_t day) { return offers_.ChallengeFor(day); });
}

// Shared by both offer scripts: it checks that the form names the expected table, turns the
// current time into a UTC day and asks forDay for that day's text. Bad forms get status 400, while
// a day without an offer is a normal 200 with the null answer.
HttpResponse Service::Offer(std::string_view body, std::string_view table,
                            const std::function<std::string(int64_t)>& forDay) {
  const auto form = p::DecodeForm(body);
  if (!form) return Text(400, std::string(p::kAnswerNull));
  Fields fields{*form};
  const auto given = fields.Get(p::field::table);
  if (fields.duplicate || !given || *given != table) return Text(400, std::string(p::kAnswerNull));
  const int64_t now = settings_.clock ? settings_.clock() : static_cast<int64_t>(std::time(nullptr));
  const std::string offer = forDay(UtcDay(now));
  return Text(200, offer.empty() ? std::string(p::kAnswerNull) : offer);
}

// Checks run in a fixed order and the first failure names its field. All nine fields are fetched
// before any is judged, so a repeated field is reported ahead of a bad value.
std::optional<HttpResponse> Service::Post(const p::Form& form, ConnectionId id) {
  Fields fields{form};
  auto refuse = [](std::string_view what) { return Text(400, "Refused: " + std::string(what)); };
  const auto table = fields.Get(p::field::table);
  const auto idUser = fields.Get(p::field::idUser);
  const auto name = fields.Get(p::field::name);
  const auto avatar = fields.Get(p::field::avatar);
  const auto score = fields.Get(p::field::score);
  const auto country = fields.Get(p::field::country);
  const auto win = fields.Get(p::field::win);
  const auto lose = fields.Get(p::field::lose);
  const auto fail = fields.Get(p::field::fail);
  if (fields.duplicate) return refuse("a field given twice");
  if (!table || !p::IsValidTable(*table, p::kTableScores)) return refuse("table");
  if (!idUser || !p::IsValidDeviceId(*idUser)) return refuse("idUser");
  if (!name || !p::IsValidName(*name)) return refuse("name");
  if (!avatar || !p::IsValidAvatar(*avatar)) return refuse("avatar");
  if (!country || !p::IsValidCountry(*country)) return refuse("country");
  // A missing field and an unparsable one both end as nullopt, so one refusal below covers the
  // two.
  const auto scoreValue = score ? p::ParseCount(*score) : std::nullopt;
  const auto winValue = win ? p::ParseCount(*win) : std::nullopt;
  const auto loseValue = lose ? p::ParseCount(*lose) : std::nullopt;
  const auto failValue = fail ? p::ParseCount(*fail) : std::nullopt;
  if (!scoreValue) return refuse("score");
  if (!winValue) return refuse("win");
  if (!loseValue) return refuse("lose");
  if (!failValue) return refuse("fail");
  // Last of the checks, so a refused post does not use up the device's allowance, and the limiter
  // sees only ids that passed validation.
  if (!deviceLimit_.Allow(*idUser, Now())) return Text(429, "Busy");
  // The strings are copied because the views point into a form that AnswerPost destroys on return,
  // while the queued post lives on until the writer takes it. AnswerStored sends the reply.
  queue_.push_back({id, p::ScorePost{std::string(*idUser), std::string(*name), std::string(*avatar), *scoreValue,
                                     std::string(*country), *winValue, *loseValue, *failValue}});
  return std::nullopt;
}

// Only an undecodable form gets 400; other bad input gets 200 with the null answer. A repeated
// country counts as a duplicate for every board, even those that ignore the field.
std::optional<HttpResponse> Service::ReadBoard(Board board, std::string_view formText, ConnectionId id) {
  const auto form = p::DecodeForm(formText);
  if (!form) return Text(400, std::string(p::kAnswerNull));
  const HttpResponse none = Text(200, std::string(p::kAnswerNull));
  Fields fields{*form};
  const auto table = fields.Get(p::field::table);
  const auto limitText = fields.Get(p::field::limit);
  const auto country = fields.Get(p::field::country);
  if (fields.duplicate || !table || !p::IsValidTable(*table, p::kTableScores)) return none;
  const auto limit = limitText ? p::ParseLimit(*limitText) : std::nullopt;
  if (!limit) return none;
  if (board == Board::country && (!country || !p::IsValidCountry(*country))) return none;
  // The country is kept only for the country board, so a world request with country=DE yields the
  // same query, and so the same cache key, as one without it.
  BoardQuery query{board, board == Board::country ? std::string(*country) : std::string(), *limit};
  std::string key = BoardKey(query);
  const double now = Now();
  if (const std::string* body = boardCache_.Find(key, now)) return Text(200, *body);
  if (readPool_) {
    // SubmitRead returns either a new ticket or that of a read in progress; both already have an
    // entry here, to which this connection is added.
    pendingReads_[SubmitRead(std::move(query), std::move(key))].waiters.push_back(id);
    return std::nullopt;
  }
  return Text(200, ReadOnLoop(query, key, now));
}

uint64_t Service::SubmitRead(BoardQuery query, std::string key) {
  // A read already on its way since the last commit answers this one too.
  if (boardCache_.enabled()) {
    // Only reads submitted since the last commit are listed, as AnswerStored clears the map. With
    // the cache disabled this step is skipped and each request gets a read of its own.
    if (const auto same = pendingByKey_.find(key); same != pendingByKey_.end()) return same->second;
    pendingByKey_[key] = nextTicket_;
  }
  const uint64_t ticket = nextTicket_++;
  // Submit must come before the next line, which moves the query away. Recording the ticket after
  // submitting is fine, since results are collected on this same thread.
  readPool_->Submit({ticket, query.board, query.country, query.limit});
  pendingReads_[ticket] = PendingRead{std::move(key), std::move(query), commitEpoch_, {}, {}};
  return ticket;
}

std::string Service::ReadOnLoop(const BoardQuery& query, const std::string& key, double now) {
  if (const std::string* body = boardCache_.Find(key, now)) return *body;
  std::vector<StoredRow> rows;
  std::string error;
  // A failed read is not put in the cache, so the next request tries the store again.
  if (!store_.Read(query.board, query.country, query.limit, rows, error)) {
    std::fprintf(stderr, "tollvane-server: board read failed: %s\n", error.c_str());
    return std::string(p::kAnswerNull);
  }
  std::string body = BoardBody(rows);
  // The body is built before this line because the rows are moved here.
  boardCache_.Put(key, query, std::move(rows), body, now);
  return body;
}

HttpResponse Service::PageResponse(const BoardsPage& page, bool head) {
  return HttpResponse{200, head ? std::string() : RenderBoardsPage(page), "text/html; charset=utf-8", {}};
}

// The page a browser gets: the same board answers the game reads (same cache, same store), the day's
// offers, and "?country=DE" for a country's board (letters in either case).
std::optional<HttpResponse> Service::AnswerBoardsPage(const HttpRequest& request, ConnectionId id) {
  BoardsPage page;
  if (const auto form = p::DecodeForm(request.query)) {
    Fields fields{*form};
    if (const auto given = fields.Get(p::field::country); given && !fields.duplicate) {
      std::string code(*given);
      for (char& c : code) {
        // Changes ASCII letters only: "de" becomes "DE", and other characters are left for the
        // validity check. A code that fails it is dropped, and the page simply shows no country
        // board.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      }
      if (code != p::kNull && p::IsValidCountry(code)) page.country = std::move(code);
    }
  }
  const int64_t day = UtcDay(settings_.clock ? settings_.clock() : static_cast<int64_t>(std::time(nullptr)));
  page.mission = offers_.MissionFor(day);
  page.challenge = offers_.ChallengeFor(day);
  const bool head = request.method == "HEAD";

  // The targets point into page, so they may be used only until page is moved into pendingPages_.
  // The order is a contract with AnswerReads: slot 0 is the world board, slot 1 the country board.
  std::vector<std::pair<BoardQuery, std::string*>> boards;
  boards.push_back({{Board::world, "", kPageRows}, &page.world});
  if (!page.country.empty()) boards.push_back({{Board::country, page.country, kPageRows}, &page.countryBoard});
  const double now = Now();
  std::vector<std::pair<BoardQuery, int>> missing;
  for (size_t slot = 0; slot < boards.size(); ++slot) {
    auto& [query, target] = boards[slot];
    const std::string key = BoardKey(query);
    if (const std::string* body = boardCache_.Find(key, now)) {
      *target = *body;
    } else if (!readPool_) {
      *target = ReadOnLoop(query, key, now);
    } else {
      missing.push_back({query, static_cast<int>(slot)});
    }
  }
  if (missing.empty()) return PageResponse(page, head);
  // Page and read tickets come from one counter, so a page ticket never equals a read ticket,
  // though each kind has its own map.
  const uint64_t pageTicket = nextTicket_++;
  for (auto& [query, slot] : missing) {
    std::string key = BoardKey(query);
    // The page may join a read that a game client started for the same board and row count, and
    // the other way round.
    pendingReads_[SubmitRead(std::move(query), std::move(key))].pages.push_back({pageTicket, slot});
  }
  // Boards already found in the cache travel inside page; the count, 1 or 2 here, covers just the
  // reads still out.
  pendingPages_[pageTicket] = PendingPage{id, std::move(page), static_cast<int>(missing.size()), head};
  return std::nullopt;
}

std::string Service::BoardBody(const std::vector<StoredRow>& rows) {
  std::string body;
  for (const auto& row : rows) {
    // The break goes before each line but the first, so three rows give two breaks and none at the
    // end.
    if (!body.empty()) body += p::kLineBreak;
    body += p::BoardLine(row.name, row.avatar, row.value);
  }
  return body.empty() ? std::string(p::kAnswerNull) : body;
}

// Matches finished reads to their tickets, then answers the connections and pages waiting on each.
// With wait set, as Finish does, it may block for a result; the loop's own callback passes false.
void Service::AnswerReads(bool wait) {
  readsDone_.clear();
  readPool_->TakeDone(readsDone_, wait);
  const double now = Now();
  for (auto& done : readsDone_) {
    std::string body(p::kAnswerNull);
    if (done.ok) {
      body = BoardBody(done.rows);
    } else {
      std::fprintf(stderr, "tollvane-server: board read failed: %s\n", done.error.c_str());
    }
    const HttpResponse response = Text(200, std::move(body));
    bool cached = false;
    // One result can carry several tickets, which all get the same body.
    for (const uint64_t ticket : done.tickets) {
      const auto found = pendingReads_.find(ticket);
      if (found == pendingReads_.end()) continue;
      PendingRead& read = found->second;
      // After a commit the key may belong to a newer read: if ticket 5 finishes while the map says
      // 7, the entry must stay for 7. Removing a matching entry before responding also stops new
      // requests from joining a read whose waiters are being walked.
      if (const auto same = pendingByKey_.find(read.key); same != pendingByKey_.end() && same->second == ticket) {
        pendingByKey_.erase(same);
      }
      // Rows read before a commit that was answered meanwhile may lack a post told "Done": not kept.
      if (done.ok && !cached && read.epoch == commitEpoch_) {
        boardCache_.Put(read.key, read.query, done.rows, response.body, now);
        cached = true;
      }
      if (server_) {
        for (const auto& id : read.waiters) server_->Respond(id, response);
      }
      for (const auto& [pageTicket, slot] : read.pages) {
        const auto waiting = pendingPages_.find(pageTicket);
        if (waiting == pendingPages_.end()) continue;
        PendingPage& pending = waiting->second;
        (slot == 0 ? pending.page.world : pending.page.countryBoard) = response.body;
        // With two boards missing, the first result lowers the count to 1 and moves on; the second
        // brings it to 0 and sends the page.
        if (--pending.missing > 0) continue;
        if (server_) server_->Respond(pending.id, PageResponse(pending.page, pending.head));
        pendingPages_.erase(waiting);
      }
      pendingReads_.erase(found);
    }
  }
}

void Service::EndTurn() {
  // Comes before the early return, because a turn may have submitted reads without queueing a
  // post.
  if (readPool_) readPool_->Flush();
  if (queue_.empty()) return;
  {
    std::lock_guard lock(mutex_);
    // When the writer has caught up, a swap hands over the whole turn without moving single posts.
    // Otherwise the turn is appended behind what waits, which keeps arrival order.
    if (handed_.empty()) {
      handed_.swap(queue_);
    } else {
      handed_.insert(handed_.end(), std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.end()));
      queue_.clear();
    }
  }
  work_.notify_one();
}

// Takes everything handed over since the last commit (up to maxBatch) into one transaction; while it
// commits, the loop goes on reading requests and gathering the next batch.
void Service::Write() {
  if (settings_.threadSlice.count() > 0) AskForShortSlices(settings_.threadSlice);
  std::vector<Queued> batch;
  std::vector<p::ScorePost> posts;
  std::unique_lock lock(mutex_);
  while (true) {
    work_.wait(lock, [&] { return stopping_ || !handed_.empty(); });
    // The stop flag alone does not end the thread; while posts remain, the loop goes on storing
    // them batch by batch.
    if (handed_.empty()) return;  // stopping, and everything handed over is stored
    batch.clear();
    // With the default maxBatch of 2000, 5000 waiting posts are stored as 2000, 2000 and 1000,
    // oldest first.
    if (handed_.size() <= settings_.maxBatch) {
      batch.swap(handed_);
    } else {
      const auto end = handed_.begin() + static_cast<long>(settings_.maxBatch);
      batch.assign(std::make_move_iterator(handed_.begin()), std::make_move_iterator(end));
      handed_.erase(handed_.begin(), end);
    }
    // Set under the same lock that took the batch out of handed_, so Finish cannot see an empty
    // list and an idle writer while a batch is in hand.
    writing_ = true;
    lock.unlock();

    posts.clear();
    Stored stored;
    stored.ids.reserve(batch.size());
    for (auto& queued : batch) {
      posts.push_back(std::move(queued.post));
      // One id per post received, while the merged list may be shorter: each connection gets an
      // answer even if its post was merged into another.
      stored.ids.push_back(queued.id);
    }
    std::string error;
    stored.posts = MergePosts(posts);
    // The batch succeeds or fails as a whole, so a single failure turns into a 503 for every post
    // in it.
    stored.ok = store_.Save(stored.posts, NextReached(stored.posts.size()), error);
    if (!stored.ok) std::fprintf(stderr, "tollvane-server: %zu posts not stored: %s\n", posts.size(), error.c_str());

    lock.lock();
    // Published before writing_ is cleared and before the wake-up, so whoever is woken by either
    // finds the result in stored_.
    stored_.push_back(std::move(stored));
    writing_ = false;
    idle_.notify_all();
    lock.unlock();
    const uint64_t one = 1;
    if (::write(wakeFd_, &one, sizeof one) < 0) {
      // Only a counter about to overflow refuses, and then the loop is woken already.
    }
    lock.lock();
  }
}

void Service::AnswerStored() {
  uint64_t count = 0;
  // The counter is reset before stored_ is taken. In the other order, a batch stored between the
  // two steps would have its wake-up swallowed and wait for the next one. Several batches may
  // share one wake-up.
  if (::read(wakeFd_, &count, sizeof count) < 0) {
    // Nothing was pending (Finish reads without waiting for a wake-up).
  }
  std::vector<Stored> done;
  {
    std::lock_guard lock(mutex_);
    done.swap(stored_);
  }
  if (done.empty() || !server_) return;
  // Before any "Done": a player who was told so must see the post on the boards.
  for (const auto& batch : done) {
    if (batch.ok) boardCache_.Committed(batch.posts);
  }
  ++commitEpoch_;
  // Requests from now on must start a fresh read rather than join one begun before this commit.
  // The raised epoch keeps those older reads' rows out of the cache, though their waiters still
  // get them.
  pendingByKey_.clear();
  const HttpResponse stored = Text(200, std::string(p::kAnswerDone));
  const HttpResponse failed = Text(503, "Error: not stored");
  // Respond may read the connection's next request, which can queue another post for the next turn.
  for (const auto& batch : done) {
    for (const auto& id : batch.ids) server_->Respond(id, batch.ok ? stored : failed);
  }
}

// Repeats until nothing is queued, because answering a post can let a connection's next request
// in, and that may be another post.
void Service::Finish() {
  while (true) {
    EndTurn();
    {
      std::unique_lock lock(mutex_);
      // Both conditions are needed: handed_ is already empty while the last batch is still being
      // saved.
      idle_.wait(lock, [&] { return handed_.empty() && !writing_; });
    }
    AnswerStored();
    // The answers just sent may have brought in new board requests, so the pool is flushed again
    // before the wait for pending reads.
    if (readPool_) readPool_->Flush();
    while (readPool_ && !pendingReads_.empty()) AnswerReads(true);
    if (queue_.empty()) return;
  }
}

}  // namespace tv::server
