// The face names the Windows font lookup reads from font files, and the face
// of a collection it picks by name. Fixtures: fonts made of a name table
// alone (all the reader looks at), put together into collections in orders
// that a fixed index would get wrong; and Debian's own IPAex fonts.
#include "kit/win/font_faces.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using kit::win::face_index;
using kit::win::face_names;
using kit::win::folded_face_name;
using Bytes = std::vector<unsigned char>;

// Font files are big-endian, the reverse of WAV: 0x0411 goes in as 04 11. Higher bits of v are
// dropped.
void put16(Bytes& b, unsigned v) {
    b.push_back(static_cast<unsigned char>(v >> 8));
    b.push_back(static_cast<unsigned char>(v));
}
void put32(Bytes& b, std::uint32_t v) {
    put16(b, v >> 16);
    put16(b, v & 0xFFFF);
}
// Overwrites four bytes that must already exist; it fills in offsets known late and lets the tests
// damage a finished file.
void set32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}

struct Name {
    unsigned platform, encoding, language, id;
    std::u16string text;  // Macintosh Roman records: ASCII only
};

// A Windows record in Japanese and one in English, as Windows' own fonts
// name themselves.
std::vector<Name> windows_names(const std::u16string& japanese, const std::u16string& english) {
    // Name id 1 is the family, 4 the full name and 2 the style; language 0x411 is Japanese and
    // 0x409 US English. Family and full name are the same here, so a face repeats each of its
    // names.
    return {{3, 1, 0x411, 1, japanese}, {3, 1, 0x411, 4, japanese}, {3, 1, 0x409, 1, english},
            {3, 1, 0x409, 4, english}, {3, 1, 0x409, 2, u"Regular"}};
}

Bytes name_table(const std::vector<Name>& names) {
    Bytes strings, t;
    put16(t, 0);
    put16(t, static_cast<unsigned>(names.size()));
    // Offset of the text from the start of the table: a header of 6 bytes and 12 for each record,
    // so 66 for five names.
    put16(t, static_cast<unsigned>(6 + 12 * names.size()));
    for (const Name& n : names) {
        put16(t, n.platform);
        put16(t, n.encoding);
        put16(t, n.language);
        put16(t, n.id);
        const std::size_t at = strings.size();
        for (char16_t c : n.text) {
            // Macintosh Roman takes one byte a character, the other records UTF-16 in big-endian
            // order.
            if (n.platform == 1) strings.push_back(static_cast<unsigned char>(c));
            else put16(strings, c);
        }
        put16(t, static_cast<unsigned>(strings.size() - at));
        put16(t, static_cast<unsigned>(at));
    }
    t.insert(t.end(), strings.begin(), strings.end());
    return t;
}

// A font of one table, 'name' (with a 'head' before it, so the name is not
// the first record), placed at `base` in the file that will hold it.
Bytes font_at(std::uint32_t base, const std::vector<Name>& names) {
    Bytes f;
    put32(f, 0x00010000);
    put16(f, 2);
    put16(f, 32);
    put16(f, 1);
    put16(f, 0);
    const Bytes table = name_table(names);
    // Table offsets count from the start of the file, even inside a collection, which is why base
    // is needed. After 12 bytes of header and two 16-byte records, a font at base 0 has head at 44
    // and name at 48.
    const std::uint32_t head_at = base + 12 + 32, name_at = head_at + 4;
    for (const char* tag : {"head", "name"}) {
        f.insert(f.end(), tag, tag + 4);
        // The checksum stays 0, so the fixtures work only with a reader that does not verify it.
        put32(f, 0);
        const bool is_name = std::strcmp(tag, "name") == 0;
        put32(f, is_name ? name_at : head_at);
        put32(f, is_name ? static_cast<std::uint32_t>(table.size()) : 4);
    }
    put32(f, 0);  // the head table's stand-in
    f.insert(f.end(), table.begin(), table.end());
    return f;
}

