// End to end: the real executable under a pseudo-terminal, and without any
// terminal through pipes. These tests look at the console only up to the
// size line, whatever the later phases print.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/listing_generator.h"
#include "tests/pty_session.h"
#include "tests/reflow_screen.h"
#include "tests/shown_bytes.h"
#include "tests/temp_dir.h"

namespace listvars {
namespace {

const std::string kLine1 =
    "Introduisez le nom du fichier .TXT \xC3\xA0 traiter ou <enter> pour "
    "quitter";
const std::string kLine3 =
    "disque:\\repertoire\\sous-repertoire\\nom_fichier (sans extension) : ";
const std::string kPrompt = kLine1 + "\r\n\r\n" + kLine3;
const std::string kClosing = "fin ... <enter> pour quitter";
const std::string kNotFound =
    "Fichier non-trouv\xC3\xA9 :inexistant ou mal orthographi\xC3\xA9. ";

std::string describeStatus(int status) {
  if (status == -1) return "still running at the deadline";
  if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  return "status " + std::to_string(status);
}

std::string exitedWith(int code) { return "exit " + std::to_string(code); }

// The end of the prompt as a terminal `columns` wide receives it: the
// console breaks rows itself, so only the prompt's last row arrives whole.
std::string promptEnd(int columns) {
  return layOutLines({kLine3}, columns).back();
}

void expectModesRestored(const PtySession& session) {
  std::string difference;
  EXPECT_TRUE(
      sameModes(session.modesAtStart(), session.currentModes(), &difference))
      << "the terminal's " << difference << " changed";
}

// Presses the key that ends the final wait, and expects the program to
// end with `status` and the terminal as it was at start.
void endRun(PtySession& session, int status) {
  session.send("x");
  EXPECT_EQ(describeStatus(session.waitForExit()), exitedWith(status));
  expectModesRestored(session);
}

TEST(TerminalTest, ShowsThePromptAndEndsOnEnterAlone) {
  TempDir dir;
  PtySession session({80, 24, dir.path()});
  ASSERT_TRUE(session.started());
  ASSERT_TRUE(session.waitFor(kLine3)) << shownBytes(session.output());
  EXPECT_EQ(session.output(), kPrompt);

  // While it runs, the terminal is raw: the program sees every key and
  // does its own echo.
  const termios raw = session.currentModes();
  EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  EXPECT_EQ(raw.c_iflag & (ICRNL | IXON), 0u);
  EXPECT_EQ(raw.c_oflag & OPOST, 0u);
  EXPECT_EQ(raw.c_cc[VMIN], 1);
  EXPECT_EQ(raw.c_cc[VTIME], 0);

  session.send("\r");
  ASSERT_TRUE(session.waitFor(kClosing + "\r\n"))
      << shownBytes(session.output());
  EXPECT_EQ(session.output(), kPrompt + "\r\n" + kClosing + "\r\n");

  endRun(session, 0);
  EXPECT_EQ(session.output(), kPrompt + "\r\n" + kClosing + "\r\n");
}

TEST(TerminalTest, AnyKeyEndsTheFinalWait) {
  const char* const kKeys[] = {
      "x",         "\r",     "\x03", "\x1a",     "\x1c", "\x1b[A",
      "\x1b[1;5C", "\x1bOP", "\x1b", "\xC3\xA9", " ",
  };
  for (const char* key : kKeys) {
    TempDir dir;
    PtySession session({80, 24, dir.path()});
    ASSERT_TRUE(session.waitFor(kLine3)) << shownBytes(key);
    session.send("\r");
    ASSERT_TRUE(session.waitFor(kClosing + "\r\n")) << shownBytes(key);
    session.send(key);
    EXPECT_EQ(describeStatus(session.waitForExit()), exitedWith(0))
        << shownBytes(key);
    expectModesRestored(session);
    // A whole escape sequence went with the key: nothing is left for the
    // shell.
    EXPECT_EQ(session.takeUnreadInput(), "") << shownBytes(key);
  }
}

TEST(TerminalTest, KeysTypedAheadCountAndTheRestIsDropped) {
  TempDir dir;
  PtySession session({80, 24, dir.path()});
  ASSERT_TRUE(session.waitFor(kLine3));
  session.send("\rxleak\r");
  EXPECT_EQ(describeStatus(session.waitForExit()), exitedWith(0));
  EXPECT_EQ(session.output(), kPrompt + "\r\n" + kClosing + "\r\n");
  expectModesRestored(session);
  EXPECT_EQ(session.takeUnreadInput(), "");
}

// Types `keys` at the prompt of a terminal `columns` wide, in a directory
// that holds the listing `file` (UTF-8 name, without .txt). Checks
// that the screen shows the prompt with `echoed` behind it and then the
// size line of the listing `shownName` (UTF-8).
TEST(TerminalTest, EchoesAndEditsTheTypedName) {
  const struct {
    int columns;
    std::string keys;
    std::string echoed;
    std::string file;
    std::string shownName;
  } kCases[] = {
      {80,
       "abX\x7f"
       "c\r",
       "abc", "abc", "abc"},
      {80,
       "\x7f\x7f"
       "ab\r",
       "ab", "ab", "ab"},
      // Cursor keys, function keys, Alt with a key and Ctrl+C, Ctrl+Z,
      // Ctrl+\ and Tab are ignored while typing.
      {80, "a\x1b[Ab\x1b[1;5C\x03\x1a\x1c\tc\x1bOP\x1b[15~\x1bqd\r", "abcd",
       "abcd", "abcd"},
      // The Linux console's F1 to F5.
      {80, "a\x1b[[Ab\x1b[[Ec\r", "abc", "abc", "abc"},
      // LF (Ctrl+J) is Enter too.
      {80, "ab\n", "ab", "ab", "ab"},
      {80, "caf\xC3\xA9\r", "caf\xC3\xA9", "caf\xC3\xA9", "caf\xC3\xA9"},
      {80, "  \"x, y\" z\r", "  \"x, y\" z", "x, y", "x, y"},
      {80, "ab , cd\r", "ab , cd", "ab", "ab"},
      // The prompt takes 66 columns. At 40 columns it leaves 14 on its
      // second row; at 70 columns, 4.
      {40, "abcdefghijklmnop\x7f\x7f\x7f\r", "abcdefghijklm", "abcdefghijklm",
       "abcdefghijklm"},
      {40, "abcdefghijklmnop\x7f\x7f\x7fZ\r", "abcdefghijklmZ",
       "abcdefghijklmZ", "abcdefghijklmZ"},
      {70, "abcdefgh\x7f\x7f\x7f\x7f\x7fXY\r", "abcXY", "abcXY", "abcXY"},
      {70, "abcd\x7f\x7f\x7f\x7f\x7f\x7fwxyz\r", "wxyz", "wxyz", "wxyz"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(shownBytes(c.keys) + " on " + std::to_string(c.columns) +
                 " columns");
    TempDir dir;
    writeBytes(dir.file(c.file + ".txt"), "hello");
    PtySession session({c.columns, 24, dir.path()});
    ASSERT_TRUE(session.waitFor(promptEnd(c.columns)));
    session.send(c.keys);
    const std::string sizeLine = c.shownName + ".txt = 5  bytes.";
    ASSERT_TRUE(session.waitFor(sizeLine + "\r\n"))
        << shownBytes(session.output());

    ReflowScreen screen(c.columns);
    screen.feed(session.output());
    EXPECT_EQ(screen.unknown(), "");
    EXPECT_EQ(screen.deferredWraps(), 0);
    const std::vector<std::string> expected =
        layOutLines({kLine1, "", kLine3 + c.echoed, sizeLine}, c.columns);
    std::vector<std::string> shown = screen.rows();
    ASSERT_GE(shown.size(), expected.size());
    shown.resize(expected.size());
    EXPECT_EQ(shown, expected);

    ASSERT_TRUE(session.waitFor(kClosing + "\r\n"));
    session.send("x");
    EXPECT_NE(session.waitForExit(), -1);
    expectModesRestored(session);
  }
}

// A name and Enter typed while the program was still starting, with the
// terminal in its line mode, which turned CR into LF.
TEST(TerminalTest, AcceptsANameTypedBeforeTheStart) {
  TempDir dir;
  writeBytes(dir.file("abc.txt"), "hello");
  PtySession session({80, 24, dir.path()});
  ASSERT_TRUE(session.started());
  // No wait for the prompt: what arrives now meets the line mode.
  session.send("abc\r");
  ASSERT_TRUE(session.waitFor("abc.txt = 5  bytes.\r\n"))
      << shownBytes(session.output());
  ASSERT_TRUE(session.waitFor(kClosing + "\r\n"));
  endRun(session, 0);
}

// A report that grows past the file size limit fails as on a full disk;
// the limit's signal does not end the program with the terminal raw.
TEST(TerminalTest, AReportPastTheFileSizeLimitEndsWithItsMessage) {
  TempDir dir;
  writeBytes(dir.file("big.txt"), generateListing(200 * 1024, 7));
  PtyOptions options{80, 24, dir.path()};
  options.fileSizeLimit = 20000;
  PtySession session(options);
  ASSERT_TRUE(session.waitFor(kLine3));
  session.send("big\r");
  ASSERT_TRUE(session.waitFor(" \r\nErreur :  61 \r\n \r\n" + kClosing))
      << shownBytes(session.output());
  endRun(session, 1);
}

// A terminal that sends CR LF for Enter: the LF does not end the final
// wait on its own.
TEST(TerminalTest, CarriageReturnAndLineFeedAreOneEnter) {
  TempDir dir;
  PtySession session({80, 24, dir.path()});
  ASSERT_TRUE(session.waitFor(kLine3));
  session.send("missing\r\n");
  ASSERT_TRUE(session.waitFor(kClosing + "\r\n"));
  EXPECT_EQ(session.waitForExit(300), -1) << "the final wait was skipped";
  session.send("\r\n");
  EXPECT_EQ(describeStatus(session.waitForExit()), exitedWith(1));
  expectModesRestored(session);
}

// A paste far larger than the terminal's buffer: the name, Enter, and
// 1,500 command lines. The terminal hands them over as the program reads;
// none may be left for the shell.
TEST(TerminalTest, APasteLargerThanTheTerminalBufferIsDroppedWhole) {
  TempDir dir;
  PtySession session({80, 24, dir.path()});
  ASSERT_TRUE(session.waitFor(kLine3));
  std::string paste = "missing\r";
  for (int i = 0; i < 1500; ++i) {
    paste += "echo pasted " + std::to_string(i) + "\r";
  }
  ASSERT_GT(paste.size(), 24000u);
  session.send(paste);
  EXPECT_EQ(describeStatus(session.waitForExit()), exitedWith(1));
  expectModesRestored(session);
  EXPECT_EQ(session.takeUnreadInput(), "");
}

TEST(TerminalTest, ErasesAcrossARowBoundaryWithCursorMoves) {
  TempDir dir;
  PtySession session({70, 24, dir.path()});
  ASSERT_TRUE(session.waitFor(promptEnd(70)));
  session.send("abcde\x7f\x7f\r");
  ASSERT_TRUE(session.waitFor(kClosing + "\r\n"))
      << shownBytes(session.output());
  // The row fills after "abcd" and is left at once. Erasing 'e' goes back
  // to column 1; erasing 'd' goes up a row to column 70 and back there
  // after the blank. Then the message for the missing abc.txt.
  EXPECT_EQ(shownBytes(session.output()),
            shownBytes(kPrompt + "abcd\r\ne" + "\x1b[1G \x1b[1G" +
                       "\x1b[1A\x1b[70G \x1b[70G" + "\r\n \r\n" + kNotFound +
                       "\r\n \r\n" + kClosing + "\r\n"));
  endRun(session, 1);
}

// Backspace blanks as many cells as the character took: two for a wide
// one, an emoji included.
TEST(TerminalTest, BackspaceOnTheSameRowAndWithNothingTyped) {
  const struct {
    std::string keys;
    std::string echo;
  } kCases[] = {
      {"\x7f"
       "ab\x08\r",
       "ab\x1b[68G \x1b[68G"},
      {"ab\xE4\xB8\x96\x7f\r", "ab\xE4\xB8\x96\x1b[69G  \x1b[69G"},
      {"ab\xF0\x9F\x9A\x80\x7f\r", "ab\xF0\x9F\x9A\x80\x1b[69G  \x1b[69G"},
      {"ab\xE2\x9C\x85\x7f\r", "ab\xE2\x9C\x85\x1b[69G  \x1b[69G"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(shownBytes(c.keys));
    TempDir dir;
    PtySession session({80, 24, dir.path()});
    ASSERT_TRUE(session.waitFor(kLine3));
    session.send(c.keys);
    ASSERT_TRUE(session.waitFor(kClosing + "\r\n"));
    EXPECT_EQ(shownBytes(session.output()),
              shownBytes(kPrompt + c.echo + "\r\n \r\n" + kNotFound +
                         "\r\n \r\n" + kClosing + "\r\n"));
    endRun(session, 1);
  }
}

TEST(TerminalTest, FollowsAWindowResize) {
  TempDir dir;
  PtySession session({80, 24, dir.path()});
  ASSERT_TRUE(session.waitFor(kLine3));
  session.resize(70, 24);
  session.send("abcde");
  EXPECT_TRUE(session.waitFor("abcd\r\ne")) << shownBytes(session.output());
  session.send("\r");
  ASSERT_TRUE(session.waitFor(kClosing + "\r\n"));
  endRun(session, 1);
}

// Every signal whose default action ends the process still ends it, by
// A window made narrower while a long name is typed: the terminal shows
// each line on more rows, and the program lays the field out again at
// once, so that the screen holds exactly the typed characters, and none
// once they are erased.
TEST(TerminalTest, LaysTheFieldOutAgainWhenTheWindowNarrows) {
  TempDir dir;
  PtySession session({40, 24, dir.path()});
  ASSERT_TRUE(session.waitFor(promptEnd(40)));
  const std::size_t promptBytes = session.output().size();
  session.send(std::string(50, 'Q'));
  ASSERT_TRUE(session.waitFor(std::string(36, 'Q')))
      << shownBytes(session.output());

  ReflowScreen screen(40);
  screen.feed(session.output());
  const std::size_t fed = session.output().size();
  screen.resize(20);
  session.resize(20, 24);
  ASSERT_TRUE(session.waitFor("\x1b[J")) << "no redraw before a key";
  session.send("ZZZZZ");
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(session.waitFor("Z"));
  ReflowScreen typed = screen;
  typed.feed(session.output().substr(fed));
  EXPECT_EQ(typed.unknown(), "");
  std::string shown;
  for (const std::string& row : typed.rows()) shown += row;
  EXPECT_NE(shown.find(std::string(50, 'Q') + "ZZZZZ"), std::string::npos)
      << shown;

  session.send(std::string(60, '\x7f') + "\r");
  ASSERT_TRUE(session.waitFor("fin ... ")) << shownBytes(session.output());
  screen.feed(session.output().substr(fed));
  EXPECT_EQ(screen.unknown(), "");

  ReflowScreen prompt(40);
  prompt.feed(session.output().substr(0, promptBytes));
  prompt.resize(20);
  const std::vector<std::string> expected = prompt.rows();
  std::vector<std::string> rows = screen.rows();
  for (const std::string& row : rows) {
    EXPECT_EQ(row.find_first_of("QZ"), std::string::npos) << row;
  }
  ASSERT_GE(rows.size(), expected.size());
  rows.resize(expected.size());
  EXPECT_EQ(rows, expected);

  endRun(session, 0);
}

// that signal, and the terminal gets its modes back first.
TEST(TerminalTest, RestoresTheTerminalOnSignals) {
  const int kSignals[] = {SIGTERM, SIGHUP,  SIGINT,    SIGQUIT,     SIGUSR1,
                          SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,     SIGPIPE,
                          SIGXCPU, SIGXFSZ, SIGSYS,    SIGRTMIN + 3};
  for (int signalNumber : kSignals) {
    for (bool duringTyping : {true, false}) {
      SCOPED_TRACE("signal " + std::to_string(signalNumber) +
                   (duringTyping ? " while typing" : " in the final wait"));
      TempDir dir;
      PtySession session({80, 24, dir.path()});
      ASSERT_TRUE(session.waitFor(kLine3));
      if (duringTyping) {
        session.send("ab");
        ASSERT_TRUE(session.waitFor("ab"));
      } else {
        session.send("\r");
        ASSERT_TRUE(session.waitFor(kClosing + "\r\n"));
      }
      session.sendSignal(signalNumber);
      EXPECT_EQ(describeStatus(session.waitForExit()),
                "signal " + std::to_string(signalNumber));
      expectModesRestored(session);
    }
  }
}

// The state letter of process `pid` in /proc ('T' when stopped), or '?'.
char processState(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  const std::string stat((std::istreambuf_iterator<char>(in)),
                         std::istreambuf_iterator<char>());
  const std::size_t nameEnd = stat.rfind(')');
  return nameEnd == std::string::npos || nameEnd + 2 >= stat.size()
             ? '?'
             : stat[nameEnd + 2];
}

// Polls `condition` every 10 ms until it holds or `timeoutMs` pass.
bool eventually(const std::function<bool()>& condition,
                int timeoutMs = kDeadlineMs) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

bool isRaw(const termios& modes) {
  return (modes.c_lflag & (ICANON | ECHO | ISIG)) == 0 &&
         (modes.c_iflag & ICRNL) == 0;
}

// Ctrl+Z as a shell's job control sends it: while stopped, the terminal is
// the shell's, in the modes it had; on continuing, the program takes it
// again and the name typed before and after ends with Enter as usual.
TEST(TerminalTest, GivesTheTerminalBackWhileSuspended) {
  TempDir dir;
  writeBytes(dir.file("abc.txt"), "hello");
  PtyOptions options{80, 24, dir.path()};
  options.asJob = true;
  PtySession session(options);
  ASSERT_TRUE(session.started());
  ASSERT_TRUE(session.waitFor(kLine3));
  session.send("ab");
  ASSERT_TRUE(session.waitFor("ab"));

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("suspend " + std::to_string(round + 1));
    session.sendSignal(SIGTSTP);
    ASSERT_TRUE(eventually([&] { return processState(session.pid()) == 'T'; }))
        << "state " << processState(session.pid());
    expectModesRestored(session);

    const std::size_t stopped = session.output().size();
    session.sendSignal(SIGCONT);
    EXPECT_TRUE(eventually([&] { return isRaw(session.currentModes()); }));
    // The shell writes over the screen while the program is stopped: the
    // prompt and the field come back on a row of their own.
    ASSERT_TRUE(session.waitFor(kLine3)) << shownBytes(session.output());
    ASSERT_TRUE(session.waitFor("ab")) << shownBytes(session.output());
    ReflowScreen screen(80);
    screen.feed(session.output().substr(stopped));
    EXPECT_EQ(screen.unknown(), "");
    EXPECT_EQ(screen.rows(), std::vector<std::string>{kLine3 + "ab"});
  }
  session.send("c\r");
  ASSERT_TRUE(session.waitFor("abc.txt = 5  bytes.\r\n"))
      << shownBytes(session.output());
  ASSERT_TRUE(session.waitFor(kClosing + "\r\n"));
  endRun(session, 0);
}

// Started in the background, the program stops when it takes the
// terminal, and goes on as usual once brought to the foreground.
TEST(TerminalTest, StartsInTheBackgroundAndGoesOnInTheForeground) {
  TempDir dir;
  writeBytes(dir.file("abc.txt"), "hello");
  PtyOptions options{80, 24, dir.path()};
  options.asJob = true;
  options.inBackground = true;
  PtySession session(options);
  ASSERT_TRUE(session.started());
  ASSERT_TRUE(eventually([&] { return processState(session.pid()) == 'T'; }))
      << "state " << processState(session.pid());
  expectModesRestored(session);

  session.bringToForeground();
  ASSERT_TRUE(session.waitFor(kLine3)) << shownBytes(session.output());
  EXPECT_TRUE(isRaw(session.currentModes()));
  session.send("abc\r");
  ASSERT_TRUE(session.waitFor("abc.txt = 5  bytes.\r\n"));
  ASSERT_TRUE(session.waitFor(kClosing + "\r\n"));
  endRun(session, 0);
}

// Without a shell to resume it, the system does not stop the program:
// it keeps the terminal raw and goes on.
TEST(TerminalTest, ASuspendThatDoesNotStopLeavesTheTerminalRaw) {
  TempDir dir;
  PtySession session({80, 24, dir.path()});
  ASSERT_TRUE(session.waitFor(kLine3));
  session.send("ab");
  ASSERT_TRUE(session.waitFor("ab"));
  session.sendSignal(SIGTSTP);
  // The signal is pending before the next key arrives, so it has been
  // handled by the time that key is echoed.
  session.send("c");
  ASSERT_TRUE(session.waitFor("abc"));
  EXPECT_TRUE(isRaw(session.currentModes()));
  session.send("\x7f\x7f\x7f\r");
  ASSERT_TRUE(session.waitFor(kClosing + "\r\n"));
  endRun(session, 0);
}

TEST(TerminalTest, EndsAtOnceWhenTheTerminalHangsUp) {
  // Started with SIGHUP ignored, the program sees the hang-up only in its
  // reads. A half-typed name must not be acted upon: abc.txt does not
  // exist, so opening it would end with status 1.
  const char* const kTypedBefore[] = {"", "abc", "\r"};
  for (const char* typed : kTypedBefore) {
    SCOPED_TRACE(shownBytes(typed));
    TempDir dir;
    PtyOptions options{80, 24, dir.path()};
    options.ignoreHangup = true;
    PtySession session(options);
    ASSERT_TRUE(session.waitFor(kLine3));
    session.send(typed);
    ASSERT_TRUE(session.waitFor(
        std::string(typed) == "\r" ? kClosing + "\r\n" : std::string(typed)));
    session.hangUp();
    EXPECT_EQ(describeStatus(session.waitForExit()), exitedWith(0));
  }
}

TEST(TerminalTest, StandardOutputGetsNothing) {
  TempDir dir;
  PtyOptions options{80, 24, dir.path()};
  options.captureStdout = true;
  PtySession session(options);
  ASSERT_TRUE(session.waitFor(kLine3));
  session.send("missing\r");
  ASSERT_TRUE(session.waitFor(kNotFound));
  ASSERT_TRUE(session.waitFor(kClosing + "\r\n"));
  endRun(session, 1);
  EXPECT_EQ(session.capturedStdout(), "");
}

TEST(TerminalTest, RestoresTheTerminalAfterAFatalFault) {
  // A stand-in program runs the same console and dialogue and injects the
  // fault; see tests/fault_probe.cc.
  const struct {
    const char* fault;
    const char* phase;
    std::string ending;
  } kCases[] = {
      {"fatal-number", "typing", exitedWith(255)},
      {"exit", "typing", exitedWith(255)},
      {"exit", "wait", exitedWith(255)},
      {"exception", "typing", "signal " + std::to_string(SIGABRT)},
      {"exception", "wait", "signal " + std::to_string(SIGABRT)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.fault) + " while " + c.phase);
    TempDir dir;
    PtyOptions options{80, 24, dir.path()};
    options.command = {LISTVARS_FAULT_PROBE, c.fault, c.phase};
    PtySession session(options);
    ASSERT_TRUE(session.waitFor(kLine3));
    const bool typing = std::string(c.phase) == "typing";
    session.send(typing ? "ab\r" : "\r");
    if (!typing) {
      ASSERT_TRUE(session.waitFor(kClosing + "\r\n"));
    }
    EXPECT_EQ(describeStatus(session.waitForExit()), c.ending);
    expectModesRestored(session);
    if (std::string(c.fault) == "fatal-number") {
      // A fatal number skips the message and the final wait.
      EXPECT_EQ(session.output(), kPrompt + "ab\r\n");
    }
  }
}

// The number of times that process `pid` has given up the processor of
// its own accord (to wait for input, or to sleep) so far; -1 when it
// cannot be read.
long voluntarySwitches(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  const std::string kField = "voluntary_ctxt_switches:";
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(kField, 0) == 0)
      return std::stol(line.substr(kField.size()));
  }
  return -1;
}

