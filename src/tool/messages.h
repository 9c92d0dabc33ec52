// Everything the tool prints. The Japanese texts are Shift_JIS byte strings,
// written as escapes so that neither the source encoding nor the locale can
// change a byte.
#ifndef TOOL_MESSAGES_H_
#define TOOL_MESSAGES_H_

// Standard error, with the program name as invoked for %s.
constexpr char UsageFormat[] = "Usage: %s [d88file]\n";

// "ファイルをオープンできません.\n"
constexpr char OpenFailedMessage[] =
    "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0\x83\x49\x81\x5B\x83\x76"
    "\x83\x93\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1.\n";

// "ファイルを最後まで読めませんでした.\n": a read of the image failed, or
// the image ends inside a disk whose header says it goes on (a cut file),
// so the disks, sectors or files behind that point are missing.
constexpr char ImageReadFailedMessage[] =
    "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0\x8D\xC5\x8C\xE3\x82\xDC"
    "\x82\xC5\x93\xC7\x82\xDF\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5"
    "\x82\xBD.\n";

// "書庫に D88 イメージがありません.\n": the archive holds no member that
// the tool takes.
constexpr char NoImageInArchiveMessage[] =
    "\x8F\x91\x8C\xC9\x82\xC9 D88 \x83\x43\x83\x81\x81\x5B\x83\x57\x82\xAA"
    "\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1.\n";

// "書庫の中身が 96 MiB を超えています.\n": the images of the archive,
// joined, exceed the bound; nothing is extracted.
constexpr char ArchiveTooLargeMessage[] =
    "\x8F\x91\x8C\xC9\x82\xCC\x92\x86\x90\x67\x82\xAA 96 MiB "
    "\x82\xF0\x92\xB4\x82\xA6\x82\xC4\x82\xA2\x82\xDC\x82\xB7.\n";

// "この d88extract は書庫を読めません. 展開してから指定してください.\n":
// a build without archive support was given an archive.
constexpr char NoArchiveSupportMessage[] =
    "\x82\xB1\x82\xCC d88extract \x82\xCD\x8F\x91\x8C\xC9\x82\xF0\x93\xC7"
    "\x82\xDF\x82\xDC\x82\xB9\x82\xF1. \x93\x57\x8A\x4A\x82\xB5\x82\xC4"
    "\x82\xA9\x82\xE7\x8E\x77\x92\xE8\x82\xB5\x82\xC4\x82\xAD\x82\xBE"
    "\x82\xB3\x82\xA2.\n";

// "システムディスクを認識しました.\n"
constexpr char SystemDiskMessage[] =
    "\x83\x56\x83\x58\x83\x65\x83\x80\x83\x66\x83\x42\x83\x58\x83\x4E"
    "\x82\xF0\x94\x46\x8E\xAF\x82\xB5\x82\xDC\x82\xB5\x82\xBD.\n";

// "シナリオディスクを認識しました.\n"
constexpr char ScenarioDiskMessage[] =
    "\x83\x56\x83\x69\x83\x8A\x83\x49\x83\x66\x83\x42\x83\x58\x83\x4E"
    "\x82\xF0\x94\x46\x8E\xAF\x82\xB5\x82\xDC\x82\xB5\x82\xBD.\n";

// "キャンペーンディスクを認識しました.\n"
constexpr char CampaignDiskMessage[] =
    "\x83\x4C\x83\x83\x83\x93\x83\x79\x81\x5B\x83\x93\x83\x66\x83\x42"
    "\x83\x58\x83\x4E\x82\xF0\x94\x46\x8E\xAF\x82\xB5\x82\xDC\x82\xB5"
    "\x82\xBD.\n";

// Standard output, one line per file written, with its name for %s.
constexpr char ProgressFormat[] = "cutting ... %s\n";

// "%s を読めませんでした.\n": the file's first sector cannot be read, so
// the file is not written.
constexpr char FileMissingFormat[] =
    "%s \x82\xF0\x93\xC7\x82\xDF\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5"
    "\x82\xBD.\n";

// "%s は途中までしか読めませんでした (%d / %d バイト).\n": the run broke
// off; the file holds the %d data bytes read of the %d catalogued.
constexpr char FileIncompleteFormat[] =
    "%s \x82\xCD\x93\x72\x92\x86\x82\xDC\x82\xC5\x82\xB5\x82\xA9\x93\xC7"
    "\x82\xDF\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD (%d / %d "
    "\x83\x6F\x83\x43\x83\x67).\n";

// "%s を書き込めませんでした.\n": the output cannot be created, written or
// closed; an earlier file of that name is left as it was.
constexpr char WriteFailedFormat[] =
    "%s \x82\xF0\x8F\x91\x82\xAB\x8D\x9E\x82\xDF\x82\xDC\x82\xB9\x82\xF1"
    "\x82\xC5\x82\xB5\x82\xBD.\n";

#endif  // TOOL_MESSAGES_H_