Bytes collection(const std::vector<std::vector<Name>>& faces) {
    Bytes c;
    c.insert(c.end(), {'t', 't', 'c', 'f'});
    put32(c, 0x00010000);
    put32(c, static_cast<std::uint32_t>(faces.size()));
    const std::size_t offsets = c.size();
    // Placeholders, as a font's place is known only after those before it are written. With three
    // faces the offsets sit at 12, 16 and 20 and the first font starts at 24.
    for (std::size_t i = 0; i < faces.size(); ++i) put32(c, 0);
    for (std::size_t i = 0; i < faces.size(); ++i) {
        while (c.size() % 4) c.push_back(0);
        set32(c, offsets + 4 * i, static_cast<std::uint32_t>(c.size()));
        const Bytes f = font_at(static_cast<std::uint32_t>(c.size()), faces[i]);
        c.insert(c.end(), f.begin(), f.end());
    }
    return c;
}

// The returned function holds a reference to b, so the bytes must outlive it.
kit::win::ReadAt reader(const Bytes& b) {
    return [&b](std::uint64_t offset, void* out, std::uint32_t size) {
        // The size is compared with what is left after offset, because the sum of the two could
        // wrap round for a huge offset.
        if (offset > b.size() || size > b.size() - offset) return false;
        std::memcpy(out, b.data() + offset, size);
        return true;
    };
}

const auto meiryo = windows_names(u"メイリオ", u"Meiryo");
const auto meiryo_ui = windows_names(u"Meiryo UI", u"Meiryo UI");
// HG, HGP and HGS differ by one letter, so matching by the start or by a part of a name could pick
// the wrong face.
const auto hg = windows_names(u"HG教科書体", u"HGKyokashotai");
const auto hgp = windows_names(u"HGP教科書体", u"HGPKyokashotai");
const auto hgs = windows_names(u"HGS教科書体", u"HGSKyokashotai");

