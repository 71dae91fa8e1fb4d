#include "app/game_hooks.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/demo_components.h"
#include "platform/scene/world.h"

// Each folder is linked in when its library exists (see app/CMakeLists.txt).
#if TV_HAVE_AUDIO
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#endif
#if TV_HAVE_ANIM
#include "platform/anim/animation.h"
#endif
#if TV_HAVE_UI
#include "platform/ui/register.h"
#include "platform/ui/ui_system.h"
#endif
#include "platform/device/system_actions.h"
#include "platform/input/input.h"
#include "platform/render/presenter.h"
#if TV_HAVE_PHYSICS
#include "platform/physics/physics.h"
#endif
#include "platform/render/blob_shadow.h"
#include "platform/render/render.h"
#if TV_HAVE_ONLINE
#include "online/web_service.h"
#include "platform/net/http.h"
#endif
#if TV_HAVE_ONLINE_SCREENS
#include "online/register_online.h"
#endif
#if TV_HAVE_MISSIONS
#include "online/player_country.h"
#include "online/register_missions.h"
#endif
#if TV_HAVE_CORE
#include "core/boot_components.h"
#include "core/core_start.h"
#include "core/local_clock.h"
#endif
#if TV_HAVE_RUNNER
#include "runner/run_physics.h"
#endif
#if TV_HAVE_MAINSCREEN
#include "mainscreen/register.h"
#endif
#if TV_HAVE_WORLD
#include "world/register_world.h"
#endif
#if TV_HAVE_LOCALISATION
#include "localisation/all_languages.h"
#include "localisation/register.h"
#endif
#if TV_HAVE_SERVICES
#include "platform/ads/house_adverts.h"
#include "platform/ads/house_views.h"
#include "platform/device/device.h"
#include "platform/notify/desktop_reminders.h"
#include "platform/notify/recording_notifications.h"
#include "services/ads_controller.h"
#endif
#if TV_HAVE_META
#include "meta/register.h"
#endif
#if TV_HAVE_REPLAY
#include "replay/run_recorder.h"
#endif

