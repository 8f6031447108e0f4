#include "tests/cross/library.h"

#if defined(_WIN32)
#  define WIN32_LEAN_AND_MEAN
#  include <windows.h>
#else
#  include <dlfcn.h>
#endif

namespace orvand::cross {

#if defined(_WIN32)

Library::Library(const char *file) {
    handle_ = reinterpret_cast<void *>(LoadLibraryA(file));
    if (handle_ == nullptr)
        error_ = "LoadLibrary(" + std::string(file) + ") failed, error " + std::to_string(GetLastError());
}

Library::~Library() {
    if (handle_ != nullptr) FreeLibrary(static_cast<HMODULE>(handle_));
}

GenericFunction Library::bind(const char *name) const {
    return reinterpret_cast<GenericFunction>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

// The export directory of the mapped image: the PE headers at the module's
// base lead to the table of name addresses (relative to the base).
std::vector<std::string> Library::export_table() const {
    std::vector<std::string> names;
    const auto *base = static_cast<const unsigned char *>(handle_);
    const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
    const auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY &entry = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    if (entry.VirtualAddress == 0) return names;
    const auto *directory = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY *>(base + entry.VirtualAddress);
    const auto *name_addresses = reinterpret_cast<const DWORD *>(base + directory->AddressOfNames);
    for (DWORD i = 0; i < directory->NumberOfNames; ++i)
        names.emplace_back(reinterpret_cast<const char *>(base + name_addresses[i]));
    // An export without a name (by ordinal only) shows up as an empty name.
    for (DWORD i = directory->NumberOfNames; i < directory->NumberOfFunctions; ++i) names.emplace_back();
    return names;
}

#else

Library::Library(const char *file) {
    handle_ = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) error_ = dlerror();
}

Library::~Library() {
    if (handle_ != nullptr) dlclose(handle_);
}

GenericFunction Library::bind(const char *name) const {
    return reinterpret_cast<GenericFunction>(dlsym(handle_, name));
}

std::vector<std::string> Library::export_table() const { return {}; }

#endif

}  // namespace orvand::cross
