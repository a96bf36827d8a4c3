// The game in a browser: the page's query parameters are the desktop's
// flags (?autoplay=good&levels=N&seed=N&reset-progress&mute), the engine
// runs on the browser backend with progress in local storage, and the
// page's animation frame steps it. The page (web/index.html) shows the
// loading bar until the first frame is drawn and a message when the
// browser has no WebGL 2.
//
// window.runnerState() (the page defines it over runner_state_json) reads,
// never changes, what tests and demos want to see: the frame, the UI state,
// the level, her sideways shift and coins, the stored total, the texts
// on screen, the safe-area insets the game got and where the coin counter is.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/options.h"
#include "app/play_session.h"
#include "app/runtime.h"
#include "content/game_scene/game_scene.h"
#include "game/game_manager.h"
#include "game/level_management.h"
#include "heroine/player_controller.h"
#include "platform/backend/gles/scene_pass.h"
#include "platform/backend/openal/openal_audio_device.h"
#include "platform/backend/web/local_storage_store.h"
#include "platform/backend/web/web_backend.h"
#include "platform/engine.h"
#include "platform/log/log.h"
#include "platform/scene/scene.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ui/ui_manager.h"

namespace {

constexpr const char* kTag = "web";

// The query string without '?', as a malloc'd UTF-8 string.
EM_JS(char*, runner_query_string, (), {
  const q = window.location.search.substring(1);
  const n = lengthBytesUTF8(q) + 1;
  const p = _malloc(n);
  stringToUTF8(q, p, n);
  return p;
});

EM_JS(void, runner_page_ready, (), {
  if (window.runnerPage) window.runnerPage.ready();
});
EM_JS(void, runner_page_failed, (const char* message), {
  if (window.runnerPage) window.runnerPage.failed(UTF8ToString(message));
});
EM_JS(void, runner_page_ended, (), {
  if (window.runnerPage) window.runnerPage.ended();
});

std::string Decode(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%' && i + 2 < s.size()) {
      out += static_cast<char>(std::strtol(s.substr(i + 1, 2).c_str(), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// ?autoplay=good&levels=1 -> --autoplay good --levels 1. Only the words the
// page offers pass; anything else is reported and left out.
std::vector<std::string> ArgsFromQuery(const std::string& query) {
  static const std::vector<std::string> kWithValue = {"autoplay", "levels", "seed"};
  static const std::vector<std::string> kFlags = {"reset-progress", "mute"};
  std::vector<std::string> args;
  size_t start = 0;
  while (start <= query.size()) {
    size_t end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    const std::string part = query.substr(start, end - start);
    start = end + 1;
    if (part.empty()) continue;
    const size_t eq = part.find('=');
    const std::string name = Decode(part.substr(0, eq));
    const std::string value = eq == std::string::npos ? "" : Decode(part.substr(eq + 1));
    if (std::find(kWithValue.begin(), kWithValue.end(), name) != kWithValue.end()) {
      args.push_back("--" + name);
      if (!value.empty()) args.push_back(value);
    } else if (std::find(kFlags.begin(), kFlags.end(), name) != kFlags.end()) {
      args.push_back("--" + name);
    } else {
      platform::Log::Warning(kTag, "query parameter '" + name + "' is not one of autoplay, levels, seed, "
                                   "reset-progress, mute; left out");
    }
  }
  return args;
}

const char* UiStateName(game::UIManager::State s) {
  switch (s) {
    case game::UIManager::State::None: return "None";
    case game::UIManager::State::MainMenu: return "MainMenu";
    case game::UIManager::State::Play: return "Play";
    case game::UIManager::State::Failed: return "Failed";
    case game::UIManager::State::Win: return "Win";
  }
  return "?";
}

struct WebGame {
  std::unique_ptr<platform::Engine> engine;
  platform::WebBackend* backend = nullptr;
  std::unique_ptr<app::PlaySession> session;
  bool announcedFirstFrame = false;
  double stepMs = 0;      // the last frame's Engine::Step, milliseconds (benchmarks read it)
  double stepMsMean = 0;  // its running mean over about a second
  bool ended = false;
  std::string stateJson;
};

WebGame* g_game = nullptr;

void StepFrame(void* user) {
  auto* game = static_cast<WebGame*>(user);
  if (game->ended) return;
  const double began = emscripten_get_now();
  const bool running = game->engine->Step();
  game->stepMs = emscripten_get_now() - began;
  game->stepMsMean += (game->stepMs - game->stepMsMean) / 60.0;
  if (!running) {
    // A bot that played its --levels, or the scene quit.
    game->ended = true;
    emscripten_cancel_main_loop();
    std::string ignored;
    if (game->session) game->session->Finish(ignored);
    platform::Log::Info(kTag, app::FormatProgressValues(app::ProgressValues(game->engine->Store())));
    runner_page_ended();
    return;
  }
  if (!game->announcedFirstFrame && game->engine->GetScene().GetTime().frameCount >= 1) {
    game->announcedFirstFrame = true;
    runner_page_ready();
  }
}

}  // namespace

// ---- the page's read-only state hook ----

extern "C" EMSCRIPTEN_KEEPALIVE const char* runner_state_json() {
  nlohmann::json j;
  if (g_game == nullptr || !g_game->engine) {
    j["ready"] = false;
    static std::string none;
    none = j.dump();
    return none.c_str();
  }
  platform::Scene& scene = g_game->engine->GetScene();
  j["ready"] = g_game->announcedFirstFrame;
  j["ended"] = g_game->ended;
  j["frame"] = scene.GetTime().frameCount;
  j["paused"] = g_game->backend->Paused();
  j["stepMs"] = g_game->stepMs;
  j["stepMsMean"] = g_game->stepMsMean;
  j["width"] = scene.GetInput().ScreenWidth();
  j["height"] = scene.GetInput().ScreenHeight();
  const platform::ScreenInsets& insets = scene.GetInput().SafeInsets();
  j["safeInsets"] = {insets.left, insets.top, insets.right, insets.bottom};  // pixels
  // Where the coin counter sits: its rectangle in pixels, y up.
  if (!scene.Roots().empty())
    if (platform::SceneNode* coins = scene.Roots()[0]->FindDeep(content::game_scene::COINS_FRAME))
      if (const platform::RectTransform* rt = platform::RectTransform::Of(*coins)) {
        const platform::UiRect r = rt->ScreenRect();
        j["coinsRect"] = {r.min.x, r.min.y, r.size.x, r.size.y};
      }
  if (game::GameManager* gm = game::GameManager::Current()) {
    j["level"] = gm->GetPassedLevelsCount();
    j["totalCoins"] = game::GameManager::GetTotalCoinsCount();
    if (game::UIManager* ui = gm->UIManager()) j["ui"] = UiStateName(ui->CurState());
    if (game::PlayerController* p = gm->PlayerController()) {
      j["shift"] = p->ShiftUnits();
      j["targetShift"] = p->TargetShift();
      j["coins"] = p->CollectedCoins();
    }
  }
  std::vector<platform::Text*> texts;
  scene.FindComponents(texts);
  nlohmann::json shown = nlohmann::json::array();
  for (platform::Text* t : texts)
    if (t->IsActiveAndEnabled() && !t->text.empty()) shown.push_back(t->text);
  j["texts"] = shown;
  g_game->stateJson = j.dump();
  return g_game->stateJson.c_str();
}

int main() {
  char* rawQuery = runner_query_string();
  const std::string query(rawQuery);
  std::free(rawQuery);
  app::ParseResult parsed = app::ParseOptions(ArgsFromQuery(query));
  if (!parsed.options) {
    platform::Log::Error(kTag, "query '" + query + "': " + parsed.error + "; playing without it");
    parsed = app::ParseOptions({});
  }
  app::Options options = *parsed.options;

  std::string error;
  std::unique_ptr<platform::WebBackend> backend = platform::WebBackend::Create(platform::WebOptions{}, &error);
  if (!backend) {
    runner_page_failed(error.c_str());
    return 1;
  }
  if (!options.mute) backend->SetAudio(std::make_unique<platform::OpenAlAudioDevice>());
  backend->AddPass(std::make_unique<platform::ScenePass>(*backend));

  static WebGame game;
  g_game = &game;
  game.backend = backend.get();
  game.engine = std::make_unique<platform::Engine>(std::move(backend));
  platform::Engine& engine = *game.engine;
  // A bot's progress here is the page's own: a test lets it win a level
  // and then reloads to see the menu of the next.
  engine.SetStore(std::make_unique<platform::LocalStorageStore>());
  if (options.resetProgress) {
    for (std::string_view key : app::ProgressKeys()) engine.Store().DeleteKey(key);
    platform::Log::Info(kTag, "progress reset");
  }
  engine.GetScene().SetSeed(options.seed);

  content::GameSceneOptions sceneOptions;
  sceneOptions.assetsDir = "/assets";
  content::BuildGameScene(engine, sceneOptions);

  if (app::PlaySession::Wanted(options)) {
    game.session = std::make_unique<app::PlaySession>(options, std::nullopt);
    game.session->onLevelEnd = [](const game::LevelResult& r) {
      platform::Log::Info(kTag, game::FormatLevelResult(r));
    };
    if (!game.session->Attach(engine, error)) platform::Log::Error(kTag, error);
  }

  // 0 = the browser's animation frame; never returns.
  emscripten_set_main_loop_arg(&StepFrame, &game, 0, EM_TRUE);
  return 0;
}