namespace app {

namespace {
#if TV_HAVE_AUDIO
std::unique_ptr<tv::AudioSystem> g_audio;
#endif
#if TV_HAVE_UI
tv::ui::UiSystem* g_ui = nullptr;  // owned by the world
#endif
#if TV_HAVE_SERVICES
std::unique_ptr<tv::notify::NotificationPlugin> g_notifications;
#endif
#if TV_HAVE_ONLINE
// Moves the web requests on once a frame, before timers and tasks look at them.
class NetPoll final : public tv::WorldSystem {
 public:
  void EarlyFrame(float) override { tv::net::HttpClient::Main().Poll(); }
};
#endif
}  // namespace

void RegisterAllComponents() {
  RegisterDemoComponents();
#if TV_HAVE_AUDIO
  tv::RegisterAudioComponents();
#endif
#if TV_HAVE_ANIM
  tv::RegisterAnimationComponents();
#endif
#if TV_HAVE_UI
  tv::ui::RegisterUiComponents();
#endif
#if TV_HAVE_PHYSICS
  tv::RegisterPhysicsComponents();
#endif
  tv::RegisterRenderComponents();
#if TV_HAVE_CORE
  game::RegisterCoreComponents();
#endif
#if TV_HAVE_WORLD
  game::RegisterWorldComponents();
#endif
#if TV_HAVE_RUNNER
  game::RegisterRunnerComponents();
#endif
#if TV_HAVE_MAINSCREEN
  game::RegisterMainScreenComponents();
#endif
#if TV_HAVE_LOCALISATION
  game::RegisterLocalisationComponents();
#endif
#if TV_HAVE_SERVICES
  tv::ads::RegisterAdvertComponents();
  game::RegisterServiceComponents();
#endif
#if TV_HAVE_ONLINE_SCREENS
  game::RegisterOnlineComponents();
#endif
#if TV_HAVE_MISSIONS
  game::RegisterMissionsComponents();
#endif
#if TV_HAVE_META
  game::RegisterMetaComponents();
#endif
}

void StartGame(const Options& o, tv::World& world) {
#if TV_HAVE_UI
  g_ui = static_cast<tv::ui::UiSystem*>(world.AddSystem(std::make_unique<tv::ui::UiSystem>(world)));
  std::string error;
  if (!g_ui->LoadSprites(world.contentDir() + "/ui/sprites.json", &error))
    std::fprintf(stderr, "ui: %s\n", error.c_str());
#endif
#if TV_HAVE_ANIM
  tv::AnimClips().SetFolder(world.contentDir() + "/anim");
  world.AddSystem(tv::MakeAnimationSystem());
#endif
#if TV_HAVE_AUDIO
  g_audio = std::make_unique<tv::AudioSystem>();
  tv::AudioOptions ao;
  ao.device = (o.headless || o.mute) ? tv::AudioDeviceKind::Null : tv::AudioDeviceKind::Auto;
  g_audio->Open(ao);
  g_audio->LoadClipFolder(world.contentDir() + "/audio");
  tv::SetCurrentAudio(g_audio.get());
  world.AddSystem(tv::MakeAudioStepSystem());  // after animation: sounds an event started play this frame
#endif
#if TV_HAVE_CORE
  // A headless run reads a calendar that starts at a fixed date and advances with game time, so two
  // runs with the same seed and script write the same dump; --date sets that start for any run.
  if (o.date[0] != 0 || o.headless) {
    game::LocalDateTime start{2026, 1, 1, 9, 0, 0};
    if (o.date[0] != 0) start = {o.date[0], o.date[1], o.date[2], o.date[3], o.date[4], 0};
    game::SetPinnedLocalClock(start, [] { return tv::World::Current()->clock().unscaledSinceStart; });
  }
  // A headless run never starts a browser: it logs the address it would have opened.
  if (o.headless)
    tv::SetAddressOpener([](const std::string& address) {
      std::fprintf(stderr, "open address: %s\n", address.c_str());
      return true;
    });
#if TV_HAVE_LOCALISATION
  game::InstallLanguages();  // the profile load picks the language from the table's codes
#endif
  // A window reads the machine's language on a first start; a headless run never does, so it repeats anywhere.
  game::StartCore(o.dataDir, o.language, o.headless ? game::DeviceLanguage::Ignore : game::DeviceLanguage::Detect);
#endif
#if TV_HAVE_ONLINE
  game::SetServiceAddress(o.server.empty() ? game::kDefaultServiceAddress : std::string_view(o.server), o.linkHost);
#if TV_HAVE_MISSIONS
  {
    // The game's own service answers the country lookup too.
    std::string host(o.server.empty() ? game::kDefaultServiceAddress : std::string_view(o.server));
    while (!host.empty() && host.back() == '/') host.pop_back();
    game::GeocodeHost() = host;
    game::PlayerLocation() = {o.locationGiven, static_cast<float>(o.location[0]), static_cast<float>(o.location[1])};
    if (!o.headless) game::CountryLanguage() = tv::SystemLanguage();
  }
#endif
  world.AddSystem(std::make_unique<NetPoll>());
#endif
#if TV_HAVE_PHYSICS
  // Blob shadows rest on the track: a ray straight down against the terrain layer only.
  tv::BlobShadow::SetGroundProbe([terrain = tv::LayerMask({"QRX-Terrain"})](
                                     tv::World& w, tv::Vec3 from, float maxDistance, float& groundY) {
    tv::RaycastHit hit;
    if (!tv::PhysicsWorld::Of(w).Raycast(from, {0, -1, 0}, &hit, maxDistance, terrain)) return false;
    groundY = hit.point.y;
    return true;
  });
#endif
#if TV_HAVE_SERVICES
  {
    // Our own house adverts on every desktop build; the fill record and the headless reminders live
    // with the profile.
    const std::string dataDir = o.dataDir.empty() ? tv::DefaultDataDir() : o.dataDir;
    tv::ads::HouseAdvertSettings settings;
    settings.recordFile = dataDir + "/house-adverts";
    auto house = std::make_unique<tv::ads::HouseAdverts>(world, settings);
    tv::ads::HouseFill fill = tv::ads::HouseFill::Normal;
    tv::ads::ParseHouseFill(o.adverts, &fill);
    house->SetFill(fill);
    tv::ads::SetAdverts(house.get());
    world.AddSystem(std::move(house));
    // A headless run only records its reminder (beside the profile, so the next launch replaces it);
    // a window schedules a real one.
    if (o.headless)
      g_notifications = std::make_unique<tv::notify::RecordingNotifications>(dataDir + "/reminders");
    else
      g_notifications = tv::notify::DesktopReminders::ForThisSession();
    tv::notify::SetNotifications(g_notifications.get());
  }
#endif
  (void)o;
  (void)world;
}

void AttachPresenter(tv::Presenter& presenter) {
#if TV_HAVE_UI
  presenter.SetInterfaceSource([](int w, int h) -> const tv::ui::DrawList* { return g_ui ? &g_ui->Build(w, h) : nullptr; });
#else
  (void)presenter;
#endif
}

bool RouteInterfaceInput(tv::Input& input, int w, int h, float dt) {
#if TV_HAVE_UI
  if (g_ui) {
    g_ui->HandleInput(input, w, h, dt);
    return true;
  }
#endif
  (void)input, (void)w, (void)h, (void)dt;
  return false;
}

void LayOutInterface(int w, int h) {
#if TV_HAVE_UI
  if (g_ui) g_ui->Build(w, h);
#endif
  (void)w, (void)h;
}

void StopGame() {
  // Work the last frames handed on (the run end's saves) is done before anything goes.
  if (tv::World* world = tv::World::Current()) world->RunLaterCallsNow();
  tv::BlobShadow::SetGroundProbe({});
#if TV_HAVE_SERVICES
  tv::ads::SetAdverts(nullptr);  // the world still owns the house adverts until it goes
  tv::notify::SetNotifications(nullptr);
  g_notifications.reset();
#endif
#if TV_HAVE_CORE
  game::SetLocalClock(nullptr);
#endif
#if TV_HAVE_UI
  g_ui = nullptr;
#endif
#if TV_HAVE_CORE
  game::StopCore();
#endif
#if TV_HAVE_AUDIO
  tv::SetCurrentAudio(nullptr);
  g_audio.reset();
#endif
}

std::string FirstScene(const std::string& contentDir) {
  namespace fs = std::filesystem;
#if TV_HAVE_CORE
  if (fs::exists(fs::path(contentDir) / "scenes" / "Logo.json")) return "Logo";
#endif
  for (const char* name : {"Demo", "Clockwork"})
    if (fs::exists(fs::path(contentDir) / "scenes" / (std::string(name) + ".json"))) return name;
  return "Clockwork";
}

void SetFramePart([[maybe_unused]] int part) {
#if TV_HAVE_REPLAY
  game::SetFramePhase(static_cast<game::FramePhase>(part));
#endif
}

void DumpGameState([[maybe_unused]] tv::DumpSink& modules, [[maybe_unused]] tv::DumpSink& store) {
#if TV_HAVE_CORE
  game::DumpModules(modules);
  game::DumpStore(store);
#endif
}

}  // namespace app
