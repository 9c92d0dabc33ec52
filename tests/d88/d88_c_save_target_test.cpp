// What a save does to what stands at its name: a file is replaced keeping
// its owner and mode, a link is replaced and not followed, a hard link
// becomes a file of its own, anything else is refused and left as it was;
// a temporary file that another process left is never in the way, and an
// image whose file was cut under it does not replace anything.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "d88/d88.h"
#include "d88_c_write_fixture.h"
#include "d88_image_fixture.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#endif
// makedev: in a header of its own on glibc and musl (the browser's build).
#if defined(__has_include)
#if __has_include(<sys/sysmacros.h>)
#include <sys/sysmacros.h>
#endif
#endif

namespace d88 {
namespace test {
namespace {

namespace fs = std::filesystem;
using d88test::ReadFile;
using d88test::WriteFile;

const Bytes Old = {'o', 'l', 'd'};

// An image of one disk and its bytes.
struct Saving {
  Saving() : image(d88_new()) {
    EXPECT_EQ(d88_add_disk(image, "S", 0, 0), 0);
    bytes = Saved(image);
  }
  ~Saving() { d88_close(image); }
  d88_image* image;
  Bytes bytes;
};

// The regular files in `dir` with what they hold.
std::map<std::string, Bytes> Files(const fs::path& dir) {
  std::map<std::string, Bytes> files;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.is_regular_file() && !entry.is_symlink())
      files[entry.path().filename().u8string()] =
          ReadFile(entry.path()).value();
  return files;
}

TEST(D88CSaveTarget, TemporaryFilesLeftByOthersAreNotInTheWay) {
  Saving saving;
  TempDir dir;
  const fs::path out = dir / "out.d88";
  ASSERT_TRUE(WriteFile(out, Old));
  // Every name that a save took before this one, each another's file.
  const Bytes stale = {'s', 't', 'a', 'l', 'e'};
  ASSERT_TRUE(WriteFile(dir / "out.d88.d88-tmp", stale));
  for (int i = 1; i < 32; ++i)
    ASSERT_TRUE(
        WriteFile(dir / ("out.d88.d88-tmp." + std::to_string(i)), stale));
  std::map<std::string, Bytes> expected = Files(dir.path());
  ASSERT_EQ(d88_save(saving.image, out.u8string().c_str()), 1);
  expected["out.d88"] = saving.bytes;
  EXPECT_EQ(Files(dir.path()), expected);
  EXPECT_EQ(dir.List().size(), 33u);
}

TEST(D88CSaveTarget, ImageCutUnderTheSaveReplacesNothing) {
  TempDir dir;
  ImageBuilder two;
  two.AddDisk(DiskWithTracks({0, 1, 2}, 1));
  two.AddDisk(DiskWithTracks({0, 3}, 2));
  const Bytes bytes = two.Build();
  const fs::path source = dir / "source.d88";
  const fs::path out = dir / "out.d88";
  ASSERT_TRUE(WriteFile(source, bytes));
  ASSERT_TRUE(WriteFile(out, Old));
  d88_image* image = d88_open(source.u8string().c_str());
  ASSERT_NE(image, nullptr);
  // Where the system lets no one cut a file that is open, as Windows may
  // not, there is nothing to try.
  std::error_code cut;
  fs::resize_file(source, bytes.size() / 2, cut);
  if (cut) {
    d88_close(image);
    GTEST_SKIP() << "an open file cannot be cut here: " << cut.message();
  }
  EXPECT_EQ(d88_save(image, out.u8string().c_str()), 0);
  EXPECT_EQ(d88_error(image), D88_ERR_IO);
  EXPECT_EQ(ReadFile(out).value(), Old);
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"out.d88", "source.d88"}));
  d88_close(image);
}

#ifndef _WIN32

// The mode of a new file: 0666 less the umask.
mode_t DefaultMode() {
  // As the file system gives it to a file made with 0666: under the umask
  // on a system's own, whatever the browser's keeps.
  TempDir dir;
  const fs::path probe = dir / "probe";
  const int file = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
  struct stat made = {};
  const bool ok = file >= 0 && fstat(file, &made) == 0;
  if (file >= 0) close(file);
  return ok ? made.st_mode & 07777 : 0;
}

// What stands at a save's name, `out` in a folder of its own, and what
// the save does there.
struct Target {
  const char* what;
  // Makes it; false where it cannot be made here (the case is skipped).
  bool (*make)(const fs::path& out);
  int refused;  // the errno of the refused save, or 0 where it replaces
  mode_t mode;  // the saved file's mode; 0 for the default
};

bool Plain(const fs::path& out, mode_t mode) {
  return WriteFile(out, Old) && chmod(out.c_str(), mode) == 0;
}

