// input_line: splitting a line into items, the prompt, the line end after
// the line, "Redo from start", and the redirected standard input.
#include "console/line_input.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "console/line_items.hpp"
#include "console/screen_mode.hpp"
#include "key_script.hpp"
#include "platform/headless/headless_host.hpp"
#include "support/picture_fixture.hpp"
#include "support/program_end.hpp"

namespace vtx {
namespace {

using namespace vtx::test;

// Checks how a typed or redirected line becomes string items, first on the splitter alone and then
// through the full prompt dialogue. The splitting tests run tables of lines against a number of
// targets, where an empty optional stands for a refused line. The dialogue tests queue keys on a
// headless host, or redirect its input, before they call input_line, because the call reads from
// there until a line fits its targets. They then compare the stored text, the characters on the
// picture and the cursor cell, so a wrong line end shows up as a wrong row.
TEST(LineItems, OneStringTarget) {
  const struct {
    std::string_view line;
    std::optional<std::string> item;  // empty: Redo from start
  } cases[] = {
      {"", ""},
      {"  abc  ", "abc"},
      {"\t\nabc", "abc"},
      {"abc\t", "abc\t"},  // only spaces are trimmed at the end
      {"a b  c", "a b  c"},
      {"MiXeD\x82", "MiXeD\x82"},
      {"\"a,b\"", "a,b"},
      {"\"  in side \"", "  in side "},
      {"  \"quoted\"  \t", "quoted"},
      {"\"no closing quote, here", "no closing quote, here"},
      {"\"\"", ""},
      {"a,b", std::nullopt},
      {",", std::nullopt},
      {"abc,", std::nullopt},
      {"\"x\" y", std::nullopt},
      {"\"x\"y", std::nullopt},
      {"\"x\",", std::nullopt},
      {"a\"b\"", "a\"b\""},
  };
  // A comma outside quotes starts another item, so "abc," holds two items and fails for one
  // target. A quote mark has its special meaning only at the start of an item, which is why a"b"
  // comes back with its quotes.
  for (const auto& c : cases) {
    const auto items = split_line_items(c.line, 1);
    // This asks whether a result is expected at all, not whether the text is empty: the case {"",
    // ""} holds an empty string and goes on to the comparison.
    if (!c.item) {
      EXPECT_FALSE(items) << c.line;
      continue;
    }
    ASSERT_TRUE(items) << c.line;
    ASSERT_EQ(items->size(), 1u);
    EXPECT_EQ((*items)[0].view(), *c.item) << c.line;
  }
}

// The number of items must equal the number of targets exactly. With two targets "a," gives "a"
// and an empty item, while "a" has one too few and "a,b,c" one too many.
TEST(LineItems, SeveralTargets) {
  const struct {
    std::string_view line;
    std::size_t count;
    std::optional<std::vector<std::string>> items;
  } cases[] = {
      {"a, b", 2, std::vector<std::string>{"a", "b"}},
      {"a,", 2, std::vector<std::string>{"a", ""}},
      {",,", 3, std::vector<std::string>{"", "", ""}},
      {"\"x,y\" , z ", 2, std::vector<std::string>{"x,y", "z"}},
      {"a", 2, std::nullopt},
      {"a,b,c", 2, std::nullopt},
      {"\"x\" y,z", 2, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto items = split_line_items(c.line, c.count);
    if (!c.items) {
      EXPECT_FALSE(items) << c.line;
      continue;
    }
    ASSERT_TRUE(items) << c.line;
    std::vector<std::string> got;
    // The items are copied into plain strings so that the whole list compares with the expected
    // one in a single step.
    for (const TextString& t : *items) got.emplace_back(t.view());
    EXPECT_EQ(got, *c.items) << c.line;
  }
}

constexpr std::string_view long_prompt = "Press <ENTER> to start, ANY KEY TO CONTINUE, 'E' TO END";
constexpr std::string_view short_prompt = "Press any key to end; press <ENTER> to start";

struct PromptRun {
  // input_line with one string target; the prompt flags as the programs
  // use them unless given.
  std::string input(std::string_view prompt, bool no_question_mark = true, bool keep_line = false) {
    InputRequest request;
    request.prompt = TextString(prompt);
    request.no_question_mark = no_question_mark;
    request.keep_line = keep_line;
    // The starting text differs from what the tests expect, so a call that returned without
    // storing an empty line would be noticed.
    TextString target("untouched");
    TextString* const targets[] = {&target};
    input_line(console, keyboard, request, targets);
    return std::string(target.view());
  }

  // The order of these members matters: picture takes the host's address, screen and console refer
  // into picture, and keyboard refers to host. Members are built from top to bottom and destroyed
  // in reverse, so host outlives its users.
  HeadlessHost host;
  test::PictureFixture picture{test::ScreenStart::PictureMode, &host};
  GraphicsScreen& screen = picture.screen();
  Console& console = picture.console();
  Keyboard keyboard{host, host};
};

void push(HeadlessHost& host, const Keys& keys) {
  for (const KeyEvent& k : keys) host.push_key(k);
}

// An empty line is one empty item, which suits one target, so it is accepted without a second
// prompt.
TEST(InputLine, EnterAtOnceAcceptsTheEmptyLine) {
  for (const std::string_view prompt : {long_prompt, short_prompt}) {
    auto run = std::make_unique<PromptRun>();
    run->host.push_key(enter);
    EXPECT_EQ(run->input(prompt), "");
    EXPECT_EQ(run->console.cursor_row, 2);
    EXPECT_EQ(run->console.cursor_column, 1);
    EXPECT_TRUE(shows_text(run->screen, 1, 1, prompt));
  }
}

TEST(InputLine, TypingStartsAfterThePrompt) {
  // The columns follow from the prompt lengths: 55 characters put the first typed one in column
  // 56, and 44 put it in column 45.
  for (const auto& [prompt, typing_column] :
       {std::pair{long_prompt, 56}, std::pair{short_prompt, 45}}) {
    auto run = std::make_unique<PromptRun>();
    // Home moves the cursor back to the first typed cell before Enter. The whole "xyz" must still
    // be accepted, and the cursor is expected at column 56 rather than 59 for the long prompt.
    push(run->host, text("xyz") + home + enter);
    EXPECT_EQ(run->input(prompt, true, true), "xyz");
    // keep_line: the text cursor stays in the cell where Enter was pressed.
    EXPECT_EQ(run->console.cursor_row, 1);
    EXPECT_EQ(run->console.cursor_column, typing_column);
    EXPECT_TRUE(shows_text(run->screen, 1, typing_column, "xyz"));
  }
}

TEST(InputLine, QuestionMarkUnlessAskedNot) {
  auto run = std::make_unique<PromptRun>();
  push(run->host, text("  Ann  ") + enter);
  EXPECT_EQ(run->input("Name", false), "Ann");
  // The three spaces are the one after the question mark and the two typed ones. The picture keeps
  // the spaces that the stored item has lost.
  EXPECT_TRUE(shows_text(run->screen, 1, 1, "Name?   Ann  "));
  EXPECT_EQ(run->console.cursor_row, 2);
}

TEST(InputLine, PromptIsWrittenWithoutTheFittingRule) {
  // From column 60 a 30-character prompt wraps character by character.
  auto run = std::make_unique<PromptRun>();
  run->console.cursor_column = 60;
  run->host.push_key(enter);
  run->input("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", true, true);
  // Columns 60 to 80 take 21 characters, A to U. The other nine go to row 2, which leaves the
  // cursor in column 10.
  EXPECT_TRUE(shows_text(run->screen, 1, 60, "ABCDEFGHIJKLMNOPQRSTU"));
  EXPECT_TRUE(shows_text(run->screen, 2, 1, "VWXYZ0123"));
  EXPECT_EQ(run->console.cursor_row, 2);
  EXPECT_EQ(run->console.cursor_column, 10);
}

TEST(InputLine, RedoFromStartThenThePromptAgain) {
  auto run = std::make_unique<PromptRun>();
  // Unquoted, a,b is two items for one target and is refused; in quotes the comma belongs to the
  // text.
  push(run->host, text("a,b") + enter + text("\"a,b\"") + enter);
  EXPECT_EQ(run->input(long_prompt), "a,b");
  EXPECT_TRUE(shows_text(run->screen, 1, 1, std::string(long_prompt) + "a,b"));
  EXPECT_TRUE(shows_text(run->screen, 2, 1, std::string(80, ' ')));
  EXPECT_TRUE(shows_text(run->screen, 3, 1, "Redo from start"));
  EXPECT_TRUE(shows_text(run->screen, 4, 1, std::string(long_prompt) + "\"a,b\""));
  EXPECT_EQ(run->console.cursor_row, 5);
  EXPECT_EQ(run->console.cursor_column, 1);
}

TEST(InputLine, EveryFailingLineAsksAgain) {
  auto run = std::make_unique<PromptRun>();
  // The two refused lines fail for different reasons: text after a closing quote, and one item too
  // many.
  push(run->host, text("\"x\" y") + enter + text(",") + enter + text("ok") + enter);
  EXPECT_EQ(run->input("?"), "ok");
  // Two failures of three rows each, then the accepted line.
  EXPECT_EQ(run->console.cursor_row, 8);
  EXPECT_TRUE(shows_text(run->screen, 6, 1, "Redo from start"));
  EXPECT_TRUE(shows_text(run->screen, 7, 1, "?ok"));
}

TEST(InputLine, SeveralStringTargets) {
  auto run = std::make_unique<PromptRun>();
  // The first line has one item for two targets, so the call asks again and both targets are
  // filled from the second line.
  push(run->host, text("one") + enter + text("one, \"t,wo\"") + enter);
  InputRequest request;
  request.no_question_mark = true;
  TextString first, second;
  TextString* const targets[] = {&first, &second};
  input_line(run->console, run->keyboard, request, targets);
  EXPECT_EQ(first.view(), "one");
  EXPECT_EQ(second.view(), "t,wo");
}

TEST(InputLine, RedirectedInputIsReadLineByLine) {
  auto run = std::make_unique<PromptRun>();
  // This holds four lines: "hello", an empty one, "x,y" and "last". The final one has no line end
  // and must still be delivered.
  run->host.redirect_input("hello\r\n\r\nx,y\nlast");
  Keyboard keyboard(run->host, run->host);
  InputRequest request;
  request.prompt = TextString("? ");
  request.no_question_mark = true;
  TextString target;
  TextString* const targets[] = {&target};
  input_line(run->console, keyboard, request, targets);
  EXPECT_EQ(target.view(), "hello");
  EXPECT_TRUE(shows_text(run->screen, 1, 1, "? hello"));
  EXPECT_EQ(run->console.cursor_row, 2);
  EXPECT_EQ(run->console.cursor_column, 1);
  input_line(run->console, keyboard, request, targets);
  EXPECT_EQ(target.view(), "");  // CR LF ended one line, not two
  // "x,y" does not fit: Redo from start, and the next line is read.
  input_line(run->console, keyboard, request, targets);
  // The third call uses two lines. Row 3 shows the refused one, row 4 stays blank, row 5 has the
  // message and row 6 the repeated prompt with "last".
  EXPECT_EQ(target.view(), "last");
  EXPECT_TRUE(shows_text(run->screen, 3, 1, "? x,y"));
  EXPECT_TRUE(shows_text(run->screen, 5, 1, "Redo from start"));
  EXPECT_TRUE(shows_text(run->screen, 6, 1, "? last"));
  // With the input used up, a further call must end with an error instead of returning an empty
  // line.
  test::expect_program_end(ErrorCode::InputPastEndOfFile,
                           [&] { input_line(run->console, keyboard, request, targets); });
}

TEST(InputLine, RedirectedInputShowsControlBytesAsGlyphs) {
  auto run = std::make_unique<PromptRun>();
  // The literal is split after \x07 because the c that follows is a hex digit and would otherwise
  // join the escape. The length 7 counts the six text bytes and the line feed.
  run->host.redirect_input(
      std::string("a\tb\x07"
                  "c\x0C\n",
                  7));
  Keyboard keyboard(run->host, run->host);
  InputRequest request;
  TextString target;
  TextString* const targets[] = {&target};
  request.no_question_mark = true;
  input_line(run->console, keyboard, request, targets);
  EXPECT_EQ(target.view(),
            "a\tb\x07"
            "c\x0C");
  // Byte 7 must not ring the bell here. The tab likewise takes a single cell, and byte 0x0C leaves
  // the text before it on the picture.
  EXPECT_EQ(run->host.bell_count(), 0);
  EXPECT_TRUE(shows_text(run->screen, 1, 1,
                         "a\tb\x07"
                         "c\x0C"));
  EXPECT_EQ(run->console.cursor_row, 2);
}

}  // namespace
}  // namespace vtx
