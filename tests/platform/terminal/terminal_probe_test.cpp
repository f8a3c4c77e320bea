// The start-up queries: the answers of real terminals (recorded), keys
// typed meanwhile, answers cut into pieces, a terminal that says nothing;
// and the choice of the picture from the setting and the answers.
#include "platform/terminal/terminal_probe.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "platform/terminal/graphics_choice.hpp"

namespace vtx {
namespace {

// Pushes the bytes in one piece and then ends the input, so that an unfinished sequence at the
// end, such as a lone ESC, is settled before the results are read. The report is returned by value
// because the reader dies with the call.
TerminalReport read_answers(std::string_view bytes, std::string* typed = nullptr) {
  TerminalAnswerReader reader;
  reader.push(bytes);
  reader.finish();
  if (typed) *typed = reader.typed();
  return reader.report();
}

TEST(TerminalProbe, RecordedAnswersTellWhatTheTerminalShows) {
  const struct {
    const char* terminal;
    std::string_view answers;
    // In order: answered, sixel, kitty, cell width and height, picture area width and height, and
    // whether synchronized output is offered; rows that leave out the last take its default. The
    // terminal sends the height first, so "6;20;10t" gives a cell 10 wide and 20 high. Sixel comes
    // from a parameter 4 in the answer ending in c: "?63;1;2;4;..." has it, while the 64 in
    // "?64;1;2;6;..." does not count.
    TerminalReport expected;
  } cases[] = {
      // xterm -ti vt340 (window operations not allowed: no sizes).
      {"xterm vt340", "\x1b[?63;1;2;4;6;9;15;16;22;28c", {true, true, false, 0, 0, 0, 0}},
      {"xterm", "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", {true, false, false, 0, 0, 0, 0}},
      {"tmux", "\x1b[?1;2c", {true, false, false, 0, 0, 0, 0}},
      {"kitty",
       "\x1b_Gi=31;OK\x1b\\\x1b[6;20;10t\x1b[4;500;800t\x1b[?62;c",
       {true, false, true, 10, 20, 800, 500}},
      {"foot", "\x1b[6;17;8t\x1b[4;408;640t\x1b[?62;4;22c", {true, true, false, 8, 17, 640, 408}},
      {"kitty protocol refused",
       "\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?62;c",
       {true, false, false, 0, 0, 0, 0}},
      {"no answer at all", "", {false, false, false, 0, 0, 0, 0}},
      {"sizes only, the last answer missing", "\x1b[6;16;8t", {false, false, false, 8, 16, 0, 0}},
      // Recorded with the synchronized output query (Debian 12's kitty
      // 0.26.5, mlterm 3.9, xterm -ti vt340).
      {"kitty 0.26.5",
       "\x1b_Gi=31;OK\x1b\\\x1b[6;18;9t\x1b[4;792;1098t\x1b[?2026;2$y\x1b[?62;c",
       {true, false, true, 9, 18, 1098, 792, true}},
      {"mlterm 3.9",
       "\x1b[6;19;10t\x1b[4;456;800t\x1b[?2026;0$y\x1b[?63;1;2;3;4;6;7;15;18;22;29c",
       {true, true, false, 10, 19, 800, 456, false}},
      {"xterm vt340, mode 2026 unknown",
       "\x1b[?2026;0$y\x1b[?63;1;2;4;6;9;15;16;22;28c",
       {true, true, false, 0, 0, 0, 0, false}},
  };
  for (const auto& c : cases) {
    std::string typed;
    EXPECT_EQ(read_answers(c.answers, &typed), c.expected) << c.terminal;
    // Refusals and "mode unknown" answers must be taken out too, or their bytes would reach the
    // program as keys.
    EXPECT_EQ(typed, "") << c.terminal;
  }
}

TEST(TerminalProbe, InsideTmuxASecondAnswerMeansThePassthroughWorks) {
  const struct {
    const char* what;
    std::string_view answers;
    // Inside tmux one answer ending in c is not enough for complete: the first is tmux's own, and
    // the second must come from the terminal outside.
    bool complete, passthrough, sixel, kitty;
    int cell_width_px;
  } cases[] = {
      // Recorded in tmux 3.3a with allow-passthrough on and off.
      {"in xterm vt340, passthrough on", "\x1b[?1;2c\x1b[?63;1;2;4;6;9;15;16;22;28c", true, true,
       true, false, 0},
      {"in kitty, passthrough on", "\x1b[?1;2c\x1b_Gi=31;OK\x1b\\\x1b[6;18;9t\x1b[?62;c", true,
       true, false, true, 9},
      {"passthrough off: tmux alone answers", "\x1b[?1;2c", false, false, false, false, 0},
  };
  for (const auto& c : cases) {
    TerminalAnswerReader reader;
    // Set before any bytes arrive, because it changes how the first answer ending in c is counted.
    reader.set_inside_tmux();
    reader.push(c.answers);
    // Asked before finish, as the probe has to know while input is still coming whether to go on
    // waiting.
    EXPECT_EQ(reader.complete(), c.complete) << c.what;
    reader.finish();
    const TerminalReport& report = reader.report();
    EXPECT_EQ(report.passthrough, c.passthrough) << c.what;
    EXPECT_EQ(report.sixel, c.sixel) << c.what;
    EXPECT_EQ(report.kitty, c.kitty) << c.what;
    EXPECT_EQ(report.cell_width_px, c.cell_width_px) << c.what;
    EXPECT_EQ(reader.typed(), "") << c.what;
  }
}

// The size answer and the attributes answer are cut out of the middle and the rest closes up. Up
// begins with the same two bytes as the answers, ESC and [, so the reader cannot decide on those
// alone. Enter and Esc come after the closing answer and must still be kept.
TEST(TerminalProbe, KeysTypedMeanwhileAreKeptInOrder) {
  std::string typed;
  const TerminalReport report =
      read_answers("ab\x1b[A\x1b[6;16;8tc\x1bOP\x1b[?62;4c\r\x1b", &typed);
  EXPECT_TRUE(report.sixel);
  EXPECT_EQ(report.cell_width_px, 8);
  // Up, F1, Enter and a lone Esc stay keys.
  EXPECT_EQ(typed, "ab\x1b[Ac\x1bOP\r\x1b");
}

TEST(TerminalProbe, AnswersCutIntoPiecesAreJoined) {
  const std::string answers = "\x1b_Gi=31;OK\x1b\\\x1b[6;16;8t\x1b[?62;4c";
  // From 1 to size - 1, so neither piece is empty. The closing c is the very last byte, so no
  // first piece can be complete, wherever the cut falls, even between ESC and the byte after it.
  for (std::size_t cut = 1; cut < answers.size(); ++cut) {
    TerminalAnswerReader reader;
    reader.push(answers.substr(0, cut));
    EXPECT_FALSE(reader.complete()) << cut;
    reader.push(answers.substr(cut));
    EXPECT_TRUE(reader.complete()) << cut;
    EXPECT_TRUE(reader.report().kitty && reader.report().sixel) << cut;
    EXPECT_EQ(reader.report().cell_height_px, 16) << cut;
    reader.finish();
    EXPECT_EQ(reader.typed(), "") << cut;
  }
}

// A "sequence" longer than any answer is typed bytes, whether it came in
// one read or in many (its end arriving late does not make it an answer).
TEST(TerminalProbe, ASequenceLongerThanAnyAnswerIsTypedHoweverItIsCut) {
  for (const std::string& start : {std::string("\x1b_Gi=31;"), std::string("\x1b[6;")}) {
    const std::string bytes = start + std::string(300, '1') + (start[1] == '_' ? "\x1b\\" : "t");
    TerminalAnswerReader whole;
    whole.push(bytes);
    whole.finish();
    TerminalAnswerReader cut;
    for (const char c : bytes) cut.push(std::string_view(&c, 1));
    cut.finish();
    EXPECT_EQ(whole.typed(), bytes);
    EXPECT_EQ(cut.typed(), bytes);
    EXPECT_EQ(whole.report(), TerminalReport{});
  }
}

// Three sources, the most direct first: the cell size answered, the area answered divided by
// columns and rows, then the window's pixels divided the same way. Division drops the remainder,
// which absorbs a small border: 664 / 110 is 6 and 550 / 42 is 13, each with 4 left over.
TEST(TerminalProbe, CellSizeComesFromTheAnswersElseTheWindowsPixels) {
  TerminalReport report;
  EXPECT_FALSE(cell_pixels(report, 80, 25, 0, 0).known());
  // xterm gives the kernel its size with a border of 2 pixels.
  EXPECT_EQ(cell_pixels(report, 110, 42, 664, 550), (CellPixels{6, 13}));
  report.area_width_px = 800;
  report.area_height_px = 500;
  // 800 / 80 and 500 / 25; the window's pixels would have given 8 x 22.
  EXPECT_EQ(cell_pixels(report, 80, 25, 664, 550), (CellPixels{10, 20}));
  report.cell_width_px = 9;
  report.cell_height_px = 18;
  // The area is still set and would give 10 x 20, so this shows that the cell answer wins.
  EXPECT_EQ(cell_pixels(report, 80, 25, 664, 550), (CellPixels{9, 18}));
}

// A terminal at the other end of a socket pair.
class ProbedTerminal : public testing::Test {
 protected:
  // The probe gets fds_[0] and both reads and writes it, which a single pipe would not allow; the
  // test plays the terminal on fds_[1].
  void SetUp() override { ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds_), 0); }
  void TearDown() override {
    ::close(fds_[0]);
    ::close(fds_[1]);
  }
  std::string read_queries() {
    std::string queries;
    char bytes[256];
    // A stream may deliver the queries in several parts, so they are counted by length. If the
    // other end closes early, the short string fails the comparison.
    while (queries.size() < terminal_queries.size()) {
      const ssize_t n = ::read(fds_[1], bytes, sizeof bytes);
      if (n <= 0) break;
      queries.append(bytes, static_cast<std::size_t>(n));
    }
    return queries;
  }
  int fds_[2] = {-1, -1};
};

