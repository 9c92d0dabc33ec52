// The C interface's check of an image.
#include "d88/c_handle.h"
#include "d88/image_check.h"

using d88::Error;
using d88::Leave;
using d88::Start;

// The check's findings are d88.h's, value for value.
#define D88_FINDING(name, cName, text)                             \
  static_assert(static_cast<int>(d88::FindingKind::name) == cName, \
                #name " is " #cName);
#include "d88/findings.def"
#undef D88_FINDING

extern "C" {

int d88_check(d88_image* image, d88_finding* findings, int max) {
  d88::Core* core = Start(image);
  if (core == nullptr) return 0;
  if (!d88::Room(findings, max)) return Leave(image, Error::Argument);
  int count = 0;
  Leave(image, core->Check(findings, max, &count));
  return count;
}

const char* d88_finding_text(int kind) {
  return d88::FindingText(static_cast<d88::FindingKind>(kind));
}

}  // extern "C"
