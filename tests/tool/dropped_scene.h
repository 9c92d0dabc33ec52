// The window of a dropped run as the tests expect it, line by line, and
// what a case drops: each message written out here on its own (its
// Shift_JIS bytes as hex), not taken from the tool.
#ifndef TESTS_TOOL_DROPPED_SCENE_H_
#define TESTS_TOOL_DROPPED_SCENE_H_

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tool_fixture.h"

namespace d88test {

// "%d 個のファイルを %s に書き出しました。\n", and the same closing line
// of a run in which something went wrong: "... に書き出しましたが、うまく
// いかなかったことがあります。上の行を見てください。\n".
inline std::string FilesWritten(int count, const std::string& folder, bool ok) {
  return std::to_string(count) +
         FromHex("20 8C C2 82 CC 83 74 83 40 83 43 83 8B 82 F0 20") + folder +
         (ok ? FromHex("20 82 C9 8F 91 82 AB 8F 6F 82 B5 82 DC 82 B5 82 BD "
                       "81 42 0A")
             : FromHex("20 82 C9 8F 91 82 AB 8F 6F 82 B5 82 DC 82 B5 82 BD "
                       "82 AA 81 41 82 A4 82 DC 82 AD 82 A2 82 A9 82 C8 82 A9 "
                       "82 C1 82 BD 82 B1 82 C6 82 AA 82 A0 82 E8 82 DC 82 B7 "
                       "81 42 8F E3 82 CC 8D 73 82 F0 8C A9 82 C4 82 AD 82 BE "
                       "82 B3 82 A2 81 42 0A"));
}
// "Enter キーを押すと閉じます。\n"
inline const std::string PressEnter = FromHex(
    "45 6E 74 65 72 20 83 4C 81 5B 82 F0 89 9F 82 B7 82 C6 95 C2 82 B6 82 DC "
    "82 B7 81 42 0A");
// "D88 イメージのファイルを, このプログラムのアイコンにドロップしてくださ
// い. 1 組のディスクのイメージはまとめてドロップできます. ファイルは最初の
// イメージと同じフォルダに書き出します.\n"
inline const std::string DropHint = FromHex(
    "44 38 38 20 83 43 83 81 81 5B 83 57 82 CC 83 74 83 40 83 43 83 8B 82 F0 "
    "2C 20 82 B1 82 CC 83 76 83 8D 83 4F 83 89 83 80 82 CC 83 41 83 43 83 52 "
    "83 93 82 C9 83 68 83 8D 83 62 83 76 82 B5 82 C4 82 AD 82 BE 82 B3 82 A2 "
    "2E 20 31 20 91 67 82 CC 83 66 83 42 83 58 83 4E 82 CC 83 43 83 81 81 5B "
    "83 57 82 CD 82 DC 82 C6 82 DF 82 C4 83 68 83 8D 83 62 83 76 82 C5 82 AB "
    "82 DC 82 B7 2E 20 83 74 83 40 83 43 83 8B 82 CD 8D C5 8F 89 82 CC 83 43 "
    "83 81 81 5B 83 57 82 C6 93 AF 82 B6 83 74 83 48 83 8B 83 5F 82 C9 8F 91 "
    "82 AB 8F 6F 82 B5 82 DC 82 B7 2E 0A");

// "吸い出し　二〇二四年版　完全版", a folder's name of 15 characters.
inline const char JapaneseFolderUtf8[] =
    "\xE5\x90\xB8\xE3\x81\x84\xE5\x87\xBA\xE3\x81\x97\xE3\x80\x80\xE4\xBA\x8C"
    "\xE3\x80\x87\xE4\xBA\x8C\xE5\x9B\x9B\xE5\xB9\xB4\xE7\x89\x88\xE3\x80\x80"
    "\xE5\xAE\x8C\xE5\x85\xA8\xE7\x89\x88";

inline std::string RecognitionOf(Kind kind) {
  return kind == Kind::System     ? SystemDiskMessage
         : kind == Kind::Scenario ? ScenarioDiskMessage
                                  : CampaignDiskMessage;
}

// A status that the dumper records for a failed read.
inline constexpr uint8_t FailedStatus = 0xB0;

// What a case drops and what the window and the folder must then show.
struct Scene {
  std::filesystem::path images;  // the folder of the first image
  bool english = false;
  std::vector<std::filesystem::path> args;
  std::string window;    // standard error before the closing line
  std::string progress;  // standard output
  std::map<std::string, std::vector<uint8_t>> files;  // beside the image
  std::vector<std::string> others;                    // the other names there
  int status = 0;
  bool skip = false;  // the system cannot make the case

