// Face names from the font files' name tables (font_faces.h).
#include "kit/win/font_faces.h"

#include <algorithm>

namespace kit::win {

namespace {

// Bounds that no real font comes near; a damaged file cannot make the
// reader loop or allocate without end.
constexpr std::uint32_t MAX_FACES = 256;
constexpr std::uint32_t MAX_TABLES = 1024;
constexpr std::uint32_t MAX_NAME_RECORDS = 8192;

// The names a face is known by: its family (1), its full name (4) and its
// typographic family (16).
bool is_face_name_id(std::uint16_t id) { return id == 1 || id == 4 || id == 16; }

std::uint16_t u16_at(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }
std::uint32_t u32_at(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

bool read_u16(const ReadAt& read, std::uint64_t at, std::uint16_t* out) {
    unsigned char b[2];
    if (!read(at, b, 2)) return false;
    *out = u16_at(b);
    return true;
}

bool read_u32(const ReadAt& read, std::uint64_t at, std::uint32_t* out) {
    unsigned char b[4];
    if (!read(at, b, 4)) return false;
    *out = u32_at(b);
    return true;
}

// The offsets of the faces' table directories: one for a single font, one
// per face for a collection.
std::vector<std::uint32_t> face_offsets(const ReadAt& read) {
    std::uint32_t tag = 0;
    if (!read_u32(read, 0, &tag)) return {};
    if (tag == 0x00010000 || tag == 0x4F54544F /* OTTO */ || tag == 0x74727565 /* true */) return {0};
    if (tag != 0x74746366 /* ttcf */) return {};
    std::uint32_t count = 0;
    if (!read_u32(read, 8, &count) || count == 0 || count > MAX_FACES) return {};
    std::vector<std::uint32_t> offsets(count);
    for (std::uint32_t i = 0; i < count; ++i)
        if (!read_u32(read, 12 + 4 * std::uint64_t{i}, &offsets[i])) return {};
    return offsets;
}

// Where the face's name table is, and how long it is; false without one.
bool find_name_table(const ReadAt& read, std::uint32_t face, std::uint32_t* offset, std::uint32_t* length) {
    std::uint16_t tables = 0;
    if (!read_u16(read, std::uint64_t{face} + 4, &tables) || tables > MAX_TABLES) return false;
    for (std::uint32_t i = 0; i < tables; ++i) {
        unsigned char record[16];
        if (!read(std::uint64_t{face} + 12 + 16 * std::uint64_t{i}, record, 16)) return false;
        if (u32_at(record) == 0x6E616D65 /* name */) {
            *offset = u32_at(record + 8);
            *length = u32_at(record + 12);
            return true;
        }
    }
    return false;
}

// A name's text in UTF-16: the Unicode and Windows platforms store UTF-16
// (big-endian); the Macintosh's Roman encoding is taken for its ASCII part.
// Other encodings (the Macintosh's Japanese, say) are left out: the same
// names are in the Windows records of every font Windows installs.
bool decode_name(std::uint16_t platform, std::uint16_t encoding, const std::vector<unsigned char>& bytes,
                 std::u16string* out) {
    out->clear();
    if (platform == 0 || (platform == 3 && (encoding == 0 || encoding == 1 || encoding == 10))) {
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) out->push_back(static_cast<char16_t>(u16_at(&bytes[i])));
        return true;
    }
    if (platform == 1 && encoding == 0) {
        for (unsigned char c : bytes) out->push_back(c < 0x80 ? static_cast<char16_t>(c) : u'\uFFFD');
        return true;
    }
    return false;
}

std::vector<std::u16string> names_of_face(const ReadAt& read, std::uint32_t face) {
    std::vector<std::u16string> names;
    std::uint32_t table = 0, table_length = 0;
    if (!find_name_table(read, face, &table, &table_length) || table_length < 6) return names;
    unsigned char header[6];
    if (!read(table, header, 6)) return names;
    const std::uint32_t count = std::min<std::uint32_t>(u16_at(header + 2), MAX_NAME_RECORDS);
    const std::uint64_t strings = std::uint64_t{table} + u16_at(header + 4);
    for (std::uint32_t i = 0; i < count; ++i) {
        unsigned char record[12];
        if (6 + 12 * std::uint64_t{i + 1} > table_length || !read(std::uint64_t{table} + 6 + 12 * std::uint64_t{i}, record, 12))
            break;
        const std::uint16_t platform = u16_at(record), encoding = u16_at(record + 2);
        const std::uint16_t id = u16_at(record + 6), length = u16_at(record + 8), at = u16_at(record + 10);
        if (!is_face_name_id(id) || length == 0) continue;
        std::vector<unsigned char> bytes(length);
        if (!read(strings + at, bytes.data(), length)) continue;
        std::u16string name;
        if (!decode_name(platform, encoding, bytes, &name) || name.empty()) continue;
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    return names;
}

}  // namespace

std::u16string folded_face_name(const std::u16string& name) {
    std::u16string out;
    for (char16_t c : name) {
        if (c >= u'\uFF01' && c <= u'\uFF5E') c = static_cast<char16_t>(c - 0xFF01 + 0x21);  // full-width ASCII
        if (c == u' ' || c == u'\u3000') continue;
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        out.push_back(c);
    }
    return out;
}

std::vector<std::vector<std::u16string>> face_names(const ReadAt& read) {
    std::vector<std::vector<std::u16string>> faces;
    for (std::uint32_t offset : face_offsets(read)) faces.push_back(names_of_face(read, offset));
    return faces;
}

int face_index(const ReadAt& read, const std::u16string& face) {
    const std::u16string want = folded_face_name(face);
    if (want.empty()) return -1;
    const std::vector<std::vector<std::u16string>> faces = face_names(read);
    for (std::size_t i = 0; i < faces.size(); ++i)
        for (const std::u16string& name : faces[i])
            if (folded_face_name(name) == want) return static_cast<int>(i);
    return -1;
}

}  // namespace kit::win
