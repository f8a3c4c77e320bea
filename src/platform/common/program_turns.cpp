// Taking turns between the program's fibre and the host's loop.
#include "platform/common/program_turns.hpp"

namespace vtx {

void ProgramTurns::run_turn() {
  if (fibre_.ended()) return;
  // News that comes during the turn is for the next one.
  news_.store(false, std::memory_order_release);
  due_ = Steady::time_point::min();
  turn_began_ = Steady::now();
  fibre_.resume();
}

void ProgramTurns::give_back(Steady::time_point deadline) {
  due_ = deadline;
  fibre_.give_back();
  turn_began_ = Steady::now();
}

void ProgramTurns::pass() {
  if (Steady::now() - turn_began_ < slice) return;
  give_back(Steady::time_point::min());
}

}  // namespace vtx
