#include "platform/scene/world.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <cstdio>

namespace tv {
namespace {
World* g_current = nullptr;

std::array<std::string, kMaxLayers>& LayerTable() {
  static std::array<std::string, kMaxLayers> names = [] {
    std::array<std::string, kMaxLayers> n;
    n[0] = "Default";
    n[1] = "QRX-Terrain";
    n[2] = "QRX-Barrier";
    n[3] = "QRX-Hero";
    n[4] = "UI";
    return n;
  }();
  return names;
}
}  // namespace

World::World() : previous_(g_current) {
  g_current = this;
  slots_.emplace_back();  // slot 0 is the null handle
  for (auto& l : lists_) l.reserve(1024);
  pendingFirstFrame_.reserve(1024);
  timers_.reserve(256);
  dueScratch_.reserve(256);
  tasks_.reserve(64);
  systemCache_.reserve(32);
}

World::~World() {
  // Destroy everything while the world is still current so OnDestroy hooks can use handles.
  World* saved = g_current;
  g_current = this;
  while (!roots_.empty()) DestroyNow(roots_.back());
  tasks_.clear();
  FreeGraveyard();
  systemCache_.clear();
  systems_.clear();
  systemCache_.clear();  // what a system's teardown looked up is gone too
  templates_.clear();
  g_current = saved == this ? previous_ : saved;
}

World* World::Current() { return g_current; }

int World::LayerIndex(std::string_view name) {
  auto& t = LayerTable();
  for (int i = 0; i < kMaxLayers; ++i)
    if (t[static_cast<size_t>(i)] == name) return i;
  for (int i = 0; i < kMaxLayers; ++i)
    if (t[static_cast<size_t>(i)].empty()) {
      t[static_cast<size_t>(i)] = std::string(name);
      return i;
    }
  return -1;
}

std::string_view World::LayerName(int layer) {
  if (layer < 0 || layer >= kMaxLayers) return {};
  return LayerTable()[static_cast<size_t>(layer)];
}

// --- objects ------------------------------------------------------------------------------------

SceneObject* World::NewObject(std::string name) {
  uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  slots_[slot].object.reset(new SceneObject(this, std::move(name)));
  SceneObject* o = slots_[slot].object.get();
  o->slot_ = slot;
  ++liveObjects_;
  return o;
}

SceneObject* World::Resolve(const ObjectRef& ref) const {
  if (ref.index_ == 0 || ref.index_ >= slots_.size()) return nullptr;
  const Slot& s = slots_[ref.index_];
  return s.generation == ref.generation_ ? s.object.get() : nullptr;
}

void World::AttachRoot(SceneObject* o) {
  roots_.push_back(o);
  if (o->scene_.empty()) o->scene_ = activeScene_;
  std::vector<SceneObject*> stack{o};
  while (!stack.empty()) {
    SceneObject* x = stack.back();
    stack.pop_back();
    x->attachedToWorld_ = true;
    for (SceneObject* c : x->children_) stack.push_back(c);
  }
}

void World::DetachRoot(SceneObject* o) {
  auto it = std::find(roots_.begin(), roots_.end(), o);
  if (it != roots_.end()) roots_.erase(it);
  std::vector<SceneObject*> stack{o};
  while (!stack.empty()) {
    SceneObject* x = stack.back();
    stack.pop_back();
    x->attachedToWorld_ = false;
    for (SceneObject* c : x->children_) stack.push_back(c);
  }
}

SceneObject* World::CreateObject(std::string name, SceneObject* parent) {
  SceneObject* o = NewObject(std::move(name));
  if (parent) {
    o->scene_ = parent->scene_;
    o->SetParent(parent);
  } else {
    AttachRoot(o);
    o->UpdateActiveInHierarchy(true);
  }
  return o;
}

SceneObject* World::CreateTemplate(std::string name) {
  SceneObject* o = NewObject(name);
  o->template_ = true;
  templateByName_.emplace_back(std::move(name), o);
  return o;
}

void World::Destroy(SceneObject* object, float delaySeconds) {
  // An object already on its way out (a hook of its tree destroying it again) is left to that destroy.
  if (!object || object->destroyed_ || object->destroying_) return;
  if (delaySeconds > 0) {
    delayedDestroys_.emplace_back(object->ref(), clock_.sinceStart + delaySeconds);
    return;
  }
  DestroyNow(object);
}

void World::DestroyNow(SceneObject* o) {
  if (o->destroyed_ || o->destroying_) return;
  // The whole tree is marked first, so an OnDisable below that destroys its own object, or a sibling,
  // neither frees it twice nor pulls it out of a child list that is being walked.
  MarkDestroying(o);
  // Disable first (OnDisable), while everything is still in place.
  if (o->activeInHierarchy_) {
    o->activeSelf_ = false;
    o->UpdateActiveInHierarchy(false);
  }
  if (o->parent_) {
    auto& siblings = o->parent_->children_;
    auto it = std::find(siblings.begin(), siblings.end(), o);
    if (it != siblings.end()) siblings.erase(it);
    o->parent_ = nullptr;
  } else if (o->attachedToWorld_) {
    DetachRoot(o);
  }
  DestroyTree(o);
}

void World::MarkDestroying(SceneObject* o) {
  o->destroying_ = true;
  for (SceneObject* c : o->children_) MarkDestroying(c);
}

void World::DestroyTree(SceneObject* o) {
  o->destroyed_ = true;
  for (auto& c : o->components_) {
    CancelTimers(c.get(), -1);
    if (c->created_) c->OnDestroy();
  }
  StopTasksOf(o, nullptr);
  for (SceneObject* c : o->children_) {
    c->parent_ = nullptr;
    DestroyTree(c);
  }
  o->children_.clear();
  Slot& s = slots_[o->slot_];
  ++s.generation;
  if (s.generation == 0) s.generation = 1;
  graveyard_.push_back(std::move(s.object));
  freeSlots_.push_back(o->slot_);
  --liveObjects_;
}

SceneObject* World::Find(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  // "Scene/Root/...": the first part names a scene when a root of that scene exists.
  size_t rootSlash = rest.find('/');
  std::string_view rootName = rest.substr(0, rootSlash);
  std::string_view below = rootSlash == std::string_view::npos ? std::string_view{} : rest.substr(rootSlash + 1);
  for (SceneObject* r : roots_)
    if (r->scene_ == first && r->name == rootName) {
      if (SceneObject* hit = r->Find(below)) return hit;
    }
  // Otherwise the path starts at a root of any scene.
  for (SceneObject* r : roots_)
    if (r->name == first)
      if (SceneObject* hit = r->Find(rest)) return hit;
  return nullptr;
}

// --- hook lists ---------------------------------------------------------------------------------

void World::Activate(Component* c) {
  if (c->running_) return;
  c->running_ = true;
  Register(c);
  c->OnEnable();
}

void World::Deactivate(Component* c) {
  if (!c->running_) return;
  c->running_ = false;
  Unregister(c);
  c->OnDisable();
}

void World::Register(Component* c) {
  uint32_t hooks = c->type().hooks;
  const uint32_t bits[kListCount] = {kHookFrame, kHookFixedStep, kHookAfterFrame};
  for (int l = 0; l < kListCount; ++l)
    if (hooks & bits[l]) {
      c->hookSlot_[l] = static_cast<int>(lists_[l].size());
      lists_[l].push_back(c);
    }
  if (!c->firstFrameDone_ && (hooks & (kHookFirstFrame | kHookFrame | kHookFixedStep)))
    pendingFirstFrame_.push_back(c);
}

void World::Unregister(Component* c) {
  for (int l = 0; l < kListCount; ++l)
    if (c->hookSlot_[l] >= 0) {
      lists_[l][static_cast<size_t>(c->hookSlot_[l])] = nullptr;
      c->hookSlot_[l] = -1;
      listDirty_[l] = true;
    }
  auto it = std::find(pendingFirstFrame_.begin(), pendingFirstFrame_.end(), c);
  if (it != pendingFirstFrame_.end()) *it = nullptr;
}

void World::CompactLists() {
  if (iterating_) return;
  for (int l = 0; l < kListCount; ++l) {
    if (!listDirty_[l]) continue;
    auto& list = lists_[l];
    size_t w = 0;
    for (size_t r = 0; r < list.size(); ++r)
      if (list[r]) {
        list[r]->hookSlot_[l] = static_cast<int>(w);
        list[w++] = list[r];
      }
    list.resize(w);
    listDirty_[l] = false;
  }
}

void World::RunFirstFrames() {
  // Components enabled by an OnFirstFrame wait for the next pass.
  size_t n = pendingFirstFrame_.size();
  if (n == 0) return;
  ++iterating_;
  for (size_t i = 0; i < n; ++i) {
    Component* c = pendingFirstFrame_[i];
    if (!c || !c->running_ || c->firstFrameDone_) continue;
    c->firstFrameDone_ = true;
    c->OnFirstFrame();
  }
  --iterating_;
  pendingFirstFrame_.erase(pendingFirstFrame_.begin(), pendingFirstFrame_.begin() + static_cast<long>(n));
}

// --- frame phases -------------------------------------------------------------------------------

void World::BeginFrame(float unscaledDt) {
  if (!(unscaledDt >= 0)) unscaledDt = 0;
  clock_.unscaledDelta = unscaledDt;
  clock_.delta = unscaledDt * clock_.scale * clock_.pace;
  clock_.smoothDelta = clock_.frameCount == 0 ? clock_.delta : clock_.smoothDelta * 0.8f + clock_.delta * 0.2f;
  clock_.sinceStart += clock_.delta;
  clock_.unscaledSinceStart += unscaledDt;
  ++clock_.frameCount;
  clock_.fixedAccumulator += clock_.delta;
}

void World::RunEarlyFrame() {
  for (auto& s : systems_) s->EarlyFrame(clock_.unscaledDelta);
}

int World::RunFixedSteps() {
  int steps = 0;
  const double step = clock_.fixedDelta;
  while (clock_.fixedAccumulator + 1e-9 >= step) {
    if (steps == kMaxFixedStepsPerFrame) {
      // After a stall, drop the backlog instead of spiralling.
      clock_.fixedAccumulator = 0;
      break;
    }
    clock_.fixedAccumulator -= step;
    clock_.inFixedStep = true;
    RunFirstFrames();
    RunList(kListFixed, [](Component* c) { c->OnFixedStep(); });
    for (auto& s : systems_) s->FixedStep(clock_.fixedDelta);
    CompactLists();
    clock_.inFixedStep = false;
    ++clock_.fixedStepCount;
    ++steps;
  }
  return steps;
}

template <class Hook>
void World::RunList(int list, Hook hook) {
  // Components enabled during the pass are appended and wait for the next one; disabled ones leave a
  // hole that is compacted afterwards, so the order stays the order of enabling. One enabled by an
  // OnFirstFrame just before is in the list already but waits for its own OnFirstFrame, next pass.
  ++iterating_;
  auto& l = lists_[list];
  const size_t n = l.size();
  const bool afterFirstFrame = list != kListAfter;
  for (size_t i = 0; i < n; ++i)
    if (Component* c = l[i]; c && (c->firstFrameDone_ || !afterFirstFrame)) hook(c);
  --iterating_;
  CompactLists();
}

void World::RunFrame() {
  RunFirstFrames();
  const float dt = clock_.delta;
  RunList(kListFrame, [dt](Component* c) { c->OnFrame(dt); });
}

void World::RunAfterFrame() {
  const float dt = clock_.delta;
  RunList(kListAfter, [dt](Component* c) { c->OnAfterFrame(dt); });
  for (auto& s : systems_) s->AfterFrame(clock_.delta, clock_.unscaledDelta);
}

bool World::EndFrame() {
  // Delayed destroys that fell due.
  for (size_t i = 0; i < delayedDestroys_.size();) {
    if (delayedDestroys_[i].second <= clock_.sinceStart + 1e-9) {
      SceneObject* o = delayedDestroys_[i].first.get();
      delayedDestroys_[i] = delayedDestroys_.back();
      delayedDestroys_.pop_back();
      if (o) DestroyNow(o);
    } else {
      ++i;
    }
  }
  CompactLists();
  FreeGraveyard();
  if (failed_) return false;
  return ApplyPendingScene();
}

void World::Fail(std::string reason) {
  if (failed_) return;
  failed_ = true;
  lastError_ = std::move(reason);
}

void World::FreeGraveyard() {
  if (graveyard_.empty()) return;
  for (auto& s : systems_) s->BeforeFree();
  // Freeing can run destructors that destroy more objects; loop until quiet.
  while (!graveyard_.empty()) {
    auto dead = std::move(graveyard_);
    graveyard_.clear();
    dead.clear();
  }
}

void World::Step(float unscaledDt) {
  BeginFrame(unscaledDt);
  RunEarlyFrame();
  RunFixedSteps();
  RunFrame();
  RunTimers();
  RunTasks();
  RunAfterFrame();
  EndFrame();
}

size_t World::NextSystemSlot() {
  static std::atomic<size_t> next{0};
  return next++;
}

WorldSystem* World::AddSystem(std::unique_ptr<WorldSystem> system) {
  for (CachedSystem& c : systemCache_) c = {};  // a type that had none may have one now
  systems_.push_back(std::move(system));
  return systems_.back().get();
}

// --- timers -------------------------------------------------------------------------------------

void World::AddTimer(Component* c, std::string_view method, float delay, float period) {
  int index = c->type().MethodIndex(method);
  if (index < 0) {
    std::fprintf(stderr, "timer: %.*s has no method %.*s\n", static_cast<int>(c->type().name.size()),
                 c->type().name.data(), static_cast<int>(method.size()), method.data());
    return;
  }
  timers_.push_back(Timer{c, c->object_->ref(), index, clock_.sinceStart + std::max(0.f, delay), period,
                          timerOrder_++, false});
}

void World::CancelTimers(const Component* c, int method) {
  for (auto& t : timers_)
    if (t.owner == c && (method < 0 || t.method == method)) t.cancelled = true;
}

bool World::HasTimer(const Component* c, int method) const {
  for (auto& t : timers_)
    if (!t.cancelled && t.owner == c && t.method == method) return true;
  return false;
}

void World::RunTimers() {
  const double now = clock_.sinceStart + 1e-9;
  dueScratch_.clear();
  for (size_t i = 0; i < timers_.size(); ++i)
    if (!timers_[i].cancelled && timers_[i].due <= now) dueScratch_.push_back(i);
  // Earliest first; ties in the order they were set.
  std::sort(dueScratch_.begin(), dueScratch_.end(), [this](size_t a, size_t b) {
    const Timer& x = timers_[a];
    const Timer& y = timers_[b];
    return x.due != y.due ? x.due < y.due : x.order < y.order;
  });
  for (size_t k = 0; k < dueScratch_.size(); ++k) {
    size_t i = dueScratch_[k];
    if (timers_[i].cancelled || !timers_[i].object.get()) {
      timers_[i].cancelled = true;
      continue;
    }
    Component* owner = timers_[i].owner;
    int method = timers_[i].method;
    if (timers_[i].period < 0)
      timers_[i].cancelled = true;
    else
      timers_[i].due += timers_[i].period;
    // The call may add timers (timers_ may reallocate): take nothing from it by reference.
    owner->type().Method(method)->call(owner);
  }
  std::erase_if(timers_, [](const Timer& t) { return t.cancelled; });
  RunLaterCalls();
}

bool World::CallLater(void (*call)(), int frames) {
  if (!call || laterCount_ == kMaxLaterCalls) return false;
  later_[laterCount_++] = {call, clock_.frameCount + std::max(frames, 1)};
  return true;
}

void World::RunLaterCallsNow() {
  for (int guard = 0; laterCount_ > 0 && guard < 4 * kMaxLaterCalls; ++guard) {  // a call may queue another
    void (*call)() = later_[0].call;
    std::copy(later_ + 1, later_ + laterCount_, later_);
    --laterCount_;
    call();
  }
}

void World::RunLaterCalls() {
  // A call may queue another: it joins the list and is looked at from the next frame on.
  const int64_t now = clock_.frameCount;
  int i = 0;
  while (i < laterCount_) {
    if (later_[i].frame > now) {
      ++i;
      continue;
    }
    void (*call)() = later_[i].call;
    std::copy(later_ + i + 1, later_ + laterCount_, later_ + i);
    --laterCount_;
    call();
  }
}

// --- tasks --------------------------------------------------------------------------------------

void World::StartTaskFor(Component* owner, Task&& task) {
  if (!task.valid()) return;
  if (owner && !owner->object_->activeInHierarchy()) return;  // like the rule: inactive objects run no tasks
  if (task.Poll()) return;                                    // finished before its first wait
  tasks_.push_back(TaskEntry{owner, owner ? owner->object_->ref() : ObjectRef(), std::move(task), false});
}

void World::StopTasksOf(const SceneObject* object, const Component* onlyComponent) {
  for (auto& t : tasks_)
    if (t.owner && &t.owner->object() == object && (!onlyComponent || t.owner == onlyComponent))
      t.cancelled = true;
}

void World::RunTasks() {
  size_t n = tasks_.size();
  for (size_t i = 0; i < n; ++i) {
    if (tasks_[i].cancelled) continue;
    if (tasks_[i].owner && !tasks_[i].object.get()) {
      tasks_[i].cancelled = true;
      continue;
    }
    // Poll through a moved-out task so a new task started meanwhile cannot invalidate it.
    Task running = std::move(tasks_[i].task);
    bool done = running.Poll();
    if (done || tasks_[i].cancelled)
      tasks_[i].cancelled = true;  // `running` is destroyed here, outside its own resumption
    else
      tasks_[i].task = std::move(running);
  }
  std::erase_if(tasks_, [](const TaskEntry& t) { return t.cancelled; });
}

// Shorthands
SceneObject* Instantiate(const SceneObject* original, SceneObject* parent) {
  return World::Current()->Instantiate(original, parent);
}
void Destroy(SceneObject* object, float delaySeconds) { World::Current()->Destroy(object, delaySeconds); }

}  // namespace tv
