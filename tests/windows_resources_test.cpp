// Linked with the program's resources (resources/varmelik.rc, cmake/WindowsResources.cmake):
// reads its own icon and version details back through the Windows API, as Explorer's file
// properties do, and its manifest as the loader finds it.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <string_view>
#include <vector>

namespace {

int failures = 0;

void Expect(bool ok, const char* what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
    failures += ok ? 0 : 1;
}

// The manifest resource the loader applies at process start: each setting with its namespace,
// as a schema-aware reader (Windows) sees it.
void CheckManifest() {
    HMODULE self = GetModuleHandleW(nullptr);
    // CREATEPROCESS_MANIFEST_RESOURCE_ID and RT_MANIFEST, whose macros are the ANSI kind.
    HRSRC found = FindResourceW(self, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    HGLOBAL loaded = found != nullptr ? LoadResource(self, found) : nullptr;
    const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
    Expect(data != nullptr, "manifest resource (RT_MANIFEST, id 1)");
    if (data == nullptr) {
        return;
    }
    const std::string_view manifest(static_cast<const char*>(data), SizeofResource(self, found));
    const std::pair<const char*, const char*> settings[] = {
        {"runs as the user who starts it", "<requestedExecutionLevel level=\"asInvoker\""},
        {"Windows 10 and 11 supported",
         "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"},
        {"long paths",
         "<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">"
         "true</longPathAware>"},
        {"per-monitor DPI for systems before PerMonitorV2",
         "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">"
         "true/pm</dpiAware>"},
        {"per-monitor DPI v2",
         "<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">"
         "PerMonitorV2</dpiAwareness>"},
        {"UTF-8 as the ANSI code page",
         "<activeCodePage xmlns=\"http://schemas.microsoft.com/SMI/2019/WindowsSettings\">"
         "UTF-8</activeCodePage>"},
    };
    for (const auto& [what, element] : settings) {
        Expect(manifest.find(element) != std::string_view::npos, what);
    }
    // What the system made of it; Wine applies only part of a manifest, so this is shown, not
    // checked.
    std::printf("info: ANSI code page %u\n", GetACP());
}

}  // namespace

int main() {
    wchar_t self[MAX_PATH];
    Expect(GetModuleFileNameW(nullptr, self, MAX_PATH) > 0, "own path");
    Expect(LoadIconW(GetModuleHandleW(nullptr), L"MAINICON") != nullptr, "MAINICON loads");

    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(self, &ignored);
    std::vector<char> info(size);
    Expect(size > 0 && GetFileVersionInfoW(self, 0, size, info.data()), "version resource");
    if (failures != 0) {
        return 1;
    }

    void* value = nullptr;
    UINT length = 0;
    Expect(
        VerQueryValueW(info.data(), L"\\", &value, &length) && length >= sizeof(VS_FIXEDFILEINFO),
        "fixed file info");
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    Expect(fixed->dwFileVersionMS == MAKELONG(0, 1) && fixed->dwFileVersionLS == 0 &&
               fixed->dwProductVersionMS == MAKELONG(0, 1) && fixed->dwProductVersionLS == 0,
           "FILEVERSION and PRODUCTVERSION 1,0,0,0");

    Expect(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", &value, &length) &&
               length >= 2 * sizeof(WORD),
           "translation");
    const auto* translation = static_cast<const WORD*>(value);
    Expect(translation[0] == 0x0419 && translation[1] == 1251, "translation 0x0419, 1251");

    // The strings are found through the translation, as Explorer looks them up.
    wchar_t block[64];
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
        const bool found = VerQueryValueW(info.data(), path.c_str(), &value, &length);
        const bool ok = found && std::wcscmp(static_cast<const wchar_t*>(value), expected) == 0;
        std::printf("%s: %ls = %ls\n", ok ? "ok" : "FAILED", name,
                    found ? static_cast<const wchar_t*>(value) : L"(missing)");
        failures += ok ? 0 : 1;
    }
    CheckManifest();
    return failures == 0 ? 0 : 1;
}
