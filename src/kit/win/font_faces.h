// The names of the faces inside a font file, read from the files' own name
// tables: one face in a .ttf or .otf, several in a collection (.ttc), in the
// order of the collection. The Windows font lookup picks a collection's face
// by these names, whatever place the face has in the file.
//
// Plain C++ without the Windows headers: the file is read through a callback,
// so the same code reads a file on Windows and a test's bytes anywhere.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kit::win {

// Reads `size` bytes at `offset` of the file into `out`; false when the file
// is shorter or cannot be read.
using ReadAt = std::function<bool(std::uint64_t offset, void* out, std::uint32_t size)>;

// A face name as the lookup compares it: without blanks (ASCII and
// ideographic), ASCII letters in lower case, full-width ASCII as ASCII
// ("ＨＧＳ教科書体" = "HGS教科書体", "Meiryo UI" = "meiryoui").
std::u16string folded_face_name(const std::u16string& name);

// Every name each face answers to (family, full and typographic family
// names in every language the file has), in UTF-16. Empty when the file is
// no font or is damaged; a face whose own names cannot be read has an empty
// list of its own.
std::vector<std::vector<std::u16string>> face_names(const ReadAt& read);

// The index of the first face answering to `face` (compared folded), or -1.
int face_index(const ReadAt& read, const std::u16string& face);

}  // namespace kit::win
