// Everything the tool prints. The Japanese texts are Shift_JIS byte strings,
// written as escapes so that neither the source encoding nor the locale can
// change a byte. Each has its English text beside it (NameEnglish), with the
// same conversions in the same order, as the page shows it and the English
// manual page gives it.
#ifndef TOOL_MESSAGES_H_
#define TOOL_MESSAGES_H_

namespace tool {

// Standard error, with the program name as invoked for %s; also the first
// line of the help.
constexpr char UsageFormat[] = "Usage: %s [d88file]\n";

// Standard output, after the usage line, for --help: plain ASCII, so that
// it reads right on every terminal and in every pipe.
constexpr char HelpText[] =
    "Copies the data files out of a D88 floppy-disk image into the current\n"
    "directory, byte for byte.\n"
    "\n"
    "The image may hold several disks back to back (at most 64 are read).\n"
    "Of each disk that its identification sector (track 75, sector 1) shows\n"
    "to be one of the set, it writes:\n"
    "  system disk     DRIVER, MUS000 to MUS005\n"
    "  scenario disk   MUS100 to MUS108\n"
    "  campaign disk   MUS200 to MUS207\n"
    "Other disks are passed over. Each file is written whole under a\n"
    "temporary name and then takes its own, replacing a file of an earlier\n"
    "run.\n"
    "\n"
    "The image may also be inside a zip, 7z, LZH or tar archive, or a gzip,\n"
    "bzip2 or xz stream: each image in it is read in memory, as if it had\n"
    "been unpacked and given in turn.\n"
    "\n"
    "A line \"cutting ... NAME\" goes to standard output for every file;\n"
    "the other messages are Japanese, on standard error. The exit status\n"
    "is 0 when every file of every recognised disk came out complete, and\n"
    "1 otherwise.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "An image named --help or --version is given as ./--help.\n"
    "See d88extract(1).\n";

// Standard output for --version, with the version for %s.
constexpr char VersionFormat[] =
    "d88extract %s\n"
    "Copyright (c) 2026 The d88extract developers. MIT License.\n";

// "ファイルをオープンできません.\n"
constexpr char OpenFailedMessage[] =
    "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0\x83\x49\x81\x5B\x83\x76"
    "\x83\x93\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1.\n";
constexpr char OpenFailedMessageEnglish[] = "The file cannot be opened.\n";

// "ファイルを最後まで読めませんでした.\n": a read of the image failed, or
// the image ends inside a disk whose header says it goes on (a cut file),
// so the disks, sectors or files behind that point are missing.
constexpr char ImageReadFailedMessage[] =
    "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0\x8D\xC5\x8C\xE3\x82\xDC"
    "\x82\xC5\x93\xC7\x82\xDF\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5"
    "\x82\xBD.\n";
constexpr char ImageReadFailedMessageEnglish[] =
    "The file could not be read to its end.\n";

// "書庫に D88 イメージがありません.\n": the archive holds no member that
// the tool takes.
constexpr char NoImageInArchiveMessage[] =
    "\x8F\x91\x8C\xC9\x82\xC9 D88 \x83\x43\x83\x81\x81\x5B\x83\x57\x82\xAA"
    "\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1.\n";
constexpr char NoImageInArchiveMessageEnglish[] =
    "The archive holds no D88 image.\n";

// "書庫の中身が 96 MiB を超えています.\n": the images of the archive,
// together, exceed the bound; nothing is extracted.
constexpr char ArchiveTooLargeMessage[] =
    "\x8F\x91\x8C\xC9\x82\xCC\x92\x86\x90\x67\x82\xAA 96 MiB "
    "\x82\xF0\x92\xB4\x82\xA6\x82\xC4\x82\xA2\x82\xDC\x82\xB7.\n";
constexpr char ArchiveTooLargeMessageEnglish[] =
    "The contents of the archive exceed 96 MiB.\n";

// "この d88extract は書庫を読めません. 展開してから指定してください.\n":
// a build without archive support, or a system without libarchive, was
// given an archive.
constexpr char NoArchiveSupportMessage[] =
    "\x82\xB1\x82\xCC d88extract \x82\xCD\x8F\x91\x8C\xC9\x82\xF0\x93\xC7"
    "\x82\xDF\x82\xDC\x82\xB9\x82\xF1. \x93\x57\x8A\x4A\x82\xB5\x82\xC4"
    "\x82\xA9\x82\xE7\x8E\x77\x92\xE8\x82\xB5\x82\xC4\x82\xAD\x82\xBE"
    "\x82\xB3\x82\xA2.\n";
constexpr char NoArchiveSupportMessageEnglish[] =
    "This d88extract cannot read archives. Unpack it, then give the images.\n";

// "この形式の書庫は読めません. 展開してから指定してください.\n": an
// archive of a format that the tool knows but does not read (RAR).
constexpr char UnknownArchiveFormatMessage[] =
    "\x82\xB1\x82\xCC\x8C\x60\x8E\xAE\x82\xCC\x8F\x91\x8C\xC9\x82\xCD\x93\xC7"
    "\x82\xDF\x82\xDC\x82\xB9\x82\xF1. \x93\x57\x8A\x4A\x82\xB5\x82\xC4\x82\xA9"
    "\x82\xE7\x8E\x77\x92\xE8\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2"
    ".\n";
constexpr char UnknownArchiveFormatMessageEnglish[] =
    "Archives of this format cannot be read. Unpack it, then give the "
    "images.\n";

// "暗号化された書庫は読めません.\n": a member to take, or the archive's
// headers, are encrypted; nothing is extracted.
constexpr char EncryptedArchiveMessage[] =
    "\x88\xC3\x8D\x86\x89\xBB\x82\xB3\x82\xEA\x82\xBD\x8F\x91\x8C\xC9\x82\xCD"
    "\x93\xC7\x82\xDF\x82\xDC\x82\xB9\x82\xF1.\n";
constexpr char EncryptedArchiveMessageEnglish[] =
    "An encrypted archive cannot be read.\n";

// "書庫の中の書庫は読めません. 展開してから指定してください.\n": the one
// member to take is itself an archive.
constexpr char NestedArchiveMessage[] =
    "\x8F\x91\x8C\xC9\x82\xCC\x92\x86\x82\xCC\x8F\x91\x8C\xC9\x82\xCD\x93\xC7"
    "\x82\xDF\x82\xDC\x82\xB9\x82\xF1. \x93\x57\x8A\x4A\x82\xB5\x82\xC4\x82\xA9"
    "\x82\xE7\x8E\x77\x92\xE8\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2"
    ".\n";
constexpr char NestedArchiveMessageEnglish[] =
    "An archive inside the archive cannot be read. Unpack it, then give "
    "the images.\n";

// "64 枚を超えるディスクは読みませんでした.\n": the image (or a member)
// holds more disks than the reader takes; the first 64 were walked.
constexpr char TooManyDisksMessage[] =
    "64 "
    "\x96\x87\x82\xF0\x92\xB4\x82\xA6\x82\xE9\x83\x66\x83\x42\x83\x58\x83\x4E"
    "\x82\xCD\x93\xC7\x82\xDD\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD"
    ".\n";
constexpr char TooManyDisksMessageEnglish[] =
    "Disks beyond 64 were not read.\n";

// "システムディスクを認識しました.\n"
constexpr char SystemDiskMessage[] =
    "\x83\x56\x83\x58\x83\x65\x83\x80\x83\x66\x83\x42\x83\x58\x83\x4E"
    "\x82\xF0\x94\x46\x8E\xAF\x82\xB5\x82\xDC\x82\xB5\x82\xBD.\n";
constexpr char SystemDiskMessageEnglish[] = "The system disk was recognised.\n";

// "シナリオディスクを認識しました.\n"
constexpr char ScenarioDiskMessage[] =
    "\x83\x56\x83\x69\x83\x8A\x83\x49\x83\x66\x83\x42\x83\x58\x83\x4E"
    "\x82\xF0\x94\x46\x8E\xAF\x82\xB5\x82\xDC\x82\xB5\x82\xBD.\n";
constexpr char ScenarioDiskMessageEnglish[] =
    "The scenario disk was recognised.\n";

// "キャンペーンディスクを認識しました.\n"
constexpr char CampaignDiskMessage[] =
    "\x83\x4C\x83\x83\x83\x93\x83\x79\x81\x5B\x83\x93\x83\x66\x83\x42"
    "\x83\x58\x83\x4E\x82\xF0\x94\x46\x8E\xAF\x82\xB5\x82\xDC\x82\xB5"
    "\x82\xBD.\n";
constexpr char CampaignDiskMessageEnglish[] =
    "The campaign disk was recognised.\n";

// Standard output, one line per file written, with its name for %s.
constexpr char ProgressFormat[] = "cutting ... %s\n";

// "%s を読めませんでした.\n": the file's first sector cannot be read, so
// the file is not written.
constexpr char FileMissingFormat[] =
    "%s \x82\xF0\x93\xC7\x82\xDF\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5"
    "\x82\xBD.\n";
constexpr char FileMissingFormatEnglish[] = "%s could not be read.\n";

// "%s は途中までしか読めませんでした (%d / %d バイト).\n": the run broke
// off; the file holds the %d data bytes read of the %d catalogued.
constexpr char FileIncompleteFormat[] =
    "%s \x82\xCD\x93\x72\x92\x86\x82\xDC\x82\xC5\x82\xB5\x82\xA9\x93\xC7"
    "\x82\xDF\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD (%d / %d "
    "\x83\x6F\x83\x43\x83\x67).\n";
constexpr char FileIncompleteFormatEnglish[] =
    "%s could be read only in part (%d / %d bytes).\n";

// "%s には読み取りエラーの記録があるセクタがあります (トラック %d, セクタ
// %d).\n": the file was written from bytes that include a sector whose
// status in the dump records a failed read; the first such sector's track
// index and sector number.
constexpr char FailedSectorFormat[] =
    "%s \x82\xC9\x82\xCD\x93\xC7\x82\xDD\x8E\xE6\x82\xE8\x83\x47\x83\x89\x81"
    "\x5B\x82\xCC\x8B\x4C\x98\x5E\x82\xAA\x82\xA0\x82\xE9\x83\x5A\x83\x4E\x83"
    "\x5E\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB7 (\x83\x67\x83\x89\x83\x62"
    "\x83\x4E %d, \x83\x5A\x83\x4E\x83\x5E %d).\n";
constexpr char FailedSectorFormatEnglish[] =
    "%s has a sector that the dump records as a read error (track %d, "
    "sector %d).\n";

// "%s のセクタ (トラック %d, セクタ %d) は内容の違う複製があります.
// 先のものを使いました.\n": a sector of the file is held twice on its
// track with other data; the first copy was used.
constexpr char DuplicateSectorFormat[] =
    "%s \x82\xCC\x83\x5A\x83\x4E\x83\x5E (\x83\x67\x83\x89\x83\x62\x83\x4E "
    "%d, \x83\x5A\x83\x4E\x83\x5E %d) \x82\xCD\x93\xE0\x97\x65\x82\xCC\x88"
    "\xE1\x82\xA4\x95\xA1\x90\xBB\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB7. "
    "\x90\xE6\x82\xCC\x82\xE0\x82\xCC\x82\xF0\x8E\x67\x82\xA2\x82\xDC\x82\xB5"
    "\x82\xBD.\n";
constexpr char DuplicateSectorFormatEnglish[] =
    "A sector of %s (track %d, sector %d) is held twice with other "
    "contents. The first was used.\n";

// "%s を書き込めませんでした.\n": the output cannot be created, written or
// closed; an earlier file of that name is left as it was.
constexpr char WriteFailedFormat[] =
    "%s \x82\xF0\x8F\x91\x82\xAB\x8D\x9E\x82\xDF\x82\xDC\x82\xB9\x82\xF1"
    "\x82\xC5\x82\xB5\x82\xBD.\n";
constexpr char WriteFailedFormatEnglish[] = "%s could not be written.\n";

}  // namespace tool

#endif  // TOOL_MESSAGES_H_
