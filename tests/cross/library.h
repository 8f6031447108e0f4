// The library as a caller on the target meets it: loaded by file name and
// bound export by export, by name (dlopen/dlsym on Linux,
// LoadLibrary/GetProcAddress on Windows).
#pragma once

#include <string>
#include <vector>

namespace orvand::cross {

// Any function's address; cast back to its exact type before a call.
using GenericFunction = void (*)();

class Library {
public:
    // Loads the library from the loader's usual places (next to the program
    // on Windows, the program's RUNPATH on Linux). loaded() tells whether it
    // worked, error() why not.
    explicit Library(const char *file);
    ~Library();
    Library(const Library &) = delete;
    Library &operator=(const Library &) = delete;

    bool loaded() const { return handle_ != nullptr; }
    const std::string &error() const { return error_; }

    // The export of that name, or nullptr.
    GenericFunction bind(const char *name) const;

    // The names in the export table of a Windows DLL, as the loader mapped it.
    // Empty on Linux, where the GoogleTest suite reads the dynamic symbol table.
    std::vector<std::string> export_table() const;

private:
    void *handle_ = nullptr;
    std::string error_;
};

}  // namespace orvand::cross
