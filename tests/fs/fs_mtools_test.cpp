// FAT12 against mtools, an independent reader and writer, on the raw image
// of each disk: the builder's disks as mtools lists and copies them, and
// disks mtools wrote as libd88 reads them. Skipped, and said so, where the
// machine has no mtools.
#include <gtest/gtest.h>