const Target Targets[] = {
    {"nothing", [](const fs::path&) { return true; }, 0, 0},
    {"file of mode 0600", [](const fs::path& out) { return Plain(out, 0600); },
     0, 0600},
    {"file of mode 0640", [](const fs::path& out) { return Plain(out, 0640); },
     0, 0640},
    {"read-only file", [](const fs::path& out) { return Plain(out, 0444); }, 0,
     0444},
    {"link to a file",
     [](const fs::path& out) {
       return Plain(out.parent_path() / "elsewhere", 0600) &&
              symlink("elsewhere", out.c_str()) == 0;
     },
     0, 0},
    {"dangling link",
     [](const fs::path& out) { return symlink("nowhere", out.c_str()) == 0; },
     0, 0},
    {"hard link",
     [](const fs::path& out) {
       return Plain(out, 0600) &&
              link(out.c_str(), (out.parent_path() / "other").c_str()) == 0;
     },
     0, 0600},
    {"pipe", [](const fs::path& out) { return mkfifo(out.c_str(), 0600) == 0; },
     EINVAL, 0},
    // That of /dev/full, which only the superuser may make.
    {"character device",
     [](const fs::path& out) {
       return mknod(out.c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0;
     },
     EINVAL, 0},
    {"folder",
     [](const fs::path& out) { return mkdir(out.c_str(), 0700) == 0; }, EISDIR,
     0},
    // The superuser writes in any folder.
    {"read-only folder",
     [](const fs::path& out) {
       return geteuid() != 0 && chmod(out.parent_path().c_str(), 0555) == 0;
     },
     EACCES, 0},
};

TEST(D88CSaveTarget, SaveKeepsWhatItReplacesOrRefusesIt) {
  Saving saving;
  for (const Target& target : Targets) {
    SCOPED_TRACE(target.what);
    TempDir dir;
    const fs::path out = dir / "out.d88";
    if (!target.make(out)) {
      chmod(dir.path().c_str(), 0700);
      std::printf("%s cannot be made here: not tried\n", target.what);
      continue;
    }
    struct stat before;
    const bool stood = lstat(out.c_str(), &before) == 0;
    std::vector<std::string> names = dir.List();
    std::map<std::string, Bytes> files = Files(dir.path());
    errno = 0;
    const int saved = d88_save(saving.image, out.c_str());
    const int why = errno;
    chmod(dir.path().c_str(), 0700);
    if (target.refused != 0) {
      EXPECT_EQ(saved, 0);
      EXPECT_EQ(d88_error(saving.image), D88_ERR_IO);
      EXPECT_EQ(why, target.refused);
      struct stat after;
      EXPECT_EQ(lstat(out.c_str(), &after) == 0, stood);
      if (stood) {
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
      }
    } else {
      ASSERT_EQ(saved, 1) << std::strerror(why);
      if (!stood) names.insert(names.begin(), "out.d88");
      files["out.d88"] = saving.bytes;
      struct stat after;
      ASSERT_EQ(lstat(out.c_str(), &after), 0);
      EXPECT_TRUE(S_ISREG(after.st_mode));
      EXPECT_EQ(after.st_mode & 07777,
                target.mode != 0 ? target.mode : DefaultMode());
      // A file of its own: one name, and never the old file's.
      EXPECT_EQ(after.st_nlink, 1u);
      if (stood) {
        EXPECT_NE(after.st_ino, before.st_ino);
      }
    }
    // Nothing else changed, and no temporary file is left.
    EXPECT_EQ(dir.List(), names);
    EXPECT_EQ(Files(dir.path()), files);
  }
}

// Where the process may give the file away, the new one has the old one's
// owner and group; elsewhere it is the process's own.
TEST(D88CSaveTarget, ReplacedFileKeepsItsOwner) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the browser's file system keeps no owner that is set";
#endif
  Saving saving;
  TempDir dir;
  const fs::path out = dir / "out.d88";
  ASSERT_TRUE(WriteFile(out, Old));
  const bool root = geteuid() == 0;
  const uid_t owner = root ? 4321 : geteuid();
  const gid_t group = root ? 4322 : getegid();
  ASSERT_EQ(chown(out.c_str(), owner, group), 0);
  ASSERT_EQ(chmod(out.c_str(), 0640), 0);
  ASSERT_EQ(d88_save(saving.image, out.c_str()), 1);
  struct stat after;
  ASSERT_EQ(stat(out.c_str(), &after), 0);
  EXPECT_EQ(after.st_uid, owner);
  EXPECT_EQ(after.st_gid, group);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadFile(out).value(), saving.bytes);
}

#endif  // _WIN32

}  // namespace
}  // namespace test
}  // namespace d88
