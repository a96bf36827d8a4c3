// The heroine's look stage; also the index of her look model and of the
// progress thresholds (DataGameMain::LevelUps) and stage names
// (DataGameMain::StatusLabels) that belong to it.
#pragma once

#include <cstdint>

namespace game {

enum class OrlennaStage : uint8_t {
  Dirty = 0,
  Sport = 1,
  Dress = 2,
  FinalView = 3,
};

inline constexpr int ORLENNA_STAGE_COUNT = 4;

}  // namespace game
