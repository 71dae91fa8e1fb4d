#pragma once
// The World: owns every scene object, runs the lifecycle hooks, timers and tasks, and loads scenes.
//
//   tv::World world;                        // becomes World::Current()
//   world.SetContentDir("content");
//   world.LoadSceneNow("Demo", &error);
//   for (;;) {
//     world.BeginFrame(1 / 60.f);
//     input.BeginFrame(now); world.RunEarlyFrame();   // systems' EarlyFrame (the interface)
//     world.RunFixedSteps();                // OnFixedStep, then each system's FixedStep (physics)
//     world.RunFrame();                     // OnFirstFrame, OnFrame
//     world.RunTimers();
//     world.RunTasks();
//     world.RunAfterFrame();                // OnAfterFrame, then systems' AfterFrame (animation, audio)
//     world.EndFrame();                     // frees destroyed objects, loads a requested scene
//   }
//
// Does not: read input, draw, or play sound; those systems hook in through WorldSystem.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/scene_object.h"
#include "platform/scene/task.h"
#include "platform/scene/time.h"

namespace tv {

// Engine services that step with the world (physics, animation, audio). Owned by the World.
class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  // Once per frame right after input was read, before any fixed step (the interface takes its pointer
  // events here, before the game sees them).
  virtual void EarlyFrame(float /*unscaledDt*/) {}
  // After every component's OnFixedStep, once per fixed step.
  virtual void FixedStep(float /*dt*/) {}
  // After every component's OnAfterFrame, once per frame.
  virtual void AfterFrame(float /*dt*/, float /*unscaledDt*/) {}
  // Called just before objects are freed at the end of a frame.
  virtual void BeforeFree() {}
};