TEST_F(ProbedTerminal, TheWaitEndsWithTheLastAnswer) {
  std::thread terminal([&] {
    EXPECT_EQ(read_queries(), terminal_queries);
    const std::string_view answer = "x\x1b[?63;4c";
    ::write(fds_[1], answer.data(), answer.size());
  });
  std::string typed;
  const auto start = std::chrono::steady_clock::now();
  const TerminalReport report = probe_terminal(fds_[0], 5000, typed);
  terminal.join();
  // Well below the timeout of 5000 ms, so it was the answer that ended the wait.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_TRUE(report.answered);
  EXPECT_TRUE(report.sixel);
  EXPECT_EQ(typed, "x");
}

TEST_F(ProbedTerminal, ATerminalThatSaysNothingIsLeftAfterTheTimeout) {
  std::string typed;
  const auto start = std::chrono::steady_clock::now();
  const TerminalReport report = probe_terminal(fds_[0], 100, typed);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(100));
  EXPECT_LT(waited, std::chrono::seconds(2));
  EXPECT_FALSE(report.answered);
  // The queries are still in the socket's buffer, so they can be read after the probe has given
  // up, without a second thread.
  EXPECT_EQ(read_queries(), terminal_queries);
  EXPECT_EQ(typed, "");
}

// A tmux client just started keeps the first answer from outside for
// itself: the query passed through is answered only when asked again.
TEST_F(ProbedTerminal, InsideTmuxAnAnswerKeptByTmuxIsAskedForAgain) {
  std::thread tmux([&] {
    // Never reads past size, unlike read_queries: bytes of the repeated query that arrive early
    // stay in the socket for the next call.
    const auto read_exactly = [&](std::size_t size) {
      std::string bytes;
      char buffer[256];
      while (bytes.size() < size) {
        const ssize_t n = ::read(fds_[1], buffer, std::min(sizeof buffer, size - bytes.size()));
        if (n <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
      }
      return bytes;
    };
    EXPECT_EQ(read_exactly(tmux_outside_queries.size() + tmux_own_query.size()),
              std::string(tmux_outside_queries) + std::string(tmux_own_query));
    const std::string_view own = "\x1b[?1;2c";
    ::write(fds_[1], own.data(), own.size());
    // The second round holds the outside queries alone, since tmux has already answered its own.
    EXPECT_EQ(read_exactly(tmux_outside_queries.size()), tmux_outside_queries);
    const std::string_view outside = "\x1b[?63;1;2;4;6c";
    ::write(fds_[1], outside.data(), outside.size());
  });
  std::string typed;
  const TerminalReport report = probe_terminal(fds_[0], 5000, typed, true);
  tmux.join();
  EXPECT_TRUE(report.passthrough);
  EXPECT_TRUE(report.sixel);
  EXPECT_EQ(typed, "");
}

TEST_F(ProbedTerminal, InsideTmuxWithoutPassthroughTheQueriesEndInTime) {
  std::thread tmux([&] {
    char buffer[256];
    // One read is enough here; the repeated queries stay unread in the socket.
    EXPECT_GT(::read(fds_[1], buffer, sizeof buffer), 0);
    const std::string_view own = "\x1b[?1;2c";
    ::write(fds_[1], own.data(), own.size());
  });
  std::string typed;
  const auto start = std::chrono::steady_clock::now();
  const TerminalReport report = probe_terminal(fds_[0], 5000, typed, true);
  const auto waited = std::chrono::steady_clock::now() - start;
  tmux.join();
  EXPECT_TRUE(report.answered);
  EXPECT_FALSE(report.passthrough);
  // The first query and each retry get a full wait, hence the + 1. The upper bound below shows
  // that the probe did not sit out its 5000 ms.
  EXPECT_GE(waited, std::chrono::milliseconds(passthrough_wait_ms * (passthrough_retries + 1)));
  EXPECT_LT(waited, std::chrono::seconds(3));
}

}  // namespace
}  // namespace vtx

