// Several dumps of one disk merged through the C interface: each sector
// taken from a good copy where there is one, conflicts settled by the most
// held copy, sectors bad everywhere kept as the dumps hold them, failed
// copies of another size losing to the good one, sectors only later dumps
// hold placed behind the record before them, and dumps whose good copies
// differ in geometry refused.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "d88/d88.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A dump of a 2D disk of 80 tracks of 16 sectors: the same bytes in each.
d88_image* Dump() {
  // 80 tracks * 16 sectors * 256 bytes = 327,680. The size and the sector numbers 1 to 16 are what
  // the other helpers and the expected counts build on.
  Bytes raw(327680);
  // i * 7 repeats every 256 bytes, so i >> 8 is what tells sectors apart: the sixth sector of the
  // disk starts with 5, the seventh with 6. A sector put in a neighbour's place would show in its
  // data.
  for (size_t i = 0; i < raw.size(); ++i)
    raw[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
  d88_image* image = d88_new();
  // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
  // function that returns one.
  EXPECT_EQ(d88_add_raw_disk(image, raw.data(), raw.size(), "DUMP"), 0);
  return image;
}

// The two vectors run in parallel: data[i] belongs to records[i]. A test that inserts or erases a
// record has to do the same to its data, or Write pairs them wrongly.
struct Track {
  std::vector<d88_record> records;
  std::vector<Bytes> data;
};

// Takes a copy of a track for editing. The first call, with no array, asks for the count and the
// second fills the records. Nothing done to the copy reaches the image until Write.
Track Read(d88_image* image, int track) {
  Track out;
  out.records.resize(d88_track_records(image, 0, track, nullptr, 0));
  d88_track_records(image, 0, track, out.records.data(),
                    static_cast<int>(out.records.size()));
  for (const d88_record& record : out.records) {
    Bytes data(record.length);
    d88_read_record(image, &record, data.data(), data.size());
    out.data.push_back(data);
  }
  return out;
}

// Puts an edited copy back in place of the whole track. The count and length of each record are
// set here from the vectors, in the caller's own copy too, so a test changes the size of a sector
// by resizing its data. Status, N and the rest go in as given.
void Write(d88_image* image, int track, Track& given) {
  std::vector<const void*> pointers;
  for (size_t i = 0; i < given.records.size(); ++i) {
    given.records[i].count = static_cast<uint16_t>(given.records.size());
    given.records[i].length = static_cast<uint16_t>(given.data[i].size());
    pointers.push_back(given.data[i].data());
  }
  ASSERT_EQ(
      d88_set_track(image, 0, track, given.records.data(), pointers.data(),
                    static_cast<int>(given.records.size())),
      1);
}

// Sector r of `track` given a failed status, and its data spoiled.
void Fail(d88_image* image, int track, int r) {
  // Finds the sector at index r - 1, which holds while the track has its sectors in order from 1.
  // Two dumps failed at the same place get the same spoiled byte, so their bad copies agree with
  // each other.
  Track t = Read(image, track);
  t.records[r - 1].status = 0xB0;
  t.data[r - 1][0] ^= 0xFF;
  Write(image, track, t);
}

// Sector r of `track` read fine but with other data: its first byte XORed
// with `mark`.
void Differ(d88_image* image, int track, int r, uint8_t mark) {
  // The status stays as it was, so the copy still counts as good and can only conflict. Dumps
  // given the same mark agree with each other against the rest.
  Track t = Read(image, track);
  t.data[r - 1][0] ^= mark;
  Write(image, track, t);
}

// Sector r of `track` given to `change` to edit, its record and data.
void Change(d88_image* image, int track, int r,
            void (*change)(d88_record&, Bytes&)) {
  // `change` is a plain function pointer, so the lambdas passed to it cannot capture. It need not
  // set the record's length, which Write takes from the data.
  Track t = Read(image, track);
  change(t.records[r - 1], t.data[r - 1]);
  Write(image, track, t);
}

// The image's bytes as it saves them.
Bytes Saved(d88_image* image) {
  // A call without a buffer answers with the size needed; the second has to write exactly that
  // many bytes.
  Bytes bytes(d88_save_memory(image, nullptr, 0));
  EXPECT_EQ(d88_save_memory(image, bytes.data(), bytes.size()), bytes.size());
  return bytes;
}

// What a merge gave, with the report's entries copied out so that the report itself can be freed
// at once. The image belongs to the test, which closes it.
struct Merged {
  d88_image* image = nullptr;
  std::vector<d88_merge_sector> sectors;
  d88_merge_summary summary = {};
};

// Runs the merge and empties its report into a Merged. The order of `dumps` matters: it decides
// which copy wins a tie, and `taken` and the bits of `good` count from it. A refused merge leaves
// the report NULL, and the calls below then run on that NULL.
Merged Merge(std::vector<d88_image*> dumps) {
  Merged out;
  d88_merge_report* report = nullptr;
  out.image = d88_merge(dumps.data(), static_cast<int>(dumps.size()), &report);
  for (int i = 0; i < d88_merge_count(report); ++i) {
    d88_merge_sector sector;
    EXPECT_EQ(d88_merge_entry(report, i, &sector), 1);
    out.sectors.push_back(sector);
  }
  d88_merge_totals(report, &out.summary);
  d88_merge_free(report);
  return out;
}

TEST(D88CMerge, FailuresInOtherPlacesMendEachOther) {
  d88_image* clean = Dump();
  d88_image* a = Dump();
  d88_image* b = Dump();
  Fail(a, 17, 2);
  Fail(b, 40, 9);
  Merged merged = Merge({a, b});
  ASSERT_NE(merged.image, nullptr);
  EXPECT_EQ(merged.summary.sectors, 80 * 16);
  // One and not two: the sector that failed in b is good in a, the first dump, so nothing had to
  // be replaced there and it is not listed.
  EXPECT_EQ(merged.summary.mended, 1);
  EXPECT_EQ(merged.summary.conflicts, 0);
  EXPECT_EQ(merged.summary.bad, 0);
  ASSERT_EQ(merged.sectors.size(), 1u);
  const d88_merge_sector& mended = merged.sectors[0];
  EXPECT_EQ(mended.what, D88_MERGE_MENDED);
  EXPECT_EQ(mended.track, 17);
  EXPECT_EQ(mended.r, 2);
  EXPECT_EQ(mended.taken, 1);
  // `good` is a bit mask over the dumps, bit 0 for the first. 2 is bit 1 alone: b holds a good
  // copy and a does not.
  EXPECT_EQ(mended.good, 2u);
  // Every sector as the clean dump holds it.
  for (int track = 0; track < 80; ++track) {
    const Track got = Read(merged.image, track);
    const Track want = Read(clean, track);
    ASSERT_EQ(got.data, want.data) << track;
    for (const d88_record& record : got.records) EXPECT_EQ(record.status, 0);
  }
  for (d88_image* image : {clean, a, b, merged.image}) d88_close(image);
}

TEST(D88CMerge, ConflictsBadSectorsAndSectorsOnlyLaterDumpsHold) {
  // Each row damages track 5, sector 3 in fresh dumps and says which copy has to win. `first`
  // shows whose data was taken: 0x00 for the clean bytes, 0x11 for a copy changed by Differ, 0xFF
  // for one spoiled by Fail.
  struct Case {
    const char* what;
    int dumps;
    void (*damage)(std::vector<d88_image*>&);
    int kind;  // what the report says of track 5, sector 3
    int taken;
    uint64_t good;
    uint8_t first;  // the merged sector's first byte, XORed with the clean's
    uint8_t status;
  } cases[] = {
      {"two good copies differ: the first dump's", 2,
       [](std::vector<d88_image*>& d) { Differ(d[1], 5, 3, 0x11); },
       D88_MERGE_CONFLICT, 0, 3, 0x00, 0x00},
      {"the copy most good dumps hold", 3,
       [](std::vector<d88_image*>& d) {
         // Two copies that agree outvote the first dump's one. `taken` is 1, the earlier of the
         // two that agree, and `good` is 1 + 2 + 4 = 7 since all three read without a failure.
         Differ(d[1], 5, 3, 0x11);
         Differ(d[2], 5, 3, 0x11);
       },
       D88_MERGE_CONFLICT, 1, 7, 0x11, 0x00},
      {"bad in every dump: the copy most hold", 3,
       [](std::vector<d88_image*>& d) {
         // With no good copy left, `good` is 0 and the sector keeps its failed status 0xB0, so the
         // merged image still tells that it is bad.
         Fail(d[0], 5, 3);
         Fail(d[1], 5, 3);
         Fail(d[2], 5, 3);
       },
       D88_MERGE_BAD, 0, 0, 0xFF, 0xB0},
      {"repeated with other data: not good", 2,
       [](std::vector<d88_image*>& d) {
         // Gives the first dump a second sector 3 that differs in one byte. Both records carry a
         // good status, yet they contradict each other, so neither counts as good and the second
         // dump's copy is taken.
         Track t = Read(d[0], 5);
         t.records.push_back(t.records[2]);
         Bytes other = t.data[2];
         other[1] ^= 1;
         t.data.push_back(other);
         Write(d[0], 5, t);
       },
       D88_MERGE_MENDED, 1, 2, 0x00, 0x00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    d88_image* clean = Dump();
    std::vector<d88_image*> dumps;
    for (int i = 0; i < c.dumps; ++i) dumps.push_back(Dump());
    c.damage(dumps);
    Merged merged = Merge(dumps);
    ASSERT_NE(merged.image, nullptr);
    // Sectors that are good in the first dump and agree everywhere are not listed, so the damaged
    // one is the whole report.
    ASSERT_EQ(merged.sectors.size(), 1u);
    const d88_merge_sector& s = merged.sectors[0];
    EXPECT_EQ(s.what, c.kind);
    EXPECT_EQ(s.track, 5);
    EXPECT_EQ(s.r, 3);
    EXPECT_EQ(s.taken, c.taken);
    EXPECT_EQ(s.good, c.good);
    const Track got = Read(merged.image, 5);
    const Track want = Read(clean, 5);
    EXPECT_EQ(got.data[2][0] ^ want.data[2][0], c.first);
    EXPECT_EQ(got.records[2].status, c.status);
    for (d88_image* image : dumps) d88_close(image);
    d88_close(clean);
    d88_close(merged.image);
  }
}

TEST(D88CMerge, AFailedCopyOfAnyNOrLengthLosesToAGoodOne) {
  // Track 5, sector 3 of two dumps edited; the merged track holds the
  // clean dump's data but where the sector is bad in both.
  struct Case {
    const char* what;
    void (*damage)(std::vector<d88_image*>&);
    int error;      // of the merge, 0 for none
    int kind;       // what the report says of the sector, 0 for not listed
    int taken;      // and of the dump taken
    uint64_t good;  // and of the dumps holding a good copy
    uint8_t status, deleted;  // the merged record's
  } cases[] = {
      {"a failed copy of no data in the first dump",
       [](std::vector<d88_image*>& d) {
         // Clearing the data makes Write set a length of 0. The merged record must then get its
         // 256 bytes from the second dump and not keep the first one's size.
         Change(d[0], 5, 3, [](d88_record& record, Bytes& data) {
           record.status = 0xF0;
           data.clear();
         });
       },
       0, D88_MERGE_MENDED, 1, 2, 0x00, 0x00},
      {"a failed copy of no data in the second dump",
       [](std::vector<d88_image*>& d) {
         // The same failed copy in the later dump changes nothing: the first dump's sector is
         // good, so it stays and is not reported. The values after a kind of 0 are not compared.
         Change(d[1], 5, 3, [](d88_record& record, Bytes& data) {
           record.status = 0xF0;
           data.clear();
         });
       },
       0, 0, 0, 1, 0x00, 0x00},
      {"a failed copy of another N in the first dump",
       [](std::vector<d88_image*>& d) {
         // 512 bytes is the size that goes with N 2, so the copy is sound in itself and differs
         // from the other in N. As it failed, the difference is no reason to refuse the merge.
         Change(d[0], 5, 3, [](d88_record& record, Bytes& data) {
           record.status = 0xA0;
           record.n = 2;
           data.assign(512, 0xE5);
         });
       },
       0, D88_MERGE_MENDED, 1, 2, 0x00, 0x00},
      {"a failed copy of another N in the second dump",
       [](std::vector<d88_image*>& d) {
         Change(d[1], 5, 3, [](d88_record& record, Bytes& data) {
           record.status = 0xA0;
           record.n = 0;
           data.resize(128);
         });
       },
       0, 0, 0, 1, 0x00, 0x00},
      {"deleted data is a good copy",
       [](std::vector<d88_image*>& d) {
         // A status other than 0 is not in itself a failure: 0x10 with the deleted mark counts as
         // good here, and both values have to reach the merged record.
         Fail(d[0], 5, 3);
         Change(d[1], 5, 3, [](d88_record& record, Bytes&) {
           record.status = 0x10;
           record.deleted = 0x10;
         });
       },
       0, D88_MERGE_MENDED, 1, 2, 0x10, 0x10},
      {"failed copies of other N and no good one: the first dump's",
       [](std::vector<d88_image*>& d) {
         // Neither copy is good and their sizes differ, so there is no majority to follow: the
         // first dump's record stays with its N of 1, its 256 bytes and its status 0xB0.
         Fail(d[0], 5, 3);
         Change(d[1], 5, 3, [](d88_record& record, Bytes& data) {
           record.status = 0xA0;
           record.n = 2;
           data.assign(512, 0xE5);
         });
       },
       0, D88_MERGE_BAD, 0, 0, 0xB0, 0x00},
      {"good copies of another N",
       [](std::vector<d88_image*>& d) {
         // Both copies read fine and still disagree on N, so neither can be preferred and the
         // whole merge is refused.
         Change(d[1], 5, 3, [](d88_record& record, Bytes& data) {
           record.n = 2;
           data.resize(512);
         });
       },
       D88_ERR_GEOMETRY, 0, 0, 0, 0, 0},
      {"good copies of another length",
       [](std::vector<d88_image*>& d) {
         // N stays 1 in both dumps here; a difference in length alone is enough for the refusal.
         Change(d[1], 5, 3, [](d88_record&, Bytes& data) { data.resize(128); });
       },
       D88_ERR_GEOMETRY, 0, 0, 0, 0, 0},
  };
  d88_image* clean = Dump();
  const Track want = Read(clean, 5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<d88_image*> dumps = {Dump(), Dump()};
    c.damage(dumps);
    Merged merged = Merge(dumps);
    if (c.error != 0) {
      EXPECT_EQ(merged.image, nullptr);
      // A refused merge gives back no image to ask, so the reason and the sector at fault are left
      // on the first dump's handle.
      EXPECT_EQ(d88_error(dumps[0]), c.error);
      d88_record fault;
      ASSERT_EQ(d88_error_sector(dumps[0], &fault), 1);
      EXPECT_EQ(fault.track, 5);
      EXPECT_EQ(fault.r, 3);
    } else {
      ASSERT_NE(merged.image, nullptr);
      ASSERT_EQ(merged.sectors.size(), c.kind != 0 ? 1u : 0u);
      if (c.kind != 0) {
        const d88_merge_sector& s = merged.sectors[0];
        EXPECT_EQ(s.what, c.kind);
        EXPECT_EQ(s.track, 5);
        EXPECT_EQ(s.r, 3);
        EXPECT_EQ(s.n, 1);
        EXPECT_EQ(s.taken, c.taken);
        EXPECT_EQ(s.good, c.good);
      }
      // The first dump's place and ID, the chosen copy's size and data.
      const Track got = Read(merged.image, 5);
      ASSERT_EQ(got.records.size(), 16u);
      for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(got.records[i].r, i + 1);
        EXPECT_EQ(got.records[i].n, 1);
        EXPECT_EQ(got.records[i].length, 256);
        EXPECT_EQ(got.records[i].count, 16);
      }
      EXPECT_EQ(got.records[2].status, c.status);
      EXPECT_EQ(got.records[2].deleted, c.deleted);
      // A sector bad in both dumps keeps its spoiled first byte, so the track cannot equal the
      // clean one; in the other rows it has to, byte for byte.
      if (c.kind != D88_MERGE_BAD) {
        EXPECT_EQ(got.data, want.data);
      }
      EXPECT_EQ(merged.summary.sectors, 80 * 16);
    }
    for (d88_image* image : dumps) d88_close(image);
    d88_close(merged.image);
  }
  d88_close(clean);
}

TEST(D88CMerge, SectorsOnlyLaterDumpsHoldGoBehindTheRecordBeforeThem) {
  // Track 9 of the first dump lacks sectors 1, 7 and 8; the second holds
  // them, and a sector 17 between 4 and 5 that the first lacks too.
  d88_image* a = Dump();
  d88_image* b = Dump();
  Track t = Read(a, 9);
  // From the highest down, so that each erase leaves the indices still to come in place. Had
  // sector 1 gone first, sector 7 would sit at index 5 and not 6.
  for (int r : {8, 7, 1}) {
    t.records.erase(t.records.begin() + (r - 1));
    t.data.erase(t.data.begin() + (r - 1));
  }
  Write(a, 9, t);
  t = Read(b, 9);
  // A copy of sector 1's record with another R, put at index 4: the track now runs 1, 2, 3, 4, 17,
  // 5 and on to 16.
  d88_record extra = t.records[0];
  extra.r = 17;
  t.records.insert(t.records.begin() + 4, extra);
  t.data.insert(t.data.begin() + 4, Bytes(256, 0x17));
  Write(b, 9, t);
  Merged merged = Merge({a, b});
  ASSERT_NE(merged.image, nullptr);
  const Track got = Read(merged.image, 9);
  // The second dump holds every sector of the first and four more, 13 + 4 = 17, so the merged
  // track must equal its track in order and data. Sector 1 has no record before it and goes to the
  // front; 8 follows 7, which was itself just put in.
  const Track want = Read(b, 9);
  ASSERT_EQ(got.records.size(), 17u);
  for (size_t i = 0; i < got.records.size(); ++i) {
    EXPECT_EQ(got.records[i].r, want.records[i].r) << i;
    EXPECT_EQ(got.records[i].count, 17);
  }
  EXPECT_EQ(got.data, want.data);
  // Listed in the merged track's order.
  ASSERT_EQ(merged.sectors.size(), 4u);
  const int listed[] = {1, 17, 7, 8};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(merged.sectors[i].what, D88_MERGE_MENDED);
    EXPECT_EQ(merged.sectors[i].r, listed[i]);
    EXPECT_EQ(merged.sectors[i].taken, 1);
  }
  for (d88_image* image : {a, b, merged.image}) d88_close(image);
}

