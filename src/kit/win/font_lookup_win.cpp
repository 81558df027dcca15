// The font lookup of the Windows build, without fontconfig: a face is looked
// up in the system's list of installed fonts (the machine's and the
// player's own), then in the Windows fonts folder by its known file names;
// a face that is missing is replaced by the free Japanese fonts shipped in
// the fonts folder beside the game (IPAex Gothic and Mincho), and only when
// those are gone too by a Japanese face of Windows itself. In a collection
// (.ttc) the face is the one whose own names, read from the file, answer to
// the face asked for (font_faces.h).
#include "kit/platform.h"
#include "kit/sdl/text_state.h"
#include "kit/win/font_faces.h"
#include "kit/win/installed_fonts.h"
#include "kit/win/win_text.h"

#include "kit/win/windows_api.h"

#include <string>
#include <vector>

namespace kit::sdl {

static std::u16string utf16(const std::wstring& text) { return std::u16string(text.begin(), text.end()); }

// Names compare without blanks and ASCII case ("Meiryo UI" = "meiryoui").
static std::u16string folded(const std::wstring& name) { return win::folded_face_name(utf16(name)); }

static bool file_exists(const std::wstring& path) {
    const DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

static std::wstring windows_fonts_folder() {
    wchar_t dir[MAX_PATH] = {};
    const UINT n = GetWindowsDirectoryW(dir, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return L"C:\\Windows\\Fonts";
    return std::wstring(dir) + L"\\Fonts";
}

// The fonts folder shipped beside the executable.
static std::wstring shipped_fonts_folder() {
    std::vector<wchar_t> path(32768, L'\0');
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0 || n >= path.size()) return L"fonts";
    std::wstring exe(path.data(), n);
    const std::size_t slash = exe.find_last_of(L"\\/");
    return (slash == std::wstring::npos ? std::wstring(L".") : exe.substr(0, slash)) + L"\\fonts";
}

struct Found {
    std::wstring file;
    int index = 0;
};

// The faces' names inside a font file, read through the file's own handle.
static std::vector<std::vector<std::u16string>> names_in_file(const std::wstring& file) {
    HANDLE h = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {};
    const win::ReadAt read = [h](std::uint64_t offset, void* out, std::uint32_t size) {
        LARGE_INTEGER at;
        at.QuadPart = static_cast<LONGLONG>(offset);
        DWORD got = 0;
        return SetFilePointerEx(h, at, nullptr, FILE_BEGIN) && ReadFile(h, out, size, &got, nullptr) && got == size;
    };
    std::vector<std::vector<std::u16string>> faces = win::face_names(read);
    CloseHandle(h);
    return faces;
}

// The index of the face in the file by the names the file gives its faces;
// -1 when no face of the file answers to it.
static int index_by_name(const std::vector<std::vector<std::u16string>>& faces, const std::wstring& face) {
    const std::u16string want = folded(face);
    for (std::size_t i = 0; i < faces.size(); ++i)
        for (const std::u16string& name : faces[i])
            if (win::folded_face_name(name) == want) return static_cast<int>(i);
    return -1;
}

// The installed fonts' list: values such as
// "メイリオ & メイリオ イタリック & Meiryo UI & Meiryo UI イタリック (TrueType)"
// = "meiryo.ttc", naming the faces of the file. A file name without a folder
// is in the Windows fonts folder. Which face of a collection it is, the file
// itself says; only a file whose faces answer to none of the names the list
// gives is taken at the name's place in the list.
static bool find_in_registry(HKEY root, const std::wstring& face, Found* out) {
    HKEY key;
    if (RegOpenKeyExW(root, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return false;
    const std::u16string want = folded(face);
    bool found = false;
    for (DWORD i = 0; !found; ++i) {
        wchar_t name[512];
        DWORD name_len = 512;
        wchar_t data[1024];
        DWORD data_size = sizeof data - sizeof(wchar_t);
        DWORD type = 0;
        const LONG r = RegEnumValueW(key, i, name, &name_len, nullptr, &type, reinterpret_cast<BYTE*>(data),
                                     &data_size);
        if (r == ERROR_NO_MORE_ITEMS) break;
        if (r != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) continue;
        data[data_size / sizeof(wchar_t)] = L'\0';
        std::wstring names(name, name_len);
        const std::size_t paren = names.rfind(L" (");
        if (paren != std::wstring::npos) names.resize(paren);
        // The faces of the entry, " & " between them.
        std::size_t start = 0;
        for (int index = 0;; ++index) {
            const std::size_t amp = names.find(L" & ", start);
            if (folded(names.substr(start, amp == std::wstring::npos ? std::wstring::npos : amp - start)) == want) {
                std::wstring file = data;
                if (file.find(L'\\') == std::wstring::npos) file = windows_fonts_folder() + L"\\" + file;
                if (file_exists(file)) {
                    const std::vector<std::vector<std::u16string>> faces = names_in_file(file);
                    const int by_name = index_by_name(faces, face);
                    out->file = file;
                    out->index = by_name >= 0 ? by_name : index < static_cast<int>(faces.size()) ? index : 0;
                    found = true;
                }
                break;
            }
            if (amp == std::wstring::npos) break;
            start = amp + 3;
        }
    }
    RegCloseKey(key);
    return found;
}

static bool installed(const std::wstring& face, Found* out) {
    return find_in_registry(HKEY_LOCAL_MACHINE, face, out) || find_in_registry(HKEY_CURRENT_USER, face, out);
}

bool installed_face(const std::wstring& face, FontChoice* out) {
    Found f;
    if (!installed(face, &f)) return false;
    out->file = win::narrow(f.file.c_str());
    out->index = f.index;
    out->synthetic_bold = false;
    return true;
}

// The game's faces by their file names, for systems whose font list names
// them otherwise (an English Windows lists "Meiryo"). The face inside the
// file is found by its name.
struct KnownFace {
    const wchar_t* face;
    const wchar_t* file;
    const wchar_t* bold_file;  // null: no bold face of its own
};
static const KnownFace known_faces[] = {
    {L"メイリオ", L"meiryo.ttc", L"meiryob.ttc"},
    {L"Meiryo", L"meiryo.ttc", L"meiryob.ttc"},
    // HGRKK.TTC holds HG教科書体, HGP教科書体 and HGS教科書体.
    {L"HG教科書体", L"HGRKK.TTC", nullptr},
    {L"HGP教科書体", L"HGRKK.TTC", nullptr},
    {L"HGS教科書体", L"HGRKK.TTC", nullptr},
};

// The face's index in a file of the Windows fonts folder; -1 when the file
// is missing or holds no face of that name.
static int index_in_known_file(const std::wstring& file, const std::wstring& face) {
    if (!file_exists(file)) return -1;
    return index_by_name(names_in_file(file), face);
}

static FontChoice choice(const std::wstring& file, int index, bool bold, bool has_bold) {
    FontChoice c;
    c.file = win::narrow(file.c_str());
    c.index = index;
    c.synthetic_bold = bold && !has_bold;
    return c;
}

FontChoice find_font(const std::string& face_utf8, bool bold) {
    const std::wstring face = win::widen(face_utf8.c_str());
    if (!face.empty()) {
        Found f;
        // A bold face of its own ("Meiryo Bold"), else the face emboldened.
        if (bold && installed(face + L" Bold", &f)) return choice(f.file, f.index, bold, true);
        if (installed(face, &f)) return choice(f.file, f.index, bold, false);
        for (const KnownFace& k : known_faces) {
            if (folded(k.face) != folded(face)) continue;
            const std::wstring dir = windows_fonts_folder() + L"\\";
            if (bold && k.bold_file) {
                // The bold file's faces are named "Meiryo Bold", or by the
                // family alone.
                int index = index_in_known_file(dir + k.bold_file, face + L" Bold");
                if (index < 0) index = index_in_known_file(dir + k.bold_file, face);
                if (index >= 0) return choice(dir + k.bold_file, index, bold, true);
            }
            const int index = index_in_known_file(dir + k.file, face);
            if (index >= 0) return choice(dir + k.file, index, bold, false);
        }
    }
    // Missing: the shipped face of its kind, then the other shipped one, then
    // the Japanese faces every Windows has.
    const std::wstring shipped = shipped_fonts_folder() + L"\\";
    const bool serif = serif_like(face_utf8);
    const std::wstring gothic = shipped + L"ipaexg.ttf", mincho = shipped + L"ipaexm.ttf";
    for (const std::wstring& file : serif ? std::vector<std::wstring>{mincho, gothic} : std::vector<std::wstring>{gothic, mincho})
        if (file_exists(file)) return choice(file, 0, bold, false);
    const std::wstring system = windows_fonts_folder() + L"\\";
    for (const wchar_t* file : {serif ? L"msmincho.ttc" : L"msgothic.ttc", L"YuGothR.ttc", L"msgothic.ttc", L"meiryo.ttc"})
        if (file_exists(system + file)) return choice(system + file, 0, bold, false);
    return {};
}

// Every face is whole on the desktop: a text never waits for its characters.

void release_font_lookup() {}

}  // namespace kit::sdl
