// What `cmake --install` puts under a prefix, and that removing the files
// its manifest lists leaves no file behind; the manual pages, desktop
// entries and AppStream description as their own checkers see them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/command.hpp"
#include "support/scratch_folder.hpp"

namespace vtx {
namespace {

namespace fs = std::filesystem;

// Checks the packaging by running the real tools as commands and comparing what they leave or
// print. The first test depends on its order: it installs into a scratch prefix, compares the
// files there, reads the manifest from the build folder, then uninstalls and looks at the prefix
// again. The other two work on the source folder and need no install: one holds the manual pages
// against the README, the other validates the desktop entries and the AppStream description.
const char* const programs[] = {"vortenix", "vortenix-auto", "vortenix-fill"};
const int icon_sizes[] = {16, 24, 32, 48, 64, 128, 256};

// Binary mode keeps the bytes of a PNG as they are. A file that can't be opened gives an empty
// string, so callers see it as missing text or a 0 x 0 picture.
std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Width and height from a PNG file's header, 0 x 0 when it is none.
std::pair<int, int> png_size(const fs::path& path) {
  const std::string bytes = read_text(path);
  // The height ends at byte 24, so a shorter file can't be read that far. The comparison starts at
  // 1 because the letters follow a first signature byte that is not text.
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
  // PNG numbers are four bytes, highest first: 0, 0, 1, 0 gives 256. The cast to unsigned char
  // matters for a size such as 128, whose byte would be negative where char is signed.
  const auto number = [&bytes](std::size_t at) {
    int value = 0;
    for (std::size_t i = 0; i < 4; ++i)
      value = value * 256 + static_cast<unsigned char>(bytes[at + i]);
    return value;
  };
  return {number(16), number(20)};
}

std::vector<std::string> files_under(const fs::path& root) {
  std::vector<std::string> files;
  // Throws when root does not exist, so the prefix folder itself has to outlast the uninstall for
  // the last comparison.
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_directory()) files.push_back(fs::relative(entry.path(), root).string());
  }
  return files;
}

TEST(Install, PutsEveryFileUnderThePrefixAndUninstallTakesThemAway) {
  const test::ScratchFolder scratch;
  const fs::path prefix = scratch.path() / "install_prefix";
  const test::CommandResult install =
      test::run_command("cmake --install " + test::shell_quoted(VORTENIX_BUILD_DIR) + " --prefix " +
                        test::shell_quoted(prefix.string()) + " 2>&1");
  // Everything below reads the prefix or the manifest, so a failed install ends the test here.
  ASSERT_EQ(install.status, 0) << install.output;

  // These seven files come once; the loop adds ten for each of the three programs (three files and
  // seven icons), 37 in all.
  std::set<std::string> expected = {
      "bin/vortenix-sim",
      "share/man/man1/vortenix-sim.1.gz",
      "share/metainfo/org.vortenix.vortenix.metainfo.xml",
      "share/doc/vortenix/copyright",
      "share/doc/vortenix/changelog.gz",
      "libexec/xscreensaver/vortenix-saver",
      "share/xscreensaver/config/vortenix-saver.xml",
  };
  for (const std::string program : programs) {
    expected.insert("bin/" + program);
    expected.insert("share/man/man6/" + program + ".6.gz");
    expected.insert("share/applications/" + program + ".desktop");
    for (const int size : icon_sizes) {
      const std::string icon = "share/icons/hicolor/" + std::to_string(size) + "x" +
                               std::to_string(size) + "/apps/" + program + ".png";
      expected.insert(icon);
      EXPECT_EQ(png_size(prefix / icon), std::make_pair(size, size)) << icon;
    }
  }
  const std::vector<std::string> installed = files_under(prefix);
  // The directory walk has no fixed order, hence the sets. Equality fails on an extra file as well
  // as on a missing one.
  EXPECT_EQ(std::set<std::string>(installed.begin(), installed.end()), expected);
  for (const char* name : {"vortenix", "vortenix-auto", "vortenix-fill", "vortenix-sim"}) {
    EXPECT_EQ(::access((prefix / "bin" / name).c_str(), X_OK), 0) << name;
  }
  // The installed simulator runs.
  const test::CommandResult run = test::run_command(
      test::shell_quoted((prefix / "bin/vortenix-sim").string()) + " vortenix-auto --frames 5");
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.output.starts_with("frames=5 ")) << run.output;

  std::ifstream manifest(fs::path(VORTENIX_BUILD_DIR) / "install_manifest.txt");
  ASSERT_TRUE(manifest.good());
  std::size_t listed = 0;
  for (std::string line; std::getline(manifest, line);) {
    if (line.empty()) continue;
    // A path elsewhere would mean the manifest belongs to another install. The slash keeps a
    // sibling folder whose name merely begins the same from passing.
    EXPECT_TRUE(line.starts_with(prefix.string() + "/")) << line;
    ++listed;
  }
  // Counts lines rather than distinct paths, so a file listed twice shows up here.
  EXPECT_EQ(listed, expected.size());
  // The README's removal takes every file away again.
  const std::string uninstall =
      "cmake -P " + test::shell_quoted(VORTENIX_BUILD_DIR "/uninstall.cmake") + " 2>&1";
  const test::CommandResult removal = test::run_command(uninstall);
  EXPECT_EQ(removal.status, 0) << removal.output;
  EXPECT_NE(removal.output.find("removed " + std::to_string(listed) + " of the " +
                                std::to_string(listed) + " installed files"),
            std::string::npos)
      << removal.output;
  // Only files count: empty folders may remain.
  EXPECT_EQ(files_under(prefix), std::vector<std::string>{});
  // Once more: nothing left to remove is no failure.
  EXPECT_EQ(test::run_command(uninstall).status, 0);
}

