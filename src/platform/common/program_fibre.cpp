// The program's fibre: its stack, and the switches to and from it.
#include "platform/common/program_fibre.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <new>
#include <utility>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VTX_FIBRE_ADDRESS_CHECKS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VTX_FIBRE_ADDRESS_CHECKS 1
#endif

#ifdef VTX_FIBRE_ADDRESS_CHECKS
#include <sanitizer/common_interface_defs.h>
#endif

namespace vtx {

ProgramFibre::ProgramFibre(std::function<void()> body) : body_(std::move(body)) {
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  // A page below the stack that nothing may touch: running past the stack
  // faults instead of writing into whatever lies there.
  mapping_bytes_ = stack_bytes + page;
  // Memory is reserved here but backed page by page as the body touches it, so the large size
  // costs little.
  mapping_ = ::mmap(nullptr, mapping_bytes_, PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
  if (mapping_ == MAP_FAILED) {
    mapping_ = nullptr;
    throw std::bad_alloc();
  }
  ::mprotect(mapping_, page, PROT_NONE);
  // getcontext fills in the context that makecontext then changes, so it has to come first. The
  // destructor does not run when a constructor throws, hence the unmapping by hand on failure.
  if (::getcontext(&own_) != 0) {
    ::munmap(mapping_, mapping_bytes_);
    throw std::bad_alloc();
  }
  // The stack grows down towards the guard page, so the usable part starts one page above the
  // mapping.
  own_.uc_stack.ss_sp = static_cast<char*>(mapping_) + page;
  own_.uc_stack.ss_size = stack_bytes;
  // With no context to follow, returning from enter would end the thread; run_body therefore
  // leaves by a switch.
  own_.uc_link = nullptr;
  // makecontext passes ints: the fibre's address goes in two halves.
  const auto address = reinterpret_cast<std::uintptr_t>(this);
  makecontext(&own_, reinterpret_cast<void (*)()>(&ProgramFibre::enter), 2,
              static_cast<unsigned>(address >> 32), static_cast<unsigned>(address & 0xFFFFFFFFu));
}

ProgramFibre::~ProgramFibre() {
  if (mapping_) ::munmap(mapping_, mapping_bytes_);
}

// Rejoins the halves: 0x7F12 and 0x34567890 give 0x7F1234567890.
void ProgramFibre::enter(unsigned high, unsigned low) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  auto* fibre = reinterpret_cast<ProgramFibre*>(std::uintptr_t{high} << 32 | low);
  fibre->run_body();
}

void ProgramFibre::run_body() {
#ifdef VTX_FIBRE_ADDRESS_CHECKS
  // First arrival on this stack: records the bounds of the resumer's stack, which the later
  // switches back pass on.
  __sanitizer_finish_switch_fiber(nullptr, &caller_stack_, &caller_stack_bytes_);
#endif
  try {
    body_();
  } catch (...) {
    // An exception cannot unwind from this stack into the resumer's, so it is kept for resume() to
    // throw there.
    failure_ = std::current_exception();
  }
  // Set before the last switch, since nothing after that switch runs; later calls of resume() then
  // return at once.
  ended_ = true;
  switch_to(own_, caller_, caller_stack_, caller_stack_bytes_, true);
}

void ProgramFibre::switch_to(ucontext_t& from, ucontext_t& to, [[maybe_unused]] const void* stack,
                             [[maybe_unused]] std::size_t size, [[maybe_unused]] bool ending) {
#ifdef VTX_FIBRE_ADDRESS_CHECKS
  void* saved = nullptr;
  // A null save slot tells the checker that the stack being left is finished with.
  __sanitizer_start_switch_fiber(ending ? nullptr : &saved, stack, size);
  ::swapcontext(&from, &to);
  // Runs only once something switches back to from, on its own stack again.
  __sanitizer_finish_switch_fiber(saved, nullptr, nullptr);
#else
  ::swapcontext(&from, &to);
#endif
}

void ProgramFibre::resume() {
  if (ended_ || inside_) return;
  inside_ = true;
  switch_to(caller_, own_, own_.uc_stack.ss_sp, own_.uc_stack.ss_size, false);
  inside_ = false;
  // The exchange empties failure_, so the exception is thrown once.
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

// Returns to the body at the next resume(); outside the body it does nothing.
void ProgramFibre::give_back() {
  if (!inside_) return;
  switch_to(own_, caller_, caller_stack_, caller_stack_bytes_, false);
}

}  // namespace vtx
