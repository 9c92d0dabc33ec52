// The folder that holds an image, and its name as a message shows it.
#include "platform/folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace d88test {
namespace {

namespace fs = std::filesystem;

using PathString = std::basic_string<platform::PathChar>;

#ifdef _WIN32
// Pastes the L prefix straight onto the literal, so P takes only a character or string literal,
// never a variable.
#define P(text) L##text
#else
#define P(text) text
#endif

TEST(FolderTest, FolderOfAFileIsItsFullFolder) {
  // Cases with a relative path build their expected folder from this, so the working directory
  // must stay the same while the table is run.
  const PathString here = fs::current_path().native();
  struct Case {
    const char* what;
    PathString path;
    PathString folder;
  };
  const Case cases[] = {
#ifdef _WIN32
      {"a full path", L"C:\\Games\\set.d88", L"C:\\Games"},
      {"a file at the root keeps the root's separator", L"C:\\set.d88",
       L"C:\\"},
      {"forward slashes and dots", L"C:/Games/more/../set.d88", L"C:\\Games"},
      {"a network share", L"\\\\server\\share\\set.d88", L"\\\\server\\share"},
      {"a relative path", L"more\\set.d88", here + L"\\more"},
#else
      {"a full path", "/games/set.d88", "/games"},
      {"a file at the root keeps the root's slash", "/set.d88", "/"},
      {"a relative path", "more/set.d88", (fs::path(here) / "more").native()},
#endif
      {"a bare name is in the working directory", P("set.d88"), here},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::PathChar folder[platform::MaxFolderPath];
    EXPECT_TRUE(
        platform::FolderOf(c.path.c_str(), folder, platform::MaxFolderPath));
    EXPECT_EQ(PathString(folder), c.folder);
    // No room for the folder: nothing of it.
    if (c.folder.size() >= 4) {
      // Starts as "x" so that a buffer left untouched would not pass for the empty string expected
      // below.
      platform::PathChar small[4] = {P('x'), 0};
      EXPECT_FALSE(platform::FolderOf(c.path.c_str(), small, 4));
      EXPECT_EQ(PathString(small), PathString());
    }
  }
}

TEST(FolderTest, NoFolderIsEntered) {
  const fs::path before = fs::current_path();
  EXPECT_FALSE(platform::EnterFolder(P("")));
  EXPECT_FALSE(platform::EnterFolder(P("no-such-folder-d88extract")));
  // A failed call must leave the working directory as it was, since relative paths resolve against
  // it.
  EXPECT_EQ(fs::current_path(), before);
}

TEST(FolderTest, FolderTextIsWhatAMessageCanHold) {
  struct Case {
    const char* what;
    PathString folder;
    // Counted in bytes with the terminator: "/gam..." is 7 bytes and fills a capacity of 8.
    size_t capacity;
    std::string text;
  };
  // In the last case of the non-Windows branch, capacity 7 leaves 6 bytes of text, 3 of them for
  // the dots. The slash and a three-byte character would need 4, so only the slash stays.
  const Case cases[] = {
#ifdef _WIN32
      {"Japanese in code page 932", L"C:\\\u30B2\u30FC\u30E0", 64,
       "C:\\\x83\x51\x81\x5B\x83\x80"},
      {"a letter code page 932 lacks", L"C:\\Jos\u00E9", 64, "C:\\Jos?"},
      {"a character beyond 16 bits is one '?'", L"C:\\\U0001F3AE", 64, "C:\\?"},
      {"cut between characters, marked", L"C:\\\u30B2\u30FC\u30E0", 6,
       "C:\\\x81\x63"},
#else
      {"the bytes as they are", "/games/\xE3\x82\xB2", 64,
       "/games/\xE3\x82\xB2"},
      {"cut to the room, marked", "/games/disks", 8, "/gam..."},
      {"cut between characters", "/\xE3\x82\xB2\xE3\x82\xB2", 7, "/..."},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // No case may give a capacity above 64, because the call is passed the case's number and not
    // this array's size.
    char text[64];
    platform::FolderText(c.folder.c_str(), text, c.capacity);
    EXPECT_EQ(std::string(text), c.text);
  }
}

}  // namespace
}  // namespace d88test
