// File helpers: every failure names the file and the system's reason, and a failed
// atomic write leaves the old file and no temporary file behind.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "Platform.Files.h"
#include "Platform.Types.h"
#include "TestSupport.h"

namespace vantora {
namespace {

namespace fs = std::filesystem;

class FilesTest : public test::TVantoraTest {
 protected:
  // Sorted names of a folder's entries, so a check that nothing but the target file is left does
  // not depend on directory order.
  std::vector<std::string> Names(const fs::path& AFolder) {
    std::vector<std::string> r;
    for (const auto& e : fs::directory_iterator(AFolder)) r.push_back(e.path().filename().string());
    std::sort(r.begin(), r.end());
    return r;
  }
};

TEST_F(FilesTest, AFailedAtomicWriteSaysWhyAndKeepsTheOldFile) {
  const fs::path file = Base() / "data" / "7.json";
  // Gives every case an old content that must survive the failed write.
  WriteFileAtomic(file, "old");
  struct Case {
    TFileWriteFault Fault;
    int Errno;
    std::string Want;
  } cases[] = {
      {TFileWriteFault::Write, ENOSPC,
       "Cannot write " + file.string() + ": No space left on device"},
      {TFileWriteFault::Write, EIO, "Cannot write " + file.string() + ": Input/output error"},
      {TFileWriteFault::Rename, EACCES, "Cannot replace " + file.string() + ": Permission denied"},
  };
  for (const auto& c : cases) {
    // The fault stays set for both calls below; each errno appears in the message as the system's
    // text for that error number.
    SetFileWriteFault(c.Fault, c.Errno);
    try {
      WriteFileAtomic(file, "new");
      ADD_FAILURE() << c.Want << ": no error raised";
    } catch (const EInOutError& E) {
      EXPECT_EQ(E.what(), c.Want);
    }
    std::string error;
    // The non-throwing form returns false and gives the same text as the exception.
    EXPECT_FALSE(TryWriteFileAtomic(file, "new", false, &error));
    EXPECT_EQ(error, c.Want);
    EXPECT_EQ(test::ReadText(file), "old") << c.Want;
    // Only the target remains, so no temporary file is left after either failure.
    EXPECT_EQ(Names(file.parent_path()), std::vector<std::string>{"7.json"}) << c.Want;
  }
  // With the fault cleared, the same path can be written again.
  SetFileWriteFault(TFileWriteFault::None);
  EXPECT_TRUE(TryWriteFileAtomic(file, "new"));
  EXPECT_EQ(test::ReadText(file), "new");
}

// Text written in pieces of every size across several buffers arrives whole and in order;
// a writer dropped before Commit, or failing at Commit, leaves the old file and no
// temporary file.
TEST_F(FilesTest, TheStreamedWriterWritesWholeOrNothing) {
  const fs::path file = Base() / "data" / "candles.json";
  WriteFileAtomic(file, "old");
  std::string expected;
  const auto writeAll = [&](TAtomicFileWriter& AOut) {
    expected.clear();
    // Every seventh piece is 5000 bytes and the rest are 0 to 49 bytes (i % 50 is 0 at some steps,
    // giving empty pieces), so writes both fill buffers and cross their ends.
    for (int i = 0; i < 3000; ++i) {
      const std::string piece(static_cast<size_t>(i % 7 == 0 ? 5000 : i % 50), char('a' + i % 26));
      expected += piece;
      if (i % 2) {
        AOut.Write(piece);
      } else {
        // Room asks for 100 bytes more than the piece needs, but Advance counts only the bytes
        // copied, so the unused room must not reach the file.
        char* room = AOut.Room(piece.size() + 100);
        std::copy(piece.begin(), piece.end(), room);
        AOut.Advance(piece.size());
      }
    }
    // One piece of 5 MiB plus 3 bytes, far larger than any earlier piece.
    const std::string big((size_t(5) << 20) + 3, 'z');
    expected += big;
    AOut.Write(big);
    expected += "end";
    AOut.Write("end");
  };
  {
    // Dropped without Commit, the writer must discard everything it took.
    TAtomicFileWriter out(file);
    writeAll(out);
  }
  EXPECT_EQ(test::ReadText(file), "old");
  EXPECT_EQ(Names(file.parent_path()), std::vector<std::string>{"candles.json"});
  SetFileWriteFault(TFileWriteFault::Write, EIO);
  {
    // The write fault set above makes Commit throw; the writer is then destroyed without touching
    // the old file.
    TAtomicFileWriter out(file);
    writeAll(out);
    try {
      out.Commit();
      ADD_FAILURE() << "no error raised";
    } catch (const EInOutError& E) {
      EXPECT_EQ(E.what(), "Cannot write " + file.string() + ": Input/output error");
    }
  }
  SetFileWriteFault(TFileWriteFault::None);
  EXPECT_EQ(test::ReadText(file), "old");
  EXPECT_EQ(Names(file.parent_path()), std::vector<std::string>{"candles.json"});
  {
    TAtomicFileWriter out(file);
    writeAll(out);
    out.Commit();
  }
  // EXPECT_TRUE on the comparison prints no values on failure, which here would be megabytes of
  // text.
  EXPECT_TRUE(test::ReadText(file) == expected);
  EXPECT_EQ(Names(file.parent_path()), std::vector<std::string>{"candles.json"});
}

TEST_F(FilesTest, ReadAndFolderFailuresSayWhy) {
  const fs::path missing = Base() / "nothing.json";
  std::string text = "kept", error;
  // A failed read leaves the output text as it was and reports the system's text for the missing
  // file.
  EXPECT_FALSE(TryReadFileText(missing, text, &error));
  EXPECT_EQ(error, "Cannot read " + missing.string() + ": No such file or directory");
  EXPECT_EQ(text, "kept");
  try {
    // Reading a folder as a file throws the directory error instead of returning text.
    ReadFileText(Base());
    ADD_FAILURE() << "a folder was read as a file";
  } catch (const EInOutError& E) {
    EXPECT_EQ(E.what(), "Cannot read " + Base().string() + ": Is a directory");
  }

  // A plain file where a folder should be.
  const fs::path blocker = Base() / "blocked";
  std::ofstream(blocker) << "x";
  // ForceDirectories returns false because a plain file stands where the parent folder should be.
  EXPECT_FALSE(ForceDirectories(blocker / "sub", &error));
  EXPECT_EQ(error, "Cannot create folder " + (blocker / "sub").string() + ": Not a directory");
  // The atomic write fails while creating its folder and reports that step.
  EXPECT_FALSE(TryWriteFileAtomic(blocker / "sub" / "a.json", "x", false, &error));
  EXPECT_EQ(error, "Cannot create folder " + (blocker / "sub").string() + ": Not a directory");

  // Binary content comes back byte for byte.
  const std::string bytes("\xEF\xBB\xBF\0\xFFz", 6);
  WriteFileAtomic(Base() / "b.bin", bytes);
  EXPECT_EQ(ReadFileText(Base() / "b.bin"), bytes);
}

}  // namespace
}  // namespace vantora