TEST(D88CMerge, AFirstDumpCutInsideASectorIsMendedByTheOther) {
  d88_image* clean = Dump();
  const Bytes whole = Saved(clean);
  // Cut inside the last sector of the disk, and inside track 40's fifth.
  const Track last = Read(clean, 79);
  const Track middle = Read(clean, 40);
  const struct {
    size_t size;
    // Both cuts fall behind a record's 16-byte header and inside its data. The second loses the
    // rest of sector 5, the 11 sectors after it on track 40 and the 39 whole tracks 41 to 79: 1 +
    // 11 + 624 = 636.
    int mended;
  } cuts[] = {
      {static_cast<size_t>(last.records[15].offset) + 16 + 100, 1},
      {static_cast<size_t>(middle.records[4].offset) + 16 + 10,
       1 + 11 + 39 * 16},
  };
  for (const auto& cut : cuts) {
    SCOPED_TRACE(cut.size);
    // Opens just the first part of the same bytes, which must outlive the image. The cut record
    // still carries a status of 0; it is the missing data that keeps it from counting as a good
    // copy, or there would be a conflict with b.
    d88_image* a = d88_open_memory(whole.data(), cut.size);
    ASSERT_NE(a, nullptr);
    d88_image* b = Dump();
    Merged merged = Merge({a, b});
    ASSERT_NE(merged.image, nullptr);
    EXPECT_EQ(merged.summary.mended, cut.mended);
    EXPECT_EQ(merged.summary.conflicts, 0);
    EXPECT_EQ(merged.summary.bad, 0);
    ASSERT_FALSE(merged.sectors.empty());
    EXPECT_EQ(merged.sectors[0].what, D88_MERGE_MENDED);
    EXPECT_EQ(merged.sectors[0].good, 2u);
    EXPECT_EQ(Saved(merged.image), whole);
    for (d88_image* image : {a, b, merged.image}) d88_close(image);
  }
  d88_close(clean);
}