TEST(TerminalTest, SleepsWhileWaitingAndEndsOnAHangUp) {
  // With SIGHUP at its default the hang-up's signal ends the program; with
  // SIGHUP ignored (nohup) its reads see the terminal gone.
  const struct {
    bool inFinalWait;
    bool ignoreHangup;
    std::string ending;
  } kCases[] = {
      {false, false, "signal " + std::to_string(SIGHUP)},
      {false, true, exitedWith(0)},
      {true, false, "signal " + std::to_string(SIGHUP)},
      {true, true, exitedWith(0)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.inFinalWait ? "final wait" : "typing") +
                 (c.ignoreHangup ? ", SIGHUP ignored" : ""));
    TempDir dir;
    PtyOptions options{80, 24, dir.path()};
    options.ignoreHangup = c.ignoreHangup;
    PtySession session(options);
    ASSERT_TRUE(session.waitFor(kLine3));
    session.send(c.inFinalWait ? "\r" : "ab");
    ASSERT_TRUE(session.waitFor(c.inFinalWait ? kClosing + "\r\n" : "ab"));

    // Waiting for a key, the program sleeps in one read until something
    // comes: it never wakes by itself, however busy the machine is. A
    // loop that polled would wake every few milliseconds.
    ASSERT_TRUE(eventually([&] { return processState(session.pid()) == 'S'; }));
    const long before = voluntarySwitches(session.pid());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const long after = voluntarySwitches(session.pid());
    ASSERT_GE(before, 0);
    EXPECT_EQ(after, before) << "times the waiting program woke";

    // Nothing else wakes it: it ends on the hang-up, in the way the case
    // says.
    session.hangUp();
    EXPECT_EQ(describeStatus(session.waitForExit()), c.ending);
  }
}

