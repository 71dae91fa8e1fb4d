/*
 * Serves adverts without a network: each lives in a slot named by index and generation, and its
 * view is opened from a scene template. Load fixes the outcome and its due time, EarlyFrame
 * advances the clock and calls Answer when that time comes, and Show opens what has loaded. Post
 * queues events, and the end of EarlyFrame hands them to listeners, so no call answers from inside
 * itself. The open, step and close methods share the state of the one full-screen advert that can
 * be up.
 */
#include "platform/ads/house_adverts.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/ads/house_views.h"
#include "platform/input/input.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/canvas.h"

namespace tv::ads {

namespace {
constexpr const char* kBannerRoot = "HouseBanner";
constexpr const char* kFullScreenRoot = "HouseAdvert";
}  // namespace

// Matches whole, case-sensitive names; on a miss `out` keeps its old value.
bool ParseHouseFill(std::string_view text, HouseFill* out) {
  static constexpr std::pair<std::string_view, HouseFill> kNames[] = {
      {"normal", HouseFill::Normal}, {"nofill", HouseFill::NeverFills}, {"fail", HouseFill::Fails},
      {"slow", HouseFill::Slow}};
  for (const auto& [name, fill] : kNames)
    if (text == name) {
      *out = fill;
      return true;
    }
  return false;
}

HouseAdverts::HouseAdverts(World& world, HouseAdvertSettings settings)
    : world_(world), settings_(std::move(settings)) {
  ReadRecord();
}

HouseAdverts::~HouseAdverts() {
  // Another package may have been registered since, and that one must stay.
  if (Adverts() == this) SetAdverts(nullptr);
}

// --- handles -------------------------------------------------------------------------------------

HouseAdverts::Slot* HouseAdverts::Find(AdvertHandle h) {
  // Index 0 is the null handle. A stale handle fails on the generation even after its slot is
  // taken again.
  if (h.index == 0 || h.index >= slots_.size()) return nullptr;
  Slot& s = slots_[h.index];
  return s.alive && s.generation == h.generation ? &s : nullptr;
}

const HouseAdverts::Slot* HouseAdverts::Find(AdvertHandle h) const {
  return const_cast<HouseAdverts*>(this)->Find(h);
}

AdvertHandle HouseAdverts::HandleOf(size_t index) const {
  return {static_cast<uint32_t>(index), slots_[index].generation};
}

// Takes the first dead slot or appends one. Appending can move the vector, so Slot pointers must
// not be kept across this call.
AdvertHandle HouseAdverts::NewSlot(AdKind kind, std::string_view unit) {
  size_t index = 0;
  for (size_t i = 1; i < slots_.size(); ++i)
    if (!slots_[i].alive) {
      index = i;
      break;
    }
  if (index == 0) {
    index = slots_.size();
    slots_.emplace_back();
  }
  Slot& s = slots_[index];
  // The generation survives the reset. If slot 1 was destroyed at generation 1, Destroy left it at
  // 2, so the old handle {1, 1} does not match the new advert.
  const uint32_t generation = s.generation;
  s = Slot{};
  s.generation = generation;
  s.alive = true;
  s.kind = kind;
  s.unit = std::string(unit);
  return HandleOf(index);
}

AdvertHandle HouseAdverts::CreateBanner(std::string_view unitId, AdSize size, AdPosition position) {
  AdvertHandle h = NewSlot(AdKind::Banner, unitId);
  Find(h)->position = position;
  Find(h)->size = size;
  return h;
}

AdvertHandle HouseAdverts::CreateInterstitial(std::string_view unitId) {
  return NewSlot(AdKind::Interstitial, unitId);
}

AdvertHandle HouseAdverts::RewardBasedVideo() {
  // One video slot is made at the first request and shared by later callers; its unit stays empty
  // until Load names one.
  if (!Find(video_)) video_ = NewSlot(AdKind::RewardedVideo, {});
  return video_;
}

void HouseAdverts::SetListener(AdvertHandle advert, AdListener listener) {
  if (Slot* s = Find(advert)) s->listener = std::move(listener);
}

// --- loading -------------------------------------------------------------------------------------

void HouseAdverts::Load(AdvertHandle advert, const AdRequest&, std::string_view unitId) {
  Slot* s = Find(advert);
  if (!s || s->load == LoadState::Loading) return;  // one answer per load already on its way
  if (s->kind == AdKind::RewardedVideo && !unitId.empty()) s->unit = std::string(unitId);
  const float usual = s->kind == AdKind::Banner         ? settings_.bannerLoadSeconds
                      : s->kind == AdKind::Interstitial ? settings_.interstitialLoadSeconds
                                                        : settings_.videoLoadSeconds;
  // A new load also replaces an advert that was already loaded, so IsLoaded is false until the
  // answer. The outcome is settled here, and a later SetFill does not change it.
  s->load = LoadState::Loading;
  s->fills = true;
  s->failure.clear();
  // With the default settings a video asked for at 10 s answers at 12.6 s, at 35 s when slow and
  // at 10.4 s when failing.
  s->answerAt = now_ + usual;
  switch (fill_) {
    case HouseFill::Normal: break;
    case HouseFill::Slow: s->answerAt = now_ + settings_.slowLoadSeconds; break;
    case HouseFill::NeverFills:
      s->fills = false;
      s->failure = "no fill";
      break;
    case HouseFill::Fails:
      s->fills = false;
      s->failure = "network error";
      s->answerAt = now_ + settings_.failSeconds;
      break;
  }
  // InterstitialFills counts the load, so it must come last: a load that the fill mode has already
  // refused uses up none of the spared ones.
  if (s->kind == AdKind::Interstitial && s->fills && !InterstitialFills()) {
    s->fills = false;
    s->failure = "no fill";
  }
}

bool HouseAdverts::InterstitialFills() {
  // Counted at each load, so the spared runs of a new install stay spared across launches.
  if (interstitialLoads_ < settings_.sparedInterstitials) {
    ++interstitialLoads_;
    WriteRecord();
    return false;
  }
  // A negative time means none shown yet. The gap is judged when loading: after a showing at 10 s,
  // a load at 189 s is refused and one at 190 s fills.
  return lastInterstitialShown_ < 0 || now_ - lastInterstitialShown_ >= settings_.interstitialGapSeconds;
}

void HouseAdverts::Answer(size_t index) {
  Slot& s = slots_[index];
  const AdvertHandle h = HandleOf(index);
  if (s.fills) {
    s.load = LoadState::Loaded;
    Post(h, AdEvent::Loaded);
    // A banner appears by itself once loaded, unless it was hidden meanwhile; one already on
    // screen keeps its view.
    if (s.kind == AdKind::Banner) ShowBannerView(s);
  } else {
    s.load = LoadState::Idle;
    Post(h, AdEvent::FailedToLoad, s.failure);
  }
}

bool HouseAdverts::IsLoaded(AdvertHandle advert) const {
  const Slot* s = Find(advert);
  return s && s->load == LoadState::Loaded;
}

// --- showing -------------------------------------------------------------------------------------

SceneObject* HouseAdverts::Overlay() {
  // Two canvases of their own that outlive scene loads: the banner under the full-screen adverts,
  // both over the game's dialogs.
  auto root = [&](const char* name, int sortOrder) {
    for (SceneObject* r : world_.roots())
      if (r->name == name) return r;
    SceneObject* o = world_.CreateObject(name);
    o->persistent = true;
    o->Add<ui::Canvas>()->sortOrder = sortOrder;
    return o;
  };
  root(kBannerRoot, 40);
  return root(kFullScreenRoot, 60);
}

void HouseAdverts::ShowBannerView(Slot& s) {
  // An open view is kept, which makes repeated calls harmless to the slot: there is at most one
  // view for it.
  if (s.view || !s.bannerVisible) return;
  Overlay();
  SceneObject* parent = nullptr;
  for (SceneObject* r : world_.roots())
    if (r->name == kBannerRoot) parent = r;
  SceneObject* view = house::Open(world_, "AdBanner", parent);
  if (!view) return;
  // The strip takes the size asked for, one canvas unit a device unit, at the top or the bottom.
  if (auto* rect = view->Get<ui::UiRect>()) {
    rect->size = {static_cast<float>(s.size.width), static_cast<float>(s.size.height)};
    if (s.position == AdPosition::Bottom) {
      // Here y runs downward, so 1 is the bottom edge; negating the offset turns the template's
      // margin from the top into the same margin from the bottom.
      rect->anchorMin.y = rect->anchorMax.y = rect->pivot.y = 1;
      rect->offset.y = -rect->offset.y;
    }
  }
  house::ShowOne(view->Find("Slides"), bannerSlide_);
  nextSlideAt_ = now_ + settings_.bannerSlideSeconds;
  s.view = view;
}

void HouseAdverts::Show(AdvertHandle advert) {
  Slot* s = Find(advert);
  if (!s) return;
  if (s->kind == AdKind::Banner) {
    s->bannerVisible = true;
    if (s->load == LoadState::Loaded) ShowBannerView(*s);
    return;
  }
  // Refused before the state changes, so an advert turned away because another is up stays loaded
  // for a later Show.
  if (s->load != LoadState::Loaded || fullScreen_) return;  // nothing to show, or one is up already
  s->load = LoadState::Idle;  // used up
  OpenFullScreen(advert, s->kind);
}

void HouseAdverts::OpenFullScreen(AdvertHandle h, AdKind kind) {
  fullScreen_ = h;
  fullKind_ = kind;
  shownAt_ = now_;
  rewarded_ = false;
  closing_ = false;
  SceneObject* view = house::Open(world_, kind == AdKind::Interstitial ? "AdInterstitial" : "AdReel", Overlay());
  fullView_ = view;
  if (view) {
    house::WireClose(view, [this] { CloseFullScreen(); });
    if (kind == AdKind::Interstitial) {
      house::ShowOne(view->Find("Card/Cards"), nextCard_++);
      // The gap runs from the moment a card opens, not from its load or its closing.
      lastInterstitialShown_ = now_;
    }
    // Sets the countdown and close button for time zero now, without waiting for the next
    // EarlyFrame.
    StepFullScreen();
  }
  Post(h, AdEvent::Opening);
  if (kind == AdKind::RewardedVideo) Post(h, AdEvent::Started);
}

bool HouseAdverts::CloseFullScreen() {
  if (!fullScreen_ || closing_) return false;
  // The small tolerance absorbs rounding in the summed frame times. The reel has no such wait:
  // closing it early simply means Rewarded was never posted.
  if (fullKind_ == AdKind::Interstitial && fullScreenSeconds() + 1e-9 < settings_.interstitialClosableAfter)
    return false;
  FinishFullScreen();
  return true;
}

void HouseAdverts::FinishFullScreen() {
  closing_ = true;
  if (SceneObject* v = fullView_.get()) world_.Destroy(v);
  fullView_ = {};
  // The handle is copied before it is cleared, since Closed still has to name the advert.
  const AdvertHandle h = fullScreen_;
  fullScreen_ = {};
  Post(h, AdEvent::Closed);
}

void HouseAdverts::StepFullScreen() {
  SceneObject* view = fullView_.get();
  const double t = fullScreenSeconds();
  if (fullKind_ == AdKind::Interstitial) {
    if (view) house::StepInterstitial(view, t, settings_.interstitialClosableAfter);
    return;
  }
  // The flag makes the reward a single event. With the defaults it is posted at 15 s and the reel
  // closes itself at 17.5 s; a close in between still follows the reward.
  if (!rewarded_ && t + 1e-9 >= settings_.reelSeconds) {
    rewarded_ = true;
    Post(fullScreen_, AdEvent::Rewarded);
  }
  if (view) house::StepReel(view, t, settings_.reelSeconds, rewarded_);
  if (rewarded_ && t + 1e-9 >= settings_.reelSeconds + settings_.reelLingerSeconds) FinishFullScreen();
}

void HouseAdverts::Hide(AdvertHandle advert) {
  Slot* s = Find(advert);
  if (!s || s->kind != AdKind::Banner) return;
  // The load state is left alone, so Show can bring the banner back without a new load. Clearing
  // the flag also keeps a load still under way from opening it.
  s->bannerVisible = false;
  if (SceneObject* v = s->view.get()) world_.Destroy(v);
  s->view = {};
}

void HouseAdverts::Destroy(AdvertHandle advert) {
  Slot* s = Find(advert);
  if (!s || advert == video_) return;  // the package's video lives as long as the package
  if (SceneObject* v = s->view.get()) world_.Destroy(v);
  if (fullScreen_ == advert) {
    if (SceneObject* v = fullView_.get()) world_.Destroy(v);
    fullView_ = {};
    fullScreen_ = {};
  }
  s->alive = false;
  s->listener = {};
  // Voids each handle to this advert, and with them its events still in the queue, which the
  // delivery loop drops when Find fails.
  ++s->generation;
}

// --- events and time -----------------------------------------------------------------------------

void HouseAdverts::Post(AdvertHandle h, AdEvent e, std::string detail) {
  pending_.push_back({h, e, std::move(detail)});
}

void HouseAdverts::EarlyFrame(float unscaledDt) {
  now_ += unscaledDt;
  // Starts past the null slot. Answer only queues events, so no listener can add slots while this
  // loop runs.
  for (size_t i = 1; i < slots_.size(); ++i)
    if (slots_[i].alive && slots_[i].load == LoadState::Loading && now_ + 1e-9 >= slots_[i].answerAt) Answer(i);
  if (fullScreen_) {
    // The back key belongs to the advert on screen: it closes it when it may be closed, and the game
    // underneath never sees it.
    Input& input = Input::Get();
    if (input.KeyPressed(kKeyBack)) {
      // Dropped whether or not the close succeeds, so a press during the countdown does not reach
      // the game.
      input.DropKey(kKeyBack);
      CloseFullScreen();
    }
    // Tested again because the back key may just have closed the advert.
    if (fullScreen_) StepFullScreen();
  }
  // Zero means no banner has opened yet. The slide number is shared, so banners change together.
  if (now_ >= nextSlideAt_ && nextSlideAt_ > 0) {
    ++bannerSlide_;
    nextSlideAt_ = now_ + settings_.bannerSlideSeconds;
    for (Slot& s : slots_)
      if (SceneObject* v = s.alive ? s.view.get() : nullptr) house::ShowOne(v->Find("Slides"), bannerSlide_);
  }
  // A listener may load or show again; what that posts waits for the next frame.
  delivering_.swap(pending_);
  for (const Pending& p : delivering_) {
    const Slot* s = Find(p.advert);
    if (!s || !s->listener) continue;
    AdListener listener = s->listener;  // the listener may replace itself
    listener(p.event, p.detail);
  }
  delivering_.clear();
}

// --- the install's fill record -------------------------------------------------------------------

void HouseAdverts::ReadRecord() {
  if (settings_.recordFile.empty()) return;
  std::ifstream in(settings_.recordFile);
  std::string key;
  int value = 0;
  // A missing, malformed or negative record leaves the count at zero.
  if (in >> key >> value && key == "interstitial-loads" && value >= 0) interstitialLoads_ = value;
}

void HouseAdverts::WriteRecord() const {
  if (settings_.recordFile.empty()) return;
  // Written beside and renamed over, so a crash leaves the old record or the new one.
  const std::string tmp = settings_.recordFile + ".new";
  {
    std::ofstream out(tmp, std::ios::trunc);
    out << "interstitial-loads " << interstitialLoads_ << "\n";
    if (!out) return;
  }
  std::error_code ec;
  std::filesystem::rename(tmp, settings_.recordFile, ec);
  // A failed rename is reported and the count goes on in memory.
  if (ec) std::fprintf(stderr, "adverts: cannot keep the fill record: %s\n", ec.message().c_str());
}

}  // namespace tv::ads
