// Hands the picture from the program's thread to the presenting thread.
// The drawing code takes no lock: the presenter asks for a copy, and the
// program's thread makes it at its next call to the host (the frame
// boundary, key polls, clock reads, input reads). Before the program's
// thread waits (for a key, for input, for its next frame) it publishes the
// picture, so that what it drew stays visible through the wait however
// long that is.
//
// Only the rows the picture's record marks as changed are copied, once,
// into the handover's copy, and of those only the chunks that differ from
// it; the presenter takes them with the range of the
// rows changed since its last take. Marked rows that hold what the copy
// holds already (a prompt drawn again over itself while it waits for its
// key) are no change: each marked row is compared with the copy, chunk by
// chunk (changed_columns.hpp), so that such a picture hands nothing over
// and the presenter can rest, and a presenter that wants them learns which
// chunks of a row changed and which pixels of them. Only marked rows are
// compared, never the whole picture.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "gfx/canvas.hpp"
#include "platform/common/changed_columns.hpp"
#include "runtime/changed_rows.hpp"

namespace vtx {

class PictureHandover {
 public:
  // Program thread: the picture to copy from now on, and the record of its
  // changed rows (pixels nullptr: none). A new picture is passed on whole.
  void attach(const std::uint8_t* pixels, ChangedRowsRecord* changes);

  // Program thread, at every call to the host: copies the changed rows
  // when the presenter has asked for them. Cheap when it has not (one
  // atomic load).
  void service() {
    if (requested_.load(std::memory_order_acquire)) copy();
  }
  // Program thread, before it waits: copies the changed rows, asked for or
  // not; whether any row differed from the copy.
  bool publish() { return copy(); }

  // Presenter thread: asks for a fresh copy at the next service call.
  void request() { requested_.store(true, std::memory_order_release); }

  // Presenter thread: copies into out the rows changed since the last take
  // (all of them after a new picture) and returns their range; empty when
  // nothing changed. out keeps the rest of what it held. With columns,
  // adds the changed chunks of each of those rows to it, each with the
  // span of its pixels that changed in the copies since the last take (all
  // that differ from what out held, and any changed back meanwhile).
  ChangedRows take(Picture& out, ChangedColumns* columns = nullptr);

  // Presenter thread, when the program never runs while the presenter
  // does (the program takes its turns on the presenter's thread): the
  // copies go straight into out, the picture the presenter takes into,
  // instead of into the handover's own copy, and take then copies nothing
  // (nullptr: into the handover's own copy again). out takes on what the
  // copy held.
  void deliver_into(Picture* out);

  // Presenter thread: whether a picture is attached (graphics shown).
  bool attached() const { return attached_.load(std::memory_order_acquire); }

 private:
  // Whether any row differed from the copy.
  bool copy();

  const std::uint8_t* pixels_ = nullptr;  // program thread only
  ChangedRowsRecord* changes_ = nullptr;  // program thread only
  std::atomic<bool> requested_{false};
  std::atomic<bool> attached_{false};
  std::mutex mutex_;
  Picture copy_{};
  Picture* target_ = &copy_;      // where the copies go: copy_, or the presenter's picture
  ChangedRows fresh_;             // guarded by mutex_: copied in, not yet taken
  ChangedColumns fresh_columns_;  // guarded by mutex_: their chunks
};

}  // namespace vtx