TEST(TerminalTest, ThousandsOfKeysTypedAhead) {
  TempDir dir;
  writeBytes(dir.file("abQ.txt"), "hello");
  PtySession session({80, 24, dir.path()});
  ASSERT_TRUE(session.waitFor(kLine3));

  // A paste of thousands of keys: typing and erasing, cursor keys and
  // Ctrl keys, then the last letter of the name, which nothing else
  // echoes. Its echo shows that every key before it was taken.
  std::string typing = "ab";
  for (int i = 0; i < 2000; ++i) typing += "z\x7f";
  for (int i = 0; i < 300; ++i) typing += "\x1b[A\x1b[1;5C\x03";
  typing += "Q";
  session.send(typing);
  ASSERT_TRUE(session.waitFor("Q")) << shownBytes(session.output());

  // Enter, a key for the final wait before it begins, and a thousand keys
  // more, all in the terminal's queue at once: the key ends the wait and
  // the rest is dropped, so none of it reaches the shell. (The terminal
  // takes about 2 KB in one write; what came later would not have been
  // typed ahead.)
  std::string ahead = "\rk";
  for (int i = 0; i < 199; ++i) ahead += "junk\r";
  session.send(ahead);
  EXPECT_EQ(describeStatus(session.waitForExit()), exitedWith(0));
  expectModesRestored(session);
  EXPECT_EQ(session.takeUnreadInput(), "");

  const std::string sizeLine = "abQ.txt = 5  bytes.";
  ReflowScreen screen(80);
  screen.feed(session.output());
  EXPECT_EQ(screen.unknown(), "");
  const std::vector<std::string> expected =
      layOutLines({kLine1, "", kLine3 + "abQ", sizeLine}, 80);
  std::vector<std::string> shown = screen.rows();
  ASSERT_GE(shown.size(), expected.size());
  shown.resize(expected.size());
  EXPECT_EQ(shown, expected);
  // Nothing typed ahead was echoed after the closing line.
  const std::string ending = kClosing + "\r\n";
  const std::string& output = session.output();
  ASSERT_GE(output.size(), ending.size());
  EXPECT_EQ(output.substr(output.size() - ending.size()), ending);
}