  // Writes `bytes` as `path` under the folder and drops it.
  void Drop(const std::string& path, const std::vector<uint8_t>& bytes) {
    // The separators of the system, as Explorer gives a path.
    const std::filesystem::path full =
        (images / std::filesystem::u8path(path)).make_preferred();
    std::filesystem::create_directories(full.parent_path());
    ASSERT_TRUE(WriteFile(full, bytes));
    args.push_back(full);
    const std::string top = path.substr(0, path.find('/'));
    if (std::find(others.begin(), others.end(), top) == others.end())
      others.push_back(top);
  }
  // A line in Japanese, followed by its English where the code page is
  // not 932.
  void Line(const std::string& japanese, const std::string& inEnglish) {
    window += japanese;
    if (english) window += inEnglish + "\n";
  }
  // The files of `disk`, of `kind`, cut: their progress lines and bytes.
  void Cut(Kind kind, const Disk& disk) {
    for (const CatalogueFile& file : CatalogueOf(kind)) {
      progress += ProgressLine(file.name) + "\n";
      files[file.name] = ExpectedFile(disk, file);
    }
  }
  void Recognised(Kind kind, const Disk& disk) {
    window += RecognitionOf(kind);
    Cut(kind, disk);
  }
  // "N 個のダンプを 1 つに合わせました。\n"
  void Merged(int count) {
    Line(std::to_string(count) +
             FromHex("20 8C C2 82 CC 83 5F 83 93 83 76 82 F0 20 31 20 82 C2 "
                     "82 C9 8D 87 82 ED 82 B9 82 DC 82 B5 82 BD 81 42 0A"),
         std::to_string(count) + " dumps of it were merged into one.");
  }
  // "NAME: トラック T、セクタ R を DUMP から取りました。\n", or for a
  // sector of no file "トラック T、セクタ R (ファイルなし) を ...".
  void Mended(const std::string& file, int track, int r,
              const std::string& dump) {
    Line(Place(file, track, r, false) + FromHex("20 82 F0 20") + dump +
             FromHex("20 82 A9 82 E7 8E E6 82 E8 82 DC 82 B5 82 BD 81 42 0A"),
         Place(file, track, r, true) + " from " + dump + ".");
  }
  // "ほかに N 個のセクタを別のダンプから取りました。\n"
  void MoreMended(int count) {
    Line(FromHex("82 D9 82 A9 82 C9 20") + std::to_string(count) +
             FromHex("20 8C C2 82 CC 83 5A 83 4E 83 5E 82 F0 95 CA 82 CC 83 "
                     "5F 83 93 83 76 82 A9 82 E7 8E E6 82 E8 82 DC 82 B5 82 "
                     "BD 81 42 0A"),
         std::to_string(count) + " more sectors from other dumps.");
  }
  // "NAME: トラック T、セクタ R は 2 つのダンプ (A, B) で内容が違います。
  // 先のものを使いました。3 つめのダンプで決まります。\n"
  void OneToOne(const std::string& file, int track, int r,
                const std::string& dumps) {
    Line(Place(file, track, r, false) +
             FromHex("20 82 CD 20 32 20 82 C2 82 CC 83 5F 83 93 83 76 20 28") +
             dumps +
             FromHex("29 20 82 C5 93 E0 97 65 82 AA 88 E1 82 A2 82 DC 82 B7 "
                     "81 42 90 E6 82 CC 82 E0 82 CC 82 F0 8E 67 82 A2 82 DC "
                     "82 B5 82 BD 81 42 33 20 82 C2 82 DF 82 CC 83 5F 83 93 "
                     "83 76 82 C5 8C 88 82 DC 82 E8 82 DC 82 B7 81 42 0A"),
         Place(file, track, r, true) + ": two dumps disagree (" + dumps +
             "); the first was used; a third dump decides.");
  }
  // "NAME を開けません。\n"
  void OpenFailed(const std::string& name) {
    Line(name + FromHex("20 82 F0 8A 4A 82 AF 82 DC 82 B9 82 F1 81 42 0A"),
         name + " cannot be opened.");
    status = 1;
  }
  // "NAME はフォルダです。フォルダはドロップできません。中のイメージをド
  // ロップしてください。\n"
  void FolderDropped(const std::string& name) {
    Line(name + FromHex("20 82 CD 83 74 83 48 83 8B 83 5F 82 C5 82 B7 81 42 "
                        "83 74 83 48 83 8B 83 5F 82 CD 83 68 83 8D 83 62 83 "
                        "76 82 C5 82 AB 82 DC 82 B9 82 F1 81 42 92 86 82 CC "
                        "83 43 83 81 81 5B 83 57 82 F0 83 68 83 8D 83 62 83 "
                        "76 82 B5 82 C4 82 AD 82 BE 82 B3 82 A2 81 42 0A"),
         name +
             " is a folder. A folder cannot be dropped: drop the images "
             "in it.");
    status = 1;
  }
  // "NAME で問題がありました。上の行を見てください。\n"
  void ImageFailed(const std::string& name) {
    Line(name + FromHex("20 82 C5 96 E2 91 E8 82 AA 82 A0 82 E8 82 DC 82 B5 "
                        "82 BD 81 42 8F E3 82 CC 8D 73 82 F0 8C A9 82 C4 82 "
                        "AD 82 BE 82 B3 82 A2 81 42 0A"),
         "Something went wrong with " + name + ": see the lines above.");
    status = 1;
  }
  // "FOLDER には書き込めません。イメージを書き込めるフォルダ (デスクトッ
  // プなど) にコピーして、もう一度ドロップしてください。\n"
  void Refused(const std::string& folder) {
    Line(folder +
             FromHex("20 82 C9 82 CD 8F 91 82 AB 8D 9E 82 DF 82 DC 82 B9 82 "
                     "F1 81 42 83 43 83 81 81 5B 83 57 82 F0 8F 91 82 AB 8D "
                     "9E 82 DF 82 E9 83 74 83 48 83 8B 83 5F 20 28 83 66 83 "
                     "58 83 4E 83 67 83 62 83 76 82 C8 82 C7 29 20 82 C9 83 "
                     "52 83 73 81 5B 82 B5 82 C4 81 41 82 E0 82 A4 88 EA 93 "
                     "78 83 68 83 8D 83 62 83 76 82 B5 82 C4 82 AD 82 BE 82 "
                     "B3 82 A2 81 42 0A"),
         "Nothing can be written to " + folder +
             ". Copy the images to a folder that can be written, such as "
             "the desktop, and drop them again.");
    status = 1;
  }

