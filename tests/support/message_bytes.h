// The messages as the tests expect them, byte for byte: written out here on
// their own, not taken from the tool, so that a wrong byte in the tool
// cannot hide behind the same one in its tests.
#ifndef TESTS_SUPPORT_MESSAGE_BYTES_H_
#define TESTS_SUPPORT_MESSAGE_BYTES_H_

#include <cstddef>
#include <cstdlib>
#include <string>

#ifndef _WIN32
#include <iconv.h>
#endif

namespace d88test {

// The bytes written as hex pairs in `hex`, spaces ignored.
inline std::string FromHex(const char* hex) {
  std::string bytes;
  for (const char* p = hex; *p != '\0';) {
    if (*p == ' ') {
      ++p;
      continue;
    }
    const char pair[3] = {p[0], p[1], '\0'};
    bytes.push_back(static_cast<char>(std::strtoul(pair, nullptr, 16)));
    p += 2;
  }
  return bytes;
}

inline const std::string SystemDiskMessage = FromHex(
    "83 56 83 58 83 65 83 80 83 66 83 42 83 58 83 4E 82 F0 94 46 8E AF 82 B5 "
    "82 DC 82 B5 82 BD 2E 0A");
inline const std::string ScenarioDiskMessage = FromHex(
    "83 56 83 69 83 8A 83 49 83 66 83 42 83 58 83 4E 82 F0 94 46 8E AF 82 B5 "
    "82 DC 82 B5 82 BD 2E 0A");
inline const std::string CampaignDiskMessage = FromHex(
    "83 4C 83 83 83 93 83 79 81 5B 83 93 83 66 83 42 83 58 83 4E 82 F0 94 46 "
    "8E AF 82 B5 82 DC 82 B5 82 BD 2E 0A");
inline const std::string OpenFailedMessage = FromHex(
    "83 74 83 40 83 43 83 8B 82 F0 83 49 81 5B 83 76 83 93 82 C5 82 AB 82 DC "
    "82 B9 82 F1 2E 0A");
// "ファイルを最後まで読めませんでした.\n"
inline const std::string ImageReadFailedMessage = FromHex(
    "83 74 83 40 83 43 83 8B 82 F0 8D C5 8C E3 82 DC 82 C5 93 C7 82 DF 82 DC "
    "82 B9 82 F1 82 C5 82 B5 82 BD 2E 0A");
// "書庫に D88 イメージがありません.\n"
inline const std::string NoImageInArchiveMessage = FromHex(
    "8F 91 8C C9 82 C9 20 44 38 38 20 83 43 83 81 81 5B 83 57 82 AA 82 A0 82 "
    "E8 82 DC 82 B9 82 F1 2E 0A");
// "書庫の中身が 96 MiB を超えています.\n"
inline const std::string ArchiveTooLargeMessage = FromHex(
    "8F 91 8C C9 82 CC 92 86 90 67 82 AA 20 39 36 20 4D 69 42 20 82 F0 92 B4 "
    "82 A6 82 C4 82 A2 82 DC 82 B7 2E 0A");
// "この d88extract は書庫を読めません. 展開してから指定してください.\n"
inline const std::string NoArchiveSupportMessage = FromHex(
    "82 B1 82 CC 20 64 38 38 65 78 74 72 61 63 74 20 82 CD 8F 91 8C C9 82 F0 "
    "93 C7 82 DF 82 DC 82 B9 82 F1 2E 20 93 57 8A 4A 82 B5 82 C4 82 A9 82 E7 "
    "8E 77 92 E8 82 B5 82 C4 82 AD 82 BE 82 B3 82 A2 2E 0A");
// "この形式の書庫は読めません. 展開してから指定してください.\n"
inline const std::string UnknownArchiveFormatMessage = FromHex(
    "82 B1 82 CC 8C 60 8E AE 82 CC 8F 91 8C C9 82 CD 93 C7 82 DF 82 DC 82 B9 "
    "82 F1 2E 20 93 57 8A 4A 82 B5 82 C4 82 A9 82 E7 8E 77 92 E8 82 B5 82 C4 "
    "82 AD 82 BE 82 B3 82 A2 2E 0A");
// "暗号化された書庫は読めません.\n"
inline const std::string EncryptedArchiveMessage = FromHex(
    "88 C3 8D 86 89 BB 82 B3 82 EA 82 BD 8F 91 8C C9 82 CD 93 C7 82 DF 82 DC "
    "82 B9 82 F1 2E 0A");
// "書庫の中の書庫は読めません. 展開してから指定してください.\n"
inline const std::string NestedArchiveMessage = FromHex(
    "8F 91 8C C9 82 CC 92 86 82 CC 8F 91 8C C9 82 CD 93 C7 82 DF 82 DC 82 B9 "
    "82 F1 2E 20 93 57 8A 4A 82 B5 82 C4 82 A9 82 E7 8E 77 92 E8 82 B5 82 C4 "
    "82 AD 82 BE 82 B3 82 A2 2E 0A");
// "64 枚を超えるディスクは読みませんでした.\n"
inline const std::string TooManyDisksMessage = FromHex(
    "36 34 20 96 87 82 F0 92 B4 82 A6 82 E9 83 66 83 42 83 58 83 4E 82 CD 93 "
    "C7 82 DD 82 DC 82 B9 82 F1 82 C5 82 B5 82 BD 2E 0A");
#ifndef _WIN32
// Whether this system's C library converts Shift_JIS with iconv: a cross
// build's sysroot may lack the iconv modules that every Debian system has.
inline bool HaveShiftJisConverter() {
  const iconv_t converter = iconv_open("UTF-8", "CP932");
  if (converter == reinterpret_cast<iconv_t>(-1)) return false;
  iconv_close(converter);
  return true;
}
#define SKIP_WITHOUT_SHIFT_JIS_CONVERTER()                               \
  if (!HaveShiftJisConverter())                                          \
  GTEST_SKIP() << "this C library has no iconv module for Shift_JIS (a " \
                  "cross sysroot without the target's multiarch libc6)"
#endif

// The most bytes of images an archive may give, all members together:
// 96 MiB.
constexpr size_t MaxImagesSizeForTests = 96u * 1024 * 1024;

// "NAME を読めませんでした.\n"
inline std::string FileMissingMessage(const std::string& name) {
  return name + FromHex(
                    "20 82 F0 93 C7 82 DF 82 DC 82 B9 82 F1 82 C5 82 B5 82 BD "
                    "2E 0A");
}
// "NAME は途中までしか読めませんでした (READ / SIZE バイト).\n"
inline std::string FileIncompleteMessage(const std::string& name, int read,
                                         int size) {
  return name +
         FromHex(
             "20 82 CD 93 72 92 86 82 DC 82 C5 82 B5 82 A9 93 C7 82 DF "
             "82 DC 82 B9 82 F1 82 C5 82 B5 82 BD 20 28") +
         std::to_string(read) + " / " + std::to_string(size) +
         FromHex("20 83 6F 83 43 83 67 29 2E 0A");
}
// "NAME を書き込めませんでした.\n"
inline std::string WriteFailedMessage(const std::string& name) {
  return name + FromHex(
                    "20 82 F0 8F 91 82 AB 8D 9E 82 DF 82 DC 82 B9 82 F1 82 C5 "
                    "82 B5 82 BD 2E 0A");
}

// "NAME には読み取りエラーの記録があるセクタがあります (トラック T, セクタ
// R).\n"
inline std::string FailedSectorMessage(const std::string& name, int track,
                                       int sector) {
  return name +
         FromHex(
             "20 82 C9 82 CD 93 C7 82 DD 8E E6 82 E8 83 47 83 89 81 5B 82 CC "
             "8B 4C 98 5E 82 AA 82 A0 82 E9 83 5A 83 4E 83 5E 82 AA 82 A0 82 "
             "E8 82 DC 82 B7 20 28 83 67 83 89 83 62 83 4E 20") +
         std::to_string(track) + FromHex("2C 20 83 5A 83 4E 83 5E 20") +
         std::to_string(sector) + FromHex("29 2E 0A");
}
// "NAME のセクタ (トラック T, セクタ R) は内容の違う複製があります.
// 先のものを使いました.\n"
inline std::string DuplicateSectorMessage(const std::string& name, int track,
                                          int sector) {
  return name +
         FromHex(
             "20 82 CC 83 5A 83 4E 83 5E 20 28 83 67 83 89 83 62 83 4E 20") +
         std::to_string(track) + FromHex("2C 20 83 5A 83 4E 83 5E 20") +
         std::to_string(sector) +
         FromHex(
             "29 20 82 CD 93 E0 97 65 82 CC 88 E1 82 A4 95 A1 90 BB 82 AA 82 "
             "A0 82 E8 82 DC 82 B7 2E 20 90 E6 82 CC 82 E0 82 CC 82 F0 8E 67 "
             "82 A2 82 DC 82 B5 82 BD 2E 0A");
}

// The UTF-8 of the messages, written as escapes so that the source file's
// encoding cannot change them.
// "シナリオディスクを認識しました.\n"
inline const std::string ScenarioDiskUtf8 =
    "\xE3\x82\xB7\xE3\x83\x8A\xE3\x83\xAA\xE3\x82\xAA\xE3\x83\x87\xE3\x82\xA3"
    "\xE3\x82\xB9\xE3\x82\xAF\xE3\x82\x92\xE8\xAA\x8D\xE8\xAD\x98\xE3\x81\x97"
    "\xE3\x81\xBE\xE3\x81\x97\xE3\x81\x9F.\n";
// "ファイルをオープンできません.\n"
inline const std::string OpenFailedUtf8 =
    "\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB\xE3\x82\x92\xE3\x82\xAA"
    "\xE3\x83\xBC\xE3\x83\x97\xE3\x83\xB3\xE3\x81\xA7\xE3\x81\x8D\xE3\x81\xBE"
    "\xE3\x81\x9B\xE3\x82\x93.\n";
// "NAME を読めませんでした.\n"
inline std::string FileMissingUtf8(const std::string& name) {
  return name +
         " \xE3\x82\x92\xE8\xAA\xAD\xE3\x82\x81\xE3\x81\xBE\xE3\x81\x9B\xE3\x82"
         "\x93\xE3\x81\xA7\xE3\x81\x97\xE3\x81\x9F.\n";
}

// The same in EUC-JP.
inline const std::string ScenarioDiskEucJp = FromHex(
    "a5 b7 a5 ca a5 ea a5 aa a5 c7 a5 a3 a5 b9 a5 af a4 f2 c7 a7 bc b1 a4 b7 "
    "a4 de a4 b7 a4 bf 2e 0a");
inline const std::string OpenFailedEucJp = FromHex(
    "a5 d5 a5 a1 a5 a4 a5 eb a4 f2 a5 aa a1 bc a5 d7 a5 f3 a4 c7 a4 ad a4 de "
    "a4 bb a4 f3 2e 0a");
inline std::string FileMissingEucJp(const std::string& name) {
  return name + FromHex(
                    "20 a4 f2 c6 c9 a4 e1 a4 de a4 bb a4 f3 a4 c7 a4 b7 a4 bf "
                    "2e 0a");
}

}  // namespace d88test

#endif  // TESTS_SUPPORT_MESSAGE_BYTES_H_
