/*
 * Each beep is counted first and then handed to the installed handler, if any, so the count grows
 * even with no handler.
 */
#include "platform/beep.h"

namespace platform {
namespace {

struct BeepState {
  std::function<void()> handler;
  int count = 0;
};

BeepState& State() {
  static BeepState state;
  return state;
}

}  // namespace

void Beep() {
  ++State().count;
  if (State().handler) State().handler();
}

void SetBeepHandler(std::function<void()> handler) { State().handler = std::move(handler); }

int BeepCount() { return State().count; }

}  // namespace platform