// The manual pages format without a warning, and each program's page
// lists every setting and every numbered exit status the README lists.
TEST(Install, ManualPagesFormatCleanlyAndNameEverySettingAndExitStatus) {
  const fs::path pages = fs::path(VORTENIX_SOURCE_DIR) / "docs/man";
  std::vector<std::string> settings;
  std::vector<std::string> statuses;  // the README's exit statuses that are numbers
  std::istringstream readme(read_text(fs::path(VORTENIX_SOURCE_DIR) / "README.md"));
  std::string section;
  for (std::string line; std::getline(readme, line);) {
    if (line.starts_with("## ")) section = line;
    // The name starts after the three characters before it and runs to the closing backquote: a
    // row for `VORTENIX_SPEED` has that quote at 17, giving 14 characters.
    if (line.starts_with("| `VORTENIX_")) settings.push_back(line.substr(3, line.find('`', 3) - 3));
    if (section == "## Exit status" && line.starts_with("- ") && line.size() > 2 &&
        std::isdigit(static_cast<unsigned char>(line[2]))) {
      // Takes the text up to the next space, so an item starting "- 128 + n" gives "128".
      statuses.push_back(line.substr(2, line.find(' ', 2) - 2));
    }
  }
  // With an empty list the loops below would pass without checking anything.
  ASSERT_FALSE(settings.empty());
  ASSERT_FALSE(statuses.empty());
  for (const std::string page :
       {"vortenix.6", "vortenix-auto.6", "vortenix-fill.6", "vortenix-sim.1"}) {
    const std::string path = test::shell_quoted((pages / page).string());
    // -z drops the formatted page, so whatever is printed is a complaint; warnings need not change
    // the exit status, which is why the output is compared too.
    const test::CommandResult groff = test::run_command("groff -man -ww -z " + path + " 2>&1");
    EXPECT_EQ(groff.status, 0) << page;
    EXPECT_EQ(groff.output, "") << page;
    // The order of the redirections matters: errors go to the captured output first, and only then
    // is the page itself discarded. The other way round would lose both.
    const test::CommandResult man = test::run_command(
        "LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l " + path + " 2>&1 >/dev/null");
    EXPECT_EQ(man.status, 0) << page;
    EXPECT_EQ(man.output, "") << page;
    if (page.ends_with(".6")) {
      const std::string text = read_text(pages / page);
      for (const std::string& setting : settings) {
        // The line break after the name stops a setting from matching as the start of a longer
        // one.
        EXPECT_NE(text.find(".B " + setting + "\n"), std::string::npos) << page << ": " << setting;
      }
      for (const std::string& status : statuses) {
        // A plain number, or a sum such as 128 + n.
        const bool listed = text.find(".B " + status + "\n") != std::string::npos ||
                            text.find(".BI " + status + "+ ") != std::string::npos;
        EXPECT_TRUE(listed) << page << ": " << status;
      }
      // The page source writes each hyphen of an option as a backslash and a minus, and the
      // backslash is doubled again for C++.
      for (const char* option : {"\\-\\-demo\n", "\\-window\\-id", "\\-root\n", "\\-\\-help\n",
                                 "\\-\\-version\n", ".SH SCREENSAVER\n"}) {
        EXPECT_NE(text.find(option), std::string::npos) << page << ": " << option;
      }
    }
  }
}

TEST(Install, DesktopEntriesAndTheAppStreamDescriptionValidate) {
  const fs::path data = fs::path(VORTENIX_SOURCE_DIR) / "data";
  for (const std::string program : programs) {
    const fs::path entry = data / (program + ".desktop");
    const test::CommandResult check =
        test::run_command("desktop-file-validate " + test::shell_quoted(entry.string()) + " 2>&1");
    EXPECT_EQ(check.status, 0) << program;
    EXPECT_EQ(check.output, "") << program;
    const std::string text = read_text(entry);
    for (const std::string& line :
         {"Exec=" + program, "Icon=" + program, std::string("Terminal=false")}) {
      // Matching the whole line keeps "Exec=vortenix" from being found in "Exec=vortenix-auto" or
      // "TryExec=vortenix".
      EXPECT_NE(text.find("\n" + line + "\n"), std::string::npos) << program << ": " << line;
    }
  }
  const test::CommandResult check = test::run_command(
      "appstreamcli validate --no-net --pedantic " +
      test::shell_quoted((data / "org.vortenix.vortenix.metainfo.xml").string()) + " 2>&1");
  EXPECT_EQ(check.status, 0) << check.output;
}

}  // namespace
}  // namespace vtx
