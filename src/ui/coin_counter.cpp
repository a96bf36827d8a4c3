#include "ui/coin_counter.h"

#include <string>

#include "game/game_manager.h"
#include "platform/ui/text.h"

namespace game {

void CoinCounter::OnStart() { Refresh(); }

void CoinCounter::OnAfterFrame() { Refresh(); }

void CoinCounter::Refresh() {
  platform::Text* label = _label.Get();
  if (!label) return;
  _shown = GameManager::GetTotalCoinsCount();
  // Compared as text: another writer may have put a number there since.
  std::string text = std::to_string(_shown);
  if (label->text != text) label->text = std::move(text);
}

}  // namespace game
