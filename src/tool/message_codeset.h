// Which encoding the tool's messages reach a terminal in: the terminal's own
// when it can hold them, their Shift_JIS bytes otherwise.
#ifndef TOOL_MESSAGE_CODESET_H_
#define TOOL_MESSAGE_CODESET_H_

namespace tool {

// The encoding that messages go to a terminal in, given the `codeset` that
// the terminal shows text in (as platform::TerminalCodeset names it; may be
// nullptr). Returns nullptr when they go out as their Shift_JIS bytes: no
// codeset is known, it is Shift_JIS itself, or ASCII, which cannot hold
// them. Otherwise the name to convert them to, with UTF-8 and EUC-JP
// spelled as iconv knows them everywhere.
const char* MessageCodeset(const char* codeset);

// Where messages on standard error go, decided on the first call: the
// encoding to convert them to, or nullptr when standard error is no terminal
// (a pipe, a file) or the terminal takes the bytes unchanged. The terminal's
// encoding is the loaded locale's codeset; when the locale cannot be loaded
// or is ASCII, the codeset part of the first of LC_ALL, LC_CTYPE and LANG
// that is set; when none names one, UTF-8.
const char* MessageTerminalCodeset();

}  // namespace tool

#endif  // TOOL_MESSAGE_CODESET_H_
