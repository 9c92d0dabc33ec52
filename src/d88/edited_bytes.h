// The bytes of an image being edited: the bytes it was opened from, with
// ranges of them replaced by bytes of the library's own, read as one run.
#ifndef D88_EDITED_BYTES_H_
#define D88_EDITED_BYTES_H_

#include <cstddef>
#include <cstdint>

#include "platform/byte_source.h"

namespace d88 {

// A piece table over a base run of bytes: each piece lies in the base or in
// a block the table owns (allocated with malloc). Replacing a range costs
// its pieces, never a copy of the rest of the image. Never fails a read.
class EditedBytes final : public platform::ByteSource {
 public:
  EditedBytes() = default;
  ~EditedBytes() { Clear(); }
  EditedBytes(const EditedBytes&) = delete;
  EditedBytes& operator=(const EditedBytes&) = delete;

  // True once Start has succeeded: the image is read from here.
  bool Active() const { return active; }
  // Starts with the `size` bytes at `base` as the whole run: they must stay
  // unchanged until Clear. `owned`: the table frees `base` (a block of
  // malloc) at Clear.
  void Start(const uint8_t* base, int64_t size, bool owned);
  // Frees every block and forgets the run.
  void Clear();

  // Replaces bytes `start` to `end` of the run (0 <= start <= end <= Size)
  // by the `size` bytes of `block`, which the table then owns (a block of
  // malloc, or nullptr with `size` 0). `canonical`: the block holds disks
  // in the canonical layout, whose records Overwrite may change in place.
  // False, leaving the run as it was and freeing `block`, when memory
  // cannot be had.
  bool Replace(int64_t start, int64_t end, uint8_t* block, int64_t size,
               bool canonical);
  // Overwrites `size` bytes at `start` where they lie in one piece of a
  // canonical block given to Replace (disks the library wrote itself, never
  // the base a file was read into nor a disk copied as stored); false,
  // changing nothing, where they do not.
  bool Overwrite(int64_t start, const uint8_t* bytes, int64_t size);

  // Hands the run's bytes, in order, to `sink`; stops at the first false.
  bool Each(bool (*sink)(const uint8_t* bytes, size_t size, void* context),
            void* context) const;

  int32_t ReadAt(int64_t offset, uint8_t* dest, int32_t count) override;
  int64_t Size() const override { return total; }
  bool Failed() const override { return false; }

 private:
  struct Piece {
    const uint8_t* bytes;
    int64_t size;
  };
  // Enough for every disk replaced and the base split around each of them
  // several times; past it the run is gathered into one block.
  static constexpr int32_t MaxPieces = 512;
  static constexpr int32_t MaxBlocks = MaxPieces + 2;

  // Frees the blocks no piece points into any more.
  void FreeUnused();
  // Gathers the whole run into one block: false when it cannot be had.
  bool Flatten();
  bool Own(uint8_t* block, int64_t size, bool canonical);

  bool active = false;
  Piece pieces[MaxPieces] = {};
  int32_t pieceCount = 0;
  int64_t total = 0;
  struct Block {
    uint8_t* bytes;
    int64_t size;
    bool canonical;  // given to Replace as canonical disks
  };
  Block blocks[MaxBlocks] = {};
  int32_t blockCount = 0;
};

}  // namespace d88

#endif  // D88_EDITED_BYTES_H_
