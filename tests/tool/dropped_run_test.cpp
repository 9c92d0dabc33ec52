// A run as Explorer starts it for images dropped on the tool, or for a
// double-click (dropped_runner.h), on every platform: the window's text
// byte for byte, the files beside the first image, the wait for Enter.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "dropped_runner.h"
#include "tool_fixture.h"
#ifdef D88EXTRACT_HAVE_ARCHIVES
#include "archive_builder.h"
#endif

namespace d88test {
namespace {

namespace fs = std::filesystem;

// "%d 個のファイルを %s に書き出しました。\n", and the same closing line
// of a run in which something went wrong: "... に書き出しましたが、うまく
// いかなかったことがあります。上の行を見てください。\n".
std::string FilesWritten(int count, const std::string& folder, bool ok) {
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
const std::string PressEnter = FromHex(
    "45 6E 74 65 72 20 83 4C 81 5B 82 F0 89 9F 82 B7 82 C6 95 C2 82 B6 82 DC "
    "82 B7 81 42 0A");
// "D88 イメージのファイルを, このプログラムのアイコンにドロップしてくださ
// い. 1 組のディスクのイメージはまとめてドロップできます. ファイルは最初の
// イメージと同じフォルダに書き出します.\n"
const std::string DropHint = FromHex(
    "44 38 38 20 83 43 83 81 81 5B 83 57 82 CC 83 74 83 40 83 43 83 8B 82 F0 "
    "2C 20 82 B1 82 CC 83 76 83 8D 83 4F 83 89 83 80 82 CC 83 41 83 43 83 52 "
    "83 93 82 C9 83 68 83 8D 83 62 83 76 82 B5 82 C4 82 AD 82 BE 82 B3 82 A2 "
    "2E 20 31 20 91 67 82 CC 83 66 83 42 83 58 83 4E 82 CC 83 43 83 81 81 5B "
    "83 57 82 CD 82 DC 82 C6 82 DF 82 C4 83 68 83 8D 83 62 83 76 82 C5 82 AB "
    "82 DC 82 B7 2E 20 83 74 83 40 83 43 83 8B 82 CD 8D C5 8F 89 82 CC 83 43 "
    "83 81 81 5B 83 57 82 C6 93 AF 82 B6 83 74 83 48 83 8B 83 5F 82 C9 8F 91 "
    "82 AB 8F 6F 82 B5 82 DC 82 B7 2E 0A");

// "吸い出し　二〇二四年版　完全版", a folder's name of 15 characters.
const char JapaneseFolderUtf8[] =
    "\xE5\x90\xB8\xE3\x81\x84\xE5\x87\xBA\xE3\x81\x97\xE3\x80\x80\xE4\xBA\x8C"
    "\xE3\x80\x87\xE4\xBA\x8C\xE5\x9B\x9B\xE5\xB9\xB4\xE7\x89\x88\xE3\x80\x80"
    "\xE5\xAE\x8C\xE5\x85\xA8\xE7\x89\x88";

std::string RecognitionOf(Kind kind) {
  return kind == Kind::System     ? SystemDiskMessage
         : kind == Kind::Scenario ? ScenarioDiskMessage
                                  : CampaignDiskMessage;
}

// A status that the dumper records for a failed read.
constexpr uint8_t FailedStatus = 0xB0;

// What a case drops and what the window and the folder must then show.
struct Scene {
  fs::path images;  // the folder of the first image
  bool english = false;
  std::vector<fs::path> args;
  std::string window;    // standard error before the closing line
  std::string progress;  // standard output
  std::map<std::string, std::vector<uint8_t>> files;  // beside the image
  std::vector<std::string> others;                    // the other names there
  int status = 0;
  bool skip = false;  // the system cannot make the case

  // Writes `bytes` as `path` under the folder and drops it.
  void Drop(const std::string& path, const std::vector<uint8_t>& bytes) {
    // The separators of the system, as Explorer gives a path.
    const fs::path full = (images / fs::u8path(path)).make_preferred();
    fs::create_directories(full.parent_path());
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

std::vector<uint8_t> OneDisk(const Disk& disk) {
  ImageBuilder image;
  image.AddDisk(disk);
  return image.Build();
}

Disk FailedAt(Disk disk, const std::vector<std::pair<int, int>>& sectors) {
  for (const auto& [track, r] : sectors)
    disk.Find(track, r)->status = FailedStatus;
  return disk;
}

// The cases, each a scene set up on the folder of images.
void WholeSet(Scene& s) {
  ImageBuilder image;
  for (Kind kind : {Kind::System, Kind::Scenario, Kind::Campaign})
    s.Recognised(kind, image.AddDisk(StandardDisk(kind)));
  s.Drop("set.d88", image.Build());
}

void ThreeImages(Scene& s) {
  const Disk system = StandardDisk(Kind::System);
  const Disk scenario = StandardDisk(Kind::Scenario);
  const Disk campaign = StandardDisk(Kind::Campaign);
  s.Drop("system.d88", OneDisk(system));
  s.Drop("more/scenario.d88", OneDisk(scenario));
  s.Drop("campaign.d88", OneDisk(campaign));
  s.Recognised(Kind::System, system);
  s.Recognised(Kind::Scenario, scenario);
  s.Recognised(Kind::Campaign, campaign);
}

void OneCannotBeOpened(Scene& s) {
  const Disk system = StandardDisk(Kind::System);
  const Disk campaign = StandardDisk(Kind::Campaign);
  s.Drop("system.d88", OneDisk(system));
  s.args.push_back(s.images / "missing.d88");
  s.Drop("campaign.d88", OneDisk(campaign));
  s.Recognised(Kind::System, system);
  s.OpenFailed("missing.d88");
  s.Recognised(Kind::Campaign, campaign);
}

void SameDiskTwice(Scene& s) {
  const Disk system = StandardDisk(Kind::System);
  s.Drop("system.d88", OneDisk(system));
  s.Drop("more/system.d88", OneDisk(system));
  s.Recognised(Kind::System, system);
  s.Merged(2);
}

// Dump A fails in DRIVER's first sector, in MUS003's and in a sector of no
// file; dump B in MUS001's. Merged, in either order, they give the whole
// files, each sector named from the dump that gave it.
// Functions, not constants: the builder's tables are another file's.
Disk SystemDisk() { return StandardDisk(Kind::System); }
Disk DumpA() { return FailedAt(SystemDisk(), {{0, 5}, {7, 1}, {44, 13}}); }
Disk DumpB() { return FailedAt(SystemDisk(), {{20, 1}}); }

void TwoDumpsInOrder(Scene& s) {
  s.Drop("system.d88", OneDisk(DumpA()));
  s.Drop("system (2).d88", OneDisk(DumpB()));
  s.Recognised(Kind::System, SystemDisk());
  s.Merged(2);
  s.Mended("", 0, 5, "system (2).d88");
  s.Mended("DRIVER", 7, 1, "system (2).d88");
  s.Mended("MUS003", 44, 13, "system (2).d88");
}

void TwoDumpsTheOtherWay(Scene& s) {
  s.Drop("system (2).d88", OneDisk(DumpB()));
  s.Drop("system.d88", OneDisk(DumpA()));
  s.Recognised(Kind::System, SystemDisk());
  s.Merged(2);
  s.Mended("MUS001", 20, 1, "system.d88");
}

// More sectors mended than are named.
void ManyMended(Scene& s) {
  s.Drop("a.d88", OneDisk(FailedAt(SystemDisk(),
                                   {{7, 1}, {7, 2}, {7, 3}, {7, 4}, {7, 5}})));
  s.Drop("b.d88", OneDisk(SystemDisk()));
  s.Recognised(Kind::System, SystemDisk());
  s.Merged(2);
  for (int r = 1; r <= 3; ++r) s.Mended("DRIVER", 7, r, "b.d88");
  s.MoreMended(2);
}

// A sector bad in both dumps: the merged disk still lacks it, and only
// that is told, once, as a read error of its file.
void BadInBoth(Scene& s) {
  s.Drop("system.d88", OneDisk(FailedAt(SystemDisk(), {{7, 1}, {17, 4}})));
  s.Drop("system (2).d88", OneDisk(FailedAt(SystemDisk(), {{17, 4}})));
  s.Recognised(Kind::System, SystemDisk());
  s.Merged(2);
  s.Mended("DRIVER", 7, 1, "system (2).d88");
  s.window += FailedSectorMessage("MUS000", 17, 4);
  s.status = 1;
}

// Two good copies that differ, and no third dump: the first's is taken.
void TwoDumpsDisagree(Scene& s) {
  Disk other = SystemDisk();
  other.Find(17, 2)->data[10] ^= 0xFF;
  s.Drop("first.d88", OneDisk(SystemDisk()));
  s.Drop("second.d88", OneDisk(other));
  s.Recognised(Kind::System, SystemDisk());
  s.Merged(2);
  s.OneToOne("MUS000", 17, 2, "first.d88, second.d88");
  s.status = 1;
}

// Three dumps, one of them other in a sector: most of them decide.
void MostDumpsDecide(Scene& s) {
  Disk other = SystemDisk();
  other.Find(17, 2)->data[10] ^= 0xFF;
  s.Drop("a.d88", OneDisk(SystemDisk()));
  s.Drop("b.d88", OneDisk(other));
  s.Drop("c.d88", OneDisk(SystemDisk()));
  s.Recognised(Kind::System, SystemDisk());
  s.Merged(3);
  s.Conflict("MUS000", 17, 2, "a.d88, b.d88, c.d88", "a.d88");
}

// Dumps of other media cannot be merged: each is walked, the later
// replacing the earlier, as the command line would.
void DumpsOfOtherLayouts(Scene& s) {
  Disk other = DumpB();
  other.mediaType = 0x10;
  s.Drop("system.d88", OneDisk(DumpA()));
  s.Drop("system (2).d88", OneDisk(other));
  s.Recognised(Kind::System, SystemDisk());
  s.MergeFailed(2);
  s.window += FailedSectorMessage("DRIVER", 7, 1) +
              FailedSectorMessage("MUS003", 44, 13);
  s.ImageFailed("system.d88");
  s.Recognised(Kind::System, SystemDisk());
  s.window += FailedSectorMessage("MUS001", 20, 1);
  s.ImageFailed("system (2).d88");
}

#ifdef D88EXTRACT_HAVE_ARCHIVES
// Two archives of a dump each: the members of both are dumps of one disk.
void TwoZips(Scene& s) {
  const std::vector<uint8_t> a =
      WriteArchive(ArchiveFormat::Zip, {{"dumpA.d88", OneDisk(DumpA())}});
  const std::vector<uint8_t> b =
      WriteArchive(ArchiveFormat::Zip, {{"dumpB.d88", OneDisk(DumpB())}});
  ASSERT_FALSE(a.empty() || b.empty());
  s.Drop("b.zip", b);
  s.Drop("a.zip", a);
  s.Recognised(Kind::System, SystemDisk());
  s.Merged(2);
  s.Mended("MUS001", 20, 1, "dumpA.d88");
}

// One archive of two dumps: each member is a dump of its own.
void OneZipOfTwoDumps(Scene& s) {
  const std::vector<uint8_t> zip = WriteArchive(
      ArchiveFormat::Zip,
      {{"dumpA.d88", OneDisk(DumpA())}, {"dumpB.d88", OneDisk(DumpB())}});
  ASSERT_FALSE(zip.empty());
  s.Drop("dumps.zip", zip);
  s.Recognised(Kind::System, SystemDisk());
  s.Merged(2);
  s.Mended("", 0, 5, "dumpB.d88");
  s.Mended("DRIVER", 7, 1, "dumpB.d88");
  s.Mended("MUS003", 44, 13, "dumpB.d88");
}
#endif

// A failing image among good ones is named after its own lines.
void FailingAmongGood(Scene& s) {
  const Disk system = StandardDisk(Kind::System);
  const Disk scenario = FailedAt(StandardDisk(Kind::Scenario), {{69, 3}});
  const Disk campaign = StandardDisk(Kind::Campaign);
  s.Drop("system.d88", OneDisk(system));
  s.Drop("scenario.d88", OneDisk(scenario));
  s.Drop("campaign.d88", OneDisk(campaign));
  s.Recognised(Kind::System, system);
  s.Recognised(Kind::Scenario, scenario);
  s.window += FailedSectorMessage("MUS101", 69, 3);
  s.ImageFailed("scenario.d88");
  s.Recognised(Kind::Campaign, campaign);
}

// The folder's whole path in the closing line, past 256 bytes.
void LongJapaneseFolder(Scene& s) {
  std::string path;
  for (int i = 0; i < 9; ++i) path += std::string(JapaneseFolderUtf8) + "/";
  ImageBuilder image;
  s.Recognised(Kind::Scenario, image.AddDisk(StandardDisk(Kind::Scenario)));
  s.Drop(path + "set.d88", image.Build());
  s.images = s.args.back().parent_path();
  s.others = {"set.d88"};
}

void FullFolder(Scene& s) {
  s.Drop("system.d88", OneDisk(StandardDisk(Kind::System)));
  s.Full(WindowBytes(s.images));
}

void ReadOnlyFolder(Scene& s) {
  s.Drop("system.d88", OneDisk(StandardDisk(Kind::System)));
  s.Refused(WindowBytes(s.images));
}

void FolderDropped(Scene& s) {
  const Disk system = StandardDisk(Kind::System);
  fs::create_directory(s.images / "disks");
  s.others.push_back("disks");
  s.args.push_back(s.images / "disks");
  s.Drop("system.d88", OneDisk(system));
  s.FolderDropped("disks");
  s.Recognised(Kind::System, system);
}

void DoubleClick(Scene& s) {
  s.Line(DropHint,
         "Drop a D88 image file on this program's icon. The images of a set "
         "may be dropped together. The files are written into the folder of "
         "the first image.");
  s.status = 1;
}

struct DroppedCase {
  const char* what;
  unsigned codePage;
  void (*scene)(Scene&);
  bool readOnly = false;
  uint64_t fileSizeLimit = 0;  // a full drive, where the runner can
};

class DroppedRunTest : public ::testing::TestWithParam<DroppedCase> {};

TEST_P(DroppedRunTest, TheWindowSaysWhatWasDoneAndTheFilesLieBesideTheImage) {
  const DroppedCase& c = GetParam();
  SCOPED_TRACE(c.what);
  TempDir images;
  TempDir start;  // where Explorer starts the tool
  Scene s;
  s.images = images.path();
  s.english = c.codePage != 932;
  c.scene(s);
  if (HasFatalFailure()) return;
  const int count = static_cast<int>(s.files.size());
  if (!s.args.empty())
    s.Line(FilesWritten(count, WindowBytes(s.images), s.status == 0),
           std::to_string(count) + " files written to " +
               WindowBytes(s.images) +
               (s.status == 0 ? "."
                              : ", but something went wrong: see the "
                                "lines above."));
  s.Line(PressEnter, "Press Enter to close.");
  const std::string prompt =
      s.english ? PressEnter + "Press Enter to close.\n" : PressEnter;

  const UnwritableFolder readOnly(c.readOnly ? s.images : start.path());
  if (c.readOnly && !readOnly.Ready())
    GTEST_SKIP() << "this system lets the test write into any folder";
  if (c.fileSizeLimit != 0 && !CanLimitFileSize())
    GTEST_SKIP() << "no limit to the size of files here";
  const DroppedResult run =
      RunDroppedTool(DroppedToolPath(c.codePage), start.path(), s.args, prompt,
                     c.fileSizeLimit);
  EXPECT_EQ(run.err, s.window);
  EXPECT_EQ(run.out, s.progress);
  EXPECT_EQ(run.prompted, s.window.size()) << "nothing after the prompt";
  EXPECT_EQ(run.unread, 0u) << "ended without reading the Enter";
  // Nothing can be moved in a folder that cannot be written.
  if (!c.readOnly) {
    EXPECT_TRUE(run.imagesFree) << "held an image open while it waited";
  }
  EXPECT_EQ(run.status, s.status);
  EXPECT_TRUE(start.List().empty()) << "wrote into the folder it started in";

  std::vector<std::string> beside = s.others;
  for (const auto& file : s.files) beside.push_back(file.first);
  std::sort(beside.begin(), beside.end());
  std::vector<std::string> listed;
  for (const fs::directory_entry& entry : fs::directory_iterator(s.images))
    listed.push_back(entry.path().filename().u8string());
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, beside);
  for (const auto& [name, bytes] : s.files) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ReadFile(s.images / name), bytes);
  }
}

const std::vector<DroppedCase> Cases = {
    DroppedCase{"one image of the whole set, a Japanese console", 932,
                WholeSet},
    DroppedCase{"three images, one a disk, the second in another folder", 437,
                ThreeImages},
    DroppedCase{"one of three cannot be opened: named, the others come", 932,
                OneCannotBeOpened},
    DroppedCase{"the same disk twice: merged, its files once", 437,
                SameDiskTwice},
    DroppedCase{"two dumps of one disk: whole files, the mends named", 437,
                TwoDumpsInOrder},
    DroppedCase{"the same two dumps the other way round", 932,
                TwoDumpsTheOtherWay},
    DroppedCase{"more mended sectors than are named", 437, ManyMended},
    DroppedCase{"a sector bad in both dumps: told once", 932, BadInBoth},
    DroppedCase{"three dumps, one other: most of them decide", 437,
                MostDumpsDecide},
    DroppedCase{"dumps of other layouts: not merged, said so", 437,
                DumpsOfOtherLayouts},
    DroppedCase{"two dumps that disagree with no third", 437, TwoDumpsDisagree},
#ifdef D88EXTRACT_HAVE_ARCHIVES
    DroppedCase{"one zip of two dumps: its members merged", 437,
                OneZipOfTwoDumps},
    DroppedCase{"two zips of a dump each, the second first", 932, TwoZips},
#endif
    DroppedCase{"a failing image among good ones is named", 437,
                FailingAmongGood},
    DroppedCase{"a long Japanese folder, whole", 932, LongJapaneseFolder},
    DroppedCase{"a read-only folder: said once, with the way out", 437,
                ReadOnlyFolder, true},
    DroppedCase{"a full drive: said once, with the way out", 437, FullFolder,
                false, 32 * 1024},
    DroppedCase{"a dropped folder: said so, the images beside it read", 437,
                FolderDropped},
    DroppedCase{"a double-click: how to drop an image", 437, DoubleClick},
    DroppedCase{"a double-click on a Japanese console", 932, DoubleClick},
};

INSTANTIATE_TEST_SUITE_P(Drops, DroppedRunTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<DroppedCase>& info) {
                           return "Case" + std::to_string(info.index);
                         });

}  // namespace
}  // namespace d88test
