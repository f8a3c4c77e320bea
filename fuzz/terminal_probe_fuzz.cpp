// Fuzz target: the reader of the terminal's answers to the start-up
// queries, on bytes in chunks as they arrive. No byte is lost or made up:
// what is no answer is handed on as typed, in order, and never more bytes
// than came; the report is the same however the reads cut the bytes; sizes
// are never negative, nor is a cell size from the answers or the kernel.
//
// Input: chunks of [length byte][bytes]; the last four bytes also give a
// window size for the cell size.
#include <vector>

#include "fuzz_support.hpp"
#include "platform/terminal/terminal_probe.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vtx;
  fuzz::Input in(data, size);
  const int columns = in.take<std::uint8_t>();
  const int rows = in.take<std::uint8_t>();
  const int width_px = in.take<std::uint16_t>();
  const int height_px = in.take<std::uint16_t>();
  std::vector<std::string_view> chunks;
  std::string all;
  while (in.left() > 0 && chunks.size() < 256) {
    const std::size_t length = in.take<std::uint8_t>();
    chunks.push_back(in.take_bytes(length));
    all.append(chunks.back());
  }

  TerminalAnswerReader cut;
  for (const std::string_view chunk : chunks) {
    cut.push(chunk);
    fuzz::expect(cut.typed().size() <= all.size());
  }
  cut.finish();
  TerminalAnswerReader whole;
  whole.push(all);
  whole.finish();
  fuzz::expect(cut.report() == whole.report());
  fuzz::expect(cut.typed() == whole.typed());
  fuzz::expect(whole.typed().size() <= all.size());

  const TerminalReport& report = whole.report();
  fuzz::expect(report.cell_width_px >= 0 && report.cell_height_px >= 0);
  fuzz::expect(report.area_width_px >= 0 && report.area_height_px >= 0);
  const CellPixels cell = cell_pixels(report, columns, rows, width_px, height_px);
  fuzz::expect(cell.width_px >= 0 && cell.height_px >= 0);
  return 0;
}