// Here the extra record stands last in the second dump, so it goes behind sector 16. The count of
// 17 has to reach the 16 records taken from the first dump as well.
TEST(D88CMerge, SectorOnlyInALaterDumpIsAppendedAndCounted) {
  d88_image* a = Dump();
  d88_image* b = Dump();
  Track t = Read(b, 9);
  d88_record extra = t.records[0];
  extra.r = 17;
  t.records.push_back(extra);
  t.data.push_back(Bytes(256, 0x17));
  Write(b, 9, t);
  Merged merged = Merge({a, b});
  ASSERT_NE(merged.image, nullptr);
  const Track got = Read(merged.image, 9);
  ASSERT_EQ(got.records.size(), 17u);
  EXPECT_EQ(got.records[16].r, 17);
  EXPECT_EQ(got.data[16], Bytes(256, 0x17));
  for (const d88_record& record : got.records) EXPECT_EQ(record.count, 17);
  ASSERT_EQ(merged.sectors.size(), 1u);
  EXPECT_EQ(merged.sectors[0].what, D88_MERGE_MENDED);
  EXPECT_EQ(merged.sectors[0].taken, 1);
  for (d88_image* image : {a, b, merged.image}) d88_close(image);
}

TEST(D88CMerge, OneDumpTwiceGivesItsSectorsBack) {
  d88_image* a = Dump();
  Fail(a, 3, 4);
  // The same handle is passed twice, so no copy can mend the failed sector. The merge must leave
  // its inputs alone, as `a` is read again below for comparison, and `a` is closed once.
  Merged merged = Merge({a, a});
  ASSERT_NE(merged.image, nullptr);
  for (int track = 0; track < 80; ++track) {
    const Track got = Read(merged.image, track);
    const Track want = Read(a, track);
    ASSERT_EQ(got.data, want.data) << track;
    EXPECT_EQ(got.records[3].status, track == 3 ? 0xB0 : 0x00);
  }
  ASSERT_EQ(merged.sectors.size(), 1u);
  EXPECT_EQ(merged.sectors[0].what, D88_MERGE_BAD);
  d88_close(merged.image);
  d88_close(a);
}