namespace vtx {
namespace {

// With the automatic setting an image needs both an offer and a known cell size, and sixel goes
// before kitty. A setting that names a picture is obeyed whatever the report says: kitty is chosen
// even where sixel alone was offered and the size is unknown.
TEST(TerminalPictureChoice, TheSettingElseWhatTheTerminalOffers) {
  TerminalReport sixel;
  sixel.sixel = true;
  TerminalReport kitty;
  kitty.kitty = true;
  TerminalReport both = sixel;
  both.kitty = true;
  const CellPixels known{8, 16};
  const CellPixels unknown{};
  const struct {
    const char* what;
    TerminalGraphics setting;
    TerminalReport report;
    CellPixels cell;
    TerminalPicture expected;
  } cases[] = {
      {"sixel offered", TerminalGraphics::Automatic, sixel, known, TerminalPicture::Sixel},
      {"kitty offered", TerminalGraphics::Automatic, kitty, known, TerminalPicture::Kitty},
      {"both offered", TerminalGraphics::Automatic, both, known, TerminalPicture::Sixel},
      {"no images", TerminalGraphics::Automatic, TerminalReport{}, known, TerminalPicture::Symbols},
      {"size unknown", TerminalGraphics::Automatic, sixel, unknown, TerminalPicture::Symbols},
      {"symbols asked for", TerminalGraphics::Symbols, both, known, TerminalPicture::Symbols},
      {"kitty asked for", TerminalGraphics::Kitty, sixel, unknown, TerminalPicture::Kitty},
      {"sixel asked for", TerminalGraphics::Sixel, TerminalReport{}, known, TerminalPicture::Sixel},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(choose_terminal_picture(c.setting, c.report, c.cell), c.expected) << c.what;
  }
  // A picture asked for by name may come with no known cell size, and this gives it one to work
  // with; a known size passes through unchanged.
  EXPECT_EQ(cell_pixels_or_default(unknown), (CellPixels{8, 16}));
  EXPECT_EQ(cell_pixels_or_default(CellPixels{6, 13}), (CellPixels{6, 13}));
}

}  // namespace
}  // namespace vtx