  // "FOLDER には空きがなく書き込めません。イメージを空きのあるフォルダ
  // (デスクトップなど) にコピーして、もう一度ドロップしてください。\n"
  void Full(const std::string& folder) {
    Line(folder +
             FromHex("20 82 C9 82 CD 8B F3 82 AB 82 AA 82 C8 82 AD 8F 91 82 "
                     "AB 8D 9E 82 DF 82 DC 82 B9 82 F1 81 42 83 43 83 81 81 "
                     "5B 83 57 82 F0 8B F3 82 AB 82 CC 82 A0 82 E9 83 74 83 "
                     "48 83 8B 83 5F 20 28 83 66 83 58 83 4E 83 67 83 62 83 "
                     "76 82 C8 82 C7 29 20 82 C9 83 52 83 73 81 5B 82 B5 82 "
                     "C4 81 41 82 E0 82 A4 88 EA 93 78 83 68 83 8D 83 62 83 "
                     "76 82 B5 82 C4 82 AD 82 BE 82 B3 82 A2 81 42 0A"),
         folder +
             " is full. Copy the images to a folder that can be written, "
             "such as the desktop, and drop them again.");
    status = 1;
  }
  // "N 個のダンプは合わせられませんでした。1 つずつ読み、後のものが先の
  // ものを置き換えます。\n"
  void MergeFailed(int count) {
    Line(std::to_string(count) +
             FromHex("20 8C C2 82 CC 83 5F 83 93 83 76 82 CD 8D 87 82 ED 82 "
                     "B9 82 E7 82 EA 82 DC 82 B9 82 F1 82 C5 82 B5 82 BD 81 "
                     "42 31 20 82 C2 82 B8 82 C2 93 C7 82 DD 81 41 8C E3 82 "
                     "CC 82 E0 82 CC 82 AA 90 E6 82 CC 82 E0 82 CC 82 F0 92 "
                     "75 82 AB 8A B7 82 A6 82 DC 82 B7 81 42 0A"),
         "The " + std::to_string(count) +
             " dumps could not be merged: each is read in turn, a later one "
             "replacing the one before.");
    status = 1;
  }
  // "SECTOR はダンプ (DUMPS) で内容が違います。多くが持つものを DUMP から
  // 取りました。\n"
  void Conflict(const std::string& file, int track, int r,
                const std::string& dumps, const std::string& taken) {
    Line(Place(file, track, r, false) +
             FromHex("20 82 CD 83 5F 83 93 83 76 20 28") + dumps +
             FromHex("29 20 82 C5 93 E0 97 65 82 AA 88 E1 82 A2 82 DC 82 B7 "
                     "81 42 91 BD 82 AD 82 AA 8E 9D 82 C2 82 E0 82 CC 82 F0 "
                     "20") +
             taken +
             FromHex("20 82 A9 82 E7 8E E6 82 E8 82 DC 82 B5 82 BD 81 42 0A"),
         Place(file, track, r, true) + ": the dumps disagree (" + dumps +
             "); the copy most of them hold was taken, from " + taken + ".");
  }

  static std::string Place(const std::string& file, int track, int r,
                           bool inEnglish) {
    const std::string t = std::to_string(track);
    const std::string s = std::to_string(r);
    if (inEnglish)
      return file.empty() ? "track " + t + ", sector " + s + " (no file)"
                          : file + ": track " + t + ", sector " + s;
    const std::string sector = FromHex("81 41 83 5A 83 4E 83 5E 20");
    if (file.empty())
      return FromHex("83 67 83 89 83 62 83 4E 20") + t + sector + s +
             FromHex("20 28 83 74 83 40 83 43 83 8B 82 C8 82 B5 29");
    return file + FromHex("3A 20 83 67 83 89 83 62 83 4E 20") + t + sector + s;
  }
};

}  // namespace d88test

#endif  // TESTS_TOOL_DROPPED_SCENE_H_
