// A body of code that runs on a stack of its own, taking turns with the
// thread that resumes it: resume() runs it until it gives the thread back
// (give_back()) or ends. The window runs the program's main flow as one,
// so that a frame costs one wake of one thread instead of a wake of each
// of two threads handing the picture to each other.
#pragma once

#include <ucontext.h>

#include <cstddef>
#include <exception>
#include <functional>

namespace vtx {

class ProgramFibre {
 public:
  // The stack's size: as much as a thread gets by default; only the pages
  // used take memory.
  static constexpr std::size_t stack_bytes = std::size_t{8} << 20;

  // Throws std::bad_alloc when no stack can be had.
  explicit ProgramFibre(std::function<void()> body);
  ~ProgramFibre();
  ProgramFibre(const ProgramFibre&) = delete;
  ProgramFibre& operator=(const ProgramFibre&) = delete;

  // Runs the body from where it gave the thread back (the first time,
  // from its start) until it gives it back again or ends. An exception
  // that leaves the body comes out of this call. Not from inside the body.
  void resume();
  // From inside the body: back to the caller of resume().
  void give_back();
  bool ended() const { return ended_; }

 private:
  static void enter(unsigned high, unsigned low);
  void run_body();
  // Switches from the context from into to, telling the address checker
  // (when built with it) which stack comes next; ending: the one left is
  // not used again.
  static void switch_to(ucontext_t& from, ucontext_t& to, const void* stack, std::size_t size,
                        bool ending);

  std::function<void()> body_;
  void* mapping_ = nullptr;
  std::size_t mapping_bytes_ = 0;
  ucontext_t caller_{};
  ucontext_t own_{};
  // The caller's stack as the address checker knows it (set on entering).
  const void* caller_stack_ = nullptr;
  std::size_t caller_stack_bytes_ = 0;
  std::exception_ptr failure_;
  bool ended_ = false;
  bool inside_ = false;
};

}  // namespace vtx