// Typed lines longer than kMaxTypedChars (10,000 characters): the leading
// spaces bring the name's end to the limit, so that the field shows where
// the line was cut. Only the listing of the kept name exists.
const struct {
  int spaces;
  std::string typed;  // after the spaces, UTF-8
  std::string file;   // the listing's name, UTF-8, without .txt
  std::string kept;   // the name that was kept, UTF-8
} kLongLines[] = {
    {9997, "abcd", "abc", "abc"},    // the 10,001st character is dropped
    {9996, "abcd", "abcd", "abcd"},  // 10,000 characters are all kept
    // Characters count, not bytes.
    {9996, "caf\xC3\xA9x", "caf\xC3\xA9", "caf\xC3\xA9"},
    {9999, "abcdefgh", "a", "a"},
};

TEST(TerminalTest, KeepsTheFirst10000TypedCharacters) {
  for (const auto& c : kLongLines) {
    SCOPED_TRACE(std::to_string(c.spaces) + " spaces and " + c.typed);
    TempDir dir;
    writeBytes(dir.file(c.file + ".txt"), "hello");
    PtySession session({80, 24, dir.path()});
    ASSERT_TRUE(session.waitFor(kLine3));
    session.send(std::string(static_cast<std::size_t>(c.spaces), ' ') +
                 c.typed + "\r");
    const std::string sizeLine = c.kept + ".txt = 5  bytes.";
    const std::string& output = session.output();
    ASSERT_TRUE(session.waitFor(sizeLine + "\r\n")) << shownBytes(output.substr(
        output.size() - std::min<std::size_t>(output.size(), 200)));

    // The echo holds the kept characters and nothing more; the rows it
    // filled were ended by the console.
    std::string echo = output.substr(kPrompt.size());
    echo.resize(echo.find(sizeLine));
    std::string joined;
    for (std::size_t at = 0; at < echo.size(); ++at) {
      if (echo.compare(at, 2, "\r\n") == 0) {
        ++at;
      } else {
        joined += echo[at];
      }
    }
    EXPECT_EQ(joined,
              std::string(static_cast<std::size_t>(c.spaces), ' ') + c.kept);

    ASSERT_TRUE(session.waitFor(kClosing + "\r\n"));
    endRun(session, 0);
  }
}