TEST(FontFaces, FaceOfACollectionIsFoundByItsName) {
    struct Case {
        const char* what;
        Bytes file;
        std::u16string face;
        int index;
    } cases[] = {
        {"HGS last, as the usual collection has it", collection({hg, hgp, hgs}), u"HGS教科書体", 2},
        {"HGS first", collection({hgs, hg, hgp}), u"HGS教科書体", 0},
        {"HGS in the middle", collection({hg, hgs, hgp}), u"HGS教科書体", 1},
        {"HGS in a collection of two", collection({hgp, hgs}), u"HGS教科書体", 1},
        {"by the English name", collection({hg, hgp, hgs}), u"HGSKyokashotai", 2},
        {"HG is not HGP", collection({hgp, hg}), u"HG教科書体", 1},
        {"Meiryo UI after Meiryo", collection({meiryo, meiryo_ui}), u"Meiryo UI", 1},
        {"Meiryo in Japanese", collection({meiryo_ui, meiryo}), u"メイリオ", 1},
        {"blanks and case do not count", collection({meiryo, meiryo_ui}), u"meiryoui", 1},
        {"full-width letters", collection({hg, hgp, hgs}), u"ＨＧＳ教科書体", 2},
        {"an ideographic blank", collection({hg, hgs}), u"HGS\u3000教科書体", 1},
        {"a single font", font_at(0, hgs), u"HGS教科書体", 0},
        {"the typographic family",
         font_at(0, {{3, 1, 0x409, 16, u"Sonabel Sans"}, {3, 1, 0x409, 4, u"Sonabel Sans Light"}}),
         u"Sonabel Sans", 0},
        {"a Macintosh Roman record", font_at(0, {{1, 0, 0, 4, u"Mac Face"}}), u"macface", 0},
        {"a UCS-4 Windows record", font_at(0, {{3, 10, 0x409, 4, u"Wide Face"}}), u"Wide Face", 0},
        {"not in the file", collection({hg, hgp}), u"HGS教科書体", -1},
        {"a style name is no face name", font_at(0, hgs), u"Regular", -1},
        {"an empty face", collection({hg, hgp}), u"", -1},
        {"a Macintosh Japanese record is not read as ASCII", font_at(0, {{1, 1, 11, 4, u"AB"}}), u"AB", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(face_index(reader(c.file), c.face), c.index) << c.what;
}

TEST(FontFaces, NamesOfEachFaceInTheCollectionsOrder) {
    const Bytes file = collection({hgs, meiryo});
    const auto faces = face_names(reader(file));
    ASSERT_EQ(faces.size(), 2u);
    // Two names out of five records: the repeats of family and full name are dropped and the style
    // Regular is left out.
    EXPECT_EQ(faces[0], (std::vector<std::u16string>{u"HGS教科書体", u"HGSKyokashotai"}));
    EXPECT_EQ(faces[1], (std::vector<std::u16string>{u"メイリオ", u"Meiryo"}));
}

TEST(FontFaces, DamagedFilesGiveNoFaceAndNoCrash) {
    const Bytes good = collection({hg, hgp, hgs});
    Bytes huge_count = good;
    set32(huge_count, 8, 0xFFFFFFFF);
    Bytes face_outside = good;
    // Bytes 12 to 23 hold the three face offsets; 12 + 8 is the third.
    set32(face_outside, 12 + 8, 0xFFFFFFF0);
    Bytes name_outside = font_at(0, hgs);
    // Past the 12-byte header and the 16-byte head record, then 8 bytes in, after tag and
    // checksum.
    set32(name_outside, 12 + 16 + 8, 0xFFFFFFFF);  // the name record's offset
    Bytes strings_outside = font_at(0, hgs);
    const std::size_t name_table_at = 12 + 32 + 4;
    // High byte of the text offset, which goes from 66 (0x0042) to 0xFF42.
    strings_outside[name_table_at + 4] = 0xFF;  // stringOffset far past the end
    struct Case {
        const char* what;
        Bytes file;
        std::size_t faces;
    } cases[] = {
        {"empty", {}, 0},
        {"no font", Bytes{'P', 'K', 3, 4, 0, 0, 0, 0}, 0},
        {"cut in the header", Bytes(good.begin(), good.begin() + 10), 0},
        {"a count no file holds", huge_count, 0},
        // The last face's names (94 bytes of text) are cut off.
        {"cut in the last face", Bytes(good.begin(), good.end() - 94), 3},
        {"the last face outside the file", face_outside, 3},
        {"the name table outside the file", name_outside, 1},
        {"the names outside the table", strings_outside, 1},
    };
    // A broken file header gives no faces at all, while a damaged face keeps its place in the
    // list, so the indexes of the others hold. In no case may the HGS name be found.
    for (const Case& c : cases) {
        const auto faces = face_names(reader(c.file));
        EXPECT_EQ(faces.size(), c.faces) << c.what;
        EXPECT_EQ(face_index(reader(c.file), u"HGS教科書体"), -1) << c.what;
    }
}

TEST(FontFaces, FoldedNames) {
    // Blanks go, the ideographic one included, full-width Latin letters become ASCII, and capitals
    // turn small, so ＭＳ ends as ms.
    EXPECT_EQ(folded_face_name(u"Meiryo UI"), u"meiryoui");
    EXPECT_EQ(folded_face_name(u"ＨＧＳ　教科書体"), u"hgs教科書体");
    EXPECT_EQ(folded_face_name(u"ＭＳ ゴシック"), u"msゴシック");
    // Only ASCII letters change case: the full-width forms of other
    // characters stay as they are.
    EXPECT_EQ(folded_face_name(u"ｶﾀｶﾅ Ä"), u"ｶﾀｶﾅÄ");
}

// Debian's IPAex fonts (the ones the game ships) by the names they give
// themselves in Japanese and in English.
TEST(FontFaces, TheShippedFontsAnswerToTheirNames) {
    struct Case {
        const char* path;
        std::u16string japanese, english;
    } cases[] = {
        {"/usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf", u"IPAexゴシック", u"IPAexGothic"},
        {"/usr/share/fonts/opentype/ipaexfont-mincho/ipaexm.ttf", u"IPAex明朝", u"IPAexMincho"},
    };
    for (const Case& c : cases) {
        std::FILE* f = std::fopen(c.path, "rb");
        // GTEST_SKIP returns at once, so one missing font also skips those after it in the table.
        if (!f) GTEST_SKIP() << c.path << " is missing (scripts/deps.sh installs it)";
        const kit::win::ReadAt read = [f](std::uint64_t offset, void* out, std::uint32_t size) {
            // A seek past the end can succeed, so the short read is what reports missing bytes.
            return std::fseek(f, static_cast<long>(offset), SEEK_SET) == 0 && std::fread(out, 1, size, f) == size;
        };
        EXPECT_EQ(face_index(read, c.japanese), 0) << c.path;
        EXPECT_EQ(face_index(read, c.english), 0) << c.path;
        EXPECT_EQ(face_index(read, u"HGS教科書体"), -1) << c.path;
        // Reached even after a failed check, because EXPECT does not return; read must not be used
        // from here on.
        std::fclose(f);
    }
}

}  // namespace