TEST(D88CMerge, AnotherGeometryOrTooFewDumpsIsRefused) {
  d88_image* a = Dump();
  d88_image* b = Dump();
  d88_image* two = Dump();
  d88_image* media = Dump();
  ASSERT_EQ(d88_add_disk(two, "", 0, 0), 1);
  d88_disk_info info;
  ASSERT_EQ(d88_get_disk(media, 0, &info), 1);
  // Only the media byte is changed; the tracks remain those of the other dumps, so the refusal
  // comes from the disk header.
  info.media = 0x10;
  ASSERT_EQ(d88_set_disk_info(media, 0, &info), 1);
  Track t = Read(b, 12);
  t.records[4].n = 2;  // (6, 0, 5) held with another N
  Write(b, 12, t);
  struct Case {
    const char* what;
    std::vector<d88_image*> dumps;
    int error;
    int track, r;  // named by d88_error_sector; -1 for no sector
  } cases[] = {
      {"one dump", {a}, D88_ERR_ARGUMENT, -2, 0},
      {"another N", {a, b}, D88_ERR_GEOMETRY, 12, 5},
      {"other disk counts", {a, two}, D88_ERR_GEOMETRY, -1, 0},
      {"another media", {a, media}, D88_ERR_GEOMETRY, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts as a pointer that is not NULL, so that the check below proves a refused merge writes
    // NULL to it. It must not be dereferenced or freed.
    d88_merge_report* report = reinterpret_cast<d88_merge_report*>(1);
    EXPECT_EQ(
        d88_merge(c.dumps.data(), static_cast<int>(c.dumps.size()), &report),
        nullptr);
    EXPECT_EQ(report, nullptr);
    EXPECT_EQ(d88_error(a), c.error);
    d88_record fault;
    // The table uses two marks. With -2 no sector goes with the error and d88_error_sector answers
    // 0; with -1 it answers 1 and gives a record whose track is -1, as the disks differ as a whole
    // and not at one sector.
    if (c.track == -2) {
      EXPECT_EQ(d88_error_sector(a, &fault), 0);
      continue;
    }
    ASSERT_EQ(d88_error_sector(a, &fault), 1);
    EXPECT_EQ(fault.track, c.track);
    if (c.track >= 0) {
      EXPECT_EQ(fault.r, c.r);
    }
  }
  // No dump is there to carry an error, so the NULL result is all there is to check; the report
  // may be left out too.
  EXPECT_EQ(d88_merge(nullptr, 2, nullptr), nullptr);
  for (d88_image* image : {a, b, two, media}) d88_close(image);
}

}  // namespace