const std::string kPlainPrompt = kLine1 + "\n\n" + kLine3;

TEST(NoTerminalTest, ReadsStandardInputAndWritesStandardOutput) {
  const std::string kMissing =
      kPlainPrompt + "\n \n" + kNotFound + "\n \n" + kClosing + "\n";
  const std::string kEmpty = kPlainPrompt + "\n" + kClosing + "\n";
  const struct {
    std::string input;
    std::string output;
    int exitStatus;
    std::string unread;
  } kCases[] = {
      {"missing\n\n", kMissing, 1, ""},
      {"missing\r\nxREST", kMissing, 1, "REST"},
      {"  missing , other\n", kMissing, 1, ""},
      {"missing", kMissing, 1, ""},
      {"\n\n", kEmpty, 0, ""},
      {"", kEmpty, 0, ""},
      {" ,missing\n\nMORE\n", kEmpty, 0, "MORE\n"},
  };
  for (const auto& c : kCases) {
    TempDir dir;
    const PipeRun run = runWithoutTerminal(c.input, dir.path());
    EXPECT_EQ(run.output, c.output) << shownBytes(c.input);
    EXPECT_EQ(describeStatus(run.status), exitedWith(c.exitStatus))
        << shownBytes(c.input);
    EXPECT_EQ(run.unread, c.unread) << shownBytes(c.input);
  }
}

