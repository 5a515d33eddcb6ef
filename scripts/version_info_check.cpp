// Linked with resources/varmelik.rc by scripts/windows-core-tests.sh: reads its own icon and
// version details back through the Windows API, as Explorer's file properties do.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// Read twice by main: once to stop before the version block is queried, once to choose the exit
// code.
int failures = 0;

// Records a failure and goes on, so one run reports several; main stops by itself where later
// steps need the result.
void Expect(bool ok, const char* what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
    failures += ok ? 0 : 1;
}

}  // namespace

int main() {
    wchar_t self[MAX_PATH];
    Expect(GetModuleFileNameW(nullptr, self, MAX_PATH) > 0, "own path");
    Expect(LoadIconW(GetModuleHandleW(nullptr), L"MAINICON") != nullptr, "MAINICON loads");

    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(self, &ignored);
    // With no version resource the size is 0 and the buffer stays empty; the size test below then
    // skips the load.
    std::vector<char> info(size);
    Expect(size > 0 && GetFileVersionInfoW(self, 0, size, info.data()), "version resource");
    // The queries below parse the loaded block, so any failure up to here, the icon's included,
    // ends the run.
    if (failures != 0) {
        return 1;
    }

    void* value = nullptr;
    UINT length = 0;
    Expect(
        VerQueryValueW(info.data(), L"\\", &value, &length) && length >= sizeof(VS_FIXEDFILEINFO),
        "fixed file info");
    // VerQueryValueW hands back pointers into info, not copies, so the buffer has to outlive their
    // use.
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    // MAKELONG takes the low word first: MAKELONG(0, 1) is 0x00010000, major 1 and minor 0. The LS
    // half holds the last two numbers.
    Expect(fixed->dwFileVersionMS == MAKELONG(0, 1) && fixed->dwFileVersionLS == 0 &&
               fixed->dwProductVersionMS == MAKELONG(0, 1) && fixed->dwProductVersionLS == 0,
           "FILEVERSION and PRODUCTVERSION 1,0,0,0");

    Expect(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", &value, &length) &&
               length >= 2 * sizeof(WORD),
           "translation");
    // The first WORD is the language, the second the code page.
    const auto* translation = static_cast<const WORD*>(value);
    Expect(translation[0] == 0x0419 && translation[1] == 1251, "translation 0x0419, 1251");

    // The strings are found through the translation, as Explorer looks them up.
    wchar_t block[64];
    // 1251 is 04E3 in hexadecimal, so the expected block is \StringFileInfo\041904E3\.
    std::swprintf(block, 64, L"\\StringFileInfo\\%04X%04X\\", translation[0], translation[1]);
    const std::pair<const wchar_t*, const wchar_t*> strings[] = {
        {L"CompanyName", L"Varmelik"},
        {L"FileDescription", L"Varmelik Cheats"},
        {L"FileVersion", L"1.0.0.0"},
        {L"InternalName", L"Varmelik Cheats"},
        {L"LegalCopyright", L"Varmelik"},
        {L"LegalTrademarks", L"Varmelik"},
        {L"OriginalFilename", L"Varmelik Cheats"},
        {L"ProductName", L"Varmelik Cheats"},
        {L"ProductVersion", L"1.0.0.0"},
        {L"Comments", L"Varmelik Cheats"},
    };
    for (const auto& [name, expected] : strings) {
        const std::wstring path = std::wstring(block) + name;
        // When the query fails, value may still point at the previous string, so found is tested
        // before value is compared or printed.
        const bool found = VerQueryValueW(info.data(), path.c_str(), &value, &length);
        const bool ok = found && std::wcscmp(static_cast<const wchar_t*>(value), expected) == 0;
        std::printf("%s: %ls = %ls\n", ok ? "ok" : "FAILED", name,
                    found ? static_cast<const wchar_t*>(value) : L"(missing)");
        failures += ok ? 0 : 1;
    }
    return failures == 0 ? 0 : 1;
}
