// The WAV file the converter writes: 16-bit PCM, little-endian.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// The most sample bytes a WAV file may hold: its size fields are 32 bits
// and the reader takes at most INT32_MAX bytes. A test may lower it.
extern long long wav_data_limit;
// The bytes of the largest whole number of sample frames (block_align bytes
// each) within limit.
long long largest_data_bytes(long long limit, int block_align);

// Opens wav_path for writing only if no file of that name exists; when it
// exists, tries "name (2).ext", "name (3).ext", ... beside it. The stream, or
// null (errno tells why) with made_path empty.
std::FILE* create_new_file(const char* wav_path, std::string& made_path);

// The canonical 44-byte header of a stream's channels and rate, at the
// start of out; its two sizes are filled in at the end. False when a write
// failed.
bool write_wav_header(std::FILE* out, int channels, int rate);
// The two size fields of a finished file; false when a write failed.
bool write_sizes(std::FILE* out, std::uint32_t data_bytes);

// Little-endian values into a byte buffer.
void put_le16(unsigned char* p, std::uint16_t v);
void put_le32(unsigned char* p, std::uint32_t v);