// Standard input may bring the name in UTF-8 or, byte by byte, in
// Windows-1252, and Windows tools write UTF-8 or UTF-16 with a byte-order
// mark; every way, the file opened is the one with the UTF-8 name.
TEST(NoTerminalTest, OpensTheListingNamedInUtf8OrWindows1252OrUtf16) {
  using namespace std::string_literals;
  const std::string kInputs[] = {
      "caf\xC3\xA9\n\n",
      "caf\xE9\n\n",
      "\xEF\xBB\xBF"
      "caf\xC3\xA9\r\n\r\n",
      "\xFF\xFE"
      "c\0a\0f\0\xE9\0\r\0\n\0\r\0\n\0"s,
      "\xFE\xFF\0c\0a\0f\0\xE9\0\r\0\n\0\r\0\n"s,
  };
  for (const std::string& input : kInputs) {
    TempDir dir;
    writeBytes(dir.file("caf\xC3\xA9.txt"), "hello");
    writeBytes(dir.file("caf\xE9.txt"), "raw bytes");
    const PipeRun run = runWithoutTerminal(input, dir.path());
    EXPECT_EQ(run.output.substr(0, kPlainPrompt.size() + 23),
              kPlainPrompt + "\ncaf\xC3\xA9.txt = 5  bytes.\n")
        << shownBytes(input);
    EXPECT_EQ(describeStatus(run.status), exitedWith(0)) << shownBytes(input);
  }
}

