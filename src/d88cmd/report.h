// The command's exit statuses and its messages on standard error, each
// naming the file it is about.
#ifndef D88CMD_REPORT_H_
#define D88CMD_REPORT_H_

namespace d88cmd {

// What a run ends with: success, a finding or a difference, or a usage or
// I/O error. Where a run meets several, the highest wins.
enum Status { StatusOk = 0, StatusFound = 1, StatusFailed = 2 };

// Writes "d88: FILE: " and the printf-style message, then a line end, to
// standard error; without the file part when `file` is nullptr.
void Complain(const char* file, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

// A usage error: the message, then a pointer to --help. StatusFailed.
int UsageError(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

}  // namespace d88cmd

#endif  // D88CMD_REPORT_H_
