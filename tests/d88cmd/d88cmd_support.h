// What the d88 command's tests share: running the command, small disks of
// the image builder, and the layouts the builder does not write itself.
#ifndef TESTS_D88CMD_D88CMD_SUPPORT_H_
#define TESTS_D88CMD_D88CMD_SUPPORT_H_

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "image_builder.h"
#include "tool_runner.h"

namespace d88test {

// Runs the d88 command in `dir` with `args`, under `options` but for the
// program's name.
RunResult RunD88(const std::filesystem::path& dir,
                 const std::vector<std::filesystem::path>& args,
                 RunOptions options = {});

// A disk named `name` holding standard tracks (16 sectors of 256 bytes)
// at `tracks` only, with contents varied by `seed`.
Disk SmallDisk(const std::string& name, std::initializer_list<int> tracks,
               uint32_t seed = 1);

// Header byte 0x1A of the disk at `start`: its write protection.
constexpr size_t WriteProtectByte = 0x1A;

// The bytes from `start` to `start + size` of `image`.
std::vector<uint8_t> Slice(const std::vector<uint8_t>& image, size_t start,
                           size_t size);

// The SHA-1 of `bytes` in lower-case hexadecimal, as the system's library
// computes it.
std::string Sha1Hex(const std::vector<uint8_t>& bytes);

}  // namespace d88test

#endif  // TESTS_D88CMD_D88CMD_SUPPORT_H_
