/*
 * Swaps edited level files into the level list of the running game and rebuilds the live level
 * when it is restarted. OnStart ties each file to its list entry. After that Poll compares time
 * stamps and sizes and hands a changed file to Reload, which puts a new template in the list or
 * keeps the old one and shows why. LevelChanged remembers which version the live instance was
 * built from and, on a restart, selects the level again if the list has moved on. The entries of
 * watched_, with their index and version, link the two halves.
 */
#include "content/level/level_watch.h"

#include <algorithm>
#include <system_error>

#include "content/data/json_reader.h"
#include "content/game_scene/game_scene.h"
#include "content/level/level_builder.h"
#include "content/level/level_data.h"
#include "game/game_manager.h"
#include "game/level_management.h"
#include "game/level_settings.h"
#include "platform/engine.h"
#include "platform/log/log.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include "platform/templates/templates.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace content {
namespace {

namespace fs = std::filesystem;
constexpr std::string_view kTag = "level";

constexpr int LABEL_SORTING_ORDER = 50;  // above every panel and the overlay
constexpr float LABEL_FONT_SIZE = 22;    // canvas pixels
// Show sizes the label from this: 3 lines give 3 * 28 + 2 * 14 = 112 pixels, and the text inside,
// inset by the padding, keeps 84 of them.
constexpr float LABEL_LINE_PX = 28;
constexpr float LABEL_PADDING_PX = 14;
constexpr size_t WRAP_CHARACTERS = 54;   // what fits across the 720-unit design at that size

const platform::Rgba kProblem{0.70f, 0.13f, 0.12f, 0.94f};
const platform::Rgba kNote{0.13f, 0.52f, 0.30f, 0.92f};

// Greedy word wrap; a word longer than a line (a path) is cut.
std::vector<std::string> Wrap(const std::string& text, size_t width) {
  std::vector<std::string> lines;
  std::string line;
  size_t i = 0;
  while (i < text.size()) {
    size_t end = text.find(' ', i);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(i, end - i);
    // Steps over the space as well; after the last word i is past the end and the loop stops.
    i = end + 1;
    // A 120-character path at width 54 becomes two full lines and a rest of 12, which later words
    // may join. The width must be at least 1, or the word would never get shorter.
    while (word.size() > width) {
      if (!line.empty()) lines.push_back(std::move(line)), line.clear();
      lines.push_back(word.substr(0, width));
      word.erase(0, width);
    }
    // The 1 is the joining space: after 50 characters a word of 3 still fits in 54, a word of 4
    // starts a new line.
    if (!line.empty() && line.size() + 1 + word.size() > width) lines.push_back(std::move(line)), line.clear();
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

}  // namespace

// ---- set-up ----

LevelWatch* WatchLevels(platform::Engine& engine, const std::string& levelsDir, const std::string& displayDir) {
  platform::Scene& scene = engine.GetScene();
  if (!scene.FindComponent<game::LevelManagement>(true)) {
    platform::Log::Error(kTag, "--watch: the scene has no level list to reload into");
    return nullptr;
  }
  auto* watch = scene.CreateNode("LevelWatch")->AddComponent<LevelWatch>();
  // OnStart reads these settings to find the files, so they have to be set before it runs.
  watch->levelsDir = levelsDir;
  watch->displayDir = displayDir;
  watch->templates = &engine.GetTemplates();
  return watch;
}

void LevelWatch::OnStart() {
  platform::Scene& scene = GetScene();
  levels_ = scene.FindComponent<game::LevelManagement>(true);
  if (!templates) templates = &scene.GetTemplates();

  // Which file is which entry of the list: the list holds each clean level
  // under its name.
  DataErrors quiet;
  std::vector<std::string> files;
  // If the list cannot be read, files stays empty and nothing is watched; the messages in quiet
  // are dropped.
  if (auto json = ReadJsonFile(levelsDir + "/levels.json", quiet)) files = ReadLevelList(*json, displayDir + "/levels.json", quiet);
  for (const std::string& file : files) {
    Watched w;
    w.file = file;
    const std::string path = levelsDir + "/" + file;
    // With an error code a missing file does not throw. It is kept as not present with size 0, the
    // same state Poll works out for it, so it counts as changed only once it appears.
    std::error_code ec;
    w.stamp = fs::last_write_time(path, ec);
    w.present = !ec;
    if (w.present) w.size = fs::file_size(path, ec);
    DataErrors errors;
    // A file that does not load keeps an empty levelName and index -1; Reload then reports on it
    // but never touches the list.
    if (auto level = LoadLevelFile(path, displayDir + "/" + file, errors)) {
      w.levelName = level->name;
      if (game::LevelManagement* levels = levels_.Get())
        for (size_t i = 0; i < levels->Levels.size(); ++i)
          if (const platform::Template* t = levels->Levels[i].LevelPrefab; t && t->Name() == level->name)
            w.index = static_cast<int>(i);
    }
    watched_.push_back(std::move(w));
  }
  platform::Log::Info(kTag, "watching " + std::to_string(watched_.size()) + " level files in " + displayDir +
                                 "; edits are played from the next restart of their level");

  // This comes after watched_ is filled because LevelChanged looks the level up there. A level
  // already running is passed in by hand: otherwise its first restart would look like a new
  // instance and an edit made before it would not be played.
  if (game::GameManager* gm = game::GameManager::Current()) {
    gm->SubscribeToLevelChangeEvent<&LevelWatch::LevelChanged>(this);
    subscribed_ = true;
    if (game::LevelSettings* ls = gm->CurrentLevelSettings()) LevelChanged(ls);
  }
  BuildLabel();
  // The stamps were read just now, so the first look can wait a full interval.
  nextPoll_ = GetTime().unscaledTime + POLL_SECONDS;
}

void LevelWatch::OnDestroy() {
  // The manager may already be gone when the scene is torn down, so it is asked for again instead
  // of being kept.
  if (subscribed_)
    if (game::GameManager* gm = game::GameManager::Current()) gm->UnsubscribeFromLevelChangeEvent<&LevelWatch::LevelChanged>(this);
  subscribed_ = false;
}

void LevelWatch::BuildLabel() {
  platform::Scene& scene = GetScene();
  platform::SceneNode* ui = scene.FindActiveNode(game_scene::UI);
  if (!ui) return;  // no screen to show on: the log still has everything
  platform::RectTransform* rt = platform::CreateUiNode(scene, std::string(LABEL_NODE), ui);
  // Stretched along the top edge: -40 in width leaves 20 pixels free on each side, and the top of
  // the label hangs 24 below the edge. The height of 80 only holds until Show sets its own.
  rt->anchorMin = {0, 1};
  rt->anchorMax = {1, 1};
  rt->pivot = {0.5f, 1};
  rt->anchoredPosition = {0, -24};
  rt->sizeDelta = {-40, 80};
  auto* canvas = rt->Node().AddComponent<platform::Canvas>();
  canvas->overrideSorting = true;
  canvas->sortingOrder = LABEL_SORTING_ORDER;
  auto* back = rt->Node().AddComponent<platform::Image>();
  back->type = platform::ImageType::Sliced;
  back->cornerRadius = 18;
  back->color = kProblem;
  back->raycastTarget = false;  // the road stays steerable under it

  platform::RectTransform* textRect = platform::CreateUiNode(scene, "Text", &rt->Node());
  textRect->Stretch();
  textRect->sizeDelta = {-2 * LABEL_PADDING_PX - 8, -2 * LABEL_PADDING_PX};
  auto* text = textRect->Node().AddComponent<platform::Text>();
  text->fontSize = LABEL_FONT_SIZE;
  text->color = {1, 1, 1, 1};
  text->alignment = platform::TextAnchor::MiddleLeft;
  text->raycastTarget = false;

  // Show does nothing while these are unset, which is how a scene without the UI node gets by with
  // the log alone.
  label_ = &rt->Node();
  labelBack_ = back;
  labelText_ = text;
  rt->Node().SetActive(false);
}

// ---- watching ----

void LevelWatch::OnAfterFrame() {
  // Unscaled time keeps the polls and the hiding of the label going while game time is slowed or
  // stopped.
  const double now = GetTime().unscaledTime;
  // A negative hideAt_ means that no label is waiting to be hidden.
  if (hideAt_ >= 0 && now >= hideAt_) {
    hideAt_ = -1;
    if (platform::SceneNode* label = label_.Get()) label->SetActive(false);
  }
  if (now < nextPoll_) return;
  nextPoll_ = now + POLL_SECONDS;
  Poll();
}

void LevelWatch::PollNow() {
  nextPoll_ = GetTime().unscaledTime + POLL_SECONDS;
  Poll();
}

void LevelWatch::Poll() {
  for (Watched& w : watched_) {
    const std::string path = levelsDir + "/" + w.file;
    std::error_code ec;
    const fs::file_time_type stamp = fs::last_write_time(path, ec);
    const bool present = !ec;
    const uintmax_t size = present ? fs::file_size(path, ec) : 0;
    // Any difference counts, not just a newer stamp, so putting back an older copy of a file is
    // noticed too.
    if (present == w.present && stamp == w.stamp && size == w.size) continue;
    // Noted before the reload and whatever its outcome: a broken or deleted file is reported once,
    // not at every poll, until it changes again.
    w.present = present;
    w.stamp = stamp;
    w.size = size;
    Reload(w);
  }
}

void LevelWatch::Reload(Watched& w) {
  const std::string shown = displayDir + "/" + w.file;
  DataErrors errors;
  std::optional<LevelData> level = LoadLevelFile(levelsDir + "/" + w.file, shown, errors);
  if (level) {
    // LevelChanged finds the file of an instance by level name, so two files must not share one.
    // Files without a known name are passed over.
    for (const Watched& other : watched_)
      if (&other != &w && !other.levelName.empty() && other.levelName == level->name)
        errors.messages.push_back(shown + ": name: \"" + level->name + "\" is already the name of " + displayDir + "/" +
                                  other.file);
  }
  // A level can come back together with messages, when only some entries were bad; that is refused
  // as well.
  if (!level || !errors.Empty()) {
    ++rejections_;
    // Makes sure a rejection has at least one message to log and to show.
    if (errors.Empty()) errors.messages.push_back(shown + ": the level cannot be read");
    lastProblems_ = errors.messages;
    for (const std::string& m : errors.messages) platform::Log::Error(kTag, m);
    const std::string kept = w.index >= 0 ? shown + ": the edit is not taken; the level plays as before"
                                          : shown + ": still not playable";
    platform::Log::Error(kTag, kept);
    // A copy, so that the closing line reaches the label but not LastProblems.
    std::vector<std::string> lines = errors.messages;
    lines.push_back(kept);
    Show(lines, true);
    return;
  }
  lastProblems_.clear();
  // Without a place in the list there is nothing to replace, so neither the version nor the reload
  // count moves.
  if (w.index < 0 || !levels_ || w.index >= static_cast<int>(levels_->Levels.size())) {
    const std::string note = shown + ": reads clean now; it joins the level list at the next start of the game";
    platform::Log::Info(kTag, note);
    Show({note}, false);
    return;
  }
  // Raised before the key is made, so each edit taken gets a key of its own: the first of
  // hill.json is "watch/hill.json#1", the next "#2".
  ++w.version;
  ++reloads_;
  const std::string key = "watch/" + w.file + "#" + std::to_string(w.version);
  SteeringFeel feel;  // the hedges of a reloaded level stand where the game's tuning puts her
  if (const game::GameManager* gm = game::GameManager::Current()) {
    const game::DataGameMain& s = gm->GameSettings();
    feel = {s.PlayerSpeed(), s.ShiftSpeed(), s.ShiftRate()};
  }
  // Only the list entry changes. The live instance keeps its older liveVersion_, and that gap is
  // what LevelChanged acts on at the next restart.
  levels_->Levels[w.index].LevelPrefab = RegisterLevelTemplate(*templates, *level, key, feel);
  // An edit may rename the level; the new name has to be known before an instance carrying it
  // arrives.
  w.levelName = level->name;
  const std::string note = shown + ": reloaded; it plays from the next restart of the level";
  platform::Log::Info(kTag, note);
  Show({note}, false);
}

// Files outside the list all have index -1, so a negative index must not match; it stands for a
// live level that no watched file accounts for.
LevelWatch::Watched* LevelWatch::WatchedAt(int levelIndex) {
  for (Watched& w : watched_)
    if (w.index == levelIndex && levelIndex >= 0) return &w;
  return nullptr;
}

// Every level change passes here: a new instance is noted with the version
// it was built from; the same instance again is a restart, and a restart of
// a level edited since is played with the edit.
void LevelWatch::LevelChanged(game::LevelSettings* ls) {
  if (!ls || !levels_) return;
  platform::SceneNode* node = &ls->Node();
  if (node != liveLevel_.Get()) {
    liveLevel_ = node;
    // Stays -1 for a level that no watched file made; its restarts are then left alone.
    liveIndex_ = -1;
    liveVersion_ = 0;
    // The manager names its index only after the change: the instance is
    // known by its root, named after the level.
    for (const Watched& w : watched_)
      if (w.index >= 0 && w.levelName == node->Name()) {
        liveIndex_ = w.index;
        liveVersion_ = w.version;
      }
    return;
  }
  Watched* w = WatchedAt(liveIndex_);
  // Built at version 0 and edited twice, the level stands at 2, so a restart selects it anew. The
  // new instance is noted with version 2, so the next restart without an edit stops here.
  if (!w || w->version == liveVersion_) return;
  ++restarts_;
  platform::Log::Info(kTag, displayDir + "/" + w->file + ": restarting with the edited level");
  // Builds the new instance and announces it (this handler runs again for
  // it); the old one goes at the end of the frame, as on any level change.
  levels_->SelectLevel(liveIndex_, false);
}

// ---- on screen ----

void LevelWatch::Show(const std::vector<std::string>& messages, bool problem) {
  platform::SceneNode* label = label_.Get();
  platform::Text* text = labelText_.Get();
  if (!label || !text) return;
  std::vector<std::string> lines;
  for (const std::string& m : messages)
    for (std::string& l : Wrap(m, WRAP_CHARACTERS)) lines.push_back(std::move(l));
  // Counted after wrapping: 9 lines become the first 5 and the closing one.
  if (lines.size() > MESSAGE_LINES) {
    lines.resize(MESSAGE_LINES - 1);
    lines.push_back("... (the log has every message)");
  }
  std::string joined;
  for (const std::string& l : lines) joined += (joined.empty() ? "" : "\n") + l;
  text->text = joined;
  if (platform::Image* back = labelBack_.Get()) back->color = problem ? kProblem : kNote;
  if (auto* rt = platform::RectTransform::Of(*label))
    rt->sizeDelta.y = static_cast<float>(lines.size()) * LABEL_LINE_PX + 2 * LABEL_PADDING_PX;
  label->SetActive(true);
  // A later message replaces the text and starts the time afresh.
  hideAt_ = GetTime().unscaledTime + (problem ? MESSAGE_SECONDS : NOTE_SECONDS);
}

bool LevelWatch::MessageShown() const {
  const platform::SceneNode* label = label_.Get();
  return label && label->ActiveSelf();
}

// Hiding the label leaves its text, so the last message can still be read afterwards.
std::string LevelWatch::MessageText() const {
  const platform::Text* text = labelText_.Get();
  return text ? text->text : std::string();
}

}  // namespace content
