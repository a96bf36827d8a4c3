// Hot reload for designers (the game's --watch): while the game runs, the
// level files the list names are looked at once a second (modification time
// and size). An edited file is read and checked again at once:
// - clean: its level replaces the old one in the level list, so it is what
//   the next restart of that level plays (the restart button, or the level
//   coming round again); a level being played now goes on unchanged until
//   then. A short note says so on screen.
// - broken (bad JSON, a missing or out-of-range field, an unknown item, a
//   name another file already uses, a file that cannot be read): every
//   message goes to the log under "level", the first ones show for
//   MESSAGE_SECONDS in a label across the top of the UI canvas, and the old
//   level stays in the list. Broken entries that the game would merely skip
//   count as broken here too: a designer wants to see them, not lose them.
// A file that was broken when the game started is not in the list; once it
// reads clean it is only reported (the list is fixed at start-up).
//
// It reads files, so it lives with the content, not the game components.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace platform {
class Engine;
class SceneNode;
class Templates;
class Text;
class Image;
}  // namespace platform

namespace game {
class LevelManagement;
class LevelSettings;
}  // namespace game

namespace content {

class LevelWatch : public platform::Component {
 public:
  static constexpr int ExecutionOrder = 1200;
  static constexpr double POLL_SECONDS = 1.0;    // real time between looks at the files
  static constexpr double MESSAGE_SECONDS = 6.0; // a problem stays on screen this long
  static constexpr double NOTE_SECONDS = 2.5;    // "reloaded" stays this long
  static constexpr size_t MESSAGE_LINES = 6;     // shown at most; the log has all
  static constexpr std::string_view LABEL_NODE = "LevelWatchMessage";

  // ---- settings (before its start) ----
  std::string levelsDir;   // holds levels.json
  std::string displayDir;  // how messages name it ("assets/levels")
  platform::Templates* templates = nullptr;

  // ---- watching ----
  // Looks at the files now instead of at the next poll.
  void PollNow();

  // ---- what it did, for tests and tools ----
  int Reloads() const { return reloads_; }        // clean edits taken into the list
  int Rejections() const { return rejections_; }  // broken edits (the old level kept)
  int Restarts() const { return restarts_; }      // live levels rebuilt at a restart
  const std::vector<std::string>& LastProblems() const { return lastProblems_; }
  bool MessageShown() const;
  std::string MessageText() const;

 protected:
  void OnStart() override;
  void OnAfterFrame() override;
  void OnDestroy() override;

 private:
  struct Watched {
    std::string file;         // as named in the list
    std::string levelName;    // of the version in the list
    int index = -1;           // in the level manager's list; -1: not in it
    int version = 0;          // reloads taken into the list
    std::filesystem::file_time_type stamp{};
    uintmax_t size = 0;
    bool present = false;
  };

  void Poll();
  void Reload(Watched& w);
  void LevelChanged(game::LevelSettings* ls);
  void Show(const std::vector<std::string>& lines, bool problem);
  void BuildLabel();
  Watched* WatchedAt(int levelIndex);

  std::vector<Watched> watched_;
  platform::Ref<game::LevelManagement> levels_;
  double nextPoll_ = 0;
  double hideAt_ = -1;
  bool subscribed_ = false;

  // The instance now in the scene and the version of its level it was built from.
  platform::Ref<platform::SceneNode> liveLevel_;
  int liveIndex_ = -1;
  int liveVersion_ = 0;

  platform::Ref<platform::SceneNode> label_;
  platform::Ref<platform::Image> labelBack_;
  platform::Ref<platform::Text> labelText_;

  int reloads_ = 0;
  int rejections_ = 0;
  int restarts_ = 0;
  std::vector<std::string> lastProblems_;
};

// Adds the watch to the game scene built into `engine` (after
// BuildGameScene); nullptr when the scene has no level manager.
LevelWatch* WatchLevels(platform::Engine& engine, const std::string& levelsDir, const std::string& displayDir);

}  // namespace content
