/*
 * Keeps one process-wide list of named hook factories and makes hooks from it. Each operation
 * finds its entry by a linear search with exact name comparison. The list is unlocked, so callers
 * on several threads must take turns.
 */
#include "platform/animation/state_hook.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace platform {

StateHook::~StateHook() = default;

namespace {

// Built on first use, so a registration made while another file's statics are initialised still
// finds a ready list.
std::vector<std::pair<std::string, StateHookFactory>>& Registry() {
  static std::vector<std::pair<std::string, StateHookFactory>> registry;
  return registry;
}

auto FindEntry(std::string_view name) {
  auto& r = Registry();
  return std::find_if(r.begin(), r.end(), [name](const auto& e) { return e.first == name; });
}

}  // namespace

void StateHooks::Register(std::string name, StateHookFactory factory) {
  auto it = FindEntry(name);
  if (it != Registry().end())
    it->second = std::move(factory);
  else
    Registry().emplace_back(std::move(name), std::move(factory));
}

void StateHooks::Unregister(std::string_view name) {
  auto it = FindEntry(name);
  if (it != Registry().end()) Registry().erase(it);
}

bool StateHooks::IsRegistered(std::string_view name) {
  auto it = FindEntry(name);
  // An entry holding an empty function counts as unregistered, in step with Create.
  return it != Registry().end() && it->second;
}

std::unique_ptr<StateHook> StateHooks::Create(std::string_view name) {
  auto it = FindEntry(name);
  if (it == Registry().end() || !it->second) return nullptr;
  return it->second();
}

}  // namespace platform
