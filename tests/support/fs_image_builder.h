// Builds disks of the file systems that libd88 reads (FAT12, N88-BASIC,
// Hu-BASIC, F-BASIC, CP/M), each from the layout tables of docs/file-systems.md
// written out here on their own, so that a wrong constant in a reader cannot
// hide behind the same one in its tests. A disk is first a run of logical
// sectors, then laid out as a D88 disk; damage is done with small named
// helpers on either.
#ifndef TESTS_SUPPORT_FS_IMAGE_BUILDER_H_
#define TESTS_SUPPORT_FS_IMAGE_BUILDER_H_

#include <cstdint>
#include <string>
#include <vector>

#include "image_builder.h"

namespace d88test {

// A disk's sectors in logical order: sector L on track L / perTrack
// (cylinder track / heads, head track % heads) as R = L % perTrack + 1.
struct SectorDisk {
  int tracks = 0;
  int heads = 2;
  int perTrack = 0;
  int sectorSize = 0;
  // One-sided disks laid out at every other track index.
  int trackStride = 1;
  std::vector<uint8_t> bytes;

  SectorDisk(int tracks, int heads, int perTrack, int sectorSize, uint8_t fill);
  uint8_t* Sector(int logical) { return bytes.data() + logical * sectorSize; }
  int Sectors() const { return tracks * perTrack; }
  // The D88 disk: every sector's record with its ID, N from its size.
  Disk ToDisk(uint8_t media) const;
  // The image's track index and R of logical sector `logical`.
  int TrackOf(int logical) const { return logical / perTrack * trackStride; }
  int ROf(int logical) const { return logical % perTrack + 1; }
};

// The record of sector R `r` on `track`, whatever its N; nullptr if none.
SectorRecord* FindRecord(Disk& disk, int track, int r);
// Marks the record of logical sector `logical` failed (status 0xB0, a
// data CRC error as dumpers record it).
void FailSector(Disk& disk, const SectorDisk& layout, int logical);
// Puts a second record of logical sector `logical` behind the first, with
// its bytes changed: the dump holds it twice with other data.
void DoubleSector(Disk& disk, const SectorDisk& layout, int logical);

// A file handed to a builder: the name and extension fields as stored
// (bytes, padded by the builder), its bytes, its attribute or mode byte
// and, where given, the clusters it takes in order (else the lowest free
// ones).
struct FsFile {
  std::string name;
  std::string extension;
  std::vector<uint8_t> data;
  uint8_t attributes = 0;
  std::vector<int> clusters;
  int parent = -1;  // a directory made by AddDirectory (FAT12, Hu-BASIC)
  uint16_t loadAddress = 0, execAddress = 0;  // Hu-BASIC
  bool deleted = false;  // the entry written, then marked deleted
};

// FAT12: the formats of docs/file-systems.md's table.
enum class FatFormat { Pc98_2hd, Hd144, Hd12, Dd720, Dd640 };

class FatBuilder {
 public:
  explicit FatBuilder(FatFormat format, bool parameterBlock = true);
  // Adds a file or a directory; returns its index for FsFile::parent.
  int AddFile(FsFile file);
  int AddDirectory(const std::string& name, int parent = -1);
  SectorDisk Build() const;
  // Where cluster `cluster` starts, in logical sectors.
  int ClusterSector(int cluster) const;
  int SectorsPerCluster() const { return perCluster; }
  int Clusters() const { return clusters; }
  // Sets the FAT entry of `cluster` in copy `copy` of a built disk.
  void SetFat(SectorDisk& disk, int copy, int cluster, int value) const;
  // The clusters file `index` took.
  const std::vector<int>& ClustersOf(int index) const {
    return files[index].clusters;
  }

 private:
  int NextFree();
  int sectorSize, perTrack, tracks, perCluster, reserved, fats, perFat,
      rootEntries, clusters;
  uint8_t media;
  bool parameterBlock;
  std::vector<FsFile> files;
  std::vector<bool> directory;
  std::vector<bool> used;
};

enum class N88Format { D1, D2, Dd, Hd };

class N88Builder {
 public:
  explicit N88Builder(N88Format format);
  int AddFile(FsFile file);
  SectorDisk Build() const;
  int ClusterSector(int cluster) const;
  int SectorsPerCluster() const { return perTrack / perTrackClusters; }
  int Clusters() const { return clusters; }
  // The logical sector of the system track's sector R `r`.
  int SystemSector(int r) const;
  void SetFat(SectorDisk& disk, int copy, int cluster, int value) const;
  const std::vector<int>& ClustersOf(int index) const {
    return files[index].clusters;
  }
  // Marks the IPL's cluster 0 reserved, as some DOS versions do.
  void ReserveIpl() { Take(0); }

 private:
  void Take(int cluster);
  int cylinders, heads, perTrack, systemTrack, perTrackClusters, clusters;
  std::vector<FsFile> files;
  std::vector<bool> used;
};

enum class HuFormat { D2, Dd, Hd };

class HuBuilder {
 public:
  explicit HuBuilder(HuFormat format);
  int AddFile(FsFile file);
  int AddDirectory(const std::string& name, int parent = -1);
  SectorDisk Build() const;
  int ClusterSector(int cluster) const { return cluster * 16; }
  int Clusters() const { return clusters; }
  // Points `cluster` at cluster `next` in a built disk's FAT.
  void SetFat(SectorDisk& disk, int cluster, int next) const;
  // Marks `cluster` the last, `sectors` of its sectors used (1 to 16).
  void SetEnd(SectorDisk& disk, int cluster, int sectors) const;
  const std::vector<int>& ClustersOf(int index) const {
    return files[index].clusters;
  }

 private:
  // Writes the FAT's byte (its low and high halves) for `cluster`.
  void PutFat(SectorDisk& disk, int cluster, int low, int high) const;
  int perTrack, tracks, clusters, fatSector, fatSectors, directorySector,
      systemClusters;
  std::vector<FsFile> files;
  std::vector<bool> directory;
  std::vector<bool> used;
};

enum class FBasicFormat { D2, Dd };

class FBasicBuilder {
 public:
  explicit FBasicBuilder(FBasicFormat format);
  int AddFile(FsFile file);
  SectorDisk Build() const;
  int ClusterSector(int cluster) const;
  int Clusters() const { return clusters; }
  int SectorsPerCluster() const { return 16 / perTrackClusters; }
  void SetFat(SectorDisk& disk, int cluster, int value) const;
  const std::vector<int>& ClustersOf(int index) const {
    return files[index].clusters;
  }

 private:
  int tracks, clusters, perTrackClusters;
  uint8_t id;
  std::vector<FsFile> files;
  std::vector<bool> used;
};

// CP/M: each machine's disk parameters of docs/file-systems.md's table.
// FsFile::attributes: bit 0 read only, bit 1 system; FsFile::parent is the
// user number.
enum class CpmFormat { Pc98_2hd, Mz2500_2dd, Pc88_2d, X1_2d };

class CpmBuilder {
 public:
  explicit CpmBuilder(CpmFormat format);
  int AddFile(FsFile file);
  SectorDisk Build() const;
  // The first logical sector of block `block`.
  int BlockSector(int block) const;
  int Blocks() const { return blocks; }
  int FirstFree() const { return directorySectors / 8; }
  const std::vector<int>& BlocksOf(int index) const {
    return files[index].clusters;
  }

 private:
  int perTrack, tracks, reservedTracks, blocks, directorySectors;
  std::vector<FsFile> files;
  std::vector<bool> used;
};

}  // namespace d88test

#endif  // TESTS_SUPPORT_FS_IMAGE_BUILDER_H_
