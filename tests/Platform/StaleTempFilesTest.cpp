#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "Platform.Files.h"
#include "TestSupport.h"

using namespace vantora;

namespace {

class StaleTempFiles : public test::TVantoraTest {};

// Starts a save in a child process and kills it half-way, as a crash or kill -9 would.
std::filesystem::path KilledSave(const std::filesystem::path& ATarget) {
  // Only async-signal-safe calls in the child: the name is put together by hand.
  char name[4096];
  const std::string prefix = ATarget.string() + ".tmp";
  if (prefix.size() + 32 > sizeof name) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    size_t n = prefix.copy(name, prefix.size());
    char digits[16];
    int k = 0;
    for (pid_t p = ::getpid(); p > 0; p /= 10) digits[k++] = static_cast<char>('0' + p % 10);
    while (k > 0) name[n++] = digits[--k];
    name[n++] = '_';
    name[n++] = '0';
    name[n] = 0;
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) (void)!::write(fd, "{\"half\":", 8);
    ::raise(SIGKILL);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return prefix + std::to_string(child) + "_0";
}

}  // namespace

TEST_F(StaleTempFiles, NextWriteRemovesTemporaryFilesLeftByAKilledSave) {
  const auto data = Base() / "data";
  ASSERT_TRUE(ForceDirectories(data));
  const auto leftover = KilledSave(data / "candles_day.json");
  ASSERT_TRUE(std::filesystem::exists(leftover));

  // Files that only look alike, and the temporary file of a process still running, stay.
  const std::string parentTemp =
      "watch.json.tmp" + std::to_string(::getppid()) + "_4";  // the test runner's parent
  const std::string ownLeftover = "stock.json.tmp" + std::to_string(::getpid()) + "_999999";
  for (const std::string& name :
       {std::string("notes.tmp"), std::string("a.tmp12x_3"), std::string("b.json.tmp123"),
        std::string("c.json.tmp12_3.bak"), parentTemp, ownLeftover})
    WriteFileAtomic(data / name, "keep?");

  WriteFileAtomic(data / "stocks.json", "[]");
  EXPECT_FALSE(std::filesystem::exists(leftover));
  EXPECT_EQ(test::ListFiles(data),
            (std::vector<std::string>{"a.tmp12x_3", "b.json.tmp123", "c.json.tmp12_3.bak",
                                      "notes.tmp", "stocks.json", parentTemp}))
      << "our own leftover (not in flight) goes too";
  EXPECT_EQ(test::ReadText(data / "stocks.json"), "[]");
}