// Types `name` (UTF-8) in a terminal or through a pipe in `directory`, and
// ends the final wait.
PipeRun typeName(bool inTerminal, const std::string& name,
                 const std::string& directory) {
  if (!inTerminal) return runWithoutTerminal(name + "\n\n", directory);
  PipeRun run;
  PtySession session({80, 24, directory});
  if (session.waitFor(kLine3)) {
    session.send(name + "\r");
    if (session.waitFor(kClosing + "\r\n")) session.send("x");
  }
  run.status = session.waitForExit();
  run.output = session.output();
  return run;
}

// Every name in `directory` with the bytes of its file.
std::vector<std::pair<std::string, std::string>> filesIn(
    const std::string& directory) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    files.emplace_back(entry.path().filename().string(),
                       readBytes(entry.path().string()));
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(NamesTest, AnAccentedNameOpensAndWritesUtf8Names) {
  for (bool inTerminal : {true, false}) {
    SCOPED_TRACE(inTerminal ? "in a terminal" : "through pipes");
    TempDir dir;
    writeBytes(dir.file("caf\xC3\xA9.txt"), "hello");
    const PipeRun run = typeName(inTerminal, "caf\xC3\xA9", dir.path());
    EXPECT_EQ(describeStatus(run.status), exitedWith(0))
        << shownBytes(run.output);
    EXPECT_NE(run.output.find("caf\xC3\xA9.txt = 5  bytes."), std::string::npos)
        << shownBytes(run.output);
    // The report has the UTF-8 name; its text stays Windows-1252.
    const std::string report =
        readBytes(dir.file("caf\xC3\xA9-Liste Variables.txt"));
    EXPECT_EQ(report.substr(0, 10), "caf\xE9.txt\r\n") << shownBytes(report);
    const std::vector<std::string> names = {"caf\xC3\xA9-Liste Variables.txt",
                                            "caf\xC3\xA9.txt"};
    std::vector<std::string> found;
    for (const auto& file : filesIn(dir.path())) found.push_back(file.first);
    EXPECT_EQ(found, names);
  }
}