constexpr int kMaxLayers = 32;
constexpr int kMaxFixedStepsPerFrame = 5;

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world that handles and free functions refer to: the most recently constructed live one.
  static World* Current();

  // --- objects ---
  SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
  // Deep clone of a template or live object; references inside it point into the clone.
  SceneObject* Instantiate(const SceneObject* original, SceneObject* parent = nullptr);
  SceneObject* Instantiate(std::string_view templateName, SceneObject* parent = nullptr);
  // Destroys the object and its children now (handles read null at once; memory is freed at the end
  // of the frame) or after `delaySeconds` of scaled time.
  void Destroy(SceneObject* object, float delaySeconds = 0);
  // "Scene/Root/Child" path lookup.
  SceneObject* Find(std::string_view path) const;
  const std::vector<SceneObject*>& roots() const { return roots_; }
  SceneObject* Resolve(const ObjectRef& ref) const;
  size_t objectCount() const { return liveObjects_; }

  // --- layers ---
  static int LayerIndex(std::string_view name);  // registers unknown names; -1 when the table is full
  static std::string_view LayerName(int layer);

  // --- scenes and templates ---
  void SetContentDir(std::string dir) { contentDir_ = std::move(dir); }
  const std::string& contentDir() const { return contentDir_; }
  // Loads the scene at the end of this frame, replacing every non-persistent root.
  void LoadScene(std::string_view name) { pendingScene_ = name; }
  // Loads now; false with a one-line error naming the file and the JSON location of the fault.
  bool LoadSceneNow(std::string_view name, std::string* error);
  // Builds a scene from JSON text under the given scene name (tests and tools).
  bool LoadSceneFromText(std::string_view sceneName, std::string_view json, std::string* error,
                         std::string_view fileLabel = "<text>");
  const std::string& activeScene() const { return activeScene_; }
  // A template from content/templates/NAME.json, loaded on first use; null with `error` set on failure
  // (with no `error` to take it, the reason goes to the log as one line).
  SceneObject* Template(std::string_view name, std::string* error = nullptr);
  // Registers an already-built object tree as a template (tests, code-built content).
  SceneObject* CreateTemplate(std::string name);
  const std::string& lastError() const { return lastError_; }
  // Stops the game on bad content found after loading (a chunk map, a sequence): the next EndFrame
  // returns false with this one-line reason as lastError(). The first reason given is kept.
  void Fail(std::string reason);
  bool failed() const { return failed_; }

  // --- systems ---
  WorldSystem* AddSystem(std::unique_ptr<WorldSystem> system);
  // The first system that is a T, or null. The answer is remembered per type until the next
  // AddSystem, so components may look their system up in every enable and disable: switching off a
  // pool of hundreds of renderers and colliders costs no search per component.
  template <class T>
  T* GetSystem() const {
    const size_t slot = SystemSlot<T>();
    if (slot < systemCache_.size() && systemCache_[slot].known) return static_cast<T*>(systemCache_[slot].system);
    T* found = nullptr;
    for (auto& s : systems_)
      if ((found = dynamic_cast<T*>(s.get()))) break;
    if (slot >= systemCache_.size()) systemCache_.resize(slot + 1);
    systemCache_[slot] = {found, true};
    return found;
  }

  // --- time, frames ---
  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  void BeginFrame(float unscaledDt);
  void RunEarlyFrame();
  int RunFixedSteps();
  void RunFrame();
  void RunTimers();
  void RunTasks();
  void RunAfterFrame();
  // False when a scene asked for by LoadScene could not be loaded (lastError() says why).
  bool EndFrame();
  // One whole frame without input or rendering.
  void Step(float unscaledDt);

  // --- calls handed on to a later frame ---
  // Runs `call` once in the timers' pass of the frame `frames` after this one (1: the next), in the
  // order given: a busy frame hands work that nothing shows to a quieter one. Makes no allocation;
  // false, and nothing queued, when kMaxLaterCalls are waiting already (the caller then does it now).
  static constexpr int kMaxLaterCalls = 8;
  bool CallLater(void (*call)(), int frames = 1);
  int laterCallCount() const { return laterCount_; }
  // Makes every waiting call now, in order: the game stopping does not lose a save handed on.
  void RunLaterCallsNow();

  // --- tasks without an owner ---
  void StartTask(Task&& task) { StartTaskFor(nullptr, std::move(task)); }
  size_t taskCount() const { return tasks_.size(); }
  size_t timerCount() const { return timers_.size(); }

 private:
  friend class SceneObject;
  friend class Component;
  friend class ObjectRef;
  friend class SceneLoader;

  struct Slot {
    std::unique_ptr<SceneObject> object;
    uint32_t generation = 1;
  };
  struct Timer {
    Component* owner;
    ObjectRef object;
    int method;
    double due;
    float period;  // < 0 for a one-shot
    uint64_t order;
    bool cancelled;
  };
  struct TaskEntry {
    Component* owner;
    ObjectRef object;
    Task task;
    bool cancelled;
  };
  enum HookList { kListFrame, kListFixed, kListAfter, kListCount };

  SceneObject* NewObject(std::string name);
  SceneObject* CloneDetached(const SceneObject* original);
  void AttachRoot(SceneObject* o);
  void DetachRoot(SceneObject* o);
  void Activate(Component* c);
  void Deactivate(Component* c);
  void Register(Component* c);
  void Unregister(Component* c);
  void CompactLists();
  template <class Hook>
  void RunList(int list, Hook hook);
  void RunFirstFrames();
  void DestroyNow(SceneObject* o);
  void MarkDestroying(SceneObject* o);
  void DestroyTree(SceneObject* o);
  void StartTaskFor(Component* owner, Task&& task);
  void StopTasksOf(const SceneObject* object, const Component* onlyComponent);
  void AddTimer(Component* c, std::string_view method, float delay, float period);
  void CancelTimers(const Component* c, int method);  // method -1: all
  bool HasTimer(const Component* c, int method) const;
  void FreeGraveyard();
  bool ApplyPendingScene();

  std::vector<Slot> slots_;
  std::vector<uint32_t> freeSlots_;
  std::vector<SceneObject*> roots_;
  std::vector<std::unique_ptr<SceneObject>> graveyard_;
  std::vector<std::unique_ptr<SceneObject>> templates_;
  std::vector<std::pair<std::string, SceneObject*>> templateByName_;
  std::vector<Component*> lists_[kListCount];
  bool listDirty_[kListCount] = {};
  int iterating_ = 0;
  std::vector<Component*> pendingFirstFrame_;
  std::vector<Timer> timers_;
  std::vector<size_t> dueScratch_;
  uint64_t timerOrder_ = 0;
  std::vector<TaskEntry> tasks_;
  std::vector<std::pair<ObjectRef, double>> delayedDestroys_;
  struct LaterCall {
    void (*call)();
    int64_t frame;
  };
  LaterCall later_[kMaxLaterCalls] = {};
  int laterCount_ = 0;
  void RunLaterCalls();
  std::vector<std::unique_ptr<WorldSystem>> systems_;
  struct CachedSystem {
    void* system = nullptr;  // the T* itself, for the type of that slot
    bool known = false;
  };
  mutable std::vector<CachedSystem> systemCache_;  // by SystemSlot<T>()
  static size_t NextSystemSlot();
  template <class T>
  static size_t SystemSlot() {
    static const size_t slot = NextSystemSlot();
    return slot;
  }
  Clock clock_;
  size_t liveObjects_ = 0;
  std::string contentDir_ = "content";
  std::string activeScene_;
  std::string pendingScene_;
  std::string lastError_;
  bool failed_ = false;
  World* previous_ = nullptr;
};

// Shorthands for game code; they act on World::Current().
SceneObject* Instantiate(const SceneObject* original, SceneObject* parent = nullptr);
void Destroy(SceneObject* object, float delaySeconds = 0);

}  // namespace tv
