// The piece table of an edited image.
#include "d88/edited_bytes.h"

#include <cstdlib>
#include <cstring>

namespace d88 {

// Presents an edited image as an ordered run of pieces, each pointing into the base image or into
// a block added by an edit. Pieces own nothing; the block list holds what must be freed, and
// `total` stays the sum of the piece sizes. Replace cuts and swaps pieces without moving image
// bytes, Overwrite changes bytes in place where it may, and ReadAt and Each walk the run in order.
// Start comes first, as it clears the earlier state.
void EditedBytes::Start(const uint8_t* base, int64_t size, bool owned) {
  Clear();
  active = true;
  total = size;
  if (size > 0) pieces[pieceCount++] = {base, size};
  if (owned && base != nullptr)
    blocks[blockCount++] = {const_cast<uint8_t*>(base), size, false};
}

void EditedBytes::Clear() {
  for (int32_t i = 0; i < blockCount; ++i) std::free(blocks[i].bytes);
  blockCount = 0;
  pieceCount = 0;
  total = 0;
  active = false;
}

// Takes the block over even on failure, when it frees it, so the caller must not touch it after
// false. A null block, as in a pure deletion, needs no entry.
bool EditedBytes::Own(uint8_t* block, int64_t size, bool canonical) {
  if (block == nullptr) return true;
  if (blockCount == MaxBlocks) {
    std::free(block);
    return false;
  }
  blocks[blockCount++] = {block, size, canonical};
  return true;
}

// Needs 0 <= start <= end <= total. With one piece of 100 bytes, replacing 40 to 60 by 30 bytes
// gives pieces of 40, 30 and 40, and a total of 110.
bool EditedBytes::Replace(int64_t start, int64_t end, uint8_t* block,
                          int64_t size, bool canonical) {
  // The new run: the pieces before `start` (the one across it cut), the
  // block, the pieces from `end` on (the one across it cut).
  Piece next[MaxPieces];
  int32_t count = 0;
  bool fits = true;
  auto add = [&](const uint8_t* bytes, int64_t length) {
    if (length <= 0) return;
    if (count == MaxPieces) {
      fits = false;
      return;
    }
    next[count++] = {bytes, length};
  };
  int64_t at = 0;
  for (int32_t i = 0; i < pieceCount; ++i) {
    const Piece& piece = pieces[i];
    if (at < start)
      add(piece.bytes,
          (start < at + piece.size ? start : at + piece.size) - at);
    at += piece.size;
  }
  add(block, size);
  at = 0;
  for (int32_t i = 0; i < pieceCount; ++i) {
    const Piece& piece = pieces[i];
    const int64_t pieceEnd = at + piece.size;
    if (pieceEnd > end) {
      const int64_t skip = end > at ? end - at : 0;
      add(piece.bytes + skip, piece.size - skip);
    }
    at = pieceEnd;
  }
  if (!fits) {
    // Gathered into one block, the run splits into three pieces at most.
    if (!Flatten()) {
      std::free(block);
      return false;
    }
    // `block` is not in the block list yet, so Flatten's Clear did not free it. `next` points into
    // freed memory by now and has to be built again.
    return Replace(start, end, block, size, canonical);
  }
  if (!Own(block, size, canonical)) return false;
  // Nothing has changed in the run until here, so a failed Own leaves the image's contents as they
  // were.
  std::memcpy(pieces, next, sizeof(Piece) * static_cast<size_t>(count));
  pieceCount = count;
  total += size - (end - start);
  // Must follow the update of `pieces`, which decides what is still in use.
  FreeUnused();
  return true;
}

bool EditedBytes::Overwrite(int64_t start, const uint8_t* bytes, int64_t size) {
  int64_t at = 0;
  for (int32_t i = 0; i < pieceCount; ++i) {
    const Piece& piece = pieces[i];
    // The range must lie within one piece: in a piece of 100 bytes, 10 bytes fit at 90, but 11 do
    // not.
    if (start >= at && start - at <= piece.size - size) {
      // The cast alone permits no write: the loop below first has to find the range inside an
      // owned block marked canonical.
      uint8_t* place = const_cast<uint8_t*>(piece.bytes) + (start - at);
      for (int32_t b = 0; b < blockCount; ++b)
        if (blocks[b].canonical && place >= blocks[b].bytes &&
            place + size <= blocks[b].bytes + blocks[b].size) {
          std::memcpy(place, bytes, static_cast<size_t>(size));
          return true;
        }
      return false;
    }
    at += piece.size;
  }
  return false;
}

void EditedBytes::FreeUnused() {
  int32_t kept = 0;
  for (int32_t b = 0; b < blockCount; ++b) {
    const Block block = blocks[b];
    bool used = false;
    // Testing a piece's start is enough, as pieces are cut from within one block. One remaining
    // piece keeps its whole block alive.
    for (int32_t i = 0; i < pieceCount && !used; ++i)
      used = pieces[i].bytes >= block.bytes &&
             pieces[i].bytes < block.bytes + block.size;
    if (used)
      blocks[kept++] = block;
    else
      std::free(block.bytes);
  }
  blockCount = kept;
}

bool EditedBytes::Flatten() {
  // Asks for at least 1 byte, because malloc(0) may return null and look like a failure.
  uint8_t* whole = static_cast<uint8_t*>(
      std::malloc(total > 0 ? static_cast<size_t>(total) : 1));
  if (whole == nullptr) return false;
  int64_t at = 0;
  for (int32_t i = 0; i < pieceCount; ++i) {
    std::memcpy(whole + at, pieces[i].bytes,
                static_cast<size_t>(pieces[i].size));
    at += pieces[i].size;
  }
  // Saved because Clear resets `total`; the copying comes before it, as Clear frees the blocks the
  // pieces point into.
  const int64_t size = total;
  Clear();
  Start(whole, size, true);
  return true;
}

bool EditedBytes::Each(bool (*sink)(const uint8_t*, size_t, void*),
                       void* context) const {
  for (int32_t i = 0; i < pieceCount; ++i)
    if (!sink(pieces[i].bytes, static_cast<size_t>(pieces[i].size), context))
      return false;
  return true;
}

// With pieces of 100 and 50 bytes, 20 bytes at 90 take 10 from each. Past the last piece the count
// is short, down to 0.
int32_t EditedBytes::ReadAt(int64_t offset, uint8_t* dest, int32_t count) {
  int32_t got = 0;
  int64_t at = 0;
  for (int32_t i = 0; i < pieceCount && got < count; ++i) {
    const Piece& piece = pieces[i];
    const int64_t want = offset + got;
    if (want < at + piece.size) {
      const int64_t from = want - at;
      int64_t take = piece.size - from;
      if (take > count - got) take = count - got;
      std::memcpy(dest + got, piece.bytes + from, static_cast<size_t>(take));
      got += static_cast<int32_t>(take);
    }
    at += piece.size;
  }
  return got;
}

}  // namespace d88
