// The test data writer: the only source of data files for the tests.
//
// It builds instrument records the way the instruments frame them and writes
// them as files, clean or damaged on request. Everything checks itself
// against the format layer's own rules (size table, checksum), so a test
// reads as a description of what the file holds.
//
//   testdata::RecordBuilder  one record: sync byte 0xA5, structure id, size
//       word (none for 0x10 and 0x36, the layout byte for 0x51), the BCD
//       clock, payload values at record offsets, and the checksum word by
//       ComputeChecksum (for 0x35 one word after the declared size).
//
//           auto rec = testdata::RecordBuilder::Sized(0x20, 3, 5)   // 166 bytes
//                          .Time(testdata::MakeTime(2021, 3, 5, 14, 7, 9))
//                          .U16(30, 1500);
//           std::vector<std::uint8_t> bytes = rec.Build();
//
//   testdata::FileWriter  a file as a sequence of records (and plain bytes);
//       Image() gives the bytes, Write() puts them on disk.
//
//   testdata::Damage  what to break when an image is made: checksums of
//       chosen records, stray bytes before chosen records, a cut tail. The
//       same writer yields the clean file and any number of damaged ones:
//
//           testdata::FileWriter file;
//           for (int i = 0; i < 10; ++i)
//               file.Add(testdata::RecordBuilder::Sized(0x20, 3, 5).Time(t[i]));
//           testdata::Damage damage;
//           damage.badChecksum = {3};
//           damage.strayBefore[5] = {0xA5, 0x0F};
//           damage.cutTail = 7;
//           testdata::TempDir dir;
//           file.Write(dir / "damaged.wpr", damage);
//
//   RecordBuilder::SizeWord and RecordBuilder::BadChecksum damage a single
//   record; testdata::TempDir and testdata::ReadFile serve file-level tests.
//
//   sea::MakeBurst (testdata/sea/seagen.h) builds wave bursts from linear
//   wave theory with the statistics of the realised sea;
//   testdata::MakeSampleDeployment (testdata/sampledeployment.h) writes a
//   three-day profiler deployment with tides, a storm and a few damaged
//   records, the file `kalvo_sample` writes for the run command.
#pragma once

#include "testdata/filewriter.h"
#include "testdata/recordbuilder.h"