// Windows-1252 has no L with a stroke and no z with an acute accent: the
// name is refused, and neither a look-alike nor a "?" name is opened.
TEST(NamesTest, ANameOutsideTheCodePageIsRefusedBeforeAnyFile) {
  for (bool inTerminal : {true, false}) {
    SCOPED_TRACE(inTerminal ? "in a terminal" : "through pipes");
    TempDir dir;
    for (const char* name : {"Lodz.txt",
                             "L\xC3\xB3"
                             "dz.txt",
                             "?\xC3\xB3"
                             "d?.txt"}) {
      writeBytes(dir.file(name), "hello");
    }
    const auto before = filesIn(dir.path());
    const PipeRun run = typeName(inTerminal,
                                 "\xC5\x81\xC3\xB3"
                                 "d\xC5\xBA",
                                 dir.path());
    EXPECT_EQ(describeStatus(run.status), exitedWith(1));
    EXPECT_NE(run.output.find("Erreur :  64 "), std::string::npos)
        << shownBytes(run.output);
    EXPECT_EQ(run.output.find("bytes."), std::string::npos)
        << shownBytes(run.output);
    EXPECT_EQ(filesIn(dir.path()), before);
  }
}

TEST(NoTerminalTest, SurvivesAReaderThatGoesAway) {
  TempDir dir;
  const PipeRun run = runWithoutTerminal("missing\n\n", dir.path(), true);
  EXPECT_EQ(describeStatus(run.status), exitedWith(1));
}

TEST(NoTerminalTest, KeepsTheFirst10000TypedCharacters) {
  for (const auto& c : kLongLines) {
    SCOPED_TRACE(std::to_string(c.spaces) + " spaces and " + c.typed);
    TempDir dir;
    writeBytes(dir.file(c.file + ".txt"), "hello");
    const PipeRun run = runWithoutTerminal(
        std::string(static_cast<std::size_t>(c.spaces), ' ') + c.typed + "\n\n",
        dir.path());
    const std::string expected =
        kPlainPrompt + "\n" + c.kept + ".txt = 5  bytes.\n";
    EXPECT_EQ(run.output.substr(0, expected.size()), expected);
    EXPECT_EQ(describeStatus(run.status), exitedWith(0));
  }
}

}  // namespace
}  // namespace listvars
